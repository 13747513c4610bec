// The formula language over long bar series: a few-line formula with MA, REF,
// HHV, LLV and IF; the same MA as a formula and as a plain running-sum
// average over the bars (BM_PlainMa, the baseline of the goals); "A:REF(A,1)+
// CLOSE" at 10,000 and 30,000 bars (linear: the time per bar stays the same);
// MA, HHV and SUM nested 14 deep with N = 2,500 over 2,608 day bars.  Goals as
// ratios to BM_PlainMa/10000 in the same run: the few-line formula over
// 10,000 bars at most 250 times it, the nested windows (and the costly walks
// below) 5,000 times, so that such a formula never freezes the chart.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: the few lines 0.37 ms, the MA
// 0.069 ms as a formula, the nested windows 5.2 to 5.9 ms, the costly walks 5.0
// to 85 ms, against the plain average's 0.019 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formula/evaluator.h"
#include "formula/formula_state.h"
#include "store/bar_rec.h"

namespace formula_bench {
namespace {

using namespace velmo;

std::vector<store::BarRec> WalkBars(std::int32_t count) {
  std::vector<store::BarRec> bars(static_cast<std::size_t>(count) + 1);
  std::uint32_t seed = 12345;
  float close = 10.0f;
  for (std::int32_t i = 1; i <= count; ++i) {
    seed = seed * 1103515245u + 12345u;
    close = std::max(1.0f, close + (static_cast<float>(seed >> 16 & 0xff) - 127.5f) / 1000.0f);
    store::BarRec& b = bars[static_cast<std::size_t>(i)];
    b.Date = 20000000 + i;
    b.Open = close - 0.05f;
    b.High = close + 0.1f;
    b.Low = close - 0.1f;
    b.Close = close;
    b.Average = close;
    b.Volume = 100000 + static_cast<std::int32_t>(seed >> 20);
  }
  return bars;
}

void RunOver(benchmark::State& state, const char* text) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  const auto bars = WalkBars(count);
  formula::FormulaState fs;
  formula::LoadFunctionCatalogue(fs);
  fs.Data.Bars = bars;
  bool stopped = false;
  for (auto _ : state) {
    fs.Data.BarCount = count;
    const Status st = formula::RunFormula(fs, text, 1, count);
    stopped = !st.ok();
    benchmark::DoNotOptimize(fs.ValueTable.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["stopped"] = stopped ? 1 : 0;
}

void BM_FormulaFewLines(benchmark::State& state) {
  RunOver(state,
          "M=MA(CLOSE,20);\r\nH1=HHV(HIGH,10);\r\nL1=LLV(LOW,10);\r\n"
          "A:IF(CLOSE>M,H1,L1);\r\nB:REF(A,1)+M;");
}
BENCHMARK(BM_FormulaFewLines)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FormulaMa(benchmark::State& state) { RunOver(state, "A:MA(CLOSE,20);"); }
BENCHMARK(BM_FormulaMa)->Arg(10000)->Unit(benchmark::kMillisecond);

// The baseline of the formula's MA: a plain running-sum moving average over
// the closes (the bar's close added, the one 20 bars back taken off; bars
// before bar 1 count 0), as a program that wants only the average computes it.
void BM_PlainMa(benchmark::State& state) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  const auto bars = WalkBars(count);
  std::vector<float> out(bars.size());
  for (auto _ : state) {
    float sum = 0.0f;
    for (std::int32_t b = 1; b <= count; ++b) {
      sum += bars[static_cast<std::size_t>(b)].Close;
      if (b > 20) sum -= bars[static_cast<std::size_t>(b - 20)].Close;
      out[static_cast<std::size_t>(b)] = sum / 20.0f;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainMa)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FormulaRefChain(benchmark::State& state) { RunOver(state, "A:REF(A,1)+CLOSE;"); }
BENCHMARK(BM_FormulaRefChain)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// NAME(NAME(...NAME(CLOSE,2500)...,2500),2500), `depth` calls.
std::string NestedWindows(const char* name, int depth) {
  std::string text = "CLOSE";
  for (int i = 0; i < depth; ++i) text = std::string(name) + "(" + text + ",2500)";
  return "A:" + text + ";";
}

void BM_FormulaNestedWindows(benchmark::State& state) {
  static const char* const kNames[] = {"MA", "HHV", "SUM"};
  const std::string text = NestedWindows(kNames[state.range(1)], 14);
  RunOver(state, text.c_str());
  state.SetLabel(kNames[state.range(1)]);
}
BENCHMARK(BM_FormulaNestedWindows)->Args({2608, 0})->Args({2608, 1})->Args({2608, 2})->Unit(benchmark::kMillisecond);

// Formulas the bar-by-bar walk takes whose cost has no bound of its own: the
// run stops at its work limit (goal: at most 5,000 times BM_PlainMa/10000).
void BM_FormulaCostlyWalk(benchmark::State& state) {
  static const char* const kTexts[] = {
      "A:STD(STD(STD(STD(CLOSE,2500),2500),2500),2500);",
      "A:COUNT(COUNT(COUNT(CLOSE>0,2500)>0,2500)>0,2500);",
      "A:EMA(MA(MA(MA(MA(CLOSE,2500),2500),2500),2500),5);",
  };
  RunOver(state, kTexts[state.range(1)]);
}
BENCHMARK(BM_FormulaCostlyWalk)->Args({2608, 0})->Args({2608, 1})->Args({2608, 2})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace formula_bench
