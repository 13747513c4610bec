#pragma once
// Per-bar terms laid out as a column of floats, and the window sums over
// such a column, for the calculators that sum a term over the last N bars at
// every bar.
//
// A running sum (add the new term, take off the oldest) would round
// differently from a window summed in bar order, which is what the formulas
// write; so every window is still summed term by term from 0 in bar order.
// What the column changes is the memory: a term is worked out once per bar
// instead of once per window it falls in, and the windows of many
// neighbouring bars are summed side by side from one contiguous row, which
// the compiler turns into vector adds (each lane is one window, so no sum is
// reordered).
//
// The columns are scratch rows of the calling thread that keep their room
// between calls: no allocation once a range of that length has been seen.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "indicators/calc_context.h"
#include "platform/null_canvas.h"

namespace velmo::indicators {

// Four floats side by side: one vector register of the baseline x86-64 the
// build targets (SSE2), two halves of one on a wider target.  Every lane
// operation is the single-float operation of that lane, so a lane gives the
// float its scalar form gives.
using Lane4 = float __attribute__((vector_size(16)));
inline Lane4 Load4(const float* p) {
  Lane4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store4(float* p, Lane4 v) { std::memcpy(p, &v, sizeof v); }
inline Lane4 Splat4(float v) { return Lane4{v, v, v, v}; }
using LaneBits4 = std::int32_t __attribute__((vector_size(16)));
// |v| lane by lane, as std::fabs gives it.
inline Lane4 Abs4(Lane4 v) { return std::bit_cast<Lane4>(std::bit_cast<LaneBits4>(v) & 0x7fffffff); }

// x / n for a whole n from 1 to 32767, worked out as a multiply by 1 / n in
// double, which does not wait for the divider.  It gives the division's float
// bit for bit: where the quotient is a normal float, the exact quotient of a
// float by such an n is never a rounding midpoint of float and lies farther
// from every midpoint (relatively, 2^-25 / n at least) than the double product
// can stray from it (2^-52), so both round to the same float; 0, infinities
// and NaNs pass through alike.  A quotient below the normal range, where an
// even n can meet a midpoint exactly, is divided.
class WholeDivisor {
 public:
  explicit WholeDivisor(int n)
      : divisor_(static_cast<float>(n)), inverse_(1.0 / n), limit_(static_cast<float>(n) * 0x1p-125f) {}

  float Of(float x) const {
    if (__builtin_expect(std::fabs(x) < limit_ && x != 0, 0)) return x / divisor_;
    return static_cast<float>(static_cast<double>(x) * inverse_);
  }

 private:
  float divisor_;
  double inverse_;
  float limit_;
};

// The prices of four consecutive bar records, one field per vector (lane l
// bar b + l): each record read as its two 16-byte halves and the halves
// transposed, which costs far less than gathering the fields one by one.
struct Prices4 {
  Lane4 Open, High, Low, Close, Average;
  LaneBits4 Volume;
};
static_assert(sizeof(store::BarRec) == 32 && offsetof(store::BarRec, Open) == 4 && offsetof(store::BarRec, High) == 8 &&
              offsetof(store::BarRec, Low) == 12 && offsetof(store::BarRec, Close) == 16 &&
              offsetof(store::BarRec, Average) == 20 && offsetof(store::BarRec, Volume) == 24);
inline Prices4 LoadPrices4(const store::BarRec* b) {
  Lane4 r[4], s[4];
  for (int l = 0; l < 4; ++l) {
    std::memcpy(&r[l], reinterpret_cast<const char*>(b + l), sizeof r[l]);       // date, open, high, low
    std::memcpy(&s[l], reinterpret_cast<const char*>(b + l) + 16, sizeof s[l]);  // close, average, volume, ...
  }
  const Lane4 t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 1, 5), t1 = __builtin_shufflevector(r[0], r[1], 2, 6, 3, 7);
  const Lane4 t2 = __builtin_shufflevector(r[2], r[3], 0, 4, 1, 5), t3 = __builtin_shufflevector(r[2], r[3], 2, 6, 3, 7);
  const Lane4 u0 = __builtin_shufflevector(s[0], s[1], 0, 4, 1, 5), u1 = __builtin_shufflevector(s[2], s[3], 0, 4, 1, 5);
  const Lane4 v0 = __builtin_shufflevector(s[0], s[1], 2, 6, 3, 7), v1 = __builtin_shufflevector(s[2], s[3], 2, 6, 3, 7);
  return {__builtin_shufflevector(t0, t2, 2, 3, 6, 7), __builtin_shufflevector(t1, t3, 0, 1, 4, 5),
          __builtin_shufflevector(t1, t3, 2, 3, 6, 7), __builtin_shufflevector(u0, u1, 0, 1, 4, 5),
          __builtin_shufflevector(u0, u1, 2, 3, 6, 7), std::bit_cast<LaneBits4>(__builtin_shufflevector(v0, v1, 0, 1, 4, 5))};
}

// Windows summed side by side: four vectors of four, enough independent
// adds to hide an add's latency on one core without running out of
// registers.
inline constexpr int kLanes = 16;
inline constexpr int kLaneVectors = kLanes / 4;

// Scratch row `slot` (0..7) of the calling thread with room for `size`
// floats.  A calculator uses its slots only during its own call.
inline float* ScratchColumn(int slot, std::size_t size) {
  thread_local std::vector<float> rows[8];
  std::vector<float>& r = rows[slot & 7];
  if (r.size() < size) r.resize(size);
  return r.data();
}

// put(k - from, bar k, bar k - 1) for bars k = from..to (zero bars outside
// the series, as BarSeries::Bar gives them): the place to fill columns from.
template <class Put>
void FillPairColumns(const BarSeries& bars, int from, int to, Put put) {
  int k = from;
  if (k >= 2) {
    const int held = to < bars.LastHeld() ? to : bars.LastHeld();
    const store::BarRec* b = bars.Bars.data();
    for (; k <= held; ++k) put(static_cast<std::size_t>(k - from), b[k], b[k - 1]);
  }
  for (; k <= to; ++k) put(static_cast<std::size_t>(k - from), bars.Bar(k), bars.Bar(k - 1));
}
// col[k - from] = field(bar k) for bars k = from..to.
template <class Field>
void FillColumn(const BarSeries& bars, int from, int to, Field field, float* col) {
  FillPairColumns(bars, from, to,
                  [&](std::size_t at, const store::BarRec& b, const store::BarRec&) { col[at] = field(b); });
}

// The column col[t] = field(bar from + t) of the windows of `span` bars that
// end at bars from + span - 1 .. from + span + count - 2 (window j holds
// col[j..j + span - 1]), with lanes(j) called for j = 0, kLanes, 2 kLanes,
// ... while j + kLanes <= count (or j = 0, kStep, ... for lanes() that take
// kStep windows a call).  The column is filled a chunk at a time,
// each chunk just before the windows that need it, and the next chunk's
// bars are fetched into the cache while lanes() works on the current one,
// so the bar reads overlap the arithmetic.  Returns the first window left
// for the caller (fewer than kStep of them); the whole column is filled by
// then.
template <int kStep = kLanes, class Field, class Lanes>
int ChunkedLanes(const BarSeries& bars, int from, int count, int span, Field field, float* col, Lanes lanes) {
  constexpr int kChunk = 512;  // windows
  static_assert(kChunk % kStep == 0 && kStep % kLanes == 0);
  const store::BarRec* const held = bars.Bars.data();
  const int lastHeld = bars.LastHeld();
  int j = 0, filled = 0;
  for (int c0 = 0; c0 < count; c0 += kChunk) {
    const int c1 = std::min(count, c0 + kChunk);
    FillColumn(bars, from + filled, from + c1 + span - 2, field, col + filled);
    filled = c1 + span - 1;
    const int ahead = from + filled - c0;  // + j: the bars of the next chunk
    for (; j + kStep <= c1; j += kStep) {
      for (int t = 0; t < kStep; t += 2) {
        if (ahead + j + t <= lastHeld) __builtin_prefetch(held + ahead + j + t);
      }
      lanes(j);
    }
  }
  return j;
}

// `when ? v : 0.0f` without a branch (a term chosen by a comparison of
// closes would otherwise mispredict about every other bar).
inline float KeptIf(bool when, float v) {
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) & (0u - static_cast<std::uint32_t>(when)));
}

// `when ? a : b` without a branch, both worked out.
inline float Chosen(bool when, float a, float b) {
  const std::uint32_t mask = 0u - static_cast<std::uint32_t>(when);
  return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & mask) | (std::bit_cast<std::uint32_t>(b) & ~mask));
}

// out[l] = col[l] + col[l + 1] + ... + col[l + n - 1], summed from 0 in that
// order, for l = 0..kLanes - 1.
inline void LaneSums(const float* col, int n, float* out) {
  Lane4 s[kLaneVectors] = {};
  for (int k = 0; k < n; ++k) {
    const float* c = col + k;
#pragma GCC unroll 4
    for (int q = 0; q < kLaneVectors; ++q) s[q] += Load4(c + 4 * q);
  }
#pragma GCC unroll 4
  for (int q = 0; q < kLaneVectors; ++q) Store4(out + 4 * q, s[q]);
}
// The same for one window.
inline float ColumnSum(const float* col, int n) {
  float s = 0;
  for (int k = 0; k < n; ++k) s += col[k];
  return s;
}

// out[j] = the sum of the n column values col[j..j + n - 1], for j =
// 0..count - 1.  out may be col itself: each value is read before the sum
// that replaces it is written.
inline void WindowSums(const float* col, int count, int n, float* out) {
  int j = 0;
  for (; j + kLanes <= count; j += kLanes) LaneSums(col + j, n, out + j);
  for (; j < count; ++j) out[j] = ColumnSum(col + j, n);
}

// The window sums of C terms over n bars for the bars first..last (first
// <= last): fill(cols, at, bar k, bar k - 1) puts the C terms of bar k at
// cols[c][at], at = k - (first - n + 1), for bars first - n + 1..last; what
// comes back are C rows whose value j is the sum of term c over the n bars
// ending at bar first + j.  The rows are scratch columns 0..C - 1.
template <int C, class Fill>
std::array<float*, C> PairWindowSums(const BarSeries& bars, int first, int last, int n, Fill fill) {
  const int count = last - first + 1;
  std::array<float*, C> cols;
  for (int c = 0; c < C; ++c)
    cols[static_cast<std::size_t>(c)] = ScratchColumn(c, static_cast<std::size_t>(count + n - 1));
  FillPairColumns(bars, first - n + 1, last,
                  [&](std::size_t at, const store::BarRec& b, const store::BarRec& q) { fill(cols, at, b, q); });
  for (float* col : cols) WindowSums(col, count, n, col);
  return cols;
}

// A surface on which drawing does nothing (the rule mode's and the buy/sell
// marks' NullCanvas): the calculators that always draw skip their drawing
// there, which leaves every stored value as it is.
inline bool DrawsNothing(const Canvas* pane) {
  return pane == nullptr || dynamic_cast<const NullCanvas*>(pane) != nullptr;
}

}  // namespace velmo::indicators
