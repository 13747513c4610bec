// A held Right key at the edge of the K-line view: every repeat scrolls the
// view one bar, redraws it in full (250 bars, three MACD, KDJ and RSI
// indicator windows on real images) and steps the cursor into the new range.
// Goal: one step at most 11 times BM_PaintBaseline (floors_bench.cpp) in the
// same run, half a 60 Hz frame where the baseline takes 0.7 ms, so the key's
// repeats never queue up.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: 1.01 ms a step against the
// baseline's 0.71 ms.
#include <benchmark/benchmark.h>

#include "bench/qt_bench_app.h"

#include "chart/chart_keys.h"
#include "chart/forms/kline_images.h"
#include "chart/kline_calls_test_fixture.h"
#include "chart/kline_test_fixture.h"
#include "chart/kline_window.h"
#include "chart/pane_paint.h"
#include "indicators/catalogue.h"
#include "indicators/pane_painter.h"
#include "platform/vkeys.h"
#include "store/quote_test_fixture.h"

namespace chart_keys_bench {
namespace {

using namespace velmo;
using namespace velmo::chart;

struct HeldKey {
  store::Market m = store::testing_support::ThreeSecurityMarket();
  store::IndicatorTable table;
  store::WindowState windows;
  store::ChartState chart;
  ChartCommandState cmds;
  ChartSeams seams;
  testing_support::FakeKline kline;
  ChartCommandSeam cmd;
  KlineViewState view;
  KlineBuffers buffers;
  KlineWindowHooks hooks;
  KlineOverlayTable overlays;
  KlineSecurity security;
  KlineImages images{1100, 420, 140, 20, 110};
  store::PaneLineValues values;
  indicators::KlineViewHooks viewHooks;
  const indicators::IndicatorHooks indicatorHooks;
  std::vector<std::int16_t> list = std::vector<std::int16_t>(1, 0);
  int count = 0, pos = 1, top = 0;
  int screenClass = 2;

  HeldKey() {
    bench::NeedQtApp();
    m.CurIdx = 2;
    m.CurMarket = store::MarketCode::kShA;
    m.CurCode = "600000";
    using testing_support::SetBars, testing_support::WaveBars, testing_support::Weekdays;
    SetBars(m.Kline, WaveBars(Weekdays(20000103, 1000), 12));
    m.Settings.ColorTable = testing_support::TestColors();
    m.Settings.IndicatorWindows = 2;
    m.Settings.PaneIndicator = {0, 0, 1, 4, 0};  // MACD, KDJ, RSI
    chart.VisibleBars = 250;
    windows.PanMode = -1;  // the cursor stays selected through the redraw
    indicators::InitIndicatorTable(table);
    indicators::SetIndicatorScaleKind(table);
    images.SetBackColor(0);
    viewHooks.KlineView = [this](indicators::ChartView& v) {
      v.FirstBar = view.VisibleRange.FirstBar;
      v.LastBar = view.VisibleRange.LastBar;
      v.CursorBar = view.CursorBar;
      v.Geometry.BarPitch = view.BarPitch;
      v.Geometry.BodyHalfWidth = view.BodyHalfWidth;
      v.Geometry.PaneTitleHeight = view.PaneTitleHeight;
      v.Geometry.PriceAxisBottom = view.PriceAxisBottom;
      v.Geometry.RangeSpan = view.RangeSpan;
      return true;
    };
    hooks.DrawIndicator = [this](int window, std::int16_t id) {
      const indicators::ChartView v = indicators::ChartViewOf(m, viewHooks);
      (void)indicators::DrawIndicator(images.picA[static_cast<std::size_t>(window)], window + 1, id, v, table,
                                      values, indicatorHooks);
    };
    hooks.PaneLineValue = [this](int line, int position, int pane) { return values.Get(line, pane, position); };
    kline.OnDraw = [this] {
      KlineWindow w = Window();
      DrawKlineWindow(w);
    };
    // The cursor steps one bar and its line goes on the K-line panes.
    kline.OnMoveCursor = [this](int mode) {
      if (mode == 4 && view.CursorBar < view.VisibleRange.LastBar) ++view.CursorBar;
      DrawPaneCursorLine(view, images.picK);
      DrawPaneCursorLine(view, images.picN);
      for (int i = 0; i <= 2; ++i) DrawPaneCursorLine(view, images.picA[static_cast<std::size_t>(i)]);
    };
    cmd.EraseIndicatorCursorLines = [this] {
      for (int i = 0; i <= 2; ++i) DrawPaneCursorLine(view, images.picA[static_cast<std::size_t>(i)]);
    };
  }
  KlineWindow Window() {
    return KlineWindow{m.Kline, security = KlineSecurityOf(m), m.Settings.CurPeriod, m.Settings, chart, windows,
                       cmds, view, buffers, hooks, overlays, images.Panes(), images.IndicatorPanes(), {}, {}};
  }
  ChartCommandEnv Commands() {
    return ChartCommandEnv{ChartEnv{{m, table, windows, chart, cmds, screenClass, seams}, kline}, view,
                           ShownListRef{list, count, pos, top}, cmd};
  }
};

void BM_HeldRightKeyAtTheEdge250Bars3Windows(benchmark::State& state) {
  HeldKey h;
  const ChartCommandEnv k = h.Commands();
  int last = 500;
  for (auto _ : state) {
    state.PauseTiming();
    last = last >= 990 ? 500 : last + 1;
    h.view.VisibleRange = {static_cast<std::int16_t>(last - 249), static_cast<std::int16_t>(last)};
    h.view.CursorBar = static_cast<std::int16_t>(last);
    state.ResumeTiming();
    ChartKeyDown(k, vbKeyRight, 0);
    benchmark::DoNotOptimize(h.images.picK.image().constBits());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeldRightKeyAtTheEdge250Bars3Windows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chart_keys_bench
