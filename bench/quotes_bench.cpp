// The quote table's cell renderer runs for every visible cell of every page
// redraw.  Goal: a full page of 40 rows and 20 columns at most 2.3 times
// BM_PaintBaseline (floors_bench.cpp) in the same run (a tenth of a 60 Hz
// frame where the baseline takes 0.7 ms), so a live page never lags the feed.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: 0.59 ms a page, against the
// baseline's 0.71 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/null_canvas.h"
#include "platform/recording_canvas.h"
#include "quotes/cell_renderer.h"
#include "quotes/column_catalogue.h"
#include "quotes/display_list.h"
#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "store/market.h"

namespace quotes_bench {
namespace {

using namespace velmo;

constexpr int kPageRows = 40;
constexpr int kPageColumns = 20;  // slot 0 and slots 1..19
constexpr int kSecurities = 1500;

// A Shanghai market of 1500 traded securities with a finance entry each, and
// format 3's columns plus P/E and total shares (every finance look-up).
struct LivePage {
  store::Market m;
  quotes::ViewState v;

  LivePage() {
    m.QuoteTable.Create(kSecurities + 50);
    m.FinanceTable.resize(kSecurities + 1);
    for (int i = 1; i <= kSecurities; ++i) {
      store::QuoteRec& r = m.QuoteTable[i];
      r.Code = 600000 + i;
      r.MarketCode = store::MarketCode::kShA;
      r.PrevClose = 10000 + i;
      r.Open = r.PrevClose + 10;
      r.High = r.PrevClose + 300;
      r.Low = r.PrevClose - 200;
      r.Last = r.PrevClose + (i % 7) * 37 - 100;
      for (int k = 0; k < store::kBookLevels; ++k) {
        r.BidPrice[static_cast<std::size_t>(k)] = r.Last - 10 * (k + 1);
        r.AskPrice[static_cast<std::size_t>(k)] = r.Last + 10 * (k + 1);
        r.BidVol[static_cast<std::size_t>(k)] = 100 + i % 50;
        r.AskVol[static_cast<std::size_t>(k)] = 120 + i % 40;
      }
      r.Volume = 1000000 + 1000 * i;
      r.Amount = 1.0e7f + static_cast<float>(i);
      r.InnerVol = r.Volume / 2;
      r.OuterVol = r.Volume / 3;
      r.TickCount = static_cast<std::int16_t>(100 + i % 900);
      r.LastDir = static_cast<std::uint8_t>(i % 3);
      r.FloatShares = 5000 + i;
      r.Eps = 150 + i % 100;
      r.YestVolume = 900000;
      r.AvgVolume5 = 1100000;
      store::SetQuoteName(r, "浦发银行");
      m.FinanceTable[static_cast<std::size_t>(i)] = {r.Code, r.MarketCode, r.FloatShares, 2 * r.FloatShares,
                                                     static_cast<std::int16_t>(r.Eps), 350};
    }
    m.FinanceCount = kSecurities;
    m.QuoteCount = m.SortedCount = kSecurities;
    m.SectionTable[2] = {store::MarketCode::kShA, 1, kSecurities};
    m.ElapsedMinutes = 120;
    const int fields[kPageColumns] = {0, 3, 4, 5, 8, 9, 10, 11, 26, 28, 27, 22, 23, 38, 39, 29, 40, 41, 42, 43};
    for (int s = 0; s < kPageColumns; ++s) m.Settings.ColumnField[static_cast<std::size_t>(s)] =
        static_cast<std::int16_t>(fields[s]);
    m.Settings.LastColumn = kPageColumns - 1;
    v.VisibleRows = kPageRows;
    quotes::chghqdisplx(v, m, store::MarketCode::kShA, quotes::QuoteViewHooks{});
    // The last page: its securities stand furthest into the finance table.
    v.ShownTop = v.ShownCount - kPageRows;
  }
};

template <typename Surface>
void RenderPage(benchmark::State& state) {
  LivePage page;
  Surface pic(1280, 1024);
  for (auto _ : state) {
    for (int row = 1; row <= kPageRows; ++row) {
      pic.SetCurrentY(row * 20.0);
      for (int slot = 0; slot < kPageColumns; ++slot) {
        pic.SetCurrentX(slot * 56.0);
        quotes::Onedsphq(pic, page.m, page.v, row, slot, 56.0);
      }
    }
    if constexpr (std::is_same_v<Surface, RecordingCanvas>) pic.clear();
  }
  state.SetItemsProcessed(state.iterations() * kPageRows * kPageColumns);
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_QuotePageCells(benchmark::State& state) { RenderPage<NullCanvas>(state); }
BENCHMARK(BM_QuotePageCells)->Unit(benchmark::kMicrosecond);

void BM_QuotePageCellsRecorded(benchmark::State& state) { RenderPage<RecordingCanvas>(state); }
BENCHMARK(BM_QuotePageCellsRecorded)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quotes_bench
