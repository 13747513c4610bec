#include "indicators/calc_range_lines.h"

#include <algorithm>
#include <cmath>

#include "indicators/calc_columns.h"
#include "indicators/calc_windows.h"
#include "indicators/scale_labels.h"
#include "platform/rounding.h"

namespace velmo::indicators {

namespace {

using Extremes = LineExtremes;

// y of v between the extremes, the pane height rounded; a range of 0 is 1.
struct RangeScale {
  float H, Band, Min, Range;
  RangeScale(const CalcContext& ctx, Extremes e)
      : H(ctx.H()), Band(H - ctx.Geometry.PaneTitleHeight), Min(e.Min), Range(e.Max - e.Min) {
    if (Range == 0) Range = 1;
  }
  float Y(float v) const { return H - (v - Min) * Band / Range; }
};

// Line 1 of the range as segments in `qbColor` from position 2 on.
void DrawLine1(CalcContext& ctx, const RangeScale& s, int qbColor) {
  const float* row = ctx.Row(1);
  Trace t(qbColor);
  for (int p = 1, n = ctx.Positions(); p <= n; ++p) {
    t.To(ctx, ctx.X(p), s.Y(row[p]), DamagedBar(ctx.Bars.Bar(ctx.FirstBar + p - 1)));
  }
}

// The running volume totals: a bar adds its volume when its close is above
// the reference close (the close before, or its own open), takes it off when
// below.  The choice is made without a branch (on real prices it cannot be
// foreseen): adding -v is subtracting v, and adding 0 leaves a total that is
// never -0 as it was.  In draw mode the extremes of the totals follow.
template <bool kAgainstOpen>
Extremes Balance(CalcContext& ctx) {
  ClearLines(ctx);
  const BarSeries& bars = ctx.Bars;
  float* const row = ctx.Row(1);
  float t = 0;
  float prev = ctx.FirstBar >= 2 ? bars.Bar(ctx.FirstBar - 1).Close : bars.Bar(ctx.FirstBar).Close;
  const auto step = [&](const store::BarRec& b) {
    const float ref = kAgainstOpen ? b.Open : prev;
    const float v = static_cast<float>(b.Volume);
    t += Chosen(b.Close > ref, v, KeptIf(b.Close < ref, -v));
    prev = b.Close;
    return t;
  };
  int i = ctx.FirstBar, p = 1;
  if (i >= 1) {
    const store::BarRec* const b = bars.Bars.data();
    for (const int held = std::min(ctx.LastBar, bars.LastHeld()); i <= held; ++i, ++p) row[p] = step(b[i]);
  }
  for (; i <= ctx.LastBar; ++i, ++p) row[p] = step(bars.Bar(i));
  Extremes e;
  if (!ctx.DrawMode() || ctx.Positions() == 0) return e;
  e = {row[1], row[1]};
  for (int q = 2, n = ctx.Positions(); q <= n; ++q) e.Take(row[q]);
  return e;
}

}  // namespace

void CalcOBV(CalcContext& ctx) {
  const Extremes e = Balance<false>(ctx);
  if (!ctx.DrawMode()) return;
  DrawScaleMinMax(e.Max / 10000.0f, e.Min / 10000.0f, *ctx.Pane, ctx.Labels);
  DrawLine1(ctx, RangeScale(ctx, e), 15);
}

void CalcYOBV(CalcContext& ctx) {
  const Extremes e = Balance<true>(ctx);
  if (!ctx.DrawMode()) return;
  DrawLine1(ctx, RangeScale(ctx, e), 15);
}

void CalcBIAS(CalcContext& ctx) {
  const int n = ctx.Params.Get(kBiasId, 1);
  if (!ctx.UsablePeriod(n, 2)) return ctx.FailParameterCheck();
  ClearLines(ctx);
  const BarSeries& bars = ctx.Bars;
  float* const l1 = ctx.Row(1);
  float* const l2 = ctx.Row(2);
  const float fn = static_cast<float>(n);
  Extremes e;
  auto close = [](const store::BarRec& b) { return b.Close; };
  auto store = [&](int i, float sumN, float sum3) {
    const int p = i - ctx.FirstBar + 1;
    const float a = sumN / fn, b = sum3 / 3.0f;
    const float v1 = a != 0 ? (b - a) * 100.0f / a : 0.0f;
    l1[p] = v1;
    l2[p] = a != 0 ? (bars.Bar(i).Close - a) * 100.0f / a : 0.0f;
    if (p == 1) {
      e = {v1, v1};
    } else {
      e.Take(v1);
    }
  };
  int i = std::max(ctx.FirstBar, n);
  float sn[kBlock], s3[kBlock];
  for (; i + kBlock - 1 <= ctx.LastBar; i += kBlock) {
    WindowSums8(bars, i, n, close, sn);
    WindowSums8(bars, i, 3, close, s3);
    for (int l = 0; l < kBlock; ++l) store(i + l, sn[l], s3[l]);
  }
  for (; i <= ctx.LastBar; ++i) store(i, WindowSum(bars, i - n + 1, i, close), WindowSum(bars, i - 2, i, close));
  if (!ctx.DrawMode()) return;

  DrawScaleMinMax(e.Max, e.Min, *ctx.Pane, ctx.Labels);
  const RangeScale s(ctx, e);
  const float y0 = s.Y(0);
  for (int p = 1, m = ctx.Positions(); p <= m; ++p) {
    if (DamagedBar(bars.Bar(ctx.FirstBar + p - 1))) continue;
    const float x = ctx.X(p);
    ctx.DrawSegment(x, y0, x, s.Y(l1[p]), l1[p] >= 0 ? 12 : 10);
  }
  DrawLine1(ctx, s, 14);
}

void CalcCCI(CalcContext& ctx) {
  const int n = ctx.Params.Get(kCciId, 1);
  if (!ctx.UsablePeriod(n, 2)) return ctx.FailParameterCheck();
  ClearLines(ctx);
  const BarSeries& bars = ctx.Bars;
  float* const row = ctx.Row(1);
  const float fn = static_cast<float>(n);
  Extremes e{-100000.0f, 100000.0f};
  int i = std::max(ctx.FirstBar, 2 * n + 1);
  if (i <= ctx.LastBar) {
    auto step = [fn](float x, float v) { return (x * (fn - 1) + v) / fn; };
    float m = WindowSum(bars, i - 2 * n, i - n - 1, [](const store::BarRec& b) { return b.Close; }) / fn;
    float d = 0;
    for (int j = i - n; j <= i - 1; ++j) {
      const float c = bars.Bar(j).Close;
      m = step(m, c);
      d += std::fabs(c - m);
    }
    d /= fn;
    const float keep = (fn - 1) / fn, take = 1.0f / fn;
    for (; i <= ctx.LastBar; ++i) {
      const float c = bars.Bar(i).Close;
      m = m * keep + c * take;
      d = d * keep + std::fabs(c - m) * take;
      const float v = d != 0 ? (c - m) / d * 100.0f : 0.0f;
      row[i - ctx.FirstBar + 1] = v;
      e.Take(v);
    }
  }
  if (!ctx.DrawMode()) return;

  DrawScaleMinMax(e.Max, e.Min, *ctx.Pane, ctx.Labels);
  const RangeScale s(ctx, e);
  const float yUp = s.Y(100), yDown = s.Y(-100);
  const int right = static_cast<int>(RoundHalfEven(ctx.Pane->ScaleWidth() - 7 * ctx.Pane->TextWidth("A") - 2));
  for (int x = 2; x <= right; x += 2) {
    ctx.DrawPoint(static_cast<float>(x), yDown, 3);
    ctx.DrawPoint(static_cast<float>(x), yUp, 3);
  }
  DrawLine1(ctx, s, 14);
}

}  // namespace velmo::indicators
