#include "indicators/calc_rsi.h"

namespace velmo::indicators {

namespace {

// The selected line, or nullptr for a line outside 1..4.
float* LineRow(CalcContext& ctx, int line) { return line >= 1 && line <= 4 ? ctx.Row(line) : nullptr; }

template <bool kDraw>
void Rsi(CalcContext& ctx, int n, int qbColor, float* row) {
  const BarSeries& bars = ctx.Bars;
  const float fn = static_cast<float>(n);
  const float keep = (fn - 1.0f) / fn, take = 1.0f / fn;
  float au = 0, ad = 0;
  bool seeded = false;
  Trace trace(qbColor);
  float x = ctx.X(1);
  float prev = bars.Bar(ctx.FirstBar - 1).Close;
  for (int i = ctx.FirstBar, j = 1; i <= ctx.LastBar; ++i, ++j, x += ctx.Geometry.BarPitch) {
    const store::BarRec& b = bars.Bar(i);
    const float c = b.Close;
    const float change = c - prev;
    prev = c;
    if (row) row[j] = 0;
    if (i <= n) continue;
    if (!seeded) {
      for (int k = i - n + 1; k <= i; ++k) {
        const float ck = bars.Bar(k).Close, cp = bars.Bar(k - 1).Close;
        if (ck > cp) {
          au += ck - cp;
        } else {
          ad += cp - ck;
        }
      }
      au /= fn;
      ad /= fn;
      seeded = true;
      continue;
    }
    const float u = change > 0 ? change : 0.0f;
    const float d = change > 0 ? 0.0f : -change;
    au = au * keep + u * take;
    ad = ad * keep + d * take;
    const float rsi = ad != 0 ? 100.0f - 100.0f / (au / ad + 1.0f) : 100.0f;
    if (row) row[j] = rsi;
    if constexpr (kDraw) trace.To(ctx, x, ctx.Y100(rsi), DamagedBar(b));
  }
}

// v of the pair (k - 1, k); 0 (adding to neither side) for a pair whose
// earlier volume is not above 0.
float PairValue(const BarSeries& bars, int k) {
  const store::BarRec& p = bars.Bar(k - 1);
  if (p.Volume <= 0) return 0.0f;
  const store::BarRec& b = bars.Bar(k);
  const std::int64_t dv = static_cast<std::int64_t>(b.Volume) - p.Volume;
  return (b.Close - p.Close) + (p.High - p.Low) * static_cast<float>(dv) / static_cast<float>(p.Volume);
}

// The pair values of the last kRing bars: each pair is worked out once and
// read by every window holding it.
constexpr int kRing = 1024;

template <bool kDraw>
void Npr(CalcContext& ctx, int n, int qbColor, float* row) {
  const BarSeries& bars = ctx.Bars;
  const float fn = static_cast<float>(n);
  Trace trace(qbColor);
  float x = ctx.X(1);
  float ring[kRing];
  int ringLast = -2;
  for (int i = ctx.FirstBar, j = 1; i <= ctx.LastBar; ++i, ++j, x += ctx.Geometry.BarPitch) {
    if (row) row[j] = 0;
    if (i <= n) continue;
    float u = 0, d = 0;
    const bool ringed = n < kRing;
    if (ringed) {
      if (i != ringLast + 1) {  // (re)fill the window
        for (int k = i - n + 1; k < i; ++k) ring[k & (kRing - 1)] = PairValue(bars, k);
      }
      ring[i & (kRing - 1)] = PairValue(bars, i);
      ringLast = i;
    }
    for (int k = i - n + 1; k <= i; ++k) {
      const float v = ringed ? ring[k & (kRing - 1)] : PairValue(bars, k);
      if (v > 0) {
        u += v;
      } else {
        d -= v;
      }
    }
    u /= fn;
    d /= fn;
    const float npr = d != 0 ? 100.0f - 100.0f / (u / d + 1.0f) : 100.0f;
    if (row) row[j] = npr;
    if constexpr (kDraw) trace.To(ctx, x, ctx.Y100(npr), DamagedBar(bars.Bar(i)));
  }
}

void ClearLine(CalcContext& ctx, float* row) {
  const int n = ctx.Positions();
  if (!row) return;
  for (int j = 1; j <= n; ++j) row[j] = 0;
}

}  // namespace

void CalcRSI(CalcContext& ctx, int period, int qbColor, int line) {
  ctx.Values->EnsurePositions(ctx.Positions());
  float* const row = LineRow(ctx, line);
  if (!ctx.UsablePeriod(period, 1)) return ClearLine(ctx, row);
  if (ctx.DrawMode()) {
    Rsi<true>(ctx, period, qbColor, row);
  } else {
    Rsi<false>(ctx, period, qbColor, row);
  }
}

void CalcNPR(CalcContext& ctx, int period, int qbColor, int line) {
  ctx.Values->EnsurePositions(ctx.Positions());
  float* const row = LineRow(ctx, line);
  if (!ctx.UsablePeriod(period, 1)) return ClearLine(ctx, row);
  if (ctx.DrawMode()) {
    Npr<true>(ctx, period, qbColor, row);
  } else {
    Npr<false>(ctx, period, qbColor, row);
  }
}

}  // namespace velmo::indicators
