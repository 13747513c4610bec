#pragma once
// The signal arrays of the chart, owned by the workstation, and the runs of
// the rules (signal_rules.h) that fill them from the chart's bars; and the
// selection's own test of the bottom signals.
//
// Every array has the elements 0..BarCount + 10 of the bars of its last run,
// where BarCount is the number of bars the run saw: a run sizes its array
// anew before it writes, so marks of an earlier, longer series never stay
// behind on bars they do not belong to.
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/signals/signal_rules.h"
#include "store/bars.h"

namespace velmo::analysis {

struct SignalState {
  // One byte per bar of the chart's Bars: 0, or the kind 1 or 2.
  std::vector<std::uint8_t> BottomSignals = std::vector<std::uint8_t>(11);
  // One byte per bar: 1 a risk warning, else 0.
  std::vector<std::uint8_t> RiskWarnings = std::vector<std::uint8_t>(11);
};

// Makes `a` the elements 0..barCount + 10 (barCount below 0 as 0), all 0,
// keeping the memory it already has.
std::span<std::uint8_t> SizeSignalArray(std::vector<std::uint8_t>& a, std::int32_t barCount);

// The rules over the chart's bars into the chart's arrays.  A sizes
// BottomSignals for the bars and clears it; B, C and D add their marks to
// the array as A left it for the same bars (an array of another size, left by
// other bars, is sized and cleared first).  CalcRiskWarning sizes and rebuilds
// RiskWarnings.
void CalcBottomSignalA(SignalState& s, const store::BarSet& k);
void CalcBottomSignalB(SignalState& s, const store::BarSet& k);
void CalcBottomSignalC(SignalState& s, const store::BarSet& k);
void CalcBottomSignalD(SignalState& s, const store::BarSet& k);
void CalcRiskWarning(SignalState& s, const store::BarSet& k);
// The rules asked for in one run (CalcSignalRules, signal_rules.h): with
// bottom, BottomSignals sized and filled as A, B, C and D leave it; with
// risk, RiskWarnings as CalcRiskWarning leaves it.
void CalcSignalRules(SignalState& s, const store::BarSet& k, bool bottom, bool risk);

// The selection's test of the bottom signals (condition type 43) over a
// security's bars that the selection has loaded into its own buffers: the
// four rules run into `signals` (the caller's array, sized here, so a worker
// that keeps it allocates nothing once it has grown), then the test: false
// when p4 is below 1 or lastBar (the last bar of the selection's window) is
// below p4 + 90; otherwise true when any element lastBar - p4 + 1..lastBar is
// nonzero.  It reads and writes nothing of the chart: its arrays, its
// switches and the settings stay as they are, whatever the run finds.
bool SelTestBottomSignal(std::int32_t p4, const SignalBars& bars, std::int32_t lastBar,
                         std::vector<std::uint8_t>& signals);

}  // namespace velmo::analysis
