#include "indicators/calc_range_lines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "indicators/calc_columns.h"
#include "indicators/calc_windows.h"
#include "indicators/scale_labels.h"
#include "indicators/vector_width.h"
#include "platform/rounding.h"

namespace velmo::indicators {

namespace {

using Extremes = LineExtremes;

// y of v between the extremes, the pane height rounded; a range of 0 is 1.
struct RangeScale {
  float H, Band, Min, Range;
  RangeScale(const CalcContext& ctx, Extremes e)
      : H(ctx.H()), Band(H - ctx.Geometry.PaneTitleHeight), Min(e.Min), Range(e.Max - e.Min) {
    if (Range == 0) Range = 1;
  }
  float Y(float v) const { return H - (v - Min) * Band / Range; }
};

// Line 1 of the range as segments in `qbColor` from position 2 on.
void DrawLine1(CalcContext& ctx, const RangeScale& s, int qbColor) {
  const float* row = ctx.Row(1);
  Trace t(qbColor);
  for (int p = 1, n = ctx.Positions(); p <= n; ++p) {
    t.To(ctx, ctx.X(p), s.Y(row[p]), DamagedBar(ctx.Bars.Bar(ctx.FirstBar + p - 1)));
  }
}

// The running volume totals: a bar adds its volume when its close is above
// the reference close (the close before, or its own open), takes it off when
// below.  The choice is made without a branch (on real prices it cannot be
// foreseen): adding -v is subtracting v, and adding 0 leaves a total that is
// never -0 as it was.  In draw mode the extremes of the totals follow.
template <bool kAgainstOpen>
Extremes Balance(CalcContext& ctx) {
  ClearLinesBefore(ctx, 1, 1);  // line 1 is stored at every position below
  const BarSeries& bars = ctx.Bars;
  float* const row = ctx.Row(1);
  float t = 0;
  float prev = ctx.FirstBar >= 2 ? bars.Bar(ctx.FirstBar - 1).Close : bars.Bar(ctx.FirstBar).Close;
  const auto step = [&](const store::BarRec& b) {
    const float ref = kAgainstOpen ? b.Open : prev;
    const float v = static_cast<float>(b.Volume);
    t += Chosen(b.Close > ref, v, KeptIf(b.Close < ref, -v));
    prev = b.Close;
    return t;
  };
  int i = ctx.FirstBar, p = 1;
  if (i >= 1) {
    const store::BarRec* const b = bars.Bars.data();
    const int held = std::min(ctx.LastBar, bars.LastHeld());
    // The terms of four held bars at once, each lane the choice of step()
    // below; then added to the total one by one in bar order, so that only
    // the adds wait on one another.
    for (; i + 3 <= held; i += 4, p += 4) {
      const Prices4 q = LoadPrices4(b + i);
      const Lane4 ref = kAgainstOpen ? q.Open : __builtin_shufflevector(Splat4(prev), q.Close, 0, 4, 5, 6);
      const Lane4 v = __builtin_convertvector(q.Volume, Lane4);
      const Lane4 term = q.Close > ref ? v : (q.Close < ref ? -v : Splat4(0.0f));
      row[p] = t += term[0];
      row[p + 1] = t += term[1];
      row[p + 2] = t += term[2];
      row[p + 3] = t += term[3];
      prev = q.Close[3];
    }
    for (; i <= held; ++i, ++p) row[p] = step(b[i]);
  }
  for (; i <= ctx.LastBar; ++i, ++p) row[p] = step(bars.Bar(i));
  Extremes e;
  if (!ctx.DrawMode() || ctx.Positions() == 0) return e;
  e = {row[1], row[1]};
  for (int q = 2, n = ctx.Positions(); q <= n; ++q) e.Take(row[q]);
  return e;
}

constexpr auto CloseOf = [](const store::BarRec& b) { return b.Close; };

// BIAS's column of closes: the windows of N and of 3 closes ending at each
// bar, the N-window starting `SkipN` places in and the 3-window `Skip3`
// places in (the column starts with the longer window).
struct BiasColumn {
  float* Closes;
  int N, SkipN, Skip3, Span;
};

// BIAS's four lines from the place of its first computed bar on.
struct BiasRows {
  float *V1, *V2, *Zero3, *Zero4;
};

// The ratios of the windows j..j + 4 W - 1 (W floats a vector V) into lines
// 1 and 2, and zeros into lines 3 and 4 beside them (cleared with the
// arithmetic rather than in a pass of their own): four vectors side by side,
// each lane adding its own window's closes oldest first and then taking the
// very operations of the single form.
template <class V>
[[gnu::always_inline]] inline void BiasLanes(const BiasColumn& c, int j, const BiasRows& out) {
  // No helper takes or gives a V: a function with a wide vector in its
  // signature, compiled for the baseline, would pass it differently.
  constexpr int kW = sizeof(V) / sizeof(float);
  const V zero = {};
  V sn[kLaneVectors] = {}, s3[kLaneVectors] = {}, x;
  for (int k = 0; k < c.N; ++k) {
    const float* p = c.Closes + c.SkipN + j + k;
#pragma GCC unroll 4
    for (int q = 0; q < kLaneVectors; ++q) {
      std::memcpy(&x, p + kW * q, sizeof x);
      sn[q] += x;
    }
  }
  for (int k = 0; k < 3; ++k) {
    const float* p = c.Closes + c.Skip3 + j + k;
#pragma GCC unroll 4
    for (int q = 0; q < kLaneVectors; ++q) {
      std::memcpy(&x, p + kW * q, sizeof x);
      s3[q] += x;
    }
  }
  const V vn = zero + static_cast<float>(c.N);
#pragma GCC unroll 4
  for (int q = 0; q < kLaneVectors; ++q) {
    const V a = sn[q] / vn, b = s3[q] / 3.0f;
    std::memcpy(&x, c.Closes + c.Span - 1 + j + kW * q, sizeof x);
    const V r1 = a != zero ? (b - a) * 100.0f / a : zero;
    const V r2 = a != zero ? (x - a) * 100.0f / a : zero;
    std::memcpy(out.V1 + j + kW * q, &r1, sizeof r1);
    std::memcpy(out.V2 + j + kW * q, &r2, sizeof r2);
    std::memcpy(out.Zero3 + j + kW * q, &zero, sizeof zero);
    std::memcpy(out.Zero4 + j + kW * q, &zero, sizeof zero);
  }
}

#if defined(__x86_64__)
// The windows j = 0, 32, 64, ... while j + 32 <= count at eight floats a
// vector, over the column filled a chunk at a time as the baseline's is;
// returns the first window left.  The lanes are a function of their own
// built for AVX2 (a lambda is built for the baseline whatever encloses it).
int WideBiasRatios(const BarSeries& bars, int from, int count, const BiasColumn& c, const BiasRows& out) {
  using Lane8 = float __attribute__((vector_size(32)));
  return ChunkedLanes<8 * kLaneVectors>(bars, from, count, c.Span, CloseOf, c.Closes,
                                        [&](int j) __attribute__((target("avx2"))) { BiasLanes<Lane8>(c, j, out); });
}
#endif

}  // namespace

void CalcOBV(CalcContext& ctx) {
  const Extremes e = Balance<false>(ctx);
  if (!ctx.DrawMode()) return;
  DrawScaleMinMax(e.Max / 10000.0f, e.Min / 10000.0f, *ctx.Pane, ctx.Labels);
  DrawLine1(ctx, RangeScale(ctx, e), 15);
}

void CalcYOBV(CalcContext& ctx) {
  const Extremes e = Balance<true>(ctx);
  if (!ctx.DrawMode()) return;
  DrawLine1(ctx, RangeScale(ctx, e), 15);
}

void CalcBIAS(CalcContext& ctx) {
  const int n = ctx.Params.Get(kBiasId, 1);
  if (!ctx.UsablePeriod(n, 2)) return ctx.FailParameterCheck();
  const int first = std::max(ctx.FirstBar, n);
  const int count = ctx.LastBar - first + 1;
  const int p0 = first - ctx.FirstBar + 1;  // the position of bar `first`
  ClearLinesBefore(ctx, 4, p0);  // lines 3 and 4 are cleared from p0 on with the values
  float* const l1 = ctx.Row(1);
  float* const l2 = ctx.Row(2);
  const float fn = static_cast<float>(n);
  // The N-bar and 3-bar averages from their windows summed in bar order,
  // sixteen windows side by side over one column of closes (thirty-two with
  // AVX2; each lane adds its own window oldest first); the column starts
  // with the longer window.
  if (count > 0) {
    const BiasRows out{l1 + p0, l2 + p0, ctx.Row(3) + p0, ctx.Row(4) + p0};
    const int span = std::max(n, 3);
    const int skipN = span - n, skip3 = span - 3;
    float* const closes = ScratchColumn(0, static_cast<std::size_t>(count) + static_cast<std::size_t>(span) - 1);
    const BiasColumn column{closes, n, skipN, skip3, span};
    const auto ratio = [](float x, float a) { return a != 0 ? (x - a) * 100.0f / a : 0.0f; };
    int done = -1;
#if defined(__x86_64__)
    if (ActiveVectorWidth() == VectorWidth::Avx2) done = WideBiasRatios(ctx.Bars, first - span + 1, count, column, out);
#endif
    if (done < 0) {
      done = ChunkedLanes(ctx.Bars, first - span + 1, count, span, CloseOf, closes,
                          [&](int j) { BiasLanes<Lane4>(column, j, out); });
    }
    for (int t = done; t < count; ++t) {
      const float a = ColumnSum(closes + skipN + t, n) / fn, b = ColumnSum(closes + skip3 + t, 3) / 3.0f;
      out.V1[t] = ratio(b, a);
      out.V2[t] = ratio(closes[span - 1 + t], a);
      out.Zero3[t] = out.Zero4[t] = 0.0f;
    }
  }
  if (!ctx.DrawMode()) return;

  // The scale: the first position's value when it is computed, else 0,
  // widened to every value of line 1.
  const int positions = ctx.Positions();
  Extremes e;
  if (p0 == 1 && positions >= 1) e = {l1[1], l1[1]};
  for (int p = p0; p <= positions; ++p) e.Take(l1[p]);
  const BarSeries& bars = ctx.Bars;
  DrawScaleMinMax(e.Max, e.Min, *ctx.Pane, ctx.Labels);
  const RangeScale s(ctx, e);
  const float y0 = s.Y(0);
  for (int p = 1, m = ctx.Positions(); p <= m; ++p) {
    if (DamagedBar(bars.Bar(ctx.FirstBar + p - 1))) continue;
    const float x = ctx.X(p);
    ctx.DrawSegment(x, y0, x, s.Y(l1[p]), l1[p] >= 0 ? 12 : 10);
  }
  DrawLine1(ctx, s, 14);
}

void CalcCCI(CalcContext& ctx) {
  const int n = ctx.Params.Get(kCciId, 1);
  if (!ctx.UsablePeriod(n, 2)) return ctx.FailParameterCheck();
  ClearLines(ctx);
  const BarSeries& bars = ctx.Bars;
  float* const row = ctx.Row(1);
  const float fn = static_cast<float>(n);
  Extremes e{-100000.0f, 100000.0f};
  int i = std::max(ctx.FirstBar, 2 * n + 1);
  if (i <= ctx.LastBar) {
    auto step = [fn](float x, float v) { return (x * (fn - 1) + v) / fn; };
    float m = WindowSum(bars, i - 2 * n, i - n - 1, [](const store::BarRec& b) { return b.Close; }) / fn;
    float d = 0;
    for (int j = i - n; j <= i - 1; ++j) {
      const float c = bars.Bar(j).Close;
      m = step(m, c);
      d += std::fabs(c - m);
    }
    d /= fn;
    const float keep = (fn - 1) / fn, take = 1.0f / fn;
    for (; i <= ctx.LastBar; ++i) {
      const float c = bars.Bar(i).Close;
      m = m * keep + c * take;
      d = d * keep + std::fabs(c - m) * take;
      const float v = d != 0 ? (c - m) / d * 100.0f : 0.0f;
      row[i - ctx.FirstBar + 1] = v;
      e.Take(v);
    }
  }
  if (!ctx.DrawMode()) return;

  DrawScaleMinMax(e.Max, e.Min, *ctx.Pane, ctx.Labels);
  const RangeScale s(ctx, e);
  const float yUp = s.Y(100), yDown = s.Y(-100);
  const int right = static_cast<int>(RoundHalfEven(ctx.Pane->ScaleWidth() - 7 * ctx.Pane->TextWidth("A") - 2));
  for (int x = 2; x <= right; x += 2) {
    ctx.DrawPoint(static_cast<float>(x), yDown, 3);
    ctx.DrawPoint(static_cast<float>(x), yUp, 3);
  }
  DrawLine1(ctx, s, 14);
}

}  // namespace velmo::indicators
