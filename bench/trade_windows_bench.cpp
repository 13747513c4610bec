// The trade windows: the multi-level book rebuilt from 5,000 recorded trades
// on every quote (with the allocations per build), one live row of the
// trade-by-trade list painted on a real image surface, and the big-trade
// detail list loaded from a file of 20,000 big trades over 5,000 securities.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/bench_market.h"
#include "bench/qt_bench_app.h"
#include "platform/data_root.h"
#include "platform/forms/qt_canvas.h"
#include "platform/record_file.h"
#include "store/big_trade_file.h"
#include "store/market.h"
#include "ticks/big_trade_list.h"
#include "ticks/order_book.h"
#include "ticks/trade_window_paint.h"

namespace trade_windows_bench {
namespace {

using namespace velmo;

// A day of 5,000 trades whose books move around the live price.
std::vector<store::TradeRec> TradeWindowsDay(int count) {
  std::vector<store::TradeRec> day(static_cast<std::size_t>(count));
  // A fixed start value gives the same day on every run, so timings compare like with like. The
  // 32-bit unsigned arithmetic wraps by definition, and the wrap is part of the number sequence.
  std::uint32_t seed = 62;
  for (store::TradeRec& t : day) {
    seed = seed * 1664525u + 1013904223u;
    // The remainder is 0..59, so mid runs from 9700 to 10290 in steps of 10; a remainder of 45,
    // for example, gives 10000 + 450 - 300 = 10150.
    const std::int32_t mid = 10000 + 10 * static_cast<std::int32_t>((seed >> 16) % 60) - 300;
    // One Book holds four runs of five: lower prices, their volumes, upper prices, their volumes.
    // For mid 10150 the lower prices are 10140 down to 10100 and the upper ones 10150 up to 10190.
    // The prices use the same formulas as BidPrice and AskPrice of the live quote below. Volumes
    // lie in 100..599 and are equal within a run.
    for (std::size_t k = 0; k < 5; ++k) {
      t.Book[k] = mid - 10 * static_cast<std::int32_t>(k + 1);
      t.Book[5 + k] = static_cast<std::int32_t>(100 + (seed >> 8) % 500);
      t.Book[10 + k] = mid + 10 * static_cast<std::int32_t>(k);
      t.Book[15 + k] = static_cast<std::int32_t>(100 + (seed >> 4) % 500);
    }
    t.Price = mid;
    t.Volume = 10;
    t.Time = 1000;
  }
  return day;
}

void BM_TradeWindowsCalcBybo(benchmark::State& state) {
  const std::vector<store::TradeRec> day = TradeWindowsDay(5000);
  store::QuoteRec live;
  for (std::size_t k = 0; k < 5; ++k) {
    live.BidPrice[k] = 10000 - 10 * static_cast<std::int32_t>(k + 1);
    live.AskPrice[k] = 10000 + 10 * static_cast<std::int32_t>(k);
  }
  ticks::OrderBook book;
  // One build runs before the counter is read, so allocations that only a first build makes stay
  // out of allocs_per_quote. Moving it below the next line would mix them in.
  ticks::CalcBybo(book, live, day);
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    ticks::CalcBybo(book, live, day);
    benchmark::DoNotOptimize(book.BookCount);
  }
  state.counters["allocs_per_quote"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
  state.counters["levels"] = book.BookCount;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TradeWindowsCalcBybo)->Unit(benchmark::kMicrosecond);

void BM_TradeWindowsLiveTradeRow(benchmark::State& state) {
  // Qt needs its application object before text can be drawn, so this comes ahead of the canvas.
  bench::NeedQtApp();
  QtCanvas c(1280, 900);
  c.SetFontName("System");
  c.SetFontSize(12);
  c.SetBackColor(0);
  const ticks::TradeColors colors = ticks::TradeColorsOf(store::Settings{});
  const std::vector<store::TradeRec> day = TradeWindowsDay(64);
  const int R = 36;
  ticks::TradeTextWidths widths;
  // The widths grow over all 64 trades before the columns are laid out from them, and the same
  // columns serve every painted row. The font is set earlier because the layout is given the
  // canvas.
  for (const store::TradeRec& t : day) ticks::WidenFor(widths, t, 10000, false);
  const ticks::ListColumns cols = ticks::TradeListColumns(c, widths);
  ticks::cjmxLabel(c, R, cols);
  int k = 0;
  for (auto _ : state) {
    const store::TradeRec& t = day[static_cast<std::size_t>(k % 64)];
    // Rows run 1..72 while trades repeat after 64, so a row gets a different trade on the next
    // pass: k = 72 paints trade 8 on row 1. The same pairing returns only after 576 paints.
    ticks::PaintTradeRow(c, t, k % (2 * R) + 1, R, 10000, false, colors, cols);
    ++k;
    // constBits gives read access without the copy that QImage's bits() may make of shared pixels,
    // so no such copy enters the timing.
    benchmark::DoNotOptimize(c.image().constBits());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TradeWindowsLiveTradeRow)->Unit(benchmark::kMicrosecond);

struct TradeWindowsBigFile {
  std::filesystem::path dir;
  DataRoot root{""};
  store::Market market;

  TradeWindowsBigFile(int securities, int perSecurity) {
    // The process id keeps two runs at the same time out of each other's directory. The object
    // owns this directory: whatever is there is removed first, and the destructor removes it
    // again.
    dir = std::filesystem::temp_directory_path() / ("velmo_trade_windows_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "pak");
    root = DataRoot(dir);
    market.QuoteTable.Create(securities + 100);
    // The quotes must be filled before the index is written, because each index entry takes its
    // Code and MarketCode from the quote table.
    bench::FillQuotesAndMinutes(market, 1, securities);
    const std::int32_t base = store::BigTradeBaseFor(securities);
    const std::int32_t records = securities * perSecurity;
    // The whole file is built in memory: everything before base, then the records. With 5,000
    // securities and 4 trades each that is 20,000 records. The vector starts zeroed, so bytes that
    // no encoder writes are zero.
    std::vector<std::byte> f(static_cast<std::size_t>(base) +
                             static_cast<std::size_t>(records) * store::kBigTradeRecSize);
    store::encodeBigTradeHeader({base, records, securities},
                                std::span<std::byte, store::kBigTradeHeaderSize>(f.data(), store::kBigTradeHeaderSize));
    // The big trades of all securities interleaved, as they happen.
    for (int i = 1; i <= securities; ++i) {
      const store::QuoteRec& q = market.QuoteTable[i];
      // The index entry points to the security's newest record, from which the chain runs
      // backwards. With 5,000 securities and 4 trades, security 1 ends at record 15000 and
      // security 5000 at 19999.
      const std::int32_t last = (perSecurity - 1) * securities + (i - 1);
      store::encodeBigTradeIdxRec({q.Code, q.MarketCode, last, perSecurity},
                                  std::span<std::byte, store::kBigTradeIdxRecSize>(
                                      f.data() + store::BigTradeEntryOffset(i), store::kBigTradeIdxRecSize));
      for (int j = 0; j < perSecurity; ++j) {
        const std::int32_t k = j * securities + (i - 1);
        // The first field links to the security's previous record, one full round of securities
        // earlier, and -1 ends the chain. Security 1 reads 15000, 10000, 5000, 0, then stops.
        store::encodeBigTradeRec({j == 0 ? -1 : k - securities, 1000, 10000, 24, 50000},
                                 std::span<std::byte, store::kBigTradeRecSize>(
                                     f.data() + store::BigTradeRecordOffset(base, k), store::kBigTradeRecSize));
      }
    }
    (void)RewriteFile(dir / "pak" / "20031128.dsb", f);
  }
  ~TradeWindowsBigFile() { std::filesystem::remove_all(dir); }
};

void BM_TradeWindowsShowBigTradeList(benchmark::State& state) {
  TradeWindowsBigFile d(5000, 4);
  ticks::BigTradeListState list;
  for (auto _ : state) {
    // The date matches the name of the file that the constructor wrote under pak; the two must
    // change together.
    if (!ticks::ShowBigTradeList(d.market, 20031128, d.root, list)) state.SkipWithError("no list");
    benchmark::DoNotOptimize(list.Count);
  }
  state.counters["rows"] = list.Count;
  // Items are list rows here, not loads, so the reported rate is rows per second.
  state.SetItemsProcessed(state.iterations() * list.Count);
}
BENCHMARK(BM_TradeWindowsShowBigTradeList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trade_windows_bench
