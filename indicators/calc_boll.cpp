#include "indicators/calc_boll.h"

#include <cmath>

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
  // the same floats), eight windows side by side.
  auto put = [&](int i, float mean, float sq) {
    const int p = i - ctx.FirstBar + 1;
    const float w = 2.5f * std::sqrt(sq / fn);
    lo[p] = mean - w;
    mid[p] = mean;
    hi[p] = mean + w;
    if (mean + w > top) top = mean + w;
    if (mean - w < bottom) bottom = mean - w;
  };
  const auto close = [](const store::BarRec& b) { return b.Close; };
  int i = std::max(ctx.FirstBar, n + 1);
  float sums[kBlock], means[kBlock], sq[kBlock];
  for (; i + kBlock - 1 <= ctx.LastBar; i += kBlock) {
    WindowSums8(bars, i, n, close, sums);
    for (int l = 0; l < kBlock; ++l) {
      means[l] = sums[l] / fn;
      sq[l] = 0;
    }
    const int from = i - n + 1;
    for (int k = 0; k < n; ++k) {
      for (int l = 0; l < kBlock; ++l) {
        const float d = bars.Bar(from + k + l).Close - means[l];
        sq[l] += d * d;
      }
    }
    for (int l = 0; l < kBlock; ++l) put(i + l, means[l], sq[l]);
  }
  for (; i <= ctx.LastBar; ++i) {
    const float mean = WindowSum(bars, i - n + 1, i, close) / fn;
    float s = 0;
    for (int k = i - n + 1; k <= i; ++k) {
      const float d = bars.Bar(k).Close - mean;
      s += d * d;
    }
    put(i, mean, s);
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
