#pragma once
// The indicator pane painter: the frame of an indicator window, the whole
// window for one indicator (DrawIndicator) and the indicator drawn over the
// price pane (DrawOverlayIndicator).
//
// The chart passes its surfaces as Canvas& and what its redraw fixed as a
// ChartView; nothing here reads chart state of its own.
#include <functional>
#include <string>

#include "indicators/calc_context.h"
#include "indicators/catalogue.h"
#include "store/pane_line_values.h"
#include "platform/canvas.h"
#include "store/indicator_table.h"
#include "store/chart_state.h"
#include "store/market.h"
#include "store/window_state.h"

namespace velmo::indicators {

// What the chart's full redraw fixed, for every pane it paints.
struct ChartView {
  BarSeries Bars;
  int FirstBar = 1;        // VisibleRange
  int LastBar = 0;
  int CursorBar = -1;      // <= 0: no selected bar
  int DrawPeriod = 0;      // period slot of the parameters (ChartPeriod code)
  PaneGeometry Geometry;
  int IndicatorWindows = 0;  // windows minus one, -1..3
  VbColor ScaleColor = 0;    // frames and grids
  VbColor UpColor = 0;       // labels >= 0
  VbColor DownColor = 0;     // negative labels
  SecurityFacts Security;    // the current security (YDI, YTUN, ZLJC, YBVF)
  CandleColors Candles;      // YangColor / YinColor (YNUM)
  // The market index's bars for YBVF, read when it asks; none until the
  // caller gives a source.
  std::function<BarSeries()> IndexBars;
};

// Neighbours the painter hands work to; each does nothing until its subsystem
// connects it.
struct IndicatorHooks {
  // The formula language: runs and draws a user formula's entry `id` into the
  // window, copying its first four lines into `values` at pane `curPane`.
  std::function<void(int id, Canvas& pane, int curPane, const ChartView& view, PaneLineValues& values)>
      RunUserFormula = [](int, Canvas&, int, const ChartView&, PaneLineValues&) {};
  // Trade details: the panel indicators YZQD (35) and YYDS (36), draw mode.
  std::function<void(CalcContext&)> DrawPanelStrength = [](CalcContext&) {};
  std::function<void(CalcContext&)> DrawPanelBigTrades = [](CalcContext&) {};
};

// What the indicator windows read of the K-line view, from K-line rendering:
// fills the visible range, the cursor, the period slot and the geometry
// (BarPitch, BodyHalfWidth, PaneTitleHeight, PriceAxisBottom, RangeSpan) of
// its last full redraw, and says whether there is one.  Until K-line
// rendering connects it there is none.
struct KlineViewHooks {
  std::function<bool(ChartView& view)> KlineView = [](ChartView&) { return false; };
};

// The view the indicator windows draw: the current security's bars, the
// visible range's price extremes, the number of windows and the colours from
// the store, the rest from K-line rendering.  Without a drawn K-line view the
// range is empty (LastBar 0): windows show frame and legend, no lines.
ChartView ChartViewOf(const store::Market& m, const KlineViewHooks& kline);

// The chart's indicator-stepping keys in the K-line view, without Shift:
// "/" on the keypad (111) or "[" (219) one back, "*" on the keypad (106) or
// "]" (221) one on, wrapping at 0 and stepLast (StepIndicatorId).  Steps the
// PaneIndicator slot of `curPane` (1..4) and returns the window (0..3) to
// redraw; -1 (nothing changed) for any other key, a Shift, or a pane outside
// the windows shown (IndicatorWindows).
int StepPaneIndicator(store::Settings& s, int curPane, int keyCode, int shift,
                      int stepLast = kIndicatorStepLast);

// The chart window's stepping keys: while the K-line view is up (the
// minute chart flag 0) and no F10 or news text covers it, StepPaneIndicator
// on the current pane, and the stepped window drawn (`draw(window, id)` with
// its new id).  False when nothing stepped: the key is the chart's others'.
bool IndicatorStepKey(store::Settings& s, const store::ChartState& c, const store::WindowState& w, int keyCode,
                      int shift, const std::function<void(int window, int id)>& draw);

// What DrawIndicator left on the pane with the XOR pen, so the chart can erase
// exactly that: the cursor line from (X, Top) to (X, Bottom), when drawn.
struct PaneXorFigures {
  bool CursorLine = false;
  double X = 0, Top = 0, Bottom = 0;
};

// Clears the window and draws, in ScaleColor: the scale separator 7 widths of
// "A" from the right edge (from the title line down), the outline, and dotted
// grid lines (a point every 2 pixels) at the title line and at 1/5, 1/2 and
// 4/5 of the usable height below it, the title line's continuing through the
// scale column.
void DrawPaneFrame(Canvas& pane, const ChartView& view);

// The legend head of built-in `id` with parameters p1..p4: the fixed head
// text and the parameters as the row's HeadForm says; a parameter of 0 prints
// as nothing, the punctuation around it stays.  Empty for an unknown id.
std::string LegendHead(int id, const std::array<int, 4>& p);

// Paints indicator window `curPane` (1..4) for entry `id` of `table`:
//   - a user formula (built-in flag 0) with a sound entry (placement 1..3,
//     scale 1..2) goes to RunUserFormula, and nothing else is drawn here;
//   - a built-in entry with a calculator: frame, bold legend at (2, 2) (head,
//     keys; RSI draws its lines before its keys), the calculator, the row's
//     scale labels, the cursor line.  The head is in the pane's current text
//     colour, or the inverse of the ground when those are the same;
//   - everything else (an id outside 0..IndicatorLast or the table, a damaged
//     user entry, an id above 37, a built-in whose calculator is not there):
//     the frame and the cursor line only, and the pane's values over the
//     range are cleared so no title shows another indicator's numbers.
// The cursor line (CursorBar >= FirstBar): XOR pen, QBColor 7, at x =
// (CursorBar - FirstBar) x BarPitch + BodyHalfWidth + 1 from PaneTitleHeight
// to the bottom, then the copy pen.  YDI (31) whose p1 in the slot is 0 first
// gets 13, 34, 55 written into that slot of the table.
PaneXorFigures DrawIndicator(Canvas& pane, int curPane, int id, const ChartView& view,
                             store::IndicatorTable& table, PaneLineValues& values, const IndicatorHooks& hooks);

// Runs the calculator of built-in `id` (0..27) in draw mode on the price pane,
// into pane 0 of `values`: no frame, legend or cursor.  The caller has set the
// XOR pen (so a second drawing erases the first) and sets the copy pen back.
// Any other id, and an id whose calculator is not there, draws nothing and
// leaves pane 0 as it was.
void DrawOverlayIndicator(Canvas& pricePane, int id, const ChartView& view, store::IndicatorTable& table,
                          PaneLineValues& values);

// The draw-mode context of `id` on `pane` (the painter's and the overlay's).
CalcContext DrawContext(Canvas& pane, int curPane, bool pricePane, const ChartView& view,
                        store::IndicatorTable& table, PaneLineValues& values);

}  // namespace velmo::indicators
