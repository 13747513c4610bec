// The indicator engine: MACD in rule mode over a long series (the selection
// engine's and the buy/sell marks' use; no allocation per call once the
// scratch buffer has its room), and a whole MACD indicator window of 250
// visible bars drawn into a real image.  YBVF's index match over 1,000
// visible bars against 4,000 index bars, and every built-in calculator once
// in rule mode over 1,000 bars, as the selection engine runs them for each
// security.  The calculators run on two series: smooth sine waves and a
// random walk like real prices, whose branches cannot be foreseen.
//
// Every goal is a ratio to a floor or baseline measured in the same run, so
// that it holds on a slower machine and says something on a faster one (run
// a calculator and its floor in one run on one pinned core; on a shared
// machine the best of a few repetitions):
//   BM_CloseColumn_Floor  the close of every 32-byte bar record copied into
//                         a column: the least a calculator over the bars
//                         reads;
//   BM_MacdChain_Floor    MACD's recursion alone, storing nothing: the chain
//                         of its own single-float arithmetic;
//   BM_AdxChain_Floor     DMI's ADX chain alone, the same way (its divide by
//                         N taken as DMI takes it, a multiply in double);
//   BM_PaintBaseline      a pane painted plainly (floors_bench.cpp).
// Goals on the walk: MACD at least 0.8 of its chain, DMI 0.8 of its chain;
// of the close column, ROC, OSC and MTM (one line worked out, three
// cleared, where the floor writes one) 0.5, OBV and YOBV 0.25, BOLL 0.15
// where AVX2 runs and 0.1 at the baseline width, BIAS 0.2 where AVX2 runs
// and 0.15 at the baseline width, RSI 0.1, SAR 0.1, ASI and NPR 0.08, YDI
// 0.02; the other recursive calculators 0.075 and those with windows 0.035.
// The MACD window drawn at most 1.4 times the paint baseline, YBVF's match at
// least 0.0075 of the column's bars a second, the whole catalogue 0.0004.  Every float stays as the windows
// summed oldest first give it (the lanes sum sixteen windows side by side,
// thirty-two with AVX2, each in its own order), and as the recursions
// stepped bar by bar give it.
//
// What bounds them: MACD's three averages step at once, each a multiply and
// an add that wait for the bar before (6 cycles a bar here): MACD runs at
// 0.95 to 0.98 of BM_MacdChain_Floor, and no form that keeps its floats can
// go faster on one series.  ROC, OSC and MTM are bound by the reads of the
// 32-byte records (a form of eight floats a vector ran no faster): they run
// at 0.65 to 0.9 of the close column, by the load on the machine's shared
// cache.  DMI runs at 0.9 of its chain, its other stages in the chain's gaps.
//
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no
// AVX-512, about 2.9 GHz), core 7 pinned while other builds ran on the other
// cores (load 4), median of 30 rounds taking turns with the build before this
// change, M bars a second before -> after: MACD 513 -> 504 (its chain 530),
// SAR 182 -> 218 (1.20 times; 0.12 of the column), DMI 153 -> 188 (1.23
// times; its chain 192 with the divide, 210 as now), ROC 1,215 -> 1,209,
// MTM 1,284 -> 1,288, OBV 741 -> 732, YOBV 783 -> 757, BOLL(15) 485 -> 487
// (AVX2), BIAS 465 -> 461; the close column 1,881.  On the waves, whose turns
// are foreseen, SAR went from 304 to 213 (40 rounds, load 3 to 18; the walk
// 178 -> 213 in that run): the branch-free step costs its blends where a
// foreseen branch cost nothing.  The MACD window 124 us, YBVF
// 40 us (25 M bars a second), the whole catalogue 208 us (4.8 M), against
// the paint baseline's 0.71 ms and the column's 1.33 G in that run (load 5).
//
// SAR now steps each block of 512 bars in the form that ran faster on the
// series: the branch on the turn alone where the turns are foreseen (the
// waves), the branch-free step where they are not (the walk).  Measured
// 2026-12-18 on a 15-core AMD EPYC (Zen 3, AVX2), core 13 pinned while other
// builds ran (load 16 to 19); three runs of 20 rounds, each round the build
// of the branchy step before the branch-free one, the branch-free step alone
// and this one taking turns; M bars a second, medians of each run, and the
// median of the rounds' ratios to the branchy step: the waves 289 to 300,
// 201 to 215 (0.70 to 0.71) and 330 to 344 (1.14 to 1.15); the walk 169 to
// 180, 204 to 216 (1.20 to 1.22) and 213 to 221 (1.24 to 1.27; 1.03 to 1.04
// times the branch-free step alone).  The close column 1.52 to 1.56 G (SAR's
// walk 0.14 of it).
//
// Against the C technical-analysis library of the field: its C source built
// with this machine's GCC 12 at -O2 and measured side by side with ours
// outside this tree (one 100,000-bar walk, its inputs columns of doubles,
// core 5 pinned, 40 rounds taking turns, the median of the rounds' ratios;
// malloc kept the scratch it frees), 2026-12-17 on an 8-core AMD EPYC of
// family 26 (Zen 5, with AVX-512; the calculators run their AVX2 forms),
// four runs while other builds loaded the machine (load 52).  Our bars a
// second over its (its own M bars a second):
//   BOLL(15), its Bollinger bands           2.9 to 3.1 (157 to 162)
//   MACD(12,26,9), its MACD                 3.9 to 4.0 (104 to 109; with its
//                                           two scratch buffers given back
//                                           each call, as malloc does by
//                                           default, it pays their pages
//                                           every call: 7, and 53 times)
//   SAR(2,20), its parabolic SAR            1.26 to 1.28 (132 to 135)
//   DMI(7), its ADX alone                   2.1 (76 to 82)
//   OBV, its OBV                            4.6 to 5.1 (140 to 159)
//   ROC(25) with three lines cleared, its
//     rate of change and the same clearing  1.5 to 2.2 (594 to 657)
//   BIAS(15), two simple averages           1.57 to 2.08 (349 to 381; 1.57
//                                           to 1.64 before its AVX2 form and
//                                           its lines 3 and 4 cleared beside
//                                           the ratios)
//   MTM(10) the same way, its momentum      0.75 to 0.85 (1,520 to 2,000).
// Runs at load 15 and 30 gave the same order (MTM 0.74 to 1.31 over twelve
// runs, median 0.92).  It steps MACD's three averages in three passes, each
// bar a subtract, a multiply and an add in double waiting for the bar
// before; divides one bar at a time for ROC; keeps running sums in double
// for BOLL and BIAS, with a divide (and for BOLL a square root) a bar; and
// takes a branch a bar for SAR, ADX and OBV, which a random walk
// mispredicts.  MTM is behind by what it reads: the reference reads 8 bytes
// a bar out of a column, MTM the close out of each 32-byte bar record, and
// merely reading those closes (summed eight side by side, storing nothing;
// 1,410 to 1,670 M bars a second) ran at 0.81 to 0.95 of the reference's
// speed in all eight runs of both builds; MTM runs at 0.78 to 0.99 of that
// read.  Streaming its cleared lines past the cache ran slower: their 1.2 MB
// went out to memory on every call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "indicators/calc_asi.h"
#include "indicators/calc_averages.h"
#include "indicators/calc_boll.h"
#include "indicators/calc_chart_forms.h"
#include "indicators/calc_columns.h"
#include "indicators/calc_dmi.h"
#include "indicators/calc_energy.h"
#include "indicators/calc_kd.h"
#include "indicators/calc_macd.h"
#include "indicators/calc_momentum.h"
#include "indicators/calc_percent.h"
#include "indicators/calc_range_lines.h"
#include "indicators/calc_rsi.h"
#include "indicators/calc_sar.h"
#include "indicators/calc_ybvf.h"
#include "indicators/calc_ydi.h"
#include "indicators/calc_zljc.h"
#include "indicators/catalogue.h"
#include "indicators/pane_painter.h"
#include "bench/qt_bench_app.h"
#include "platform/forms/qt_canvas.h"
#include "platform/null_canvas.h"

namespace indicators_bench {
namespace {

using namespace velmo;
using namespace velmo::indicators;

std::vector<store::BarRec> WaveBars(int n) {
  std::vector<store::BarRec> bars(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    store::BarRec& b = bars[static_cast<std::size_t>(i)];
    b.Close = 10.0f + 2.0f * std::sin(i * 0.05f) + 0.5f * std::sin(i * 0.71f);
    b.Open = b.Close - 0.1f;
    b.High = b.Close + 0.2f;
    b.Low = b.Close - 0.3f;
    b.Volume = 100000 + i % 977;
  }
  return bars;
}

// Prices as a market gives them: a random walk of daily changes (about 2%),
// on a 0.01 tick, with the open, high and low scattered about the close and
// a volume that varies from day to day.  On the noise-free waves a branchy
// calculator's branches are foreseen almost always; here they are not.
std::vector<store::BarRec> WalkBars(int n) {
  std::vector<store::BarRec> bars(static_cast<std::size_t>(n) + 1);
  std::mt19937 rng(20260106);
  std::normal_distribution<double> change(0.0, 0.02);
  std::uniform_real_distribution<double> spread(0.0, 0.015);
  std::lognormal_distribution<double> volume(11.5, 0.6);
  const auto tick = [](double p) { return static_cast<float>(std::max(0.01, std::round(p * 100.0) / 100.0)); };
  double close = 10.0;
  for (int i = 1; i <= n; ++i) {
    const double prev = close;
    close = std::clamp(close * (1.0 + change(rng)), 2.0, 200.0);
    store::BarRec& b = bars[static_cast<std::size_t>(i)];
    b.Close = tick(close);
    b.Open = tick(prev * (1.0 + change(rng) / 4.0));
    b.High = std::max({tick(std::max(close, prev) * (1.0 + spread(rng))), b.Open, b.Close});
    b.Low = std::min({tick(std::min(close, prev) * (1.0 - spread(rng))), b.Open, b.Close});
    b.Volume = static_cast<std::int32_t>(std::min(volume(rng), 2.0e9));
  }
  return bars;
}

// The series a benchmark runs on: Arg 1 0 the waves, 1 the random walk.
std::vector<store::BarRec> SeriesBars(const benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  return state.range(1) == 0 ? WaveBars(n) : WalkBars(n);
}

void BM_CalcMACD_RuleMode(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<store::BarRec> bars = SeriesBars(state);
  store::IndRule rule;
  rule.Params = {12, 26, 9, -1};
  PaneLineValues scratch(n);
  NullCanvas none;
  const BarSeries series{bars, n};
  for (auto _ : state) {
    CalcContext c = RuleContext(series, 1, n, rule, scratch, none);
    CalcMACD(c);
    benchmark::DoNotOptimize(scratch.Row(1, 0)[n]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CalcMACD_RuleMode)->Args({100000, 0})->Args({100000, 1})->ArgNames({"bars", "walk"});

// Any calculator in rule mode at its default parameters over n bars (goals
// as ratios to BM_CloseColumn_Floor: see the top of the file).
template <void (*kCalc)(CalcContext&)>
void RuleModeBench(benchmark::State& state, std::array<std::int16_t, 4> params) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<store::BarRec> bars = SeriesBars(state);
  store::IndRule rule;
  rule.Params = params;
  PaneLineValues scratch(n);
  NullCanvas none;
  const BarSeries series{bars, n};
  for (auto _ : state) {
    CalcContext c = RuleContext(series, 1, n, rule, scratch, none);
    c.Security.FloatShares = 10000;
    kCalc(c);
    benchmark::DoNotOptimize(scratch.Row(1, 0)[n]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
template <void (*kLine)(CalcContext&, int, int, int)>
void OneLineBench(benchmark::State& state, int period) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<store::BarRec> bars = SeriesBars(state);
  store::IndRule rule;
  PaneLineValues scratch(n);
  NullCanvas none;
  const BarSeries series{bars, n};
  for (auto _ : state) {
    CalcContext c = RuleContext(series, 1, n, rule, scratch, none);
    kLine(c, period, 10, 1);
    benchmark::DoNotOptimize(scratch.Row(1, 0)[n]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
using P = std::array<std::int16_t, 4>;
// Each calculator over 100,000 bars of the waves and of the random walk.
void BothSeries(benchmark::internal::Benchmark* b) {
  b->Args({100000, 0})->Args({100000, 1})->ArgNames({"bars", "walk"});
}
[[maybe_unused]] const bool kRuleModeBenches = [] {
  benchmark::RegisterBenchmark("BM_KDJ_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcKDJ>(s, P{9, 3, 3, 1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_FKD_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcFKD>(s, P{9, 3, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_SKD_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcSKD>(s, P{9, 3, 3, 3}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_YDI_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcYDI>(s, P{13, 34, 55, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_YTUN_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcYTUN>(s, P{25, 10, -1, 0}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_YYCS_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcYYCS>(s, P{9, 3, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_RSI_RuleMode", [](benchmark::State& s) { OneLineBench<CalcRSI>(s, 5); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_NPR_RuleMode", [](benchmark::State& s) { OneLineBench<CalcNPR>(s, 5); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_OBV_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcOBV>(s, P{-1, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_YOBV_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcYOBV>(s, P{-1, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_BIAS_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcBIAS>(s, P{15, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_CCI_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcCCI>(s, P{7, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_PSY_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcPSY>(s, P{15, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_WILL_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcWILL>(s, P{21, 13, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_EXPMA_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcEXPMA>(s, P{12, 50, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_HMOL_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcHMOL>(s, P{-1, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_ZIPK_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcZIPK>(s, P{-1, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_TOWER_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcTOWER>(s, P{-1, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_SAR_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcSAR>(s, P{2, 20, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_BOLL_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcBOLL>(s, P{15, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_WVAD_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcWVAD>(s, P{12, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_VR_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcVR>(s, P{25, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_DMI_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcDMI>(s, P{7, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_YVRF_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcYVRF>(s, P{-1, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_ZLJC_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcZLJC>(s, P{12, 26, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_YLOL_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcYLOL>(s, P{-1, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_YNUM_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcYNUM>(s, P{-1, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_BRAR_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcBRAR>(s, P{13, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_CR_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcCR>(s, P{25, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_ROC_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcROC>(s, P{25, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_OSC_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcOSC>(s, P{10, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_MTM_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcMTM>(s, P{10, -1, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_DMA_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcDMA>(s, P{12, 26, -1, -1}); })->Apply(BothSeries);
  benchmark::RegisterBenchmark("BM_ASI_RuleMode", [](benchmark::State& s) { RuleModeBench<CalcASI>(s, P{-1, -1, -1, -1}); })->Apply(BothSeries);
  return true;
}();

// The close of every bar record copied into a column: the least a
// calculator over the bars reads.
void BM_CloseColumn_Floor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<store::BarRec> bars = SeriesBars(state);
  std::vector<float> column(static_cast<std::size_t>(n) + 1);
  for (auto _ : state) {
    for (int i = 1; i <= n; ++i) column[static_cast<std::size_t>(i)] = bars[static_cast<std::size_t>(i)].Close;
    benchmark::DoNotOptimize(column.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CloseColumn_Floor)->Args({100000, 1})->ArgNames({"bars", "walk"});

// MACD's recursion alone, plainly, over a column of closes already read: the
// two averages of the close, their difference and its average, each bar
// waiting for the one before.  Nothing is stored; what is left is the chain
// of MACD's own single-float arithmetic, which no form of it can go below.
void BM_MacdChain_Floor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<store::BarRec> bars = SeriesBars(state);
  std::vector<float> closes(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) closes[static_cast<std::size_t>(i)] = bars[static_cast<std::size_t>(i)].Close;
  const auto a = [](int k) { return static_cast<float>(k - 1) / static_cast<float>(k + 1); };
  const auto b = [](int k) { return 2.0f / static_cast<float>(k + 1); };
  const float as = a(12), bs = b(12), al = a(26), bl = b(26), ad = a(9), bd = b(9);
  for (auto _ : state) {
    float fast = closes[1], slow = closes[1], dea = 0;
    for (int i = 1; i <= n; ++i) {
      const float c = closes[static_cast<std::size_t>(i)];
      fast = as * fast + bs * c;
      slow = al * slow + bl * c;
      dea = ad * dea + bd * (fast - slow);
    }
    benchmark::DoNotOptimize(dea);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MacdChain_Floor)->Args({100000, 1})->ArgNames({"bars", "walk"});

// DMI's ADX chain alone, plainly, over a column of DX values already worked
// out: ADX' = (ADX (N - 1) + DX) / N at N = 7, each bar waiting for the one
// before (a multiply, an add, and the divide by N as DMI takes it, a multiply
// in double).
void BM_AdxChain_Floor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<store::BarRec> bars = SeriesBars(state);
  std::vector<float> dx(static_cast<std::size_t>(n) + 1);
  for (int i = 2; i <= n; ++i) {
    const store::BarRec& b = bars[static_cast<std::size_t>(i)];
    dx[static_cast<std::size_t>(i)] = std::fabs(b.Close - bars[static_cast<std::size_t>(i - 1)].Close) / b.Close * 100.0f;
  }
  const float fn1 = 6;
  const WholeDivisor by7(7);
  for (auto _ : state) {
    float adx = 0;
    for (int i = 1; i <= n; ++i) adx = by7.Of(adx * fn1 + dx[static_cast<std::size_t>(i)]);
    benchmark::DoNotOptimize(adx);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AdxChain_Floor)->Args({100000, 1})->ArgNames({"bars", "walk"});

void BM_DrawIndicator_MACD(benchmark::State& state) {
  bench::NeedQtApp();
  const int total = 600, visible = 250;
  const std::vector<store::BarRec> bars = WaveBars(total);
  store::IndicatorTable table;
  InitIndicatorTable(table);
  SetIndicatorScaleKind(table);
  PaneLineValues values;
  QtCanvas pane(900, 180);
  pane.SetFontName("宋体");
  ChartView view;
  view.Bars = {bars, total};
  view.FirstBar = total - visible + 1;
  view.LastBar = total;
  view.CursorBar = total - 10;
  view.Geometry = {3.2f, 1.2f, 19.0f, 8.0f, 12.5f, 4.5f, 0.0f};
  view.ScaleColor = RGB(128, 0, 0);
  view.UpColor = RGB(255, 0, 255);
  view.DownColor = RGB(0, 255, 0);
  const IndicatorHooks hooks;
  for (auto _ : state) {
    DrawIndicator(pane, 1, 0, view, table, values, hooks);
    benchmark::DoNotOptimize(pane.image().constBits());
  }
  state.SetItemsProcessed(state.iterations() * visible);
}
BENCHMARK(BM_DrawIndicator_MACD)->Unit(benchmark::kMicrosecond);

// Dated bars: one per day from day 1 on.
std::vector<store::BarRec> DatedBars(int n, int firstDay) {
  std::vector<store::BarRec> bars = WaveBars(n);
  for (int i = 1; i <= n; ++i) bars[static_cast<std::size_t>(i)].Date = firstDay + i;
  return bars;
}

void BM_YBVF_IndexMatch(benchmark::State& state) {
  const int visible = 1000, indexCount = 4000;
  const std::vector<store::BarRec> bars = DatedBars(4000, 0);
  const std::vector<store::BarRec> index = DatedBars(indexCount, 0);
  const BarSeries ix{index, indexCount};
  PaneLineValues values(visible);
  NullCanvas none(600, 200);
  for (auto _ : state) {
    CalcContext c;
    c.Bars = {bars, 4000};
    c.FirstBar = 4000 - visible + 1;
    c.LastBar = 4000;
    c.Pane = &none;
    c.Values = &values;
    c.IndexBars = [&ix] { return ix; };
    CalcYBVF(c);
    benchmark::DoNotOptimize(values.Row(1, 0)[visible]);
  }
  state.SetItemsProcessed(state.iterations() * visible);
}
BENCHMARK(BM_YBVF_IndexMatch)->Unit(benchmark::kMicrosecond);

void BM_WholeCatalogue_RuleMode(benchmark::State& state) {
  const int n = 1000;
  const std::vector<store::BarRec> bars = DatedBars(n, 0);
  const BarSeries series{bars, n};
  store::IndicatorTable table;
  InitIndicatorTable(table);
  PaneLineValues scratch(n);
  NullCanvas none;
  store::IndRule rule;
  for (auto _ : state) {
    for (const BuiltInIndicator& b : BuiltInIndicators()) {
      rule.Params = b.Defaults;
      CalcContext c = RuleContext(series, 1, n, rule, scratch, none);
      c.Security.FloatShares = 10000;
      c.IndexBars = [&series] { return series; };
      if (b.OneLine) {
        b.OneLine(c, b.Defaults[0], 10, 1);
      } else if (b.Calc) {
        b.Calc(c);
      }
    }
    benchmark::DoNotOptimize(scratch.Row(1, 0)[n]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WholeCatalogue_RuleMode)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace indicators_bench
