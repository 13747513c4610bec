#include "indicators/calc_sar.h"

#include "indicators/calc_columns.h"
#include "indicators/calc_windows.h"
#include "indicators/vector_width.h"

#include <immintrin.h>
#include <x86intrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>

namespace velmo::indicators {

namespace {

constexpr float kStep = 0.02f;

// The SAR, its factor and its trend (all ones up, 0 down) in lane 0 of an
// SSE register each (the baseline x86-64 the build targets); the other lanes
// are not read.
//
// The rule mode steps the bars in one of two forms, each operation in both
// the single-float one of the step written out bar by bar, so every SAR is
// the same float whichever runs.  The choice form (SarStep) takes every
// choice of a step as a mask of its comparison: the chain from one bar's SAR
// to the next is its step (a subtract, a multiply, an add), the clamp (a min
// and a max) and the choice of a turn, with no branch to mispredict.  The
// trend's form (TrendSteps) branches on the turn alone: where the processor
// foresees the turns, its chain is the step and one clamp; each turn it does
// not foresee costs more than the choice form's blends.  On a random walk
// like real prices the turns cannot be foreseen; where trends last or swing
// regularly the processor learns them.  The bars do not tell which form is
// faster, so the bars run in blocks timed by the processor's clock, each in
// the form that ran faster (FormClock).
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

// The trend's form of the same steps: the bars of one trend (up when kUp)
// from b on, until one turns it (true; that bar stepped too) or until end,
// with the SAR and factor given and left in `sar` and `af`.  Its one branch
// is the turn.  Where the processor foresees the turns (a trend that lasts,
// a regular swing) a bar costs only its chain, a subtract, a multiply, an
// add and the clamp; each turn it does not foresee costs more than the
// choice form's blends.  The same operations on the same operands as
// SarStep where the trend holds and where it turns, so the same floats.
template <bool kUp, class S>
[[gnu::always_inline]] inline bool TrendRun(const store::BarRec*& b, const store::BarRec* end,
                                            const store::BarRec*& prev, __m128& sar, __m128& af, __m128 afMax,
                                            float*& out) {
  const __m128 step = _mm_set_ss(kStep);
  for (; b != end; prev = b++, ++out) {
    // The trend's side of the bar, the other side and the trend's side of
    // the bar before.
    const __m128 extreme = _mm_load_ss(kUp ? &b->High : &b->Low), other = _mm_load_ss(kUp ? &b->Low : &b->High);
    const __m128 prevExtreme = _mm_load_ss(kUp ? &prev->High : &prev->Low);
    const __m128 close = _mm_load_ss(&b->Close), prevClose = _mm_load_ss(&prev->Close);
    // Against the trend: up, the close fell; down, it did not.
    const __m128 against = kUp ? _mm_cmplt_ss(close, prevClose) : _mm_cmpnlt_ss(close, prevClose);
    const __m128 beyond = kUp ? _mm_cmplt_ss(other, sar) : _mm_cmplt_ss(sar, other);
    if (_mm_movemask_ps(_mm_and_ps(against, beyond)) & 1) [[unlikely]] {
      af = step;
      sar = _mm_add_ss(prevExtreme, _mm_mul_ss(_mm_sub_ss(other, prevExtreme), step));
      _mm_store_ss(out++, sar);
      prev = b++;
      return true;
    }
    const __m128 further = kUp ? _mm_cmplt_ss(prevExtreme, extreme) : _mm_cmplt_ss(extreme, prevExtreme);
    af = S::Pick(further, _mm_min_ss(afMax, _mm_add_ss(af, step)), af);
    const __m128 moved = _mm_add_ss(sar, _mm_mul_ss(_mm_sub_ss(extreme, sar), af));
    sar = kUp ? _mm_min_ss(other, moved) : _mm_max_ss(other, moved);
    _mm_store_ss(out, sar);
  }
  return false;
}

// Bars b .. end - 1 (`prev` the bar before b) from `s` in the trend's form,
// their SARs into out.
template <class S>
[[gnu::always_inline]] inline SarState TrendSteps(const store::BarRec* b, const store::BarRec* end,
                                                  const store::BarRec* prev, SarState s, __m128 afMax, float* out) {
  __m128 sar = s.Sar, af = s.Af;
  bool up = _mm_movemask_ps(s.Up) & 1;
  while (b != end) {
    if (up ? TrendRun<true, S>(b, end, prev, sar, af, afMax, out) : TrendRun<false, S>(b, end, prev, sar, af, afMax, out))
      up = !up;
  }
  return {sar, af, _mm_castsi128_ps(_mm_set1_epi32(up ? -1 : 0))};
}

// The choice form: bars b .. end - 1 by SarStep.
template <class S>
[[gnu::always_inline]] inline SarState ChoiceSteps(const store::BarRec* b, const store::BarRec* end,
                                                   const store::BarRec* prev, SarState s, __m128 afMax, float* out) {
  for (; b != end; prev = b++, ++out) {
    SarStep<S>(s, *b, *prev, _mm_load_ss(&prev->Close), afMax);
    _mm_store_ss(out, s.Sar);
  }
  return s;
}

std::atomic<SarForm>& ChosenForm() {
  static std::atomic<SarForm> form{SarForm::Timed};
  return form;
}

// Which form runs the next block of bars, from the processor's clock ticks
// each block took.  The first block runs the choice form, the second the
// trend's; after them the cheaper runs, and the other once in `every_`
// blocks (8 after a change, twice as seldom after each look that leaves
// the cheaper as it was, down to once in 64).  The choice form's cost does
// not depend on the bars: the least of its blocks counts.  The trend form's
// does: the lesser of its last two counts, so one block that an
// interruption slowed does not change the form.
class FormClock {
 public:
  bool TrendNext() {
    if (choice_ == kNone) return false;
    if (trend_ == kNone) return true;
    if (++since_ < every_) return trendRuns_;
    since_ = 0;
    return !trendRuns_;
  }
  void Took(bool trend, std::uint64_t ticks) {
    if (trend) {
      trend_ = std::min(ticks, trendLast_);
      trendLast_ = ticks;
    } else {
      choice_ = std::min(choice_, ticks);
    }
    if (trend_ == kNone || choice_ == kNone) return;
    const bool cheaper = trend_ <= choice_;
    if (!chosen_ || cheaper != trendRuns_) {
      chosen_ = true;
      trendRuns_ = cheaper;
      every_ = kFirstLook;
      since_ = 0;
    } else if (trend != trendRuns_ && every_ < kLastLook) {
      every_ *= 2;
    }
  }
  bool TrendRuns() const { return trendRuns_; }

 private:
  static constexpr std::uint64_t kNone = ~std::uint64_t{0};
  static constexpr int kFirstLook = 8, kLastLook = 64;
  std::uint64_t choice_ = kNone, trend_ = kNone, trendLast_ = kNone;
  bool chosen_ = false, trendRuns_ = false;
  int since_ = 0, every_ = kFirstLook;
};

// Bars timed together: long enough that reading the clock (a few dozen
// cycles) is lost in them, short enough that a series of a few thousand
// bars gets to its faster form.
constexpr int kBlock = 512;

// Whether reading the clock costs little beside a block (not where a
// virtual machine traps the read): two reads in a row.
bool ClockIsCheap() {
  const std::uint64_t a = __rdtsc();
  const std::uint64_t b = __rdtsc();
  return b - a < kBlock / 8;
}

// Bars first + 1 .. last into row positions 2.. (rule mode): the bars held
// in blocks of kBlock, each in the form chosen for it, the rest of them in
// the form that ran last; the zero bars past the held ones by SarStep.
template <class S>
[[gnu::always_inline]] inline void SarSteps(const BarSeries& bars, int first, int last, SarState s, float afMax,
                                            float* row) {
  const __m128 top = _mm_set_ss(afMax);
  const store::BarRec* prev = &bars.Bar(first);
  const store::BarRec* const held = bars.Bars.data();
  const int heldLast = std::min(last, bars.LastHeld());
  int i = first + 1;
  float* out = row + 2;
  const SarForm form = ChosenForm().load(std::memory_order_relaxed);
  bool trend = form == SarForm::Trend;
  if (i <= heldLast) {
    const bool timed = form == SarForm::Timed && heldLast - i + 1 >= 2 * kBlock && ClockIsCheap();
    FormClock clock;
    std::uint64_t ticks = timed ? __rdtsc() : 0;
    for (; heldLast - i + 1 >= kBlock; i += kBlock, out += kBlock) {
      if (timed) trend = clock.TrendNext();
      const store::BarRec* const b = held + i;
      s = trend ? TrendSteps<S>(b, b + kBlock, prev, s, top, out) : ChoiceSteps<S>(b, b + kBlock, prev, s, top, out);
      prev = b + kBlock - 1;
      if (timed) {
        const std::uint64_t now = __rdtsc();
        clock.Took(trend, now - ticks);
        ticks = now;
      }
      if (form == SarForm::EachInTurn) trend = !trend;
    }
    if (timed) trend = clock.TrendRuns();
    const store::BarRec *const b = held + i, *const end = held + heldLast + 1;
    s = trend ? TrendSteps<S>(b, end, prev, s, top, out) : ChoiceSteps<S>(b, end, prev, s, top, out);
    out += end - b;
    i = heldLast + 1;
    prev = held + heldLast;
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

SarForm UseSarForm(SarForm form) { return ChosenForm().exchange(form, std::memory_order_relaxed); }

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
