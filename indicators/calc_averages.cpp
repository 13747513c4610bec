/*
 * Steps two running averages of the close through the bars FirstBar to LastBar, stores them in
 * rows 1 and 2 by position and, in draw mode, traces them on the price scale. Both entry points
 * clear the lines and then pick the draw or rule form of a loop template, so a rule run draws
 * nothing inside its loop. The running values live in locals, so bars must be taken in ascending
 * order. EXPMA warms up from bar 1, whereas HMOL seeds inside the range, so HMOL values shift with
 * FirstBar.
 */
#include "indicators/calc_averages.h"

#include <algorithm>

#include "indicators/calc_windows.h"

namespace velmo::indicators {

namespace {

// The bar's high-low stroke; a damaged bar has none.
void Stroke(CalcContext& ctx, float x, const store::BarRec& b) {
  if (DamagedBar(b)) return;
  ctx.DrawSegment(x, ctx.YPrice(b.High), x, ctx.YPrice(b.Low), b.Close >= b.Open ? 12 : 10);
}

template <bool kDraw>
void Expma(CalcContext& ctx, int n1, int n2) {
  const BarSeries& bars = ctx.Bars;
  const float k1 = 2.0f / static_cast<float>(n1), k2 = 2.0f / static_cast<float>(n2);
  // Starting at bar 1's close makes the step for bar 1 add 0, whether the warm-up takes it or,
  // with FirstBar at 1, the main loop.
  float e1 = bars.Bar(1).Close, e2 = e1;
  // Keeps the raw pointer from being indexed past the last held bar.
  const int heldBefore = std::min(ctx.FirstBar - 1, bars.LastHeld());
  const store::BarRec* held = bars.Bars.data();
  for (int j = 1; j <= heldBefore; ++j) {
    const float c = held[j].Close;
    e1 += (c - e1) * k1;
    e2 += (c - e2) * k2;
  }
  for (int j = std::max(heldBefore + 1, 1); j < ctx.FirstBar; ++j) {  // zero bars past the series
    e1 += (0.0f - e1) * k1;
    e2 += (0.0f - e2) * k2;
  }
  float* const l1 = ctx.Row(1);
  float* const l2 = ctx.Row(2);
  Trace t1(13), t2(14);
  for (int i = ctx.FirstBar, p = 1; i <= ctx.LastBar; ++i, ++p) {
    const store::BarRec& b = bars.Bar(i);
    e1 += (b.Close - e1) * k1;
    e2 += (b.Close - e2) * k2;
    l1[p] = e1;
    l2[p] = e2;
    if constexpr (kDraw) {
      const float x = ctx.X(p);
      const bool damaged = DamagedBar(b);
      Stroke(ctx, x, b);
      t1.To(ctx, x, ctx.YPrice(e1), damaged);
      t2.To(ctx, x, ctx.YPrice(e2), damaged);
    }
  }
}

// One step of a length-n average: x' = A x + B c.
struct Hm {
  // A + B = 1, so a constant close leaves a settled average in place; for n = 12, A = 11/13 and B
  // = 2/13.
  float A, B;
  explicit Hm(int n)
      : A(static_cast<float>(n - 1) / static_cast<float>(n + 1)), B(2.0f / static_cast<float>(n + 1)) {}
  float Step(float x, float c) const { return A * x + B * c; }
};

template <bool kDraw>
void Hmol(CalcContext& ctx) {
  const BarSeries& bars = ctx.Bars;
  const Hm h1(12), h2(26);
  float* const l1 = ctx.Row(1);
  float* const l2 = ctx.Row(2);
  Trace t1(11), t2(15);
  const bool strokes = !ctx.PricePane;
  float e1 = 0, e2 = 0;
  bool seeded = false;
  auto close = [](const store::BarRec& b) { return b.Close; };
  for (int i = ctx.FirstBar, p = 1; i <= ctx.LastBar; ++i, ++p) {
    const store::BarRec& b = bars.Bar(i);
    const float x = kDraw ? ctx.X(p) : 0.0f;
    // From bar 27 on the longer window starts at bar 2 or later, so it stays inside the series;
    // earlier positions keep their cleared values.
    if (i > 26) {
      if (!seeded) {
        e1 = h1.Step(WindowSum(bars, i - 11, i, close) / 11.0f, b.Close);
        e2 = h2.Step(WindowSum(bars, i - 25, i, close) / 25.0f, b.Close);
        seeded = true;
      } else {
        e1 = h1.Step(e1, b.Close);
        e2 = h2.Step(e2, b.Close);
        if constexpr (kDraw) {
          t1.To(ctx, x, ctx.YPrice(e1), DamagedBar(b));
          t2.To(ctx, x, ctx.YPrice(e2), DamagedBar(b));
        }
      }
      l1[p] = e1;
      l2[p] = e2;
    }
    if constexpr (kDraw) {
      if (strokes && !DamagedBar(b)) {
        Stroke(ctx, x, b);
        ctx.DrawPoint(x + 1, ctx.YPrice(b.Close), 14);
      }
    }
  }
}

}  // namespace

void CalcEXPMA(CalcContext& ctx) {
  const int n1 = ctx.Params.Get(kExpmaId, 1), n2 = ctx.Params.Get(kExpmaId, 2);
  if (!ctx.UsablePeriod(n1, 2) || !ctx.UsablePeriod(n2, 2)) return ctx.FailParameterCheck();
  ClearLines(ctx);
  if (ctx.DrawMode()) {
    Expma<true>(ctx, n1, n2);
  } else {
    Expma<false>(ctx, n1, n2);
  }
}

void CalcHMOL(CalcContext& ctx) {
  ClearLines(ctx);
  if (ctx.DrawMode()) {
    Hmol<true>(ctx);
  } else {
    Hmol<false>(ctx);
  }
}

}  // namespace velmo::indicators
