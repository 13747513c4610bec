#include "indicators/calc_boll.h"

#include <cmath>

#include "indicators/calc_columns.h"
#include "indicators/calc_windows.h"
#include "indicators/scale_labels.h"

namespace velmo::indicators {

void CalcBOLL(CalcContext& ctx) {
  const int n = ctx.Params.Get(kBollId, 1);
  if (!ctx.UsablePeriod(n, 2)) return ctx.FailParameterCheck();
  ClearLines(ctx);
  ctx.ClearPositionZero();
  const BarSeries& bars = ctx.Bars;
  float* const lo = ctx.Row(1);
  float* const mid = ctx.Row(2);
  float* const hi = ctx.Row(3);
  const float fn = static_cast<float>(n);
  float top = ctx.Geometry.RangeHigh, bottom = ctx.Geometry.RangeLow;
  // The mean from the window's sum in bar order; the deviation's squares
  // summed again around that mean (running sums of squares would not give
  // the same floats), many windows side by side over a column of closes.
  auto put = [&](int i, float mean, float sq) {
    const int p = i - ctx.FirstBar + 1;
    const float w = 2.5f * std::sqrt(sq / fn);
    lo[p] = mean - w;
    mid[p] = mean;
    hi[p] = mean + w;
    if (mean + w > top) top = mean + w;
    if (mean - w < bottom) bottom = mean - w;
  };
  const int first = std::max(ctx.FirstBar, n + 1);
  const int count = ctx.LastBar - first + 1;
  if (count > 0) {
    const std::size_t room = static_cast<std::size_t>(count);
    float* const closes = ScratchColumn(0, room + static_cast<std::size_t>(n) - 1);
    float* const means = ScratchColumn(1, room);
    FillColumn(bars, first - n + 1, ctx.LastBar, [](const store::BarRec& b) { return b.Close; }, closes);
    WindowSums(closes, count, n, means);
    int j = 0;
    for (; j + kLanes <= count; j += kLanes) {
      float m[kLanes], sq[kLanes] = {};
      for (int l = 0; l < kLanes; ++l) m[l] = means[j + l] / fn;
      for (int k = 0; k < n; ++k) {
        const float* c = closes + j + k;
        for (int l = 0; l < kLanes; ++l) {
          const float d = c[l] - m[l];
          sq[l] += d * d;
        }
      }
      for (int l = 0; l < kLanes; ++l) put(first + j + l, m[l], sq[l]);
    }
    for (; j < count; ++j) {
      const float mean = means[j] / fn;
      float sq = 0;
      for (int k = 0; k < n; ++k) {
        const float d = closes[j + k] - mean;
        sq += d * d;
      }
      put(first + j, mean, sq);
    }
  }
  if (!ctx.DrawMode()) return;

  const bool window = !ctx.PricePane;
  float span = top - bottom;
  if (window) {
    if (span == 0) span = 1;
    DrawScaleMinMax(top, bottom, *ctx.Pane, ctx.Labels);
  }
  const int c = window ? 14 : 15;
  const float h = ctx.H(), band = h - ctx.Geometry.PaneTitleHeight;
  auto y = [&](float v) { return window ? h - (v - bottom) * band / span : ctx.YPrice(v); };
  Trace t[3] = {Trace(c), Trace(c), Trace(c)};
  for (int p = 1, m = ctx.Positions(); p <= m; ++p) {
    const float x = ctx.X(p);
    const store::BarRec& b = bars.Bar(ctx.FirstBar + p - 1);
    const bool damaged = DamagedBar(b);
    t[0].To(ctx, x, y(lo[p]), damaged);
    t[1].To(ctx, x, y(mid[p]), damaged);
    t[2].To(ctx, x, y(hi[p]), damaged);
    if (window && !damaged) {
      ctx.DrawSegment(x, y(b.High), x, y(b.Low), b.Close >= b.Open ? 12 : 10);
      ctx.DrawPoint(x + 1, y(b.Close), c);
    }
  }
}

}  // namespace velmo::indicators
