#pragma once
// The bottom-signal rules A to D ("大底乾坤") and the risk-warning rule
// ("风险预警"): pure functions over a bar series that write one byte per bar
// into an output span (element i belongs to bar i; element 0 and the elements
// after the last bar stay 0).
//
//   BottomSignals: 0 no mark, 1 kind 1 (rules A and B), 2 kind 2 (rules C
//   and D); no other value is ever written.
//   RiskWarnings:  0 or 1.
//
// A caller runs A, B, C and D in this order over the same bars: A clears the
// whole span and writes every bar, B, C and D only set marks of their kind,
// so a kind-2 mark of C or D replaces a kind-1 mark at the same bar, and the
// spacing rule sees the marks of the rules before.  CalcRiskWarning clears
// its span and writes every bar.  The arrays are sized by the caller
// (SizeSignalArray, signal_state.h); a span shorter than the bars keeps the
// rules to the bars it has room for.
//
// Arithmetic, as the chart stores its values: prices, means of prices, the
// bias, the changes in percent, the 69-bar mean and the swing index are
// floats computed in float, window sums summed directly in bar order (oldest
// first).  A quotient or product compared at once (close / 1.12, close x 1.3,
// volume x 0.25, volume / 8) is formed in double and rounded to float before
// the comparison.  Volumes are summed exactly (64 bits), and a mean volume is
// the exact sum divided once and rounded to float, except rule C's 21-bar mean
// volume, which is a double.  Rule D's 8 x volume is a 64-bit product, so no
// volume can overflow it; the direction counter T of the 69-bar mean is 32
// bits, so a run of flat or rising bars of any length keeps it negative.
//
// Bad input never faults: a zero mean gives a bias of 0, a base close of 0 or
// below a change of 0, a swing range of 0 adds nothing; a bar whose tests
// cannot be computed (a value that is not a number) gets no mark.
#include <cstdint>
#include <span>

#include "store/bar_rec.h"
#include "store/bars.h"

namespace velmo::analysis {

// The bars the rules read: Bars[i] is bar i for i = 1..Count() (Bars[0] is
// not a bar).
struct SignalBars {
  std::span<const store::BarRec> Bars;
  std::int32_t BarCount = 0;

  // BarCount, held to the bars the span holds (0 when negative).
  std::int32_t Count() const {
    const std::int64_t room = Bars.empty() ? 0 : static_cast<std::int64_t>(Bars.size()) - 1;
    return BarCount <= 0 ? 0 : static_cast<std::int32_t>(BarCount < room ? BarCount : room);
  }
};

// The chart's current bars.
SignalBars SignalBarsOf(const store::BarSet& k);

// --- Definitions the rules share (bars outside 1..Count() read as the zero
// bar).

// Bar i (i >= 2) is a gap bar when close[i-1] / 1.12, rounded to float, is
// greater than close[i].
bool IsGapBar(const SignalBars& b, std::int32_t i);

// The bar's average price; when that lies below the low or above the high,
// (high + open + low + close) / 4.
float BarPrice(const store::BarRec& bar);

// The 20-bar bias of bar i (i >= 20): 100 x (p - MA20) / MA20, MA20 the mean
// close of bars i-19..i and p the bar price raised to the close; 0 when MA20
// is 0 (and for i below 20).
float Bias20(const SignalBars& b, std::int32_t i);

// The spacing rule: a mark found at bar i (i > 3) is dropped when element
// i-1, i-2 or i-3 of `signals` is nonzero.
bool DroppedBySpacing(std::span<const std::uint8_t> signals, std::int32_t i);

// --- The rules.

void CalcBottomSignalA(const SignalBars& b, std::span<std::uint8_t> signals);
void CalcBottomSignalB(const SignalBars& b, std::span<std::uint8_t> signals);
void CalcBottomSignalC(const SignalBars& b, std::span<std::uint8_t> signals);
void CalcBottomSignalD(const SignalBars& b, std::span<std::uint8_t> signals);
void CalcRiskWarning(const SignalBars& b, std::span<std::uint8_t> warnings);

// All five in one run: A, B, C and D in their order into `signals` and the
// risk warning into `warnings`, every mark as the rules run one by one leave
// it.  What the rules share is made once for the run: the 20-bar bias of A
// and the risk warning, the gap bars of A and B, the volume steps and the
// 69-bar mean's direction of C and D.  An empty span runs none of its rules.
void CalcSignalRules(const SignalBars& b, std::span<std::uint8_t> signals, std::span<std::uint8_t> warnings);

// The 69-bar mean close and its direction counter, as rules C and D keep
// them from bar to bar: M69 is the mean close of bars 1..69 at bar 69 and is
// moved on by (close[i] - close[i-69]) / 69 at every later bar.  At a bar
// where it rises or stays flat T := 0 when T > 0, else T - 1; where it falls
// T := 0 when T < 0, else T + 1.  So T is positive while M69 falls, negative
// while it rises, 0 at the bar of a turn and before bar 70.  Exposed for its
// tests.
struct Mean69 {
  float M69 = 0.0f;
  std::int32_t T = 0;
  void Update(const SignalBars& b, std::int32_t i);
};

// Rule D's swing index: the running sum S after bar i (i >= 2), given S after
// bar i-1.  Exposed for its tests.
float SwingIndexStep(const SignalBars& b, std::int32_t i, float previous);

}  // namespace velmo::analysis
