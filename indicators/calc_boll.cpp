#include "indicators/calc_boll.h"

#include <algorithm>
#include <cmath>
#include <experimental/simd>

#include "indicators/calc_columns.h"
#include "indicators/calc_windows.h"
#include "indicators/scale_labels.h"
#include "indicators/vector_width.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velmo::indicators {

namespace {

// The square roots of four lanes, each the float std::sqrt gives.
Lane4 Sqrt4(Lane4 v) {
  std::experimental::fixed_size_simd<float, 4> s(reinterpret_cast<const float*>(&v), std::experimental::element_aligned);
  std::experimental::sqrt(s).copy_to(reinterpret_cast<float*>(&v), std::experimental::element_aligned);
  return v;
}

#if defined(__x86_64__)
// The bands of the windows j = 0, 32, 64, ... of the column while j + 32 <=
// count (window j holds closes[j..j + n - 1]), thirty-two side by side in
// four vectors of eight: each lane does what a lane of the four-float form
// does, in the same order.  Returns the first window left.
[[gnu::target("avx2")]] int WideBands(const float* closes, int count, int n, float* lo, float* mid, float* hi) {
  const __m256 vn = _mm256_set1_ps(static_cast<float>(n)), k25 = _mm256_set1_ps(2.5f);
  int j = 0;
  for (; j + 32 <= count; j += 32) {
    __m256 m[4], sq[4];
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) m[q] = _mm256_setzero_ps();
    for (int k = 0; k < n; ++k) {
      const float* c = closes + j + k;
#pragma GCC unroll 4
      for (int q = 0; q < 4; ++q) m[q] = _mm256_add_ps(m[q], _mm256_loadu_ps(c + 8 * q));
    }
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      m[q] = _mm256_div_ps(m[q], vn);
      const __m256 d = _mm256_sub_ps(_mm256_loadu_ps(closes + j + 8 * q), m[q]);
      sq[q] = _mm256_mul_ps(d, d);
    }
    for (int k = 1; k < n; ++k) {
      const float* c = closes + j + k;
#pragma GCC unroll 4
      for (int q = 0; q < 4; ++q) {
        const __m256 d = _mm256_sub_ps(_mm256_loadu_ps(c + 8 * q), m[q]);
        sq[q] = _mm256_add_ps(sq[q], _mm256_mul_ps(d, d));
      }
    }
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      const __m256 w = _mm256_mul_ps(k25, _mm256_sqrt_ps(_mm256_div_ps(sq[q], vn)));
      _mm256_storeu_ps(lo + j + 8 * q, _mm256_sub_ps(m[q], w));
      _mm256_storeu_ps(mid + j + 8 * q, m[q]);
      _mm256_storeu_ps(hi + j + 8 * q, _mm256_add_ps(m[q], w));
    }
  }
  return j;
}
#endif

}  // namespace

void CalcBOLL(CalcContext& ctx) {
  const int n = ctx.Params.Get(kBollId, 1);
  if (!ctx.UsablePeriod(n, 2)) return ctx.FailParameterCheck();
  const BarSeries& bars = ctx.Bars;
  const int first = std::max(ctx.FirstBar, n + 1);
  const int count = ctx.LastBar - first + 1;
  const int p0 = first - ctx.FirstBar + 1;  // the position of bar `first`
  ClearLinesBefore(ctx, 3, p0);
  ctx.ClearPositionZero();
  float* const l1 = ctx.Row(1);
  float* const l2 = ctx.Row(2);
  float* const l3 = ctx.Row(3);
  const float fn = static_cast<float>(n);
  // The mean from the window's sum in bar order; the deviation's squares
  // summed again around that mean (running sums of squares would not give
  // the same floats), sixteen windows side by side over a column of closes
  // (thirty-two with AVX2), each lane adding its own window's terms oldest
  // first.
  if (count > 0) {
    float* const lo = l1 + p0;
    float* const mid = l2 + p0;
    float* const hi = l3 + p0;
    float* const closes = ScratchColumn(0, static_cast<std::size_t>(count) + static_cast<std::size_t>(n) - 1);
    const Lane4 vn = Splat4(fn);
    const auto close = [](const store::BarRec& b) { return b.Close; };
    int done = -1;
#if defined(__x86_64__)
    if (ActiveVectorWidth() == VectorWidth::Avx2) {
      // The closes first (the column fits the core's own cache), then the
      // windows at eight floats a vector.
      FillColumn(bars, first - n + 1, ctx.LastBar, close, closes);
      done = WideBands(closes, count, n, lo, mid, hi);
    }
#endif
    if (done < 0) done = ChunkedLanes(bars, first - n + 1, count, n, close, closes, [&](int j) {
      Lane4 m[kLaneVectors] = {}, sq[kLaneVectors];
      for (int k = 0; k < n; ++k) {
        const float* c = closes + j + k;
#pragma GCC unroll 4
        for (int q = 0; q < kLaneVectors; ++q) m[q] += Load4(c + 4 * q);
      }
#pragma GCC unroll 4
      for (int q = 0; q < kLaneVectors; ++q) m[q] /= vn;
      // The first square is the sum so far: 0 + d * d is d * d to the bit (a
      // square is never -0, and a NaN passes through the add unchanged).
#pragma GCC unroll 4
      for (int q = 0; q < kLaneVectors; ++q) {
        const Lane4 d = Load4(closes + j + 4 * q) - m[q];
        sq[q] = d * d;
      }
      for (int k = 1; k < n; ++k) {
        const float* c = closes + j + k;
#pragma GCC unroll 4
        for (int q = 0; q < kLaneVectors; ++q) {
          const Lane4 d = Load4(c + 4 * q) - m[q];
          sq[q] += d * d;
        }
      }
#pragma GCC unroll 4
      for (int q = 0; q < kLaneVectors; ++q) {
        const Lane4 w = 2.5f * Sqrt4(sq[q] / vn);
        Store4(lo + j + 4 * q, m[q] - w);
        Store4(mid + j + 4 * q, m[q]);
        Store4(hi + j + 4 * q, m[q] + w);
      }
    });
    for (int t = done; t < count; ++t) {
      const float mean = ColumnSum(closes + t, n) / fn;
      float sq = 0;
      for (int k = 0; k < n; ++k) {
        const float d = closes[t + k] - mean;
        sq += d * d;
      }
      const float w = 2.5f * std::sqrt(sq / fn);
      lo[t] = mean - w;
      mid[t] = mean;
      hi[t] = mean + w;
    }
  }
  if (!ctx.DrawMode()) return;

  // The scale of the window: the visible prices widened to every band.
  float top = ctx.Geometry.RangeHigh, bottom = ctx.Geometry.RangeLow;
  for (int p = p0, m = ctx.Positions(); p <= m; ++p) {
    if (l3[p] > top) top = l3[p];
    if (l1[p] < bottom) bottom = l1[p];
  }
  const bool window = !ctx.PricePane;
  float span = top - bottom;
  if (window) {
    if (span == 0) span = 1;
    DrawScaleMinMax(top, bottom, *ctx.Pane, ctx.Labels);
  }
  const int c = window ? 14 : 15;
  const float h = ctx.H(), band = h - ctx.Geometry.PaneTitleHeight;
  auto y = [&](float v) { return window ? h - (v - bottom) * band / span : ctx.YPrice(v); };
  Trace t[3] = {Trace(c), Trace(c), Trace(c)};
  for (int p = 1, m = ctx.Positions(); p <= m; ++p) {
    const float x = ctx.X(p);
    const store::BarRec& b = bars.Bar(ctx.FirstBar + p - 1);
    const bool damaged = DamagedBar(b);
    t[0].To(ctx, x, y(l1[p]), damaged);
    t[1].To(ctx, x, y(l2[p]), damaged);
    t[2].To(ctx, x, y(l3[p]), damaged);
    if (window && !damaged) {
      ctx.DrawSegment(x, y(b.High), x, y(b.Low), b.Close >= b.Open ? 12 : 10);
      ctx.DrawPoint(x + 1, y(b.Close), c);
    }
  }
}

}  // namespace velmo::indicators
