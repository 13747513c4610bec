#pragma once
// The highest high and lowest low of every window of n bars over a run of
// bars, in a few steps per bar whatever n is.
//
// A window's extremes are its first bar's value, replaced by any strictly
// higher (lower) one after it.  Over values that are not NaN that rule is the
// leftmost of the equal extremes, which any grouping of the window gives the
// same: the run is cut into blocks of n bars, each window is the tail of one
// block and the head of the next, and the two kept values are put together.
// A run holding a NaN is worked out window by window, in bar order, since NaN
// makes the grouping matter.
#include <algorithm>
#include <limits>

#include "indicators/calc_windows.h"

namespace velmo::indicators {

// b over a when it is strictly beyond it (higher for kHigher, else lower).
template <bool kHigher>
inline float Kept(float a, float b) {
  if constexpr (kHigher) {
    return b > a ? b : a;
  } else {
    return b < a ? b : a;
  }
}

inline constexpr int kExtremesChunk = 256;      // windows worked out per run
inline constexpr int kExtremesMaxWindow = 256;  // longer windows go bar by bar

// out[t] = v[t] with v[t + 1..t + n - 1] kept over it in order, for t in
// 0..count - 1; v holds count + n - 1 values, none NaN.  head and tail are
// room for as many.  Four blocks are walked side by side, so their running
// values stay apart.
template <bool kHigher>
void SlidingKept(const float* __restrict v, int count, int n, float* __restrict head, float* __restrict tail,
                 float* __restrict out) {
  constexpr int kLanes = 4;
  const int len = count + n - 1;
  const int whole = len / n;  // blocks of n values
  int block = 0;
  for (; block + kLanes <= whole; block += kLanes) {
    const int s0 = block * n;
    float h[kLanes], t[kLanes];
    for (int l = 0; l < kLanes; ++l) {
      const int s = s0 + l * n;
      h[l] = head[s] = v[s];
      t[l] = tail[s + n - 1] = v[s + n - 1];
    }
    for (int j = 1; j < n; ++j) {
      for (int l = 0; l < kLanes; ++l) {
        const int s = s0 + l * n;
        h[l] = head[s + j] = Kept<kHigher>(h[l], v[s + j]);
        t[l] = tail[s + n - 1 - j] = Kept<kHigher>(v[s + n - 1 - j], t[l]);
      }
    }
  }
  for (int b = block * n; b < len; b += n) {
    const int e = std::min(b + n, len);
    float h = head[b] = v[b];
    float t = tail[e - 1] = v[e - 1];
    for (int j = b + 1, r = e - 2; j < e; ++j, --r) {
      h = head[j] = Kept<kHigher>(h, v[j]);
      t = tail[r] = Kept<kHigher>(v[r], t);
    }
  }
  for (int t = 0; t < count; ++t) out[t] = Kept<kHigher>(tail[t], head[t + n - 1]);
}

// The lowest-low rule of a window.
enum class LowRule {
  Plain,         // the first bar's low, then any lower low
  AboveZeroOnly  // WILL's: lows of 0 or below never taken; a first such low
                 // starts from that bar's high
};

// The extremes of bars from..to under `rule`, bar by bar in bar order.
template <LowRule kRule>
HighLow ScannedHighLow(const BarSeries& bars, int from, int to) {
  if constexpr (kRule == LowRule::Plain) {
    return WindowHighLow(bars, from, to);
  } else {
    const store::BarRec& f = bars.Bar(from);
    HighLow r{f.High, f.Low > 0 ? f.Low : f.High};
    for (int k = from + 1; k <= to; ++k) {
      const store::BarRec& b = bars.Bar(k);
      if (b.High > r.High) r.High = b.High;
      if (b.Low > 0 && b.Low < r.Low) r.Low = b.Low;
    }
    return r;
  }
}

// The extremes of the windows of n bars ending at bars from..to (from >= n,
// n >= 1; n >= 2 for AboveZeroOnly), a run of at most kExtremesChunk
// windows at a time:
//   WindowRuns<LowRule::Plain> runs(bars, from, to, n);
//   while (runs.Next())
//     for (int t = 0; t < runs.Count(); ++t) ... bar runs.First() + t,
//       runs.High(t), runs.Low(t)
// The caller's running values stay its own locals across the loop.
template <LowRule kRule>
class WindowRuns {
 public:
  WindowRuns(const BarSeries& bars, int from, int to, int n)
      : bars_(bars), next_(from), to_(to), held_(std::min(to, bars.LastHeld())), n_(n) {}

  bool Next() {
    first_ = next_;
    if (first_ > to_) return false;
    const int n = n_;
    if (n > kExtremesMaxWindow || first_ - n + 1 < 1 || first_ > held_) {
      count_ = std::min(kExtremesChunk, to_ - first_ + 1);
      Scan();
      return true;
    }
    count_ = std::min(kExtremesChunk, held_ - first_ + 1);
    next_ = first_ + count_;
    const int len = count_ + n - 1;
    const store::BarRec* b = bars_.Bars.data() + (first_ - n + 1);
    constexpr float kNone = std::numeric_limits<float>::infinity();
    for (int j = 0; j < len; ++j) hi_[j] = b[j].High;
    for (int j = 0; j < len; ++j) {
      if constexpr (kRule == LowRule::Plain) {
        lo_[j] = b[j].Low;
      } else {
        lo_[j] = b[j].Low > 0 ? b[j].Low : kNone;  // kNone is never kept over a value
      }
    }
    int nan = 0;
    for (int j = 0; j < len; ++j) nan |= static_cast<int>(hi_[j] != hi_[j]) | static_cast<int>(lo_[j] != lo_[j]);
    if (nan) {
      Scan();
      return true;
    }
    SlidingKept<true>(hi_, count_, n, head_, tail_, outHi_);
    if constexpr (kRule == LowRule::Plain) {
      SlidingKept<false>(lo_, count_, n, head_, tail_, outLo_);
    } else {
      // The bars after the first, then the first bar's start put before them.
      SlidingKept<false>(lo_ + 1, count_, n - 1, head_, tail_, outLo_);
      for (int t = 0; t < count_; ++t) {
        const float start = b[t].Low > 0 ? b[t].Low : b[t].High;
        outLo_[t] = Kept<false>(start, outLo_[t]);
      }
    }
    return true;
  }
  int First() const { return first_; }
  int Count() const { return count_; }
  float High(int t) const { return outHi_[t]; }
  float Low(int t) const { return outLo_[t]; }
  const float* Highs() const { return outHi_; }
  const float* Lows() const { return outLo_; }

 private:
  // The run's windows one by one in bar order.
  void Scan() {
    next_ = first_ + count_;
    for (int t = 0; t < count_; ++t) {
      const HighLow w = ScannedHighLow<kRule>(bars_, first_ + t - n_ + 1, first_ + t);
      outHi_[t] = w.High;
      outLo_[t] = w.Low;
    }
  }

  static constexpr int kRoom = kExtremesChunk + kExtremesMaxWindow;
  const BarSeries& bars_;
  int next_, to_, held_, n_;
  int first_ = 0, count_ = 0;
  float hi_[kRoom], lo_[kRoom], head_[kRoom], tail_[kRoom];
  float outHi_[kExtremesChunk], outLo_[kExtremesChunk];
};

}  // namespace velmo::indicators
