#include "indicators/calc_kd.h"

#include <algorithm>

#include "indicators/calc_windows.h"
#include "indicators/sliding_extremes.h"

namespace velmo::indicators {

namespace {

// x' = A x + B v: one smoothing stage of length m, (m - 1) x / m + v / m.
struct Stage {
  float A, B;
  explicit Stage(int m) : A(static_cast<float>(m - 1) / static_cast<float>(m)), B(1.0f / static_cast<float>(m)) {}
  float Step(float x, float v) const { return A * x + B * v; }
};

// The windows of the range's computed bars (those from bar n on).
WindowRuns<LowRule::Plain> RsvRuns(const CalcContext& ctx, int n) {
  return WindowRuns<LowRule::Plain>(ctx.Bars, std::max(ctx.FirstBar, n), ctx.LastBar, n);
}

// The 0..100 scale of the KD family: the pane height unrounded.
float YKd(const CalcContext& ctx, float v) {
  const float h = static_cast<float>(ctx.Pane->ScaleHeight());
  return h - v / 100.0f * (h - ctx.Geometry.PaneTitleHeight);
}

// Draws lines 1..count of the range as segments from position 2 on; line 3
// (KDJ's J) clamped into the band when clampThird.
void DrawLines(CalcContext& ctx, int count, const int* colors, bool clampThird) {
  const float h = static_cast<float>(ctx.Pane->ScaleHeight());
  Trace t[3] = {Trace(colors[0]), Trace(colors[1]), Trace(colors[2])};
  for (int p = 1, n = ctx.Positions(); p <= n; ++p) {
    const float x = ctx.X(p);
    const bool damaged = DamagedBar(ctx.Bars.Bar(ctx.FirstBar + p - 1));
    for (int line = 1; line <= count; ++line) {
      float y = YKd(ctx, ctx.Row(line)[p]);
      if (line == 3 && clampThird) y = std::clamp(y, ctx.Geometry.PaneTitleHeight, h);
      t[line - 1].To(ctx, x, y, damaged);
    }
  }
}

}  // namespace

void CalcKDJ(CalcContext& ctx) {
  int n, m1, m2;
  if (ctx.DrawMode()) {
    if (ctx.Params.Get(kKdjId, 4) < 0) ctx.Params.Set(kKdjId, 4, 1);
    n = ctx.Params.Get(kKdjId, 1);
    m1 = ctx.Params.Get(kKdjId, 2);
    m2 = ctx.Params.Get(kKdjId, 3);
  } else {
    n = ctx.Params.Get(kKdjId, 1);
    m1 = m2 = 0;
  }
  if (!ctx.UsablePeriod(n, 1)) return ctx.FailParameterCheck();
  // The J switch is entry 1's in both modes; a rule holds no table, so it
  // reads the rule's fourth parameter in its place.
  const bool jSwitch = ctx.Params.Get(kKdjId, 4) == 1;
  const Stage sk(std::max(m1, 3)), sd(std::max(m2, 3));
  ClearLines(ctx);
  float* const kl = ctx.Row(1);
  float* const dl = ctx.Row(2);
  float* const jl = ctx.Row(3);
  float k = 50, d = 50;
  for (WindowRuns runs = RsvRuns(ctx, n); runs.Next();) {
    for (int t = 0, i = runs.First(); t < runs.Count(); ++t, ++i) {
      const int p = i - ctx.FirstBar + 1;
      const float rsv = Rsv(ctx.Bars.Bar(i).Close, {runs.High(t), runs.Low(t)});
      k = sk.Step(k, rsv);
      d = sd.Step(d, k);
      kl[p] = k;
      dl[p] = d;
      jl[p] = jSwitch ? 3 * k - 2 * d : 3 * d - 2 * k;
    }
  }
  if (!ctx.DrawMode()) return;
  static constexpr int kColors[] = {13, 10, 14};
  DrawLines(ctx, 3, kColors, true);
}

void CalcFKD(CalcContext& ctx) {
  const int n = ctx.Params.Get(kFkdId, 1);
  const int m = ctx.DrawMode() ? ctx.Params.Get(kFkdId, 2) : 3;
  if (!ctx.UsablePeriod(n, 1)) return ctx.FailParameterCheck();
  ClearLines(ctx);
  const float fm = static_cast<float>(m);
  float* const kl = ctx.Row(1);
  float* const dl = ctx.Row(2);
  float fd = 50;
  // Written out term by term: with M 0 the stage divides by zero and its
  // non-finite values are stored, never drawn.
  for (WindowRuns runs = RsvRuns(ctx, n); runs.Next();) {
    for (int t = 0, i = runs.First(); t < runs.Count(); ++t, ++i) {
      const int p = i - ctx.FirstBar + 1;
      const float rsv = Rsv(ctx.Bars.Bar(i).Close, {runs.High(t), runs.Low(t)});
      fd = (fm - 1) * fd / fm + rsv / fm;
      kl[p] = rsv;
      dl[p] = fd;
    }
  }
  if (!ctx.DrawMode()) return;
  static constexpr int kColors[] = {13, 10, 0};
  DrawLines(ctx, 2, kColors, false);
}

void CalcSKD(CalcContext& ctx) {
  if (ctx.Params.Get(kSkdId, 4) < 0) ctx.Params.Set(kSkdId, 4, 3);
  const int n = ctx.Params.Get(kSkdId, 1);
  const int m1 = ctx.Params.Get(kSkdId, 2);
  const Stage s2(std::max(ctx.Params.Get(kSkdId, 3), 3)), s3(std::max(ctx.Params.Get(kSkdId, 4), 3));
  if (!ctx.UsablePeriod(n, 1)) return ctx.FailParameterCheck();
  ClearLines(ctx);
  const float f1 = static_cast<float>(m1);
  float* const kl = ctx.Row(1);
  float* const dl = ctx.Row(2);
  float a = 50, b = 50, c = 50;
  for (WindowRuns runs = RsvRuns(ctx, n); runs.Next();) {
    for (int t = 0, i = runs.First(); t < runs.Count(); ++t, ++i) {
      const int p = i - ctx.FirstBar + 1;
      const float rsv = Rsv(ctx.Bars.Bar(i).Close, {runs.High(t), runs.Low(t)});
      a = (f1 - 1) * a / f1 + rsv / f1;  // M1 has no bound; see CalcFKD
      b = s2.Step(b, a);
      c = s3.Step(c, b);
      kl[p] = b;
      dl[p] = c;
    }
  }
  if (!ctx.DrawMode()) return;
  static constexpr int kColors[] = {13, 10, 0};
  DrawLines(ctx, 2, kColors, false);
}

}  // namespace velmo::indicators
