// The big-trade recorder on a 5,000-security market: a big trade recorded in
// memory (beeps and the notice's text, no window), and the write of a full
// pending list of 200 into the day's big-trade file with its 5,000 index
// entries (records, entries, header), which runs at most once a tick.  The
// folder is under the system's temporary folder, on the real disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/bench_market.h"
#include "platform/data_root.h"
#include "store/big_trade_file.h"
#include "store/market.h"
#include "store/trade_file.h"
#include "ticks/big_trades.h"

namespace big_trades_bench {
namespace {

using namespace velmo;

constexpr int kSecurities = 5000;

struct BigTradeData {
  std::filesystem::path dir;
  DataRoot root{""};
  store::Market market;
  int notices = 0;
  ticks::BigTradeEnv env{root, [] {}, [this](std::uint8_t, std::string_view line) { notices += line.empty() ? 0 : 1; }};

  BigTradeData() {
    dir = std::filesystem::temp_directory_path() / ("velmo_big_trades_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    root = DataRoot(dir);
    market.QuoteTable.Create(kSecurities + 100);
    bench::FillQuotesAndMinutes(market, 1, kSecurities);
    market.DataDate = 20031128;
    market.MarketTime = 1030;
    store::CreateTradeIndexes(market, root, true);
    store::LoadBigTradeIndex(market, root);
    for (int i = 1; i <= kSecurities; ++i) {
      const store::QuoteRec& q = market.QuoteTable[i];
      market.BigTrades.BigTradeIndex[static_cast<std::size_t>(i)] = store::BigTradeIdxRec{q.Code, q.MarketCode, -1, 0};
    }
  }
  ~BigTradeData() { std::filesystem::remove_all(dir); }
};

void BM_RecordBigTrade(benchmark::State& state) {
  BigTradeData d;
  int row = 1;
  for (auto _ : state) {
    // Never a full batch here: the write is measured on its own below.
    if (d.market.BigTrades.BigTradePendingCount == store::kBigTradeFlushBatch - 1) {
      state.PauseTiming();
      d.market.BigTrades.BigTradePendingCount = 0;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(ticks::RecordBigTrade(d.market, row, 60000, 10050, d.env));
    row = row % kSecurities + 1;
  }
}
BENCHMARK(BM_RecordBigTrade);

void BM_FlushBigTrades200With5000Entries(benchmark::State& state) {
  BigTradeData d;
  int row = 1;
  for (auto _ : state) {
    state.PauseTiming();
    // A new day's file from time to time, so it does not grow without end.
    if (d.market.BigTrades.BigTradeSeq > 200 * 500) {
      std::filesystem::remove(d.root.Resolve(store::BigTradeFilePath(d.market.DataDate)));
      store::LoadBigTradeIndex(d.market, d.root);
    }
    for (int k = 0; k < store::kBigTradeFlushBatch - 1; ++k) {
      ticks::RecordBigTrade(d.market, row, 60000, 10050, d.env);
      row = row % kSecurities + 1;
    }
    state.ResumeTiming();
    // The 200th writes the file.
    ticks::RecordBigTrade(d.market, row, 60000, 10050, d.env);
    row = row % kSecurities + 1;
    if (d.market.BigTrades.BigTradePendingCount != 0) state.SkipWithError("the flush failed");
  }
}
BENCHMARK(BM_FlushBigTrades200With5000Entries)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace big_trades_bench
