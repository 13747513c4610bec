// A received quote of the shown security in the K-line view, from the new
// quote row to the repainted panes: the merge into the last of 250 visible
// day bars, the bar replaced in place, the last average segments, three
// indicator windows (MACD, KDJ, RSI) drawn again in full, the titles, with the
// cursor line kept.  Goal: at most 1.4 times BM_PaintBaseline
// (floors_bench.cpp) in the same run, with no allocation after the first.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: 0.47 ms with the three windows,
// 10 us without, against the baseline's 0.71 ms.
#include <benchmark/benchmark.h>

#include "bench/alloc_count.h"
#include "bench/qt_bench_app.h"
#include "chart/forms/kline_images.h"
#include "chart/kline_cursor.h"
#include "chart/kline_live.h"
#include "chart/kline_test_fixture.h"
#include "chart/kline_window.h"
#include "indicators/catalogue.h"
#include "indicators/pane_painter.h"
#include "store/bar_loader.h"
#include "store/minute_store.h"
#include "store/quote_test_fixture.h"

namespace kline_live_bench {
namespace {

using namespace velmo;
using namespace velmo::chart;
using namespace velmo::chart::testing_support;

struct LiveDayChart {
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
  KlineCursorMarks marks;
  store::IndicatorTable table;
  indicators::PaneLineValues values;
  indicators::IndicatorHooks indicatorHooks;
  int fullRedraws = 0;

  LiveDayChart() {
    bench::NeedQtApp();
    m.CurIdx = 2;
    m.CurMarket = store::MarketCode::kShA;
    m.CurCode = "600000";
    m.DataDate = 20261215;
    std::vector<store::BarRec> bars = WaveBars(Weekdays(20220103, 1000), 12);
    bars.back().Date = m.DataDate;
    SetBars(m.Kline, bars);
    view.VisibleRange.LastBar = static_cast<std::int16_t>(m.Kline.BarCount);
    chart.VisibleBars = 250;
    m.Settings.ColorTable = TestColors();
    m.Settings.AvgLineTable[0].Count = 4;
    for (int n = 1; n <= 4; ++n)
      m.Settings.AvgLineTable[0].Lines[static_cast<std::size_t>(n)] = {static_cast<std::int16_t>(5 * n), QBColor(9 + n)};
    m.Settings.IndicatorWindows = 2;
    m.Settings.PaneIndicator = {0, 0, 1, 2, 0};
    indicators::InitIndicatorTable(table);
    indicators::SetIndicatorScaleKind(table);
    images.SetBackColor(0);
    hooks.DrawIndicator = [this](int w, std::int16_t id) {
      indicators::ChartView v;
      v.Bars = {m.Kline.Bars, m.Kline.BarCount};
      v.FirstBar = view.VisibleRange.FirstBar;
      v.LastBar = view.VisibleRange.LastBar;
      v.CursorBar = view.CursorBar;
      v.IndicatorWindows = m.Settings.IndicatorWindows;
      v.Geometry = {view.BarPitch, view.BodyHalfWidth, view.PaneTitleHeight, m.Kline.RangeLow, m.Kline.RangeHigh,
                    view.RangeSpan, view.PriceAxisBottom};
      const indicators::PaneXorFigures f =
          indicators::DrawIndicator(images.picA[static_cast<std::size_t>(w)], w + 1, id, v, table, values, indicatorHooks);
      marks.SetIndicatorWindow(w, CursorMark{f.CursorLine, f.X, f.Top, f.Bottom});
    };
    hooks.SetCaption = [this](const std::string&) { ++fullRedraws; };
    KlineWindow w = Window();
    DrawKlineWindow(w);
    fullRedraws = 0;
    view.CursorBar = static_cast<std::int16_t>(m.Kline.BarCount - 20);
    DrawCursorLines(w, marks, view.CursorBar);
  }
  KlineWindow Window() {
    KlineWindow w{m.Kline, security = KlineSecurityOf(m), m.Settings.CurPeriod, m.Settings, chart, windows,
                  cmds, view, buffers, hooks, overlays, images.Panes(), images.IndicatorPanes(), {}, {}};
    w.CursorMarks = &marks;
    return w;
  }
};

void BM_LiveQuoteOfTheShownSecurity(benchmark::State& state) {
  LiveDayChart c;
  c.m.Settings.IndicatorWindows = static_cast<std::int16_t>(state.range(0) - 1);
  KlineWindow w = c.Window();
  const store::BarRec& last = c.m.Kline.Bars[static_cast<std::size_t>(c.m.Kline.BarCount)];
  store::QuoteRec& q = c.m.QuoteTable[2];
  const auto mid = static_cast<std::int32_t>((last.High + last.Low) / 2 * 1000);
  q.PrevClose = q.Open = q.High = q.Low = mid;
  q.Volume = 50000;
  q.Amount = 6e5f;
  RefreshKline(w, c.m, c.marks);  // the first refresh may size what it keeps
  std::int64_t k = 0;
  const std::uint64_t allocsBefore = bench::AllocationCount();
  for (auto _ : state) {
    ++k;
    q.Last = mid + ((k & 1) ? 10 : 0);
    q.Volume = 50000 + static_cast<std::int32_t>(k & 1) * 100;
    q.Amount = 6e5f + static_cast<float>(k & 1) * 1200.0f;
    RefreshKline(w, c.m, c.marks);
    benchmark::DoNotOptimize(c.images.picK.image().constBits());
  }
  state.counters["allocs_per_quote"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(state.iterations()));
  state.counters["full_redraws"] = c.fullRedraws;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiveQuoteOfTheShownSecurity)->Arg(3)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The merge alone, for a 5-minute chart of the open day: the last bar made
// again from today's series with every quote, and today's bars built again
// from the store at every minute recorded (every 200 quotes; the store and
// the bars made anew once a simulated day).
void BM_MergeLiveBar5Minutes(benchmark::State& state) {
  store::testing_support::TempRoot root;
  store::Market m = store::testing_support::ThreeSecurityMarket();
  m.CurIdx = 2;
  m.CurMarket = store::MarketCode::kShA;
  m.CurCode = "600000";
  m.DataDate = 20261215;
  m.DayClosed = 0;
  m.Settings.CurPeriod = store::ChartPeriod::kMin5;
  store::QuoteRec& q = m.QuoteTable[2];
  q.High = 10100;
  q.Low = 9900;
  VisibleRange range;
  std::int64_t k = 0;
  for (auto _ : state) {
    const int minute = static_cast<int>((k / 200) % 240);
    if (k % 48000 == 0) {
      state.PauseTiming();
      store::SizeMinuteStore(m.Minutes, 5 * store::kMinutesPerSlot);
      q.Volume = 1000;
      q.Amount = 1e4f;
      q.Last = 10000;
      m.LastMinuteTime = 930;
      (void)store::LoadBars(m.Kline, m.KlineLoad, store::CurrentSecurity(m), m.Settings.CurPeriod,
                            store::BarDayOf(m), root.root());
      state.ResumeTiming();
    }
    if (k % 200 == 0) {
      store::MinuteRec e{static_cast<std::int16_t>(minute), q.Last, static_cast<float>(q.Volume), q.Amount};
      store::StoreMinuteEntry(m.Minutes, q.Slot, minute, e);
      m.LastMinuteTime = store::MinIdxToTime(minute);
    }
    ++k;
    q.Last = 10000 + static_cast<std::int32_t>(k % 7);
    q.Volume += 100;
    q.Amount += 1000.0f;
    benchmark::DoNotOptimize(MergeLiveBar(m, range, 0, nullptr));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MergeLiveBar5Minutes);

}  // namespace
}  // namespace kline_live_bench
