/*
 * Traces a moving average as pane segments and keeps each mean by visible position in the caller's
 * row. The full mode slides one sum along the bars; the live mode takes the previous bar's mean
 * and this bar's old mean back out of the row, so it needs a full trace with the same view and
 * days before it. The painter chooses the mode and sets the XOR pen, under which drawing an old
 * segment again takes it off.
 */
#include "analysis/overlays/average_lines.h"

namespace velmo::analysis {
namespace {

float ValueOf(AverageKind kind, const store::BarRec& b) {
  return kind == AverageKind::Price ? b.Close : static_cast<float>(b.Volume);
}

float Sum(AverageKind kind, const indicators::BarSeries& bars, std::int32_t from, std::int32_t to) {
  float s = 0;
  for (std::int32_t k = from; k <= to; ++k) s += ValueOf(kind, bars.Bar(k));
  return s;
}

}  // namespace

float AverageY(AverageKind kind, const AverageLineView& v, float value) {
  const OverlayScale& s = v.Scale;
  if (kind == AverageKind::Price) {
    const float h = static_cast<float>(v.PaneHeight);
    // Not clamped: with height 220, title 20 and a range of 0..20, a mean of 30 gives 220 - 1.5 x
    // 200 = -80, above the pane.
    return h - (value - s.RangeLow) / s.RangeSpan * (h - s.PaneTitleHeight);
  }
  const float bottom = s.VolumeAxisBottom;
  return bottom - value / static_cast<float>(s.RangeMaxVolume) * (bottom - s.PaneTitleHeight);
}

void TraceAverageLine(AverageKind kind, const AverageLineView& v, std::int32_t first, std::int32_t last, int days,
                      AverageValueRow& row, std::vector<OverlaySegment>& segments) {
  segments.clear();
  if (days < 1 || first >= last) return;
  const indicators::BarSeries& bars = v.Bars;
  float sum = 0, previousY = 0;
  bool started = false;
  for (std::int32_t i = first, p = 1; i <= last; ++i, ++p) {
    if (kind == AverageKind::Volume) row.Set(p, 0.0f);
    if (i < days) continue;
    if (!started) {
      // The window may reach back before `first`: from bar 11 with 4 days it sums bars 8..11.
      sum = Sum(kind, bars, i - days + 1, i);
      started = true;
    } else if (kind == AverageKind::Price) {
      sum = bars.Bar(i).Close + (sum - bars.Bar(i - days).Close);
    } else {
      sum = sum - static_cast<float>(bars.Bar(i - days).Volume) + static_cast<float>(bars.Bar(i).Volume);
    }
    const float mean = sum / static_cast<float>(days);
    const float y = AverageY(kind, v, mean);
    const float x = v.Scale.X(p);
    // previousY starts at 0, so this one test also keeps the line's first point from getting a
    // segment.
    if (previousY > 0) segments.push_back({x - v.Scale.BarPitch, previousY, x, y});
    row.Set(p, mean);
    previousY = y;
  }
}

LiveAverageStep LiveAverageLine(AverageKind kind, const AverageLineView& v, std::int32_t bar, int days,
                                AverageValueRow& row) {
  const OverlayScale& s = v.Scale;
  const std::int32_t f = s.LastBar - s.FirstBar;
  if (days < 1 || bar < days || bar != s.LastBar || f <= 1) return {};
  const indicators::BarSeries& bars = v.Bars;
  if (bar == days) {
    // The line's first point: no segment, as the full mode has none.
    row.Set(f + 1, Sum(kind, bars, 1, bar) / static_cast<float>(days));
    return {};
  }
  // Bar `bar` sits at position f + 1: with bars 11..30 visible f is 19, and position 19 holds bar
  // 29's mean.
  const float previous = row.Get(f);
  const float x = s.X(f + 1);
  const float y0 = AverageY(kind, v, previous);
  const float change = ValueOf(kind, bars.Bar(bar)) - ValueOf(kind, bars.Bar(bar - days));
  const float mean = previous + change / static_cast<float>(days);
  LiveAverageStep step;
  // Must be built before the store below, which overwrites the old mean it reads.
  step.Erase = {x - s.BarPitch, y0, x, AverageY(kind, v, row.Get(f + 1))};
  step.Draw = {x - s.BarPitch, y0, x, AverageY(kind, v, mean)};
  row.Set(f + 1, mean);
  step.Drawn = y0 > 0;
  return step;
}

void DrawAverageLine(Canvas& pane, AverageKind kind, const AverageLineView& v, std::int32_t first,
                     std::int32_t last, int days, VbColor color, AverageValueRow& row,
                     std::vector<OverlaySegment>& segments) {
  if (days < 1 || first > last) return;
  pane.SetDrawMode(DrawMode::Xor);
  if (first < last) {
    TraceAverageLine(kind, v, first, last, days, row, segments);
    DrawSegments(pane, segments, color);
  } else if (const LiveAverageStep step = LiveAverageLine(kind, v, first, days, row); step.Drawn) {
    const OverlaySegment both[] = {step.Erase, step.Draw};
    DrawSegments(pane, both, color);
  }
  pane.SetDrawMode(DrawMode::Copy);
}

}  // namespace velmo::analysis
