// The brand lines on real images, 250 visible bars of 5,000 day bars: the
// waterfall, trend and channel routines together (each walks the series
// from bar 1; goal under 1.5 ms, no allocation after the first call), and
// the full redraw of the day chart with the three on, through the overlay
// rows the workstation adds (goal under 8 ms).
#include <benchmark/benchmark.h>

#include "analysis/brand/brand_lines.h"
#include "app/connect_brand_lines.h"
#include "bench/alloc_count.h"
#include "bench/qt_bench_app.h"
#include "chart/forms/kline_images.h"
#include "chart/kline_test_fixture.h"
#include "chart/kline_window.h"
#include "store/quote_rec.h"

namespace {

using namespace velmo;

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
    chart.WaterfallOn = chart.TrendLinesOn = chart.XiolOn = 1;
    view.VisibleRange.LastBar = 5000;
    AddBrandLineRows(overlays, scratch);
  }
  chart::KlineWindow Window() {
    return chart::KlineWindow{k,        security, store::ChartPeriod::kDay, settings, chart, windows, commands,
                              view,     buffers,  hooks,                    overlays, images.Panes(),
                              images.IndicatorPanes(), {}, {}};
  }
};

void BM_BrandLinesThree250Of5000(benchmark::State& state) {
  BrandDayChart c;
  chart::KlineWindow w = c.Window();
  chart::DrawKlineWindow(w);  // the geometry and range of the 250 bars
  const analysis::BrandView v = BrandViewOf(chart::OverlayFrameOf(w, c.view.VisibleRange.LastBar));
  for (const analysis::BrandLineRoutine& r : analysis::BrandLineRoutines()) r.Draw(c.images.picK, v, c.scratch);
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    for (const analysis::BrandLineRoutine& r : analysis::BrandLineRoutines()) r.Draw(c.images.picK, v, c.scratch);
    benchmark::DoNotOptimize(c.images.picK.image().constBits());
  }
  state.counters["allocs_per_call"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * 250);
}
BENCHMARK(BM_BrandLinesThree250Of5000)->Unit(benchmark::kMillisecond);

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
