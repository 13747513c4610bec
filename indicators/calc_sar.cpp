#include "indicators/calc_sar.h"

#include "indicators/calc_columns.h"
#include "indicators/calc_windows.h"
#include "indicators/vector_width.h"

#include <immintrin.h>

#include <algorithm>
#include <limits>

namespace velmo::indicators {

namespace {

constexpr float kStep = 0.02f;

// The SAR, its factor and its trend (all ones up, 0 down) in lane 0 of an
// SSE register each (the baseline x86-64 the build targets); the other lanes
// are not read.  Every choice of a step is a mask of its comparison, so the
// chain from one bar's SAR to the next is its step (a subtract, a multiply,
// an add), the clamp (a min and a max) and the choice of a turn, with no
// branch to mispredict: on real prices neither a turn nor a new extreme can
// be foreseen.  Each operation is the single-float one of the step written
// out bar by bar, so every SAR is the same float.
struct SarState {
  __m128 Sar, Af, Up;
};

// The baseline's choice of a or b by a mask, and AVX2's one instruction.
struct MaskSelect {
  static __m128 Pick(__m128 m, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }
};
#if defined(__x86_64__)
struct BlendSelect {
  // Written out: the compiler would test each mask's sign again first, one
  // more step in the chain.
  [[gnu::target("avx2")]] static __m128 Pick(__m128 m, __m128 a, __m128 b) {
    __m128 r;
    asm("vblendvps %3, %2, %1, %0" : "=x"(r) : "x"(b), "x"(a), "x"(m));
    return r;
  }
};
#endif

// One bar `b` after `prev`, whose close was `prevClose`.
template <class S>
[[gnu::always_inline]] inline void SarStep(SarState& s, const store::BarRec& b, const store::BarRec& prev, __m128 prevClose,
                                           __m128 afMax) {
  const __m128 step = _mm_set_ss(kStep);
  const __m128 high = _mm_load_ss(&b.High), low = _mm_load_ss(&b.Low);
  const __m128 prevHigh = _mm_load_ss(&prev.High), prevLow = _mm_load_ss(&prev.Low);
  const __m128 fell = _mm_cmplt_ss(_mm_load_ss(&b.Close), prevClose);
  const __m128 up = s.Up;
  // Within the trend: the factor steps (up to its ceiling) on a new extreme,
  // the SAR moves toward the bar's own extreme by it and stays outside the
  // bar's range.
  const __m128 further = S::Pick(up, _mm_cmplt_ss(prevHigh, high), _mm_cmplt_ss(low, prevLow));
  const __m128 af = S::Pick(further, _mm_min_ss(afMax, _mm_add_ss(s.Af, step)), s.Af);
  const __m128 moved = _mm_add_ss(s.Sar, _mm_mul_ss(_mm_sub_ss(S::Pick(up, high, low), s.Sar), af));
  // Up, the SAR stays at or below the low (min(low, moved) is `moved > low ?
  // low : moved`, that very float); down, at or above the high.  The side
  // not taken clamps to an infinity, which gives `moved` back unchanged (a
  // NaN too), so the clamp is two steps without a choice between them.
  const __m128 infinity = _mm_set_ss(std::numeric_limits<float>::infinity());
  const __m128 atMost = S::Pick(up, low, infinity);
  const __m128 atLeast = S::Pick(up, _mm_set_ss(-std::numeric_limits<float>::infinity()), high);
  const __m128 kept = _mm_max_ss(atLeast, _mm_min_ss(atMost, moved));
  // A turn, tested only on a bar whose close moved against the trend,
  // restarts from the previous bar's extreme at the step's factor.
  const __m128 beyond = S::Pick(up, _mm_cmplt_ss(low, s.Sar), _mm_cmplt_ss(s.Sar, high));
  const __m128 turn = _mm_andnot_ps(_mm_xor_ps(up, fell), beyond);
  const __m128 from = S::Pick(up, prevHigh, prevLow);
  const __m128 restart = _mm_add_ss(from, _mm_mul_ss(_mm_sub_ss(S::Pick(up, low, high), from), step));
  s.Sar = S::Pick(turn, restart, kept);
  s.Af = S::Pick(turn, step, af);
  s.Up = _mm_xor_ps(up, turn);
}

// Bars first + 1 .. last into row positions 2.. (rule mode).
template <class S>
[[gnu::always_inline]] inline void SarSteps(const BarSeries& bars, int first, int last, SarState s, float afMax,
                                            float* row) {
  const __m128 top = _mm_set_ss(afMax);
  const store::BarRec* prev = &bars.Bar(first);
  const store::BarRec* const held = bars.Bars.data();
  const int heldLast = std::min(last, bars.LastHeld());
  int i = first + 1;
  float* out = row + 2;
  for (; i <= heldLast; ++i, ++out) {
    const store::BarRec& b = held[i];
    SarStep<S>(s, b, *prev, _mm_load_ss(&prev->Close), top);
    _mm_store_ss(out, s.Sar);
    prev = &b;
  }
  for (; i <= last; ++i, ++out) {
    const store::BarRec& b = bars.Bar(i);
    SarStep<S>(s, b, *prev, _mm_load_ss(&prev->Close), top);
    _mm_store_ss(out, s.Sar);
    prev = &b;
  }
}

void BaselineSarSteps(const BarSeries& bars, int first, int last, SarState s, float afMax, float* row) {
  SarSteps<MaskSelect>(bars, first, last, s, afMax, row);
}
#if defined(__x86_64__)
[[gnu::target("avx2")]] void WideSarSteps(const BarSeries& bars, int first, int last, SarState s, float afMax,
                                          float* row) {
  SarSteps<BlendSelect>(bars, first, last, s, afMax, row);
}
#endif

void Sar(CalcContext& ctx, float af0, float afMax) {
  const BarSeries& bars = ctx.Bars;
  float* const row = ctx.Row(1);
  const int first = ctx.FirstBar;
  const store::BarRec& b0 = bars.Bar(first);
  const float prevClose = first >= 2 ? bars.Bar(first - 1).Close : b0.Close;
  const bool up = !(b0.Close < prevClose);
  SarState s{_mm_set_ss(up ? b0.Low : b0.High), _mm_set_ss(af0), _mm_castsi128_ps(_mm_set1_epi32(up ? -1 : 0))};
  row[1] = _mm_cvtss_f32(s.Sar);
  if (!ctx.DrawMode()) {
#if defined(__x86_64__)
    if (ActiveVectorWidth() == VectorWidth::Avx2) return WideSarSteps(bars, first, ctx.LastBar, s, afMax, row);
#endif
    return BaselineSarSteps(bars, first, ctx.LastBar, s, afMax, row);
  }

  auto draw = [&](int p, const store::BarRec& b) {
    if (DamagedBar(b)) return;
    const float x = ctx.X(p);
    const float y = ctx.YPrice(_mm_cvtss_f32(s.Sar));
    const bool rising = _mm_movemask_ps(s.Up) & 1;
    if (Finite(x) && Finite(y)) ctx.Pane->Circle(x, y, 1, QBColor(rising ? 13 : 10));
    if (ctx.PricePane) return;
    ctx.DrawSegment(x, ctx.YPrice(b.High), x, ctx.YPrice(b.Low), b.Close < b.Open ? 10 : 12);
    if (p >= 2) ctx.DrawPoint(x + 1, ctx.YPrice(b.Close), 15);
  };
  draw(1, b0);
  const __m128 top = _mm_set_ss(afMax);
  const store::BarRec* prev = &b0;
  for (int i = first + 1, p = 2; i <= ctx.LastBar; ++i, ++p) {
    const store::BarRec& b = bars.Bar(i);
    SarStep<MaskSelect>(s, b, *prev, _mm_load_ss(&prev->Close), top);
    draw(p, b);
    row[p] = _mm_cvtss_f32(s.Sar);
    prev = &b;
  }
}

}  // namespace

void CalcSAR(CalcContext& ctx) {
  const int p1 = ctx.Params.Get(kSarId, 1), p2 = ctx.Params.Get(kSarId, 2);
  ClearLines(ctx);
  if (ctx.Positions() == 0) return;
  float af0 = static_cast<float>(p1) / 100.0f;
  if (!(af0 > 0)) af0 = kStep;
  float afMax = static_cast<float>(p2) / 100.0f;
  if (!(afMax > af0)) afMax = 10 * af0;
  Sar(ctx, af0, afMax);
}

}  // namespace velmo::indicators
