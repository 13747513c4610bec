#include "indicators/calc_asi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "indicators/calc_columns.h"
#include "indicators/calc_windows.h"
#include "indicators/scale_labels.h"

namespace velmo::indicators {

namespace {

// The parts of one bar's swing index: SI = 50 X K / R / 3.  Bar 1 of the
// series (`first`) has no previous bar: every distance and difference that
// needs one is 0, so R and K are 0.
struct Swing {
  float X, K, R;
  float Si(float r) const { return 50.0f * X * K / r / 3.0f; }
};
// R is chosen by which distance is the largest, the later choice winning a
// tie; the choices are made without a branch (on real prices they cannot be
// foreseen), every candidate worked out.
[[gnu::always_inline]] inline Swing SwingOf(const store::BarRec& b, const store::BarRec& p, bool first) {
  if (first) return {(b.Close - b.Open) * 0.5f, 0.0f, 0.0f};
  const float a = std::fabs(b.High - p.Close), bb = std::fabs(b.Low - p.Close);
  const float c = std::fabs(b.High - p.Low), d = std::fabs(p.Close - p.Open);
  float r = Chosen((a >= bb) & (a >= c), a + bb * 0.5f + d * 0.25f, 0.0f);
  r = Chosen((bb >= a) & (bb >= c), bb + a * 0.5f + d * 0.25f, r);
  r = Chosen((c >= a) & (c >= bb), c + d * 0.25f, r);
  const float x = (b.Close - p.Close) + (b.Close - b.Open) * 0.5f + (p.Close - p.Open);
  return {x, Chosen(a > bb, a, bb), r};
}

// The terms of four consecutive bars b[0..3] (b[-1] their previous bar),
// each lane the float SwingOf and Si give; a bar with R = 0 gives -0, which
// adds nothing to any float.
Lane4 Terms4(const store::BarRec* b) {
  const Prices4 t = LoadPrices4(b), p = LoadPrices4(b - 1);
  const Lane4 a = Abs4(t.High - p.Close), bb = Abs4(t.Low - p.Close);
  const Lane4 c = Abs4(t.High - p.Low), d = Abs4(p.Close - p.Open);
  const Lane4 zero = Splat4(0.0f);
  Lane4 r = ((a >= bb) & (a >= c)) ? a + bb * 0.5f + d * 0.25f : zero;
  r = ((bb >= a) & (bb >= c)) ? bb + a * 0.5f + d * 0.25f : r;
  r = ((c >= a) & (c >= bb)) ? c + d * 0.25f : r;
  const Lane4 x = (t.Close - p.Close) + (t.Close - t.Open) * 0.5f + (p.Close - p.Open);
  const Lane4 k = a > bb ? a : bb;
  return r != zero ? 50.0f * x * k / r / 3.0f : Splat4(-0.0f);
}

}  // namespace

void CalcASI(CalcContext& ctx) {
  ClearLines(ctx);
  ctx.ClearPositionZero();
  const int n = ctx.Positions();
  if (n == 0) return;
  const BarSeries& bars = ctx.Bars;
  float* const l1 = ctx.Row(1);
  // The first bar starts the line (a zero R counts as 1 there); after it a
  // bar with R = 0 adds nothing: it adds -0, which leaves every float as it
  // is (+0 would turn a -0 into 0), chosen without a branch, so that the
  // running sum waits on nothing but its own add.
  const int first = ctx.FirstBar;
  const Swing s0 = SwingOf(bars.Bar(first), bars.Bar(first - 1), first <= 1);
  float asi = s0.Si(s0.R != 0 ? s0.R : 1.0f), max = asi, min = asi;
  l1[1] = asi;
  const auto step = [&](int i, const store::BarRec& b, const store::BarRec& q) {
    const Swing s = SwingOf(b, q, false);
    asi += Chosen(s.R != 0, s.Si(s.R), -0.0f);
    max = asi > max ? asi : max;
    min = asi < min ? asi : min;
    l1[i - first + 1] = asi;
  };
  int i = first + 1;
  for (; i <= ctx.LastBar && i <= 1; ++i) {  // bars before bar 2 of the series
    const Swing s = SwingOf(bars.Bar(i), bars.Bar(i - 1), true);
    if (s.R != 0) asi += s.Si(s.R);
    if (asi > max) max = asi;
    if (asi < min) min = asi;
    l1[i - first + 1] = asi;
  }
  // Four bars' terms at a time side by side; the sum still adds them one by
  // one in bar order.
  const store::BarRec* const held = bars.Bars.data();
  const int heldLast = std::min(ctx.LastBar, bars.LastHeld());
  for (; i + 3 <= heldLast; i += 4) {
    float terms[4];
    Store4(terms, Terms4(held + i));
    for (int l = 0; l < 4; ++l) {
      asi += terms[l];
      max = asi > max ? asi : max;
      min = asi < min ? asi : min;
      l1[i + l - first + 1] = asi;
    }
  }
  for (; i <= heldLast; ++i) step(i, held[i], held[i - 1]);
  for (; i <= ctx.LastBar; ++i) step(i, bars.Bar(i), bars.Bar(i - 1));
  if (!ctx.DrawMode()) return;

  DrawScaleMinMax(max, min, *ctx.Pane, ctx.Labels);
  const float range = max - min != 0 ? max - min : 1.0f;
  float* const l2 = ctx.Row(2);
  float* const l3 = ctx.Row(3);
  const float h = ctx.H(), band = h - ctx.Geometry.PaneTitleHeight, pitch = ctx.Geometry.BarPitch;
  auto y = [&](float v) { return h - (v - min) / range * band; };
  // A segment from a previous y above 0 only, as the line is written.
  auto line = [&](const float* values, int from, int qbColor) {
    float prev = -1;
    for (int p = from; p <= n; ++p) {
      const float x = ctx.X(p), yy = y(values[p]);
      if (DamagedBar(bars.Bar(ctx.FirstBar + p - 1))) {
        prev = -1;
        continue;
      }
      if (prev > 0) ctx.DrawSegment(x - pitch, prev, x, yy, qbColor);
      prev = yy;
    }
  };
  line(l1, 1, 11);
  for (int p = 26; p <= n; ++p) {
    float s = 0;
    for (int k = p - 24; k <= p; ++k) s += l1[k];
    l2[p] = s / 25;
  }
  line(l2, 26, 13);
  for (int p = 6; p <= n; ++p) {
    float s = 0;
    for (int k = p - 4; k <= p; ++k) s += l1[k];
    l3[p] = s / 5;
  }
  line(l3, 6, 14);
}

}  // namespace velmo::indicators
