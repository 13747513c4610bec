/*
 * Fills the four value rows in one forward pass over the bars and, in draw mode, paints the pane
 * from those rows in a second pass. CalcMACD checks the periods and makes room before Compute
 * takes raw row pointers. The drawing instantiation of Compute also gathers extremes, which Draw
 * receives by value and widens into two scales.
 */
#include "indicators/calc_macd.h"

#include <algorithm>
#include <cmath>

#include "indicators/scale_labels.h"

namespace velmo::indicators {

namespace {

struct Extremes {
  float Max1 = 0, Min1 = 0, Max2 = 0, Min2 = 0;
};

// One exponential average of period n: x' = A x + B v.
struct Ema {
  float A, B;
  // The factors add up to 1: n = 12 gives 11/13 and 2/13. With n = 1, allowed for the third
  // period, they are 0 and 1, so the average simply follows its input.
  explicit Ema(int n)
      : A(static_cast<float>(n - 1) / static_cast<float>(n + 1)), B(2.0f / static_cast<float>(n + 1)) {}
  float Step(float x, float v) const { return A * x + B * v; }
};

// The seed: the sum of the closes of bars i - n + 1 .. i, in that order,
// divided by n - 1.
float Seed(const BarSeries& bars, int i, int n) {
  float sum = 0;
  for (int j = i - n + 1; j <= i; ++j) sum += bars.Bar(j).Close;
  // Needs n of at least 2. Twelve closes of 10 give 120 / 11, about 10.91, so the average starts
  // above a flat price.
  return sum / static_cast<float>(n - 1);
}

// Computes and stores lines 1..4 for the bars i0..last; kDraw also keeps the
// extremes the drawing needs.
template <bool kDraw>
Extremes Compute(CalcContext& ctx, int n1, int n2, int n3) {
  const int first = ctx.FirstBar, last = ctx.LastBar;
  float* const dif = ctx.Row(1);
  float* const dea = ctx.Row(2);
  float* const bar = ctx.Row(3);
  float* const fourth = ctx.Row(4);
  Extremes e;
  int i = std::max(first - kMacdWarmUp, 1);
  int p = 1;
  // Reads i by reference, so it must run before i advances. With FirstBar 100, bars 50..100 all
  // write position 1 and bar 101 writes position 2.
  auto store = [&](float d, float a, float b) {
    dif[p] = d;
    dea[p] = a;
    bar[p] = b;
    fourth[p] = 0;
    if (i >= first) ++p;
  };

  // Being beyond both periods keeps the seed windows at bar 2 or later: 12 and 26 give bar 27.
  const int seedBar = std::max(n1, n2) + 1;
  for (; i <= last && i < seedBar; ++i) store(0, 0, 0);
  if (i > last) return e;

  const Ema es(n1), el(n2), ed(n3);
  const float c0 = ctx.Bars.Bar(i).Close;
  float s = es.Step(Seed(ctx.Bars, i, n1), c0);
  float l = el.Step(Seed(ctx.Bars, i, n2), c0);
  float d = s - l;
  float a = d;
  if constexpr (kDraw) e = {d, d, 0, 0};
  store(d, a, 0);
  ++i;

  // The bars that exist, then (only for a range reaching past the data) the
  // zero bars after them.
  const store::BarRec* const held = ctx.Bars.Bars.data();
  // The direct indexing of held below must stop at the last bar present.
  const int heldLast = std::min(last, ctx.Bars.LastHeld());
  auto step = [&](float c) {
    s = es.Step(s, c);
    l = el.Step(l, c);
    d = s - l;
    a = ed.Step(a, d);
    const float b = d - a;
    if constexpr (kDraw) {
      e.Max1 = std::max(std::max(e.Max1, d), a);
      e.Min1 = std::min(std::min(e.Min1, d), a);
      e.Max2 = std::max(e.Max2, b);
      e.Min2 = std::min(e.Min2, b);
    }
    store(d, a, b);
  };
  for (; i <= heldLast; ++i) step(held[i].Close);
  for (; i <= last; ++i) step(0.0f);
  return e;
}

// -m..+m with m the larger magnitude of the two ends.
void MakeSymmetric(float& max, float& min) {
  // Extremes 2 and -5 become 5 and -5; equal magnitudes stay as they are.
  if (std::fabs(min) < std::fabs(max)) min = -max;
  if (std::fabs(min) > std::fabs(max)) max = -min;
}

void Draw(CalcContext& ctx, Extremes e) {
  MakeSymmetric(e.Max1, e.Min1);
  MakeSymmetric(e.Max2, e.Min2);
  float range1 = e.Max1 - e.Min1, range2 = e.Max2 - e.Min2;
  // Equal extremes would otherwise divide by zero below.
  if (range1 == 0) range1 = 1;
  if (range2 == 0) range2 = 1;
  DrawScaleMinMax(e.Max1, e.Min1, *ctx.Pane, ctx.Labels);

  const float h = ctx.H(), band = h - ctx.Geometry.PaneTitleHeight, pitch = ctx.Geometry.BarPitch;
  // Mid-band for a symmetric range, but h itself when every histogram value is 0.
  const float y0 = h - (0 - e.Min2) * band / range2;
  const float* dif = ctx.Row(1);
  const float* dea = ctx.Row(2);
  const float* bar = ctx.Row(3);
  float x = ctx.Geometry.BodyHalfWidth + 1;
  float prevDif = 0, prevDea = 0;
  for (int p = 1, n = ctx.Positions(); p <= n; ++p) {
    const float yDif = h - (dif[p] - e.Min1) * band / range1;
    const float yDea = h - (dea[p] - e.Min1) * band / range1;
    const float yBar = h - (bar[p] - e.Min2) * band / range2;
    if (bar[p] == 0) {
      ctx.DrawPoint(x, y0, 10);
    } else {
      ctx.DrawSegment(x, y0, x, yBar, bar[p] > 0 ? 12 : 10);
    }
    // Position 1 has no predecessor to join to.
    if (p > 1) {
      ctx.DrawSegment(x - pitch, prevDif, x, yDif, 13);
      ctx.DrawSegment(x - pitch, prevDea, x, yDea, 11);
    }
    prevDif = yDif;
    prevDea = yDea;
    x += pitch;
  }
}

}  // namespace

void CalcMACD(CalcContext& ctx) {
  const int n1 = ctx.Params.Get(kMacdId, 1), n2 = ctx.Params.Get(kMacdId, 2), n3 = ctx.Params.Get(kMacdId, 3);
  if (n1 < 2 || n2 < 2 || n3 < 1) {
    ctx.FailParameterCheck();
    return;
  }
  const int n = ctx.Positions();
  if (n == 0) return;
  ctx.Values->EnsurePositions(n);
  if (!ctx.DrawMode()) {
    (void)Compute<false>(ctx, n1, n2, n3);
    return;
  }
  Draw(ctx, Compute<true>(ctx, n1, n2, n3));
}

}  // namespace velmo::indicators
