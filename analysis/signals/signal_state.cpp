/*
 * Sizes the chart's signal arrays for the bars at hand and hands them to the rules, and tests a
 * security's latest bars for a bottom mark. Runs of A, the risk rule or the combined rules clear
 * their array first; B, C and D add to it, so A must come before them.
 */
#include "analysis/signals/signal_state.h"

#include <algorithm>

namespace velmo::analysis {
namespace {

// Widened before the 11 is added, so a count near the 32-bit limit cannot overflow.
std::int64_t Elements(std::int32_t barCount) { return static_cast<std::int64_t>(barCount < 0 ? 0 : barCount) + 11; }

// The array as A sized it for these bars; sized and cleared when it was
// left by other bars.
std::span<std::uint8_t> ArrayFor(std::vector<std::uint8_t>& a, const SignalBars& b) {
  if (static_cast<std::int64_t>(a.size()) != Elements(b.Count())) return SizeSignalArray(a, b.Count());
  return a;
}

// Runs A, B, C and D over `b` into `signals`, sized for the bars.
void RunBottomSignals(const SignalBars& b, std::vector<std::uint8_t>& signals) {
  CalcSignalRules(b, SizeSignalArray(signals, b.Count()), {});
}

}  // namespace

std::span<std::uint8_t> SizeSignalArray(std::vector<std::uint8_t>& a, std::int32_t barCount) {
  // assign overwrites the old elements too; resize would keep earlier marks.
  a.assign(static_cast<std::size_t>(Elements(barCount)), 0);
  return a;
}

void CalcBottomSignalA(SignalState& s, const store::BarSet& k) {
  const SignalBars b = SignalBarsOf(k);
  CalcBottomSignalA(b, SizeSignalArray(s.BottomSignals, b.Count()));
}
void CalcBottomSignalB(SignalState& s, const store::BarSet& k) {
  const SignalBars b = SignalBarsOf(k);
  CalcBottomSignalB(b, ArrayFor(s.BottomSignals, b));
}
void CalcBottomSignalC(SignalState& s, const store::BarSet& k) {
  const SignalBars b = SignalBarsOf(k);
  CalcBottomSignalC(b, ArrayFor(s.BottomSignals, b));
}
void CalcBottomSignalD(SignalState& s, const store::BarSet& k) {
  const SignalBars b = SignalBarsOf(k);
  CalcBottomSignalD(b, ArrayFor(s.BottomSignals, b));
}
void CalcRiskWarning(SignalState& s, const store::BarSet& k) {
  const SignalBars b = SignalBarsOf(k);
  CalcRiskWarning(b, SizeSignalArray(s.RiskWarnings, b.Count()));
}

void CalcSignalRules(SignalState& s, const store::BarSet& k, bool bottom, bool risk) {
  const SignalBars b = SignalBarsOf(k);
  // A rule set not asked for gets an empty span, and its array keeps its size and marks.
  CalcSignalRules(b, bottom ? SizeSignalArray(s.BottomSignals, b.Count()) : std::span<std::uint8_t>{},
                  risk ? SizeSignalArray(s.RiskWarnings, b.Count()) : std::span<std::uint8_t>{});
}

bool SelTestBottomSignal(std::int32_t p4, const SignalBars& bars, std::int32_t lastBar,
                         std::vector<std::uint8_t>& signals) {
  // Returning here leaves `signals` untouched. Passing means the first index read below is at
  // least 91.
  if (p4 < 1 || static_cast<std::int64_t>(lastBar) < static_cast<std::int64_t>(p4) + 90) return false;
  RunBottomSignals(bars, signals);
  // Elements past the array (bars the run did not see) hold 0.
  const std::int64_t to = std::min<std::int64_t>(lastBar, static_cast<std::int64_t>(signals.size()) - 1);
  // With p4 6 and lastBar 114 this reads 109..114. With 114 bars, p4 100 and lastBar 200, it reads
  // 101..124.
  for (std::int64_t i = static_cast<std::int64_t>(lastBar) - p4 + 1; i <= to; ++i)
    if (signals[static_cast<std::size_t>(i)] != 0) return true;
  return false;
}

}  // namespace velmo::analysis
