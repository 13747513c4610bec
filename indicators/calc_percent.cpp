/*
 * Computes two percentage oscillators into the context's line rows and, in draw mode, traces each
 * value as soon as it is known. Both entry points check the period first and clear the lines next,
 * so bars without a full window keep 0. CalcPSY slides an integer count along the bars; CalcWILL
 * hands each usable length to WillLine, which takes window highs and lows from WindowRuns in runs.
 */
#include "indicators/calc_percent.h"

#include <algorithm>
#include <cstring>

#include "indicators/calc_windows.h"
#include "indicators/sliding_extremes.h"

namespace velmo::indicators {

namespace {

using F4 = float __attribute__((vector_size(16)));

// 1 when bar j closed at or above the bar before it.
int Rose(const BarSeries& bars, int j) { return bars.Bar(j).Close >= bars.Bar(j - 1).Close ? 1 : 0; }

template <bool kDraw>
void WillLine(CalcContext& ctx, int n, int line, int qbColor) {
  const BarSeries& bars = ctx.Bars;
  float* const row = ctx.Row(line);
  const float h = kDraw ? ctx.H() : 0.0f, top = ctx.Geometry.PaneTitleHeight;
  Trace trace(qbColor);
  const int first = ctx.FirstBar;
  // Starts at the first bar with a full window, bar n at the earliest.
  for (WindowRuns<LowRule::AboveZeroOnly> runs(bars, std::max(first, n), ctx.LastBar, n); runs.Next();) {
    const int count = runs.Count(), i0 = runs.First();
    float* const out = row + (i0 - first + 1);
    // Worked out for every window, then chosen (a window without range is
    // 100), four windows side by side, each lane as the single form below.
    int t = 0;
    // Reading records directly is allowed only when the whole run is held; otherwise the single
    // form below does it all through Bar().
    if (i0 + count - 1 <= bars.LastHeld()) {
      const store::BarRec* b = bars.Bars.data() + i0;
      for (; t + 4 <= count; t += 4) {
        F4 hh, ll;
        std::memcpy(&hh, runs.Highs() + t, sizeof hh);
        std::memcpy(&ll, runs.Lows() + t, sizeof ll);
        const F4 close{b[t].Close, b[t + 1].Close, b[t + 2].Close, b[t + 3].Close};
        // A lane with hh equal to ll divides by zero here; the selection below discards its
        // result.
        const F4 w = (hh - close) / (hh - ll) * 100.0f;
        const F4 r = hh != ll ? w : F4{100.0f, 100.0f, 100.0f, 100.0f};
        std::memcpy(out + t, &r, sizeof r);
      }
    }
    // Finishes what the vectors left: a run of 10 leaves 2 windows.
    for (; t < count; ++t) {
      const float hh = runs.High(t), ll = runs.Low(t);
      const float w = (hh - bars.Bar(i0 + t).Close) / (hh - ll) * 100.0f;
      out[t] = hh != ll ? w : 100.0f;
    }
    if constexpr (kDraw) {
      for (int t = 0; t < count; ++t) {
        const float v = out[t];
        // 0 lies at the title's lower edge and 100 at the bottom: v = 25 with h = 120 and top = 20
        // gives y = 45.
        trace.To(ctx, ctx.X(i0 + t - first + 1), top + v / 100.0f * (h - top), DamagedBar(bars.Bar(i0 + t)));
      }
    }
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
  // Rose() also reads the bar before, so at i = n + 1 the window starts at bar 2 and compares it
  // with bar 1.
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
    // Leaves before the exchange below, which would read the bar after LastBar.
    if (i == ctx.LastBar) break;
    count += Rose(bars, i + 1) - Rose(bars, i - n + 1);
  }
}

void CalcWILL(CalcContext& ctx) {
  int n1, n2, n3 = 0;
  if (ctx.DrawMode()) {
    // The write-back comes before the check of n1, so it stays even when that check fails.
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
    // Rule mode leaves n3 at 0, so its third line is skipped here and stays cleared.
    if (!ctx.UsablePeriod(n, 2)) continue;
    if (ctx.DrawMode()) {
      WillLine<true>(ctx, n, line, kColors[line - 1]);
    } else {
      WillLine<false>(ctx, n, line, kColors[line - 1]);
    }
  }
}

}  // namespace velmo::indicators
