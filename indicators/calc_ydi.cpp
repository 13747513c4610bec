#include "indicators/calc_ydi.h"

#include <algorithm>

#include "indicators/calc_columns.h"
#include "indicators/calc_windows.h"
#include "indicators/sliding_extremes.h"
#include "indicators/scale_labels.h"

namespace velmo::indicators {

namespace {

float BarPrice(const store::BarRec& b, bool index) {
  const float mean = (b.Open + b.High + b.Low + b.Close) / 4.0f;
  if (index || b.Average < b.Low || b.Average > b.High) return mean;
  return b.Average;
}

// Draws lines 1..count (colours given) against min..min + range, the pane
// height unrounded, from position 2 on.
void DrawAgainst(CalcContext& ctx, int count, const int* colors, float min, float range) {
  const float h = static_cast<float>(ctx.Pane->ScaleHeight());
  const float band = h - ctx.Geometry.PaneTitleHeight;
  if (range == 0) range = 1;
  Trace t[3] = {Trace(colors[0]), Trace(colors[1]), Trace(count > 2 ? colors[2] : 0)};
  for (int p = 1, n = ctx.Positions(); p <= n; ++p) {
    const float x = ctx.X(p);
    const bool damaged = DamagedBar(ctx.Bars.Bar(ctx.FirstBar + p - 1));
    for (int line = 1; line <= count; ++line) t[line - 1].To(ctx, x, h - (ctx.Row(line)[p] - min) / range * band, damaged);
  }
}

}  // namespace

void CalcYDI(CalcContext& ctx) {
  int n[3];
  for (int r = 0; r < 3; ++r) {
    n[r] = ctx.Params.Get(kYdiId, r + 1);
    if (!ctx.UsablePeriod(n[r], 1)) return ctx.FailParameterCheck();
  }
  ClearLines(ctx);
  const BarSeries& bars = ctx.Bars;
  const bool index = ctx.Security.Index;
  // A run of bars at a time: each line's stochastic values first, then the
  // three smoothings side by side (each line smooths its own values alone).
  const int first = ctx.FirstBar, last = ctx.LastBar;
  float* const rows[3] = {ctx.Row(1), ctx.Row(2), ctx.Row(3)};
  float k[3] = {50, 50, 50};
  // Per run: the bars' prices, then each line's stochastic terms v * 0.9 / 3,
  // four bars side by side (each lane the single form's float); only the
  // smoothing k * 2.1 / 3 + term runs bar after bar.
  float price[kExtremesChunk], term[3][kExtremesChunk];
  const Lane4 hundred = Splat4(100.0f);
  for (int c0 = first; c0 <= last; c0 += kExtremesChunk) {
    const int c1 = std::min(last, c0 + kExtremesChunk - 1);
    int i = c0;
    if (c0 >= 1) {
      const store::BarRec* const held = bars.Bars.data();
      for (const int heldLast = std::min(c1, bars.LastHeld()); i + 3 <= heldLast; i += 4) {
        const Prices4 b = LoadPrices4(held + i);
        const Lane4 mean = (b.Open + b.High + b.Low + b.Close) / 4.0f;
        const LaneBits4 useMean = (LaneBits4{} - static_cast<std::int32_t>(index)) | (b.Average < b.Low) | (b.Average > b.High);
        Store4(price + (i - c0), useMean ? mean : b.Average);
      }
    }
    for (; i <= c1; ++i) price[i - c0] = BarPrice(bars.Bar(i), index);
    int start[3];
    for (int r = 0; r < 3; ++r) {
      start[r] = std::max(c0, n[r]);
      if (start[r] > c1) continue;
      for (WindowRuns<LowRule::Plain> runs(bars, start[r], c1, n[r]); runs.Next();) {
        const float* const p = price + (runs.First() - c0);
        float* const out = term[r] + (runs.First() - c0);
        int t = 0;
        for (; t + 4 <= runs.Count(); t += 4) {
          const Lane4 hi = Load4(runs.Highs() + t), lo = Load4(runs.Lows() + t);
          const Lane4 v = hi != lo ? (Load4(p + t) - lo) / (hi - lo) * 100.0f : hundred;
          Store4(out + t, v * 0.9f / 3.0f);
        }
        for (; t < runs.Count(); ++t) {
          const float hi = runs.High(t), lo = runs.Low(t);
          const float v = hi != lo ? (p[t] - lo) / (hi - lo) * 100.0f : 100.0f;
          out[t] = v * 0.9f / 3.0f;
        }
      }
    }
    for (int i = c0; i <= c1; ++i) {
      for (int r = 0; r < 3; ++r) {
        if (i < start[r]) continue;
        k[r] = k[r] * 2.1f / 3.0f + term[r][i - c0];
        rows[r][i - first + 1] = k[r];
      }
    }
  }
  if (!ctx.DrawMode()) return;
  static constexpr int kColors[] = {13, 10, 14};
  DrawAgainst(ctx, 3, kColors, 0, 100);
}

void CalcYTUN(CalcContext& ctx) {
  const int n1 = ctx.Params.Get(kYtunId, 1), n2 = ctx.Params.Get(kYtunId, 2);
  if (!ctx.UsablePeriod(n1, 2)) return ctx.FailParameterCheck();
  const float f = ctx.Security.Index ? 50000.0f : static_cast<float>(ctx.Security.FloatShares);
  // Without a float there is no turnover: frame and legend only.
  if (!(f > 0)) return ctx.FailParameterCheck();
  ClearLines(ctx);
  const BarSeries& bars = ctx.Bars;
  const float unit = ctx.Security.VolumeUnit;
  float* const l1 = ctx.Row(1);
  float maxT = 0, minT = 10000;
  const auto take = [&](int i, float t) {
    l1[i - ctx.FirstBar + 1] = t;
    if (t > maxT) maxT = t;
    if (t < minT) minT = t;
  };
  const auto term = [&](int k) { return static_cast<float>(bars.Bar(k).Volume) * unit / f / 100.0f; };
  int i = std::max(ctx.FirstBar, n1 + 1);
  // kChunk windows at a time: each bar's term worked out once, then the
  // windows' sums side by side, each over its own terms in bar order.
  constexpr int kChunk = 256, kMaxWindow = 256;
  if (n1 <= kMaxWindow) {
    float terms[kChunk + kMaxWindow], sums[kChunk];
    while (i <= ctx.LastBar) {
      const int count = std::min(kChunk, ctx.LastBar - i + 1);
      const int from = i - n1 + 1;
      for (int j = 0; j < count + n1 - 1; ++j) terms[j] = term(from + j);
      std::fill(sums, sums + count, 0.0f);
      for (int k = 0; k < n1; ++k) {
        for (int t = 0; t < count; ++t) sums[t] += terms[t + k];
      }
      for (int t = 0; t < count; ++t) take(i + t, sums[t]);
      i += count;
    }
  }
  for (; i <= ctx.LastBar; ++i) {
    float t = 0;
    for (int k = i - n1 + 1; k <= i; ++k) t += term(k);
    take(i, t);
  }
  if (!(maxT > minT) || !ctx.DrawMode()) return;

  DrawScaleMinMax(maxT, minT, *ctx.Pane, ctx.Labels);
  float* const l2 = ctx.Row(2);
  if (n2 > 2) {
    for (int p = n2 + 1, m = ctx.Positions(); p <= m; ++p) {
      float s = 0;
      for (int q = p - n2 + 1; q <= p; ++q) s += l1[q];
      l2[p] = s / static_cast<float>(n2);
    }
  }
  // The turnover at every position; its average only where it exists, from
  // position N2 + 1 on, so it starts there rather than climbing from the
  // zeros before it.
  const float h = static_cast<float>(ctx.Pane->ScaleHeight());
  const float band = h - ctx.Geometry.PaneTitleHeight;
  const float range = maxT - minT;
  Trace turnover(13), average(10);
  for (int p = 1, m = ctx.Positions(); p <= m; ++p) {
    const float x = ctx.X(p);
    const bool damaged = DamagedBar(ctx.Bars.Bar(ctx.FirstBar + p - 1));
    turnover.To(ctx, x, h - (l1[p] - minT) / range * band, damaged);
    if (n2 > 2 && p > n2) average.To(ctx, x, h - (l2[p] - minT) / range * band, damaged);
  }
}

void CalcYYCS(CalcContext& ctx) {
  ClearLines(ctx);
  if (ctx.Positions() == 0) return;
  const BarSeries& bars = ctx.Bars;
  float a = bars.Bar(ctx.FirstBar).Average, b = bars.Bar(ctx.FirstBar).Close;
  float s = 0, max = 0, min = 0;
  for (int i = ctx.FirstBar, p = 1; i <= ctx.LastBar; ++i, ++p) {
    const store::BarRec& bar = bars.Bar(i);
    a = a * (13 - 1) / 13 + bar.Average / 13;
    b = (4 - 1) * b / 4 + bar.Close / 4;
    const float r = a != 0 ? (b - a) / a * 100 : 0.0f;
    s = p == 1 ? r : (5 - 1) * s / 5 + r / 5;
    ctx.Row(1)[p] = r;
    ctx.Row(2)[p] = s;
    ctx.Row(3)[p] = a;
    ctx.Row(4)[p] = b;
    if (p == 1) {
      max = min = r;
    } else {
      if (r > max) max = r;
      if (s > max) max = s;
      if (r < min) min = r;
      if (s < min) min = s;
    }
  }
  if (max - min == 0) max = min + 1;
  if (!ctx.DrawMode()) return;
  DrawScaleMinMax(max, min, *ctx.Pane, ctx.Labels);
  static constexpr int kColors[] = {11, 14};
  DrawAgainst(ctx, 2, kColors, min, max - min);
}

}  // namespace velmo::indicators
