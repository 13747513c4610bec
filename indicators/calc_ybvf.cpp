/*
 * Fills rows of the context for bars FirstBar..LastBar and draws joined traces from them. CalcYBVF
 * first finds where in the index series to start, then accumulates the difference bar by bar while
 * noting its extremes, and draws in a second pass because the scale needs the extremes of the
 * whole range. CalcYVRF stores means built from the shared window sums and goes on to draw only in
 * draw mode. In both, position p stands for bar FirstBar + p - 1, and the rows are cleared first
 * so that positions left unwritten read 0.
 */
#include "indicators/calc_ybvf.h"

#include <algorithm>

#include "indicators/calc_windows.h"

namespace velmo::indicators {

namespace {

// A close going from 10 to 10.5 gives 5. The test on prev also covers bar 1, whose predecessor
// reads as a zero bar, so nothing is divided by 0.
float Change(float c, float prev) { return prev > 0 ? (c - prev) * 100.0f / prev : 0.0f; }

// Dates of bars from..to never go down.
bool Ascending(const BarSeries& bars, int from, int to) {
  for (int i = from + 1; i <= to; ++i) {
    if (bars.Bar(i).Date < bars.Bar(i - 1).Date) return false;
  }
  return true;
}

}  // namespace

int ScanIndexBar(const BarSeries& index, int start, std::int32_t date) {
  const int count = index.LastHeld();
  for (int r = std::max(start, 1); r <= count; ++r) {
    const std::int32_t d = index.Bar(r).Date;
    // With index dates 3, 5, 8, a date of 6 stops at the 8, since 8 is later and the bar before it
    // is earlier. Asking for the earlier neighbour as well keeps a stray late date in unordered
    // data from matching every bar.
    if (d == date || (d > date && index.Bar(r - 1).Date < date)) return r;
  }
  return 0;
}

void CalcYBVF(CalcContext& ctx) {
  // Without a comparison the lines of the range are cleared (as a failed
  // parameter check clears them), so no title shows another indicator's
  // values; nothing is drawn.
  const auto nothing = [&ctx] {
    ctx.FailParameterCheck();
    ctx.ClearPositionZero();
  };
  if (ctx.Security.Index || !ctx.IndexBars) return nothing();
  const BarSeries index = ctx.IndexBars();
  const int count = index.LastHeld();
  if (count < 1) return nothing();
  const BarSeries& bars = ctx.Bars;
  const std::int32_t firstDate = bars.Bar(ctx.FirstBar).Date;
  int start = 0;
  for (int r = 1; r <= count; ++r) {
    // Stopping at the first hit means every index bar before start is earlier than the first
    // visible date, so the search never has to look further back.
    if (index.Bar(r).Date >= firstDate) {
      start = r;
      break;
    }
  }
  if (start == 0) return nothing();

  ClearLines(ctx);
  ctx.ClearPositionZero();
  float* const l1 = ctx.Row(1);
  float* const l2 = ctx.Row(2);
  float* const l3 = ctx.Row(3);
  // The pointer never steps back, so one falling date in either series could make it pass a bar
  // that is still needed. Equal neighbouring dates are allowed.
  const bool forward = Ascending(index, start, count) && Ascending(bars, ctx.FirstBar, ctx.LastBar);
  int r = start;  // the forward pointer: the first index bar not before the bar's date
  // top starts at 0 and so never drops below it: cum values of -2 and -5 give top 0, bottom -5 and
  // a span of 5.
  float top = 0, bottom = 100000, cum = 0;
  for (int q = ctx.FirstBar; q <= ctx.LastBar; ++q) {
    const int p = q - ctx.FirstBar + 1;
    const store::BarRec& b = bars.Bar(q);
    const float own = Change(b.Close, bars.Bar(q - 1).Close);
    float idx = own;
    int found = 0;
    // r stays on the bar it found, because the next date may need it again: with index dates 3, 5,
    // 8, bars dated 6 and 8 both compare with the 8.
    if (forward) {
      while (r <= count && index.Bar(r).Date < b.Date) ++r;
      if (r <= count) found = r;
    } else {
      found = ScanIndexBar(index, start, b.Date);
    }
    if (found) idx = Change(index.Bar(found).Close, index.Bar(found - 1).Close);
    cum = cum + own - idx;
    l1[p] = (own - idx * 1.618f) * 1.0168f;
    top = std::max(top, cum);
    bottom = std::min(bottom, cum);
    // Reads the value stored one position back, so positions must be filled in order; cum values
    // of 2 then 4 store 2 then 3.
    l2[p] = p == 1 ? cum : (cum + l2[p - 1]) / 2;
  }

  float span = top - bottom;
  if (span == 0) span = 1;
  Trace t2(13), t3(11);
  for (int p = 1, m = ctx.Positions(); p <= m; ++p) {
    const float x = ctx.X(p);
    const bool damaged = DamagedBar(bars.Bar(ctx.FirstBar + p - 1));
    t2.To(ctx, x, ctx.YOwn(l2[p], bottom, span), damaged);
    // Position 11 averages positions 2..11. Each mean is summed afresh, so no rounding error is
    // carried from one position to the next.
    if (p > 10) {
      float s = 0;
      for (int k = p - 9; k <= p; ++k) s += l2[k];
      l3[p] = s / 10;
      t3.To(ctx, x, ctx.YOwn(l3[p], bottom, span), damaged);
    }
  }
}

void CalcYVRF(CalcContext& ctx) {
  ClearLines(ctx);
  ctx.ClearPositionZero();
  const BarSeries& bars = ctx.Bars;
  float* const l1 = ctx.Row(1);
  float* const l2 = ctx.Row(2);
  float* const l3 = ctx.Row(3);
  const auto close = [](const store::BarRec& b) { return b.Close; };
  const auto high = [](const store::BarRec& b) { return b.High; };
  const auto low = [](const store::BarRec& b) { return b.Low; };
  constexpr int kWindow = 13;
  // Takes sums, not means; w must be the number of bars that went into them.
  auto put = [&](int j, float c, float h, float l, float w) {
    const int p = j - ctx.FirstBar + 1;
    l1[p] = c / w;
    l2[p] = h / w;
    l3[p] = l / w;
  };
  // Bars 2..13 average every bar from bar 1; from bar 14 the window slides.
  int j = std::max(ctx.FirstBar, 2);
  // Bar 5 sums bars 1..5 and divides by 5. The three loops share j, each going on where the one
  // before stopped: for bars 1..30 this one takes 2..13, the blocks take 14..21 and 22..29, and
  // the last loop takes 30.
  for (; j <= ctx.LastBar && j <= kWindow; ++j) {
    put(j, WindowSum(bars, 1, j, close), WindowSum(bars, 1, j, high), WindowSum(bars, 1, j, low),
          static_cast<float>(j));
  }
  float c[kBlock], h[kBlock], l[kBlock];
  // Only whole blocks inside the range run here, since put would otherwise write positions past
  // the last bar.
  for (; j + kBlock - 1 <= ctx.LastBar; j += kBlock) {
    WindowSums8(bars, j, kWindow, close, c);
    WindowSums8(bars, j, kWindow, high, h);
    WindowSums8(bars, j, kWindow, low, l);
    for (int k = 0; k < kBlock; ++k) put(j + k, c[k], h[k], l[k], kWindow);
  }
  for (; j <= ctx.LastBar; ++j) {
    const int from = j - kWindow + 1;
    put(j, WindowSum(bars, from, j, close), WindowSum(bars, from, j, high), WindowSum(bars, from, j, low), kWindow);
  }
  if (!ctx.DrawMode()) return;

  Trace tu(15), t1(13), t2(11), t3(14);
  for (int p = 1, m = ctx.Positions(); p <= m; ++p) {
    const store::BarRec& b = bars.Bar(ctx.FirstBar + p - 1);
    // An average that is not a number fails both comparisons and so also takes the mean of the
    // four prices.
    const float u = b.Average >= b.Low && b.Average <= b.High ? b.Average : (b.Open + b.High + b.Low + b.Close) / 4;
    const float x = ctx.X(p);
    const bool damaged = DamagedBar(b);
    tu.To(ctx, x, ctx.YPrice(u), damaged);
    t1.To(ctx, x, ctx.YPrice(l1[p]), damaged);
    t2.To(ctx, x, ctx.YPrice(l2[p]), damaged);
    t3.To(ctx, x, ctx.YPrice(l3[p]), damaged);
  }
}

}  // namespace velmo::indicators
