// The minute tick runs once a market minute inside the 3 ms receive tick; the
// store is saved every tenth minute; a security's trades are walked whenever a
// chart or a detail list opens it.  Each beside the plain I/O of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/record_file.h"
#include "store/market.h"
#include "store/minute_store.h"
#include "bench/bench_market.h"
#include "store/trade_file.h"

namespace minute_store_bench {
namespace {

using namespace velmo;
using namespace velmo::store;

constexpr int kSecurities = 5000;
constexpr int kTrades = 10000;   // of the walked security
constexpr int kOthersPerTrade = 4;  // other securities' trades between two of its own

struct BenchData {
  std::filesystem::path dir;
  DataRoot root{""};
  Market market;
  std::vector<std::byte> minuteImage;

  BenchData() {
    dir = std::filesystem::temp_directory_path() / ("velmo_minute_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    root = DataRoot(dir);
    market.QuoteTable.Create(kSecurities + 90);
    bench::FillQuotesAndMinutes(market, 1, kSecurities);
    minuteImage.resize(static_cast<std::size_t>(market.Minutes.MinuteSlots) * kMinuteRecSize);

    // Security 1's trades interleaved with others', all written to the file.
    CreateTradeIndexes(market, root, true);
    market.Trades.TradeIndex.assign(static_cast<std::size_t>(kSecurities) + 91, TradeIdxRec{});
    for (int n = 0; n < kTrades * (kOthersPerTrade + 1); ++n) {
      TradeRec t;
      t.Price = n;
      AppendTrade(market, n % (kOthersPerTrade + 1) == 0 ? 1 : 2 + n % 7, t, root);
    }
    SaveTrades(market, root);
    market.CurSlot = 1;
  }
  ~BenchData() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

BenchData& Data() {
  static BenchData d;
  return d;
}

void BM_MinuteTick5000(benchmark::State& state) {
  BenchData& d = Data();
  ManualClock clock(20260106, 10 * 3600.0);
  for (auto _ : state) {
    d.market.Minutes.MinuteSaveCounter = 1;  // never the periodic save here
    benchmark::DoNotOptimize(MinuteTick(d.market, clock, d.root));
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_MinuteTick5000)->Unit(benchmark::kMicrosecond);

void BM_SaveTodayMinutes5000(benchmark::State& state) {
  BenchData& d = Data();
  for (auto _ : state) benchmark::DoNotOptimize(SaveTodayMinutes(d.market.Minutes, d.root));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(d.minuteImage.size()));
}
BENCHMARK(BM_SaveTodayMinutes5000)->Unit(benchmark::kMillisecond);

// The same bytes written plainly (open, write, fsync, close), as a durable
// replacement of the file must at least do.
void BM_PlainWriteMinutes5000(benchmark::State& state) {
  BenchData& d = Data();
  const auto path = d.dir / "plain.bin";
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, d.minuteImage.data(), d.minuteImage.size()));
    ::fsync(fd);
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(d.minuteImage.size()));
}
BENCHMARK(BM_PlainWriteMinutes5000)->Unit(benchmark::kMillisecond);

void BM_LoadTradeDetail10000(benchmark::State& state) {
  BenchData& d = Data();
  for (auto _ : state) {
    LoadTradeDetail(d.market, 2, d.root);
    benchmark::DoNotOptimize(d.market.Trades.CurTradeCount);
  }
  state.SetItemsProcessed(state.iterations() * kTrades);
}
BENCHMARK(BM_LoadTradeDetail10000)->Unit(benchmark::kMillisecond);

// A plain read of as many trade records as the walk returns.
void BM_PlainReadTrades10000(benchmark::State& state) {
  BenchData& d = Data();
  const auto path = d.root.Resolve(kTradeFilePath);
  std::vector<std::byte> buf(static_cast<std::size_t>(kTrades) * kTradeRecSize);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    benchmark::DoNotOptimize(::pread(fd, buf.data(), buf.size(), 0));
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * kTrades);
}
BENCHMARK(BM_PlainReadTrades10000)->Unit(benchmark::kMillisecond);

// A plain read of the stretch of the file the walk spans: its trades lie among
// four times as many trades of other securities.
void BM_PlainReadTradeSpan(benchmark::State& state) {
  BenchData& d = Data();
  const auto path = d.root.Resolve(kTradeFilePath);
  std::vector<std::byte> buf(static_cast<std::size_t>(kTrades) * (kOthersPerTrade + 1) * kTradeRecSize);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    benchmark::DoNotOptimize(::pread(fd, buf.data(), buf.size(), 0));
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * kTrades);
}
BENCHMARK(BM_PlainReadTradeSpan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace minute_store_bench
