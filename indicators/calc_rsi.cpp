#include "indicators/calc_rsi.h"

#include <algorithm>
#include <cstring>

#include "indicators/calc_columns.h"

namespace velmo::indicators {

namespace {

// The selected line, or nullptr for a line outside 1..4.
float* LineRow(CalcContext& ctx, int line) { return line >= 1 && line <= 4 ? ctx.Row(line) : nullptr; }

// RSI's bars after the seeding one are worked out kRsiChunk at a time: the
// rising and falling parts of each close's change (chosen without a branch:
// on real prices the sign of a change cannot be foreseen) scaled by 1/N,
// then the two averages' recurrences, then the RSI of four bars at a time.
// Each step is the single form's, so every value is the same float.
constexpr int kRsiChunk = 512;
using F4 = float __attribute__((vector_size(16)));

template <bool kDraw>
void Rsi(CalcContext& ctx, int n, int qbColor, float* row) {
  const BarSeries& bars = ctx.Bars;
  const int first = ctx.FirstBar, last = ctx.LastBar;
  if (row) std::fill(row + 1, row + ctx.Positions() + 1, 0.0f);
  // The first bar past the period seeds the averages and shows nothing.
  const int seed = std::max(first, n + 1);
  if (seed > last) return;
  const float fn = static_cast<float>(n);
  const float keep = (fn - 1.0f) / fn, take = 1.0f / fn;
  float au = 0, ad = 0;
  for (int k = seed - n + 1; k <= seed; ++k) {
    const float ck = bars.Bar(k).Close, cp = bars.Bar(k - 1).Close;
    if (ck > cp) {
      au += ck - cp;
    } else {
      ad += cp - ck;
    }
  }
  au /= fn;
  ad /= fn;
  const int count = last - seed;  // bars seed + 1..last
  if (count == 0) return;
  float* const out = row ? row + (seed - first + 2) : ScratchColumn(0, static_cast<std::size_t>(count));
  float closes[kRsiChunk + 1], up[kRsiChunk], down[kRsiChunk], avgUp[kRsiChunk], avgDown[kRsiChunk];
  for (int done = 0; done < count; done += kRsiChunk) {
    const int m = std::min(kRsiChunk, count - done);
    const int from = seed + done;  // the bar before the chunk's first
    FillColumn(bars, from, from + m, [](const store::BarRec& b) { return b.Close; }, closes);
    for (int k = 0; k < m; ++k) {
      const float change = closes[k + 1] - closes[k];
      const bool rose = change > 0;
      up[k] = KeptIf(rose, change) * take;
      down[k] = KeptIf(!rose, -change) * take;
    }
    for (int k = 0; k < m; ++k) {
      au = au * keep + up[k];
      ad = ad * keep + down[k];
      avgUp[k] = au;
      avgDown[k] = ad;
    }
    float* const o = out + done;
    int k = 0;
    for (; k + 4 <= m; k += 4) {
      F4 u, d;
      std::memcpy(&u, avgUp + k, sizeof u);
      std::memcpy(&d, avgDown + k, sizeof d);
      const F4 rsi = 100.0f - 100.0f / (u / d + 1.0f);
      const F4 r = d != 0 ? rsi : F4{100.0f, 100.0f, 100.0f, 100.0f};
      std::memcpy(o + k, &r, sizeof r);
    }
    for (; k < m; ++k) o[k] = avgDown[k] != 0 ? 100.0f - 100.0f / (avgUp[k] / avgDown[k] + 1.0f) : 100.0f;
  }
  if constexpr (kDraw) {
    Trace trace(qbColor);
    float x = ctx.X(1);
    for (int i = first; i <= last; ++i, x += ctx.Geometry.BarPitch) {
      if (i > seed) trace.To(ctx, x, ctx.Y100(out[i - seed - 1]), DamagedBar(bars.Bar(i)));
    }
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

// NPR's windows are worked out kNprChunk at a time: the pair values once,
// split into their rising and falling parts, then every window's two sums
// side by side, each still over its own pairs in bar order.  A part of 0
// leaves a sum as it was (neither sum is ever -0), so the sums are those of
// adding each pair to its own side alone.
constexpr int kNprChunk = 256;
constexpr int kNprMaxWindow = 256;

template <bool kDraw>
void Npr(CalcContext& ctx, int n, int qbColor, float* row) {
  const BarSeries& bars = ctx.Bars;
  const float fn = static_cast<float>(n);
  Trace trace(qbColor);
  const int first = ctx.FirstBar, last = ctx.LastBar;
  if (row) {
    for (int j = 1, end = ctx.Positions(); j <= end; ++j) row[j] = 0;
  }
  // x steps on by BarPitch at every bar, computed or not.
  float x = ctx.X(1);
  int xAt = 1;
  const auto put = [&](int i, float npr) {
    const int j = i - first + 1;
    if (row) row[j] = npr;
    if constexpr (kDraw) {
      for (; xAt < j; ++xAt) x += ctx.Geometry.BarPitch;
      trace.To(ctx, x, ctx.Y100(npr), DamagedBar(bars.Bar(i)));
    }
  };
  int i = std::max(first, n + 1);
  if (n <= kNprMaxWindow) {
    constexpr int kRoom = kNprChunk + kNprMaxWindow;
    float rise[kRoom], fall[kRoom], u[kNprChunk], d[kNprChunk], out[kNprChunk];
    while (i <= last) {
      const int count = std::min(kNprChunk, last - i + 1);
      const int from = i - n + 1;
      const int len = count + n - 1;
      if (from - 1 >= 1 && from + len - 1 <= bars.LastHeld()) {
        // PairValue over held bars; the volume difference, exact in double,
        // rounds to the same float as the Long difference.
        // Four pairs at a time side by side, each lane the float of the
        // single form below; the choices are made without a branch.
        const store::BarRec* pb = bars.Bars.data() + from - 1;
        int j = 0;
        for (; j + 4 <= len; j += 4) {
          const Prices4 p = LoadPrices4(pb + j), b = LoadPrices4(pb + j + 1);
          using D2 = double __attribute__((vector_size(16)));
          using I2 = std::int32_t __attribute__((vector_size(8)));
          const auto diff = [&](int h) {
            const I2 bv = {b.Volume[h], b.Volume[h + 1]}, pv = {p.Volume[h], p.Volume[h + 1]};
            return __builtin_convertvector(__builtin_convertvector(bv, D2) - __builtin_convertvector(pv, D2),
                                           float __attribute__((vector_size(8))));
          };
          const auto lo = diff(0), hi = diff(2);
          const F4 dv = {lo[0], lo[1], hi[0], hi[1]};
          const F4 zero = {};
          const F4 v = p.Volume > 0 ? (b.Close - p.Close) + (p.High - p.Low) * dv / __builtin_convertvector(p.Volume, F4)
                                    : zero;
          Store4(rise + j, v > 0 ? v : zero);
          Store4(fall + j, v > 0 ? zero : v);
        }
        for (; j < len; ++j) {
          const store::BarRec& p = pb[j];
          const store::BarRec& b = pb[j + 1];
          const float dv = static_cast<float>(static_cast<double>(b.Volume) - static_cast<double>(p.Volume));
          const float v = p.Volume > 0 ? (b.Close - p.Close) + (p.High - p.Low) * dv / static_cast<float>(p.Volume) : 0.0f;
          rise[j] = v > 0 ? v : 0.0f;
          fall[j] = v > 0 ? 0.0f : v;
        }
      } else {
        for (int j = 0; j < len; ++j) {
          const float v = PairValue(bars, from + j);
          rise[j] = v > 0 ? v : 0.0f;
          fall[j] = v > 0 ? 0.0f : v;
        }
      }
      std::fill(u, u + count, 0.0f);
      std::fill(d, d + count, 0.0f);
      for (int k = 0; k < n; ++k) {
        for (int t = 0; t < count; ++t) {
          u[t] += rise[t + k];
          d[t] -= fall[t + k];
        }
      }
      // Four windows at a time, each lane worked out as the single form
      // below and then chosen (a window with D 0 takes 100).
      int t = 0;
      for (; t + 4 <= count; t += 4) {
        F4 uu, dd;
        std::memcpy(&uu, u + t, sizeof uu);
        std::memcpy(&dd, d + t, sizeof dd);
        uu = uu / fn;
        dd = dd / fn;
        const F4 npr = 100.0f - 100.0f / (uu / dd + 1.0f);
        const F4 r = dd != 0 ? npr : F4{100.0f, 100.0f, 100.0f, 100.0f};
        std::memcpy(out + t, &r, sizeof r);
      }
      for (; t < count; ++t) {
        const float uu = u[t] / fn, dd = d[t] / fn;
        out[t] = dd != 0 ? 100.0f - 100.0f / (uu / dd + 1.0f) : 100.0f;
      }
      for (int t = 0; t < count; ++t) put(i + t, out[t]);
      i += count;
    }
  }
  for (; i <= last; ++i) {
    float uu = 0, dd = 0;
    for (int k = i - n + 1; k <= i; ++k) {
      const float v = PairValue(bars, k);
      if (v > 0) {
        uu += v;
      } else {
        dd -= v;
      }
    }
    uu /= fn;
    dd /= fn;
    put(i, dd != 0 ? 100.0f - 100.0f / (uu / dd + 1.0f) : 100.0f);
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
