/*
 * Looks up calculator parameters, clears values after a failed check and keeps non-finite
 * coordinates from the canvas. A rule, once set, takes precedence over the table, so one
 * calculator body serves both modes. Values go through Values at CurPane and pixels through Pane,
 * so both pointers must be set before the methods using them run.
 */
#include "indicators/calc_context.h"

#include "platform/rounding.h"
#include "store/bars.h"

namespace velmo::indicators {

float VolumeUnitOfPeriod(int chartPeriod) {
  switch (chartPeriod) {
    case store::ChartPeriod::kWeek:
    case store::ChartPeriod::kMonth:
    case store::ChartPeriod::kDay2:
    case store::ChartPeriod::kDay3: return 100.0f;
    case store::ChartPeriod::kYear: return 10000.0f;
    default: return 1.0f;
  }
}

// Rows count from 1 and the arrays from 0, so row 1 reads index 0. A rule has a single parameter
// set, so id and slot are checked only for the table.
int ParamSource::Get(int id, int row) const {
  if (row < 1 || row > store::kIndicatorParamRows) return -1;
  if (rule_) return rule_->Params[static_cast<std::size_t>(row - 1)];
  if (!table_ || id < 0 || static_cast<std::size_t>(id) >= table_->Entries.size()) return -1;
  if (slot_ < 0 || slot_ >= store::kIndicatorPeriodSlots) return -1;
  return table_->Entries[static_cast<std::size_t>(id)].Params[static_cast<std::size_t>(row - 1)]
                                                            [static_cast<std::size_t>(slot_)];
}

// Uses the same bounds as Get, so a stored value is what Get returns next for that id and row.
void ParamSource::Set(int id, int row, std::int16_t v) {
  if (row < 1 || row > store::kIndicatorParamRows) return;
  if (rule_) {
    rule_->Params[static_cast<std::size_t>(row - 1)] = v;
    return;
  }
  if (!table_ || id < 0 || static_cast<std::size_t>(id) >= table_->Entries.size()) return;
  if (slot_ < 0 || slot_ >= store::kIndicatorPeriodSlots) return;
  table_->Entries[static_cast<std::size_t>(id)].Params[static_cast<std::size_t>(row - 1)]
                                                     [static_cast<std::size_t>(slot_)] = v;
}

void CalcContext::FailParameterCheck() {
  const int n = Positions();
  Values->EnsurePositions(n);
  Values->ClearRange(CurPane, 1, n);
}

void CalcContext::ClearPositionZero() {
  for (int line = 1; line <= store::kPaneLines; ++line) Row(line)[0] = 0;
}

float CalcContext::H() const { return static_cast<float>(RoundHalfEven(Pane->ScaleHeight())); }

void CalcContext::DrawSegment(float x1, float y1, float x2, float y2, int qbColor) {
  if (!Finite(x1) || !Finite(y1) || !Finite(x2) || !Finite(y2)) return;
  Pane->Line(x1, y1, x2, y2, QBColor(qbColor));
}

void CalcContext::DrawPoint(float x, float y, int qbColor) {
  if (!Finite(x) || !Finite(y)) return;
  Pane->PSet(x, y, QBColor(qbColor));
}

void CalcContext::DrawDottedLevel(float y, int qbColor) {
  if (!Finite(y)) return;
  // With a width of 400 and an "A" 8 wide, right is 342; a pane too narrow gives right below 2 and
  // no dots.
  const int right = static_cast<int>(RoundHalfEven(Pane->ScaleWidth() - 7 * Pane->TextWidth("A") - 2));
  const VbColor c = QBColor(qbColor);
  for (int x = 2; x <= right; x += 2) Pane->PSet(x, y, c);
}

CalcContext RuleContext(const BarSeries& bars, int first, int last, store::IndRule& rule,
                        PaneLineValues& scratch, Canvas& nullCanvas) {
  // The context points at rule, scratch and nullCanvas, so they must outlive it; fields not set
  // here, such as Geometry and Security, keep their defaults.
  CalcContext c;
  c.Bars = bars;
  c.FirstBar = first;
  c.LastBar = last;
  c.Pane = &nullCanvas;
  c.Values = &scratch;
  c.CurPane = 0;
  c.Params = ParamSource::Rule(rule);
  return c;
}

}  // namespace velmo::indicators
