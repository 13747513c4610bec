/*
 * Stores and draws three indicators that share the chart's own price and volume scales. Each
 * function clears its lines first, then works through bars FirstBar..LastBar, with position p
 * standing for bar FirstBar + p - 1. CalcZLJC and CalcYLOL store all their values before a second
 * loop draws them, while CalcYNUM draws straight from the bars and also updates the half body
 * width held in the shared geometry.
 */
#include "indicators/calc_zljc.h"

#include "indicators/calc_columns.h"
#include "indicators/calc_windows.h"
#include "platform/rounding.h"

namespace velmo::indicators {

namespace {

// YLOL's average price of a bar: repaired to the close when 8 x the average
// (as a Single) is below the close.
float RepairedAverage(const store::BarRec& b) {
  // With a close of 10, an average of 1.2 gives 9.6 and is replaced by 10, while 1.25 gives
  // exactly 10 and is kept.
  const float eight = b.Average * 8.0f;
  return eight < b.Close ? b.Close : b.Average;
}

// A y rounded to a whole pixel; a non-finite one stays so (and is not drawn).
float Whole(float y) { return Finite(y) ? static_cast<float>(RoundHalfEvenDouble(y)) : y; }

}  // namespace

float BodyHalfWidthOfPitch(float pitch) {
  // Written as a negated test so that a pitch that is not a number lands here too and ends as 0. A
  // pitch of 7 gives 2 and one of 3 or less gives 0; further down, 15 gives 5.5 and 16 gives 5.
  if (!(pitch > 7.0f)) {
    const float h = (pitch - 3.0f) / 2.0f;
    return h > 0.0f ? h : 0.0f;
  }
  if (pitch <= 15.0f) return pitch / 2.0f - 2.0f;
  return pitch / 2.0f - 3.0f;
}

void CalcZLJC(CalcContext& ctx) {
  const int n1 = ctx.Params.Get(kZljcId, 1), n2 = ctx.Params.Get(kZljcId, 2);
  ClearLines(ctx);
  ctx.ClearPositionZero();
  const BarSeries& bars = ctx.Bars;
  const bool index = ctx.Security.Index;
  const auto price = [index](const store::BarRec& b) { return index ? b.Close : b.Average; };
  float* const l1 = ctx.Row(1);
  float* const l2 = ctx.Row(2);
  float* const l3 = ctx.Row(3);
  // An unusable length drops only its own line and does not fail the call: its window shrinks to 1
  // bar and put ignores the sum.
  const bool use1 = ctx.UsablePeriod(n1, 2), use2 = ctx.UsablePeriod(n2, 2);
  const float f1 = static_cast<float>(n1), f2 = static_cast<float>(n2);
  auto put = [&](int i, float s1, float s2) {
    const int p = i - ctx.FirstBar + 1;
    const store::BarRec& b = bars.Bar(i);
    l1[p] = i <= 1 ? price(b) : (price(b) + price(bars.Bar(i - 1))) / 2;
    // The test is on the bar number, not the position. With n1 = 5 the first mean is at bar 6,
    // over bars 2..6; sums of windows that reach before bar 1 take in zero bars and are discarded
    // here.
    if (use1 && i > n1) l2[p] = s1 / f1;
    if (use2 && i > n2) l3[p] = s2 / f2;
  };
  // The two averages' windows summed eight at a time, each in bar order.
  const int w1 = use1 ? n1 : 1, w2 = use2 ? n2 : 1;
  int i = ctx.FirstBar;
  float s1[kBlock], s2[kBlock];
  // Whole blocks only, so that put stays within the range; the loop after it takes the up to seven
  // bars left over, or all of them in a shorter range.
  for (; i + kBlock - 1 <= ctx.LastBar; i += kBlock) {
    WindowSums8(bars, i, w1, price, s1);
    WindowSums8(bars, i, w2, price, s2);
    for (int l = 0; l < kBlock; ++l) put(i + l, s1[l], s2[l]);
  }
  for (; i <= ctx.LastBar; ++i) put(i, WindowSum(bars, i - w1 + 1, i, price), WindowSum(bars, i - w2 + 1, i, price));
  if (!ctx.DrawMode()) return;

  Trace t1(15), t2(11), t3(14);
  for (int p = 1, m = ctx.Positions(); p <= m; ++p) {
    const int bar = ctx.FirstBar + p - 1;
    const float x = ctx.X(p);
    const bool damaged = DamagedBar(bars.Bar(bar));
    t1.To(ctx, x, ctx.YPrice(l1[p]), damaged);
    // The same condition as when storing, so the trace starts at the first real mean instead of
    // joining up from the cleared zeros.
    if (use1 && bar > n1) t2.To(ctx, x, ctx.YPrice(l2[p]), damaged);
    if (use2 && bar > n2) t3.To(ctx, x, ctx.YPrice(l3[p]), damaged);
  }
}

void CalcYLOL(CalcContext& ctx) {
  ClearLines(ctx);
  ctx.ClearPositionZero();
  const BarSeries& bars = ctx.Bars;
  float* const l1 = ctx.Row(1);
  float* const l2 = ctx.Row(2);
  float* const l3 = ctx.Row(3);
  // The loop takes in this first bar again, which leaves m at its own price apart from rounding.
  // Prices of 9 then 12 give 9, then 6 + 4 = 10. As the seed is the first bar of the range, moving
  // the range changes the values stored for the same bar.
  float m = RepairedAverage(bars.Bar(ctx.FirstBar));
  for (int i = ctx.FirstBar; i <= ctx.LastBar; ++i) {
    const int p = i - ctx.FirstBar + 1;
    m = m * 2.0f / 3.0f + RepairedAverage(bars.Bar(i)) / 3.0f;
    l1[p] = m;
    l2[p] = m * 1.03f;
    l3[p] = m * 0.97f;
  }
  // YLOL draws in rule mode as well, but not on a surface that draws nothing.
  if (DrawsNothing(ctx.Pane)) return;
  Trace t[3] = {Trace(15), Trace(15), Trace(15)};
  for (int i = ctx.FirstBar; i <= ctx.LastBar; ++i) {
    const int p = i - ctx.FirstBar + 1;
    const store::BarRec& b = bars.Bar(i);
    const float x = ctx.X(p);
    const bool damaged = DamagedBar(b);
    t[0].To(ctx, x, ctx.YPrice(l1[p]), damaged);
    t[1].To(ctx, x, ctx.YPrice(l2[p]), damaged);
    t[2].To(ctx, x, ctx.YPrice(l3[p]), damaged);
    // The strokes and points are drawn without a Trace, so damaged bars have to be skipped here by
    // hand.
    if (i > ctx.FirstBar && !ctx.PricePane && !damaged) {
      ctx.DrawSegment(x, Whole(ctx.YPrice(b.High)), x, Whole(ctx.YPrice(b.Low)),
                      b.Close >= b.Open ? 12 : 10);
      ctx.DrawPoint(x + 1, Whole(ctx.YPrice(b.Close)), 14);
    }
  }
}

void CalcYNUM(CalcContext& ctx) {
  ClearLines(ctx);
  ctx.ClearPositionZero();
  const BarSeries& bars = ctx.Bars;
  // Set before the early return, so the shared geometry gets the new width even when nothing is
  // drawn.
  ctx.Geometry.BodyHalfWidth = BodyHalfWidthOfPitch(ctx.Geometry.BarPitch);
  if (DrawsNothing(ctx.Pane)) return;  // YNUM stores nothing but its cleared lines
  const float half = ctx.Geometry.BodyHalfWidth;
  const double h = ctx.H(), top = ctx.Geometry.PaneTitleHeight;
  // Falls back to 1 when the range has no volume, which keeps the division below from being by 0.
  const double most = ctx.Geometry.RangeMaxVolume > 0 ? ctx.Geometry.RangeMaxVolume : 1;
  for (int i = ctx.FirstBar; i <= ctx.LastBar; ++i) {
    const store::BarRec& b = bars.Bar(i);
    const float x = ctx.X(i - ctx.FirstBar + 1);
    // No volume gives the bottom edge h and the largest volume gives top. With h = 100 and top =
    // 20, half the largest volume gives 100 - 0.5 x 80 = 60.
    const float y = static_cast<float>(h - b.Volume / most * (h - top));
    const float mid = (b.High + b.Low) / 2.0f;
    const VbColor c = mid < b.Close ? ctx.Candles.Yang : ctx.Candles.Yin;
    if (!Finite(x) || !Finite(y)) continue;
    ctx.Pane->Line(x - half, h + top, x + half, y, c, LineKind::FilledBox);
  }
}

}  // namespace velmo::indicators
