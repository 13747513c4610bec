#include "indicators/calc_asi.h"

#include <cmath>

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
Swing SwingOf(const store::BarRec& b, const store::BarRec& p, bool first) {
  if (first) return {(b.Close - b.Open) * 0.5f, 0.0f, 0.0f};
  const float a = std::fabs(b.High - p.Close), bb = std::fabs(b.Low - p.Close);
  const float c = std::fabs(b.High - p.Low), d = std::fabs(p.Close - p.Open);
  float r = 0;
  if (a >= bb && a >= c) r = a + bb * 0.5f + d * 0.25f;
  if (bb >= a && bb >= c) r = bb + a * 0.5f + d * 0.25f;
  if (c >= a && c >= bb) r = c + d * 0.25f;
  const float x = (b.Close - p.Close) + (b.Close - b.Open) * 0.5f + (p.Close - p.Open);
  return {x, a > bb ? a : bb, r};
}

}  // namespace

void CalcASI(CalcContext& ctx) {
  ClearLines(ctx);
  ctx.ClearPositionZero();
  const int n = ctx.Positions();
  if (n == 0) return;
  const BarSeries& bars = ctx.Bars;
  float* const l1 = ctx.Row(1);
  float asi = 0, max = 0, min = 0;
  for (int i = ctx.FirstBar; i <= ctx.LastBar; ++i) {
    const int p = i - ctx.FirstBar + 1;
    const store::BarRec& b = bars.Bar(i);
    const store::BarRec& q = bars.Bar(i - 1);
    const Swing s = SwingOf(b, q, i <= 1);
    if (i == ctx.FirstBar) {
      asi = s.Si(s.R != 0 ? s.R : 1.0f);
      max = min = asi;
    } else {
      if (s.R != 0) asi += s.Si(s.R);
      if (asi > max) max = asi;
      if (asi < min) min = asi;
    }
    l1[p] = asi;
  }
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
