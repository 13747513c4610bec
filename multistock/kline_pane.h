#pragma once
// The K-line pane of the multi-stock view: the newest bars of the pane's
// security that fit its width, in 5-pixel slots (slot k centred at
// x = 5k + 2), candles over volume boxes, the price and volume scales in the
// right column, three month labels at the quarter lines and the period's
// name in the bottom-right corner.
//
// The chart area is the pane geometry's (pane_painter.h): W is its P, the
// price part runs from T down to yD, the volume part from yD to yB.
#include <array>
#include <cstdint>
#include <span>

#include "multistock/multistock_view.h"
#include "store/bar_rec.h"

namespace velmo::multistock {

// The bars a pane of n slots shows of `length` bars (1-based): First..Last,
// the j-th of them (j from 0) in slot Shift + j.  With fewer bars than fit,
// they stand right-aligned and First is 1; either way the newest bar is in
// slot n - 3 (rounded in a full pane).  First > Last: no bar to show.
struct KlineSlots {
  int First = 1;
  int Last = 0;
  double Shift = 0;
  double SlotOf(int bar) const { return Shift + (bar - First); }
  bool Empty() const { return First > Last; }
};
KlineSlots KlineSlotsOf(int length, double n);

// The bars that get month labels 1..3 (0: none): q = n rounded (halves to
// even) integer-divided by 4; label k goes to the first bar whose slot lies
// in k q .. k q + 1, taken strictly in order (label k + 1 is looked for only
// after label k was given).
std::array<int, 3> MonthLabelBars(const KlineSlots& s, double n);

// The scale of the visible bars: the highest high, the lowest low above 0
// (from 100000 down) and the largest volume.  Usable only when High is above
// Low and MaxVolume above 0; a bar with a value that is not a number moves
// nothing.
struct KlineScale {
  float High = 0;
  float Low = 100000;
  float MaxVolume = 0;
  bool Usable() const { return High > Low && MaxVolume > 0; }
};
KlineScale ScanKlineScale(std::span<const store::BarRec> bars, const KlineSlots& s);

// The period's caption ("日线" ..), empty for a period not drawn.
std::string_view KlinePeriodCaption(std::int16_t period);

// Draws pane `pane` from PaneBars just loaded for it (LoadPaneKline), over
// its frame, then the labels (dgDspNewHq) and the scales; PaneHigh, PaneLow
// and PaneMaxVolume take the scan's values.  For a period other than day,
// week, month, 2-day and 3-day no bars are drawn (PaneBars then holds another
// pane's bars); without a usable scale (no bars, no price range, no volume)
// or in a pane narrower than one slot neither: the pane keeps its frame and
// shows its name and quote line.
void dgKline(MultiStockView& v, int pane);

}  // namespace velmo::multistock
