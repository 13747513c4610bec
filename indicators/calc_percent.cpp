#include "indicators/calc_percent.h"

#include <algorithm>

#include "indicators/calc_windows.h"

namespace velmo::indicators {

namespace {

// 1 when bar j closed at or above the bar before it.
int Rose(const BarSeries& bars, int j) { return bars.Bar(j).Close >= bars.Bar(j - 1).Close ? 1 : 0; }

// WILL's window: HH the highest high; LL the lowest low above 0, starting at
// the first bar's low (its high when that low is not above 0).
HighLow WillWindow(const BarSeries& bars, int from, int to) {
  const store::BarRec& f = bars.Bar(from);
  HighLow r{f.High, f.Low > 0 ? f.Low : f.High};
  for (int k = from + 1; k <= to; ++k) {
    const store::BarRec& b = bars.Bar(k);
    if (b.High > r.High) r.High = b.High;
    if (b.Low > 0 && b.Low < r.Low) r.Low = b.Low;
  }
  return r;
}

// WillWindow for the windows ending at i0..i0 + 7, side by side.
void WillWindow8(const BarSeries& bars, int i0, int n, HighLow* out) {
  const int from = i0 - n + 1;
  if (from < 1 || i0 + kBlock - 1 > bars.LastHeld()) {
    for (int l = 0; l < kBlock; ++l) out[l] = WillWindow(bars, from + l, i0 + l);
    return;
  }
  const store::BarRec* b = bars.Bars.data() + from;
  float hi[kBlock], lo[kBlock];
  for (int l = 0; l < kBlock; ++l) {
    hi[l] = b[l].High;
    lo[l] = b[l].Low > 0 ? b[l].Low : b[l].High;
  }
  for (int k = 1; k < n; ++k) {
    const store::BarRec* w = b + k;
    for (int l = 0; l < kBlock; ++l) {
      hi[l] = w[l].High > hi[l] ? w[l].High : hi[l];
      lo[l] = w[l].Low > 0 && w[l].Low < lo[l] ? w[l].Low : lo[l];
    }
  }
  for (int l = 0; l < kBlock; ++l) out[l] = {hi[l], lo[l]};
}

template <bool kDraw>
void WillLine(CalcContext& ctx, int n, int line, int qbColor) {
  const BarSeries& bars = ctx.Bars;
  float* const row = ctx.Row(line);
  const float h = kDraw ? ctx.H() : 0.0f, top = ctx.Geometry.PaneTitleHeight;
  Trace trace(qbColor);
  HighLow block[kBlock];
  int blockStart = 0, blockEnd = -1;
  for (int i = std::max(ctx.FirstBar, n); i <= ctx.LastBar; ++i) {
    const int p = i - ctx.FirstBar + 1;
    const store::BarRec& b = bars.Bar(i);
    if (i > blockEnd) {
      blockStart = i;
      blockEnd = i + kBlock - 1;
      WillWindow8(bars, i, n, block);
    }
    const HighLow w = block[i - blockStart];
    const float v = w.High != w.Low ? (w.High - b.Close) / (w.High - w.Low) * 100.0f : 100.0f;
    row[p] = v;
    if constexpr (kDraw) trace.To(ctx, ctx.X(p), top + v / 100.0f * (h - top), DamagedBar(b));
  }
}

}  // namespace

void CalcPSY(CalcContext& ctx) {
  const int n = ctx.Params.Get(kPsyId, 1);
  if (!ctx.UsablePeriod(n, 2)) return ctx.FailParameterCheck();
  ClearLines(ctx);
  const BarSeries& bars = ctx.Bars;
  float* const row = ctx.Row(1);
  const float fn = static_cast<float>(n);
  const bool draw = ctx.DrawMode();
  Trace trace(12);
  int i = std::max(ctx.FirstBar, n + 1);
  if (i > ctx.LastBar) return;
  // A running count: the bar entering the window in, the one leaving out.
  int count = 0;
  for (int j = i - n + 1; j <= i; ++j) count += Rose(bars, j);
  for (;; ++i) {
    const int p = i - ctx.FirstBar + 1;
    const float v = static_cast<float>(count) / fn * 100.0f;
    row[p] = v;
    if (draw) {
      const float h = ctx.H();
      trace.To(ctx, ctx.X(p), h - static_cast<float>(count) / fn * (h - ctx.Geometry.PaneTitleHeight),
               DamagedBar(bars.Bar(i)));
    }
    if (i == ctx.LastBar) break;
    count += Rose(bars, i + 1) - Rose(bars, i - n + 1);
  }
}

void CalcWILL(CalcContext& ctx) {
  int n1, n2, n3 = 0;
  if (ctx.DrawMode()) {
    if (ctx.Params.Get(kWillId, 3) < 0) ctx.Params.Set(kWillId, 3, 0);
    n3 = ctx.Params.Get(kWillId, 3);
  }
  n1 = ctx.Params.Get(kWillId, 1);
  n2 = ctx.Params.Get(kWillId, 2);
  if (!ctx.UsablePeriod(n1, 2)) return ctx.FailParameterCheck();
  ClearLines(ctx);
  const int lengths[3] = {n1, n2, n3};
  static constexpr int kColors[3] = {11, 13, 14};
  for (int line = 1; line <= 3; ++line) {
    const int n = lengths[line - 1];
    if (!ctx.UsablePeriod(n, 2)) continue;
    if (ctx.DrawMode()) {
      WillLine<true>(ctx, n, line, kColors[line - 1]);
    } else {
      WillLine<false>(ctx, n, line, kColors[line - 1]);
    }
  }
}

}  // namespace velmo::indicators
