// The K-line view on real images: the full redraw of a day chart with 250
// visible bars (frames, bars, volume, date axis, caption, titles) and the live
// one-bar replace of the last bar.  Goals as ratios to BM_PaintBaseline
// (floors_bench.cpp) in the same run: a redraw at most 11 times it (half a 60
// Hz frame where the baseline takes 0.7 ms), a replace 0.28 times.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: a redraw 0.48 ms, a replace 4.3
// us, against the baseline's 0.71 ms.
#include <benchmark/benchmark.h>

#include "bench/qt_bench_app.h"

#include <QGuiApplication>
#include <cstdlib>

#include "chart/forms/kline_images.h"
#include "chart/kline_test_fixture.h"
#include "chart/kline_window.h"
#include "store/quote_test_fixture.h"

namespace kline_bench {
namespace {

using namespace velmo;
using namespace velmo::chart;
using namespace velmo::chart::testing_support;

void NeedApp() { bench::NeedQtApp(); }

// A security with 1,000 day bars, the last 250 shown on panes of a 1280-wide
// chart window, four price and two volume average lines in the titles.
struct DayChart {
  store::Market m = store::testing_support::ThreeSecurityMarket();
  KlineViewState view;
  KlineBuffers buffers;
  store::ChartState chart;
  store::WindowState windows;
  ChartCommandState cmds;
  KlineWindowHooks hooks;
  KlineOverlayTable overlays;
  KlineSecurity security;
  KlineImages images{1100, 460, 150};

  DayChart() {
    NeedApp();
    m.CurIdx = 2;
    m.CurMarket = store::MarketCode::kShA;
    m.CurCode = "600000";
    SetBars(m.Kline, WaveBars(Weekdays(20000103, 1000), 12));
    view.VisibleRange.LastBar = static_cast<std::int16_t>(m.Kline.BarCount);
    chart.VisibleBars = 250;
    m.Settings.ColorTable = TestColors();
    m.Settings.AvgLineTable[0].Count = 4;
    m.Settings.VolAvgLineTable[0].Count = 2;
    for (int n = 1; n <= 4; ++n) m.Settings.AvgLineTable[0].Lines[static_cast<std::size_t>(n)] = {static_cast<std::int16_t>(5 * n), QBColor(9 + n)};
    for (int n = 1; n <= 2; ++n) m.Settings.VolAvgLineTable[0].Lines[static_cast<std::size_t>(n)] = {static_cast<std::int16_t>(5 * n), QBColor(9 + n)};
    m.Settings.IndicatorWindows = -1;
    images.SetBackColor(0);
  }
  KlineWindow Window() {
    return KlineWindow{m.Kline, security = KlineSecurityOf(m), m.Settings.CurPeriod, m.Settings, chart, windows,
                       cmds, view, buffers, hooks, overlays, images.Panes(), images.IndicatorPanes(), {}, {}};
  }
};

void BM_DrawKlineWindow250Bars(benchmark::State& state) {
  DayChart c;
  KlineWindow w = c.Window();
  for (auto _ : state) {
    c.view.VisibleRange.LastBar = static_cast<std::int16_t>(c.m.Kline.BarCount);
    DrawKlineWindow(w);
    benchmark::DoNotOptimize(c.images.picK.image().constBits());
  }
  state.SetItemsProcessed(state.iterations() * 250);
}
BENCHMARK(BM_DrawKlineWindow250Bars)->Unit(benchmark::kMillisecond);

void BM_OneBarReplace(benchmark::State& state) {
  DayChart c;
  KlineWindow w = c.Window();
  DrawKlineWindow(w);
  const KlineBarOptions options = BarOptionsOf(w);
  KlinePaint p{c.view, c.m.Kline, c.images.Panes(), c.m.Settings.ColorTable, options};
  const auto last = static_cast<std::int16_t>(c.m.Kline.BarCount);
  store::BarRec& bar = c.m.Kline.Bars[static_cast<std::size_t>(last)];
  const store::BarRec a = bar;
  store::BarRec b = a;
  b.Close = a.Close + 0.05f;
  b.High = std::max(b.High, b.Close);
  b.Volume = a.Volume + 1000;
  bool flip = false;
  for (auto _ : state) {
    bar = flip ? a : b;
    flip = !flip;
    DrawKChart(p, last, last);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneBarReplace)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kline_bench
