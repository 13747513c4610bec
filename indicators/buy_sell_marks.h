#pragma once
// The buy/sell indication marks on the price pane: the arrows of one
// indication rule (DrawBuySellMarks) and the warning glyph of the risk
// warnings (DrawArrowMark).
//
// DrawBuySellMarks(rule): the rule's Kind names the built-in indicator whose
// calculator runs once over the visible range into pane 0 of `values` (the
// chart's buffer; pane 0 is cleared over positions 0..n first, so a failed
// parameter check leaves nothing to test):
//   - kinds with tests run in rule mode with the rule's P1..P4 (RSI: period
//     P1 as line 1), on a null surface;
//   - the kinds without marks (OBV, BRAR, ZIPK, TOWER, OSC, WVAD, MTM, YOBV,
//     ASI; NPR once per parameter row 1 and 2 of at least 2) run in draw
//     mode on a null surface with their table parameters;
//   - a rule outside 0..IndRuleLast or a Kind outside 0..25 runs nothing.
// Then for every visible position j the buy test, then each sell test in
// its order, prints an arrow (DrawSignalMark).  Every comparison is strict; a
// level is the same value at both positions.  A test reads positions back
// from j only where both hold values the run computed: from the first
// position whose bar has a value by the indicator's own warm-up (so a line
// coming out of its "no value yet" zeros never crosses a level), and
// position 0 only for CR and DMI, whose warm-up ends with the bar before
// FirstBar.
//
// DrawSignalMark(j, sell): at font size 10 in the pane's font, the glyph's
// cell centred on the bar: the sell arrow "↓" in QBColor 10 ending at the
// bar's high (its top held at PaneTitleHeight), the buy arrow "↑" in QBColor
// 13 hanging from the bar's low (its top held at PriceAxisBottom - half the
// glyph height).  DrawArrowMark(j): "↓" in QBColor 14 placed as the sell
// arrow, with a circle of radius BarPitch / 2 around (X(j), its top).  Both
// restore the text colour and the font size and keep the pen; a position
// whose place is not a finite number draws nothing.
#include <array>
#include <vector>

#include "indicators/pane_painter.h"
#include "platform/canvas.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/pane_line_values.h"

namespace velmo::indicators {

// Kinds 0..25 have a row in the mark table.
inline constexpr int kMarkKindLast = 25;

void DrawBuySellMarks(Canvas& pricePane, int ruleNo, const ChartView& view, store::IndicatorTable& table,
                      store::IndRuleTable& rules, PaneLineValues& values);
void DrawSignalMark(Canvas& pricePane, const ChartView& view, int position, bool sell);
void DrawArrowMark(Canvas& pricePane, const ChartView& view, int position);

// The positions where the rule's tests hold, in the order the arrows are
// printed (buy before the sells of one position): what DrawBuySellMarks
// draws, without drawing.  The calculator runs into pane 0 of `values` as
// above.
struct Mark {
  int Position = 0;
  bool Sell = false;
  bool operator==(const Mark&) const = default;
};
// The tests of `kind` over positions 1..n of pane 0 of `values`, with the
// closes of bars FirstBar.. and the two levels; a test reading back from j
// needs every position it reads at or after `firstComputed`.  Positions
// beyond the room of `values` do not hold.
std::vector<Mark> TestMarks(int kind, const PaneLineValues& values, const BarSeries& bars, int firstBar, int n,
                            float buyLevel, float sellLevel, int firstComputed);
// The first position whose tested lines the rule's calculator computes for
// this FirstBar: 0 only for CR and DMI (the bar before FirstBar), a large
// value for a kind without tests.
int FirstComputedPosition(const store::IndRule& rule, int firstBar);
std::vector<Mark> BuySellMarks(int ruleNo, const ChartView& view, store::IndicatorTable& table,
                               store::IndRuleTable& rules, PaneLineValues& values);

}  // namespace velmo::indicators
