// The overlays of the K-line view on real images, 250 visible bars of 5,000
// day bars: the full redraw with every overlay on (five price and three
// volume average lines, the life line, the bands, the float chips, the basis
// line and the five indicator overlays), the live update of all average lines
// (no allocation) and the long-term chip walk over all 5,000 bars.  Goals as
// ratios measured in the same run: the full redraw at most 11 times
// BM_PaintBaseline (floors_bench.cpp) and the overlays' share (over the bare
// redraw beside it) 4 times; the live update 0.07 times the baseline; the
// chip walk at least 0.004 of BM_CloseColumn_Floor's bars a second
// (indicators_bench.cpp).
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: the redraw 1.36 ms (0.46 ms
// bare), the live update 1.9 us, the chip walk 82 us (61 M bars a second),
// against the baseline's 0.71 ms and the column's 1.33 G.
#include <benchmark/benchmark.h>

#include "analysis/overlays/chip_distribution.h"
#include "analysis/overlays/overlay_rows.h"
#include "bench/alloc_count.h"
#include "bench/qt_bench_app.h"
#include "chart/forms/kline_images.h"
#include "chart/kline_test_fixture.h"
#include "chart/kline_window.h"
#include "indicators/catalogue.h"
#include "platform/forms/qt_canvas.h"

namespace overlays_bench {
namespace {

using namespace velmo;

constexpr int kOverlayBenchBars = 5000;

struct OverlayDayChart {
  chart::KlineImages images{1100, 460, 150};
  QtCanvas picD{180, 620};
  store::BarSet k;
  std::vector<store::BarRec> index;
  store::Settings settings;
  store::ChartState chart;
  store::WindowState windows;
  store::IndicatorTable indicators;
  chart::ChartCommandState commands;
  chart::KlineViewState view;
  chart::KlineBuffers buffers;
  chart::KlineWindowHooks hooks;
  chart::KlineOverlayTable overlays;
  chart::KlineSecurity security{store::MarketCode::kShA, "600000", "OVERLAY "};
  analysis::OverlayScratch scratch;
  std::vector<analysis::OverlaySegment> averageScratch;

  explicit OverlayDayChart(bool overlaysOn) {
    bench::NeedQtApp();
    images.SetBackColor(0);
    picD.SetBackColor(0);
    namespace fixture = chart::testing_support;
    fixture::SetBars(k, fixture::WaveBars(fixture::Weekdays(19900102, kOverlayBenchBars), 12));
    index = fixture::WaveBars(fixture::Weekdays(19900102, kOverlayBenchBars), 1500);
    settings.ColorTable = fixture::TestColors();
    settings.IndicatorWindows = -1;
    indicators::InitIndicatorTable(indicators);
    chart.VisibleBars = 250;
    view.VisibleRange.LastBar = kOverlayBenchBars;
    if (!overlaysOn) {
      chart.PriceAvgOn = chart.VolAvgOn = 0;
      return;
    }
    const std::int16_t priceDays[] = {5, 10, 20, 30, 60}, volumeDays[] = {5, 10, 20};
    settings.AvgLineTable[0].Count = 5;
    for (int n = 1; n <= 5; ++n)
      settings.AvgLineTable[0].Lines[static_cast<std::size_t>(n)] = {priceDays[n - 1], QBColor(9 + n)};
    settings.VolAvgLineTable[0].Count = 3;
    for (int n = 1; n <= 3; ++n)
      settings.VolAvgLineTable[0].Lines[static_cast<std::size_t>(n)] = {volumeDays[n - 1], QBColor(10 + n)};
    chart.PriceAvgOn = chart.VolAvgOn = chart.MainLifeLineOn = chart.SupportPressureOn = -1;
    for (const char* item : {"Kmenu_RsiAdd", "Kmenu_Boll", "Kmenu_JCfx", "Kmenu_tarn", "Kmenu_Endavg", "Kmenu_SARAdd",
                             "Kmenu_Cmfb"})
      commands.SetChecked(item, true);
    analysis::AddAverageLineRows(overlays, averageScratch);
    analysis::OverlaySources src;
    src.Security = [] { return analysis::ChipSecurity{store::MarketCode::kShA, 60000, "OVERLAY ", "600000"}; };
    src.OnQuotePanel = [this](const std::function<void(Canvas&)>& draw) { draw(picD); };
    src.IndexBars = [this] { return indicators::BarSeries{index, kOverlayBenchBars}; };
    src.Indicators = &indicators;
    analysis::AddOverlayRows(overlays, scratch, src);
  }
  chart::KlineWindow Window() {
    return chart::KlineWindow{k,        security, store::ChartPeriod::kDay, settings, chart, windows, commands,
                              view,     buffers,  hooks,                    overlays, images.Panes(),
                              images.IndicatorPanes(), {}, {}};
  }
};

void RedrawDayChart(benchmark::State& state, bool overlaysOn) {
  OverlayDayChart c(overlaysOn);
  chart::KlineWindow w = c.Window();
  for (auto _ : state) {
    c.view.VisibleRange.LastBar = kOverlayBenchBars;
    chart::DrawKlineWindow(w);
    benchmark::DoNotOptimize(c.images.picK.image().constBits());
  }
  state.SetItemsProcessed(state.iterations() * 250);
}

void BM_DrawKlineWindowOverlaysOn(benchmark::State& state) { RedrawDayChart(state, true); }
BENCHMARK(BM_DrawKlineWindowOverlaysOn)->Unit(benchmark::kMillisecond);

void BM_DrawKlineWindowOverlaysOff(benchmark::State& state) { RedrawDayChart(state, false); }
BENCHMARK(BM_DrawKlineWindowOverlaysOff)->Unit(benchmark::kMillisecond);

// Every average line's last segment replaced, as the live refresh does after
// merging a quote into the last bar (the same close each time, so the line
// stays as drawn).
void BM_LiveAverageLines(benchmark::State& state) {
  OverlayDayChart c(true);
  chart::KlineWindow w = c.Window();
  chart::DrawKlineWindow(w);
  const auto last = static_cast<std::int16_t>(kOverlayBenchBars);
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    chart::PaintLiveOverlays(c.overlays, chart::OverlayFrameOf(w, last), c.commands);
    benchmark::DoNotOptimize(c.images.picK.image().constBits());
  }
  state.counters["allocs_per_update"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_LiveAverageLines)->Unit(benchmark::kMicrosecond);

void BM_LongTermChipWalk5000(benchmark::State& state) {
  OverlayDayChart c(false);
  chart::KlineWindow w = c.Window();
  chart::DrawKlineWindow(w);  // the range of the 250 visible bars
  // A float no walk covers, so every bar back to bar 1 is read; the range
  // widened to every bar, so every bar spreads its volume.
  const analysis::ChipView v{{c.k.Bars, c.k.BarCount}, 0.0f, 40.0f, 40.0f, 20.0f, 460,
                             analysis::ChipSecurity{store::MarketCode::kShA, 2'000'000'000, "OVERLAY ", "600000"}};
  analysis::ChipModel m;
  analysis::ChipWalk(analysis::ChipVariant::Trade, v, kOverlayBenchBars, m);
  for (auto _ : state) {
    analysis::ChipWalk(analysis::ChipVariant::Trade, v, kOverlayBenchBars, m);
    benchmark::DoNotOptimize(m.Bins.data());
  }
  state.SetItemsProcessed(state.iterations() * kOverlayBenchBars);
}
BENCHMARK(BM_LongTermChipWalk5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace overlays_bench
