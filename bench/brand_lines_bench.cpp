// The brand lines on real images, 250 visible bars of 5,000 day bars: the
// waterfall, trend and channel routines together (each walks the series
// from bar 1; no allocation after the first call), the life lines alone, all
// six routines, and the full redraw of the day chart with all six on, through
// the overlay rows the workstation adds.  Goals as ratios to BM_PaintBaseline
// (floors_bench.cpp) in the same run: the three routines at most 2 times it,
// the life lines 1.4 times, the full redraw 11 times (half a 60 Hz frame
// where the baseline takes 0.7 ms).
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: three 0.74 ms, life 0.37 ms, six
// 1.56 ms, the full redraw 2.05 ms, against the baseline's 0.71 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "analysis/brand/brand_lines.h"
#include "analysis/brand/brand_rows.h"
#include "bench/alloc_count.h"
#include "bench/qt_bench_app.h"
#include "chart/forms/kline_images.h"
#include "chart/kline_test_fixture.h"
#include "chart/kline_window.h"
#include "store/quote_rec.h"

namespace brand_lines_bench {
namespace {

using namespace velmo;

constexpr std::int32_t kBrandBenchFloat = 60000;  // units of 10,000 shares

struct BrandDayChart {
  chart::KlineImages images{1100, 460, 150};
  store::BarSet k;
  store::Settings settings;
  store::ChartState chart;
  store::WindowState windows;
  chart::ChartCommandState commands;
  chart::KlineViewState view;
  chart::KlineBuffers buffers;
  chart::KlineWindowHooks hooks;
  chart::KlineOverlayTable overlays;
  chart::KlineSecurity security{store::MarketCode::kShA, "600000", "BRAND   "};
  analysis::OverlayLineBufs scratch;

  BrandDayChart() {
    bench::NeedQtApp();
    images.SetBackColor(0);
    namespace fixture = chart::testing_support;
    fixture::SetBars(k, fixture::WaveBars(fixture::Weekdays(19900102, 5000), 12));
    settings.ColorTable = fixture::TestColors();
    settings.IndicatorWindows = -1;
    chart.VisibleBars = 250;
    chart.CostAvgOn = chart.WaterfallOn = chart.TrendLinesOn = chart.LifeLineOn = chart.DivideLineOn = 1;
    chart.XiolOn = 1;
    view.VisibleRange.LastBar = 5000;
    analysis::AddBrandLineRows(overlays, scratch, [] { return kBrandBenchFloat; });
  }
  chart::KlineWindow Window() {
    return chart::KlineWindow{k,        security, store::ChartPeriod::kDay, settings, chart, windows, commands,
                              view,     buffers,  hooks,                    overlays, images.Panes(),
                              images.IndicatorPanes(), {}, {}};
  }
};

// The routines of `kinds` over the 250 visible bars, drawn once before the
// timing so that the buffers have their size.
void BrandRoutinesOver250Of5000(benchmark::State& state, std::initializer_list<int> kinds) {
  BrandDayChart c;
  chart::KlineWindow w = c.Window();
  chart::DrawKlineWindow(w);  // the geometry and range of the 250 bars
  const analysis::BrandView v =
      analysis::BrandViewOf(chart::OverlayFrameOf(w, c.view.VisibleRange.LastBar), kBrandBenchFloat);
  std::vector<analysis::BrandLineDraw> draws;
  for (const analysis::BrandLineRoutine& r : analysis::BrandLineRoutines())
    if (std::find(kinds.begin(), kinds.end(), r.Kind) != kinds.end()) draws.push_back(r.Draw);
  for (analysis::BrandLineDraw draw : draws) draw(c.images.picK, v, c.scratch);
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    for (analysis::BrandLineDraw draw : draws) draw(c.images.picK, v, c.scratch);
    benchmark::DoNotOptimize(c.images.picK.image().constBits());
  }
  state.counters["allocs_per_call"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * 250);
}

void BM_BrandLinesThree250Of5000(benchmark::State& state) { BrandRoutinesOver250Of5000(state, {2, 3, 6}); }
BENCHMARK(BM_BrandLinesThree250Of5000)->Unit(benchmark::kMillisecond);

void BM_DrawLife250Of5000(benchmark::State& state) { BrandRoutinesOver250Of5000(state, {4}); }
BENCHMARK(BM_DrawLife250Of5000)->Unit(benchmark::kMillisecond);

void BM_BrandLinesSix250Of5000(benchmark::State& state) { BrandRoutinesOver250Of5000(state, {1, 2, 3, 4, 5, 6}); }
BENCHMARK(BM_BrandLinesSix250Of5000)->Unit(benchmark::kMillisecond);

void BM_DrawKlineWindowBrandLinesOn(benchmark::State& state) {
  BrandDayChart c;
  chart::KlineWindow w = c.Window();
  for (auto _ : state) {
    c.view.VisibleRange.LastBar = 5000;
    chart::DrawKlineWindow(w);
    benchmark::DoNotOptimize(c.images.picK.image().constBits());
  }
  state.SetItemsProcessed(state.iterations() * 250);
}
BENCHMARK(BM_DrawKlineWindowBrandLinesOn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brand_lines_bench
