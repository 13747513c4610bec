// One received quote of the shown security late in the day (240 minutes):
// the panel work of the chart window with the quote panel, the side panel
// (in the mode given: 0 trades, 1 the exchange's index chart, 4 the
// security's own chart) and the small indicator (MACD, KDJ or N-RATE) shown,
// on the real Qt surfaces, in the table font given (the panels fit their text
// a size smaller where it would not fit, so a large font tries sizes below
// it on each drawing).  Goal: a quote at most 0.7 times BM_PaintBaseline
// (floors_bench.cpp) in the same run, at every font.  (Several quotes of one
// receive tick repaint the two panels once: the wiring marks them due.)
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: 0.28 to 0.34 ms a quote with all
// the parts at the default font, against the baseline's 0.71 ms; at fonts 48
// and 72 the quote panel 0.15 / 0.31 ms and the side panel 0.28 / 0.37 ms a
// drawing (342 / 1060 ms and 68 / 301 ms before the fit halved its range).
#include <benchmark/benchmark.h>

#include "bench/qt_bench_app.h"

#include <vector>

#include "alloc_count.h"
#include "minute/minute_test_fixture.h"
#include "minute/quote_panel.h"
#include "minute/side_panel.h"
#include "minute/small_indicator.h"
#include "platform/forms/qt_canvas.h"

namespace quote_panels_bench {
namespace {

using namespace velmo;
using namespace velmo::minute;

struct Panels {
  minute::testing::MinuteFixture<QtCanvas> f;
  QtCanvas picD{210, 460};
  QtCanvas picJ{210, 480};
  std::int16_t rows = 0;
  SideMinuteSeries side{};
  SidePanelState sideState;

  Panels() {
    f.A.Resize(900, 200);
    std::vector<std::int32_t> prices;
    std::vector<float> cum;
    std::int32_t p = 10000;
    for (int i = 0; i <= 240; ++i) {
      p += ((i * 7919) % 11) * 4 - 20;
      prices.push_back(p);
      cum.push_back(10000.0f * static_cast<float>(i) + static_cast<float>((i * 31) % 5000));
    }
    minute::testing::SetSeries(f.market, minute::testing::kRowStock, prices, cum);
    store::QuoteRec& q = f.market.QuoteTable[minute::testing::kRowStock];
    q.BidPrice = {p - 10, p - 20, p - 30, p - 40, p - 50};
    q.AskPrice = {p, p + 10, p + 20, p + 30, p + 40};
    q.BidVol = q.AskVol = {100, 200, 300, 400, 500};
    q.YestVolume = 2400000;
    q.AvgVolume5 = 2000000;
    // The index and the security recorded every minute.
    store::QuoteRec& sh = f.market.QuoteTable[minute::testing::kRowSH];
    sh.High = 1530000;
    sh.Low = 1470000;
    sh.Last = 1500000;
    sh.Volume = 240 * 1000000;
    for (int i = 0; i <= 240; ++i) {
      const float v = 1000000.0f * static_cast<float>(i);
      store::StoreMinuteEntry(f.market.Minutes, sh.Slot, i,
                              store::MinuteRec{static_cast<std::int16_t>(i), 1500000 + (i % 7) * 1000, v, v * 1500});
      store::StoreMinuteEntry(f.market.Minutes, q.Slot, i, f.market.Minutes.MinuteLine[static_cast<std::size_t>(i)]);
    }
    std::vector<store::TradeRec> trades(130);
    for (int k = 0; k < 30; ++k) trades[static_cast<std::size_t>(k)] = store::TradeRec{1400, p, 10 + k};
    f.market.Trades.CurTrades = trades;
    f.market.Trades.CurTradeCount = 30;
  }
};

void BM_QuotePanelsOnAQuote(benchmark::State& state) {
  bench::NeedQtApp();
  Panels b;
  const auto mode = static_cast<std::int16_t>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  const auto parts = state.range(2);  // 1 small indicator, 2 quote panel, 4 side panel
  const auto font = static_cast<double>(state.range(3));
  store::Market& m = b.f.market;
  store::QuoteRec& q = m.QuoteTable[minute::testing::kRowStock];
  MinuteView v = b.f.view();
  MinuteSecurity sideSecurity = b.f.security;
  sideSecurity.Minute = store::TimeToMinuteIndex(m.LastMinuteTime, m.SessionTimes);
  const QuotePanelView quote{b.f.security, b.f.colors, "System", font, 2, false, false, &b.picD, nullptr,
                             m.Kline.Bars, m.Kline.BarCount, m.ElapsedMinutes};
  const std::span<const store::TradeRec> trades(m.Trades.CurTrades.data(),
                                                static_cast<std::size_t>(m.Trades.CurTradeCount));
  SidePanelView side{sideSecurity, trades, m, b.f.colors, "System", font, mode, b.rows, b.side, b.sideState, &b.picJ, 470};
  const indicators::ScaleLabelStyle style{19.2f, 0, 0xFF00FF, 0x00FF00};
  const std::int32_t base = q.Last;
  std::int64_t k = 0;
  const std::uint64_t allocsBefore = bench::AllocationCount();
  for (auto _ : state) {
    ++k;
    q.Last = base - ((k & 1) ? 10 : 0);
    q.Volume += 100;
    if (parts & 1) DrawSmallIndicator(v, kind, 1, m.CurMinute, style);
    if (parts & 2) DrawQuotePanel(quote);
    if (parts & 4) DrawSidePanel(side);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_quote"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuotePanelsOnAQuote)
    ->ArgNames({"side_mode", "indicator", "parts", "font"})
    ->Args({0, kSmallMACD, 7, 12})
    ->Args({1, kSmallMACD, 7, 12})
    ->Args({4, kSmallKDJ, 7, 12})
    ->Args({1, kSmallNRate, 7, 12})
    ->Args({1, kSmallMACD, 1, 12})
    ->Args({1, kSmallMACD, 2, 12})
    ->Args({0, kSmallMACD, 4, 12})
    ->Args({1, kSmallMACD, 4, 12})
    ->Args({0, kSmallMACD, 2, 48})
    ->Args({0, kSmallMACD, 4, 48})
    ->Args({0, kSmallMACD, 2, 72})
    ->Args({0, kSmallMACD, 4, 72})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quote_panels_bench
