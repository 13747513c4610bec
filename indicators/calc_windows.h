#pragma once
// Window reads shared by the calculators: the sum, highest and lowest of a
// bar field over bars from..to.  Each sum runs in bar order, as the
// formulas write it; the block forms work out eight consecutive windows side
// by side (each still in its own bar order), which gives the same floats and
// lets the loads of neighbouring windows overlap.
#include <algorithm>

#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kBlock = 8;

// Sum of field(bar) over bars from..to in that order (zero bars outside the
// series).
template <class Field>
float WindowSum(const BarSeries& bars, int from, int to, Field field) {
  float s = 0;
  for (int k = from; k <= to; ++k) s += field(bars.Bar(k));
  return s;
}

// out[l] = WindowSum(i0 + l - n + 1, i0 + l) for l = 0..7.
template <class Field>
void WindowSums8(const BarSeries& bars, int i0, int n, Field field, float* out) {
  float s[kBlock] = {};
  const int from = i0 - n + 1;
  if (from >= 1 && i0 + kBlock - 1 <= bars.LastHeld()) {
    const store::BarRec* b = bars.Bars.data() + from;
    for (int k = 0; k < n; ++k, ++b) {
      for (int l = 0; l < kBlock; ++l) s[l] += field(b[l]);
    }
  } else {
    for (int k = 0; k < n; ++k) {
      for (int l = 0; l < kBlock; ++l) s[l] += field(bars.Bar(from + k + l));
    }
  }
  std::copy(s, s + kBlock, out);
}

// out[l] = the sum over bars k = i0 + l - n + 1..i0 + l, in that order, of
// term(bar k, bar k - 1), for l = 0..7: window sums of a term that also
// reads the bar before (zero bars outside the series).
template <class Term>
void PairSums8(const BarSeries& bars, int i0, int n, Term term, float* out) {
  float s[kBlock] = {};
  const int from = i0 - n + 1;
  if (from >= 2 && i0 + kBlock - 1 <= bars.LastHeld()) {
    const store::BarRec* b = bars.Bars.data() + from;
    for (int k = 0; k < n; ++k, ++b) {
      for (int l = 0; l < kBlock; ++l) s[l] += term(b[l], b[l - 1]);
    }
  } else {
    for (int k = 0; k < n; ++k) {
      for (int l = 0; l < kBlock; ++l) s[l] += term(bars.Bar(from + k + l), bars.Bar(from + k + l - 1));
    }
  }
  std::copy(s, s + kBlock, out);
}
// The same for one window.
template <class Term>
float PairSum(const BarSeries& bars, int from, int to, Term term) {
  float s = 0;
  for (int k = from; k <= to; ++k) s += term(bars.Bar(k), bars.Bar(k - 1));
  return s;
}

// The highest high and lowest low of bars from..to: the first bar's, then any
// strictly higher high or lower low.
struct HighLow {
  float High, Low;
};
inline HighLow WindowHighLow(const BarSeries& bars, int from, int to) {
  const store::BarRec& f = bars.Bar(from);
  HighLow r{f.High, f.Low};
  for (int k = from + 1; k <= to; ++k) {
    const store::BarRec& b = bars.Bar(k);
    if (b.High > r.High) r.High = b.High;
    if (b.Low < r.Low) r.Low = b.Low;
  }
  return r;
}

// out[l] = WindowHighLow(i0 + l - n + 1, i0 + l) for l = 0..7.
inline void WindowHighLow8(const BarSeries& bars, int i0, int n, HighLow* out) {
  const int from = i0 - n + 1;
  if (from < 1 || i0 + kBlock - 1 > bars.LastHeld()) {
    for (int l = 0; l < kBlock; ++l) out[l] = WindowHighLow(bars, from + l, i0 + l);
    return;
  }
  const store::BarRec* b = bars.Bars.data() + from;
  float hi[kBlock], lo[kBlock];
  for (int l = 0; l < kBlock; ++l) {
    hi[l] = b[l].High;
    lo[l] = b[l].Low;
  }
  for (int k = 1; k < n; ++k) {
    const store::BarRec* w = b + k;
    for (int l = 0; l < kBlock; ++l) {
      hi[l] = w[l].High > hi[l] ? w[l].High : hi[l];
      lo[l] = w[l].Low < lo[l] ? w[l].Low : lo[l];
    }
  }
  for (int l = 0; l < kBlock; ++l) out[l] = {hi[l], lo[l]};
}

// The stochastic value of bar i over n bars: 100 when the window has no
// range.
inline float Rsv(float close, HighLow w) {
  return w.High != w.Low ? (close - w.Low) / (w.High - w.Low) * 100.0f : 100.0f;
}

// The extremes of the values a calculator scales its window by, from the
// start values its formula gives (a value above Max raises it, one below
// Min lowers it); Range() is Max - Min, or 1 when that is 0.
struct LineExtremes {
  float Max = 0, Min = 0;
  void Take(float v) {
    if (v > Max) Max = v;
    if (v < Min) Min = v;
  }
  float Range() const { return Max - Min != 0 ? Max - Min : 1.0f; }
};

// Lines 1..4 at positions 1..Positions() set to 0 before a calculator
// stores: the same clearing as a failed parameter check.
inline void ClearLines(CalcContext& ctx) { ctx.FailParameterCheck(); }

// The same clearing for a calculator that then stores lines 1..`lines` at
// positions `from`..Positions(): only what it will not overwrite is set to
// 0 (lines 1..`lines` before `from`, the other lines throughout).
inline void ClearLinesBefore(CalcContext& ctx, int lines, int from) {
  const int positions = ctx.Positions();
  ctx.Values->EnsurePositions(positions);
  const int upto = std::min(from, positions + 1);
  for (int line = 1; line <= store::kPaneLines; ++line) {
    float* const row = ctx.Row(line);
    std::fill(row + 1, row + (line <= lines ? upto : positions + 1), 0.0f);
  }
}

}  // namespace velmo::indicators
