// The signal rules: all five (bottom signals A to D and the risk warning)
// over 5,000 day bars into arrays that already have their room, one by one
// and in one run (CalcSignalRules, as the chart and the selection engine run
// them).  Goal: the five in one run at least 0.019 of BM_CloseColumn_Floor's
// bars a second (indicators_bench.cpp) in the same run, so that a selection
// over 5,000 securities spends about a second in them.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: the five one by one 253 us, in
// one run 160 us (31 M bars a second), against the column's 1.33 G bars a
// second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/signals/signal_rules.h"
#include "analysis/signals/signal_state.h"

namespace signals_bench {
namespace {

using namespace velmo;
using namespace velmo::analysis;

// A day-bar walk of ups and downs, with falls, spikes and volume bursts, so
// that the rules' later tests run as often as on real bars.
std::vector<store::BarRec> WalkBars(int n) {
  std::vector<store::BarRec> bars(static_cast<std::size_t>(n) + 11);
  std::uint32_t seed = 20260102;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  float price = 20;
  for (int i = 1; i <= n; ++i) {
    const float close = price * (1 + (next() - 0.5f) * 0.08f);
    store::BarRec& b = bars[static_cast<std::size_t>(i)];
    b.Open = price;
    b.Close = close;
    b.High = std::max(price, close) * (1 + next() * 0.02f);
    b.Low = std::min(price, close) * (1 - next() * 0.02f);
    b.Average = (b.High + b.Low) / 2;
    b.Volume = static_cast<std::int32_t>(200000 + next() * 800000 * (next() < 0.1f ? 6 : 1));
    price = close;
  }
  return bars;
}

void BM_SignalRules_AllFive(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<store::BarRec> bars = WalkBars(n);
  const SignalBars b{bars, n};
  std::vector<std::uint8_t> bottom, risk;
  for (auto _ : state) {
    CalcBottomSignalA(b, SizeSignalArray(bottom, n));
    CalcBottomSignalB(b, bottom);
    CalcBottomSignalC(b, bottom);
    CalcBottomSignalD(b, bottom);
    CalcRiskWarning(b, SizeSignalArray(risk, n));
    benchmark::DoNotOptimize(bottom.data());
    benchmark::DoNotOptimize(risk.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SignalRules_AllFive)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The same five in one run, each shared value made once.
void BM_SignalRules_OneRun(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<store::BarRec> bars = WalkBars(n);
  const SignalBars b{bars, n};
  std::vector<std::uint8_t> bottom, risk;
  for (auto _ : state) {
    CalcSignalRules(b, SizeSignalArray(bottom, n), SizeSignalArray(risk, n));
    benchmark::DoNotOptimize(bottom.data());
    benchmark::DoNotOptimize(risk.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SignalRules_OneRun)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Each rule alone over the same bars (0..3 the bottom signals A to D, each
// after the ones before it as a caller runs them; 4 the risk warning): where
// the five's time goes.
void BM_SignalRule(benchmark::State& state) {
  const int n = 5000, rule = static_cast<int>(state.range(0));
  const std::vector<store::BarRec> bars = WalkBars(n);
  const SignalBars b{bars, n};
  std::vector<std::uint8_t> bottom, risk;
  void (*const rules[])(const SignalBars&, std::span<std::uint8_t>) = {CalcBottomSignalA, CalcBottomSignalB,
                                                                        CalcBottomSignalC, CalcBottomSignalD};
  CalcBottomSignalA(b, SizeSignalArray(bottom, n));
  for (int r = 1; r < rule && r < 4; ++r) rules[r](b, bottom);
  std::vector<std::uint8_t> marks = bottom;
  for (auto _ : state) {
    if (rule == 4) {
      CalcRiskWarning(b, SizeSignalArray(risk, n));
    } else {
      std::copy(marks.begin(), marks.end(), bottom.begin());
      rules[rule](b, bottom);
    }
    benchmark::DoNotOptimize(bottom.data());
    benchmark::DoNotOptimize(risk.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SignalRule)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The selection's test: the four bottom-signal rules and the look at the
// last bars, in the worker's own array.
void BM_SelTestBottomSignal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<store::BarRec> bars = WalkBars(n);
  const SignalBars b{bars, n};
  std::vector<std::uint8_t> own;
  for (auto _ : state) benchmark::DoNotOptimize(SelTestBottomSignal(20, b, n, own));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SelTestBottomSignal)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace signals_bench
