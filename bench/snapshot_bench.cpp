// The quote snapshot is loaded once at start-up and saved at every trade-file
// flush, at open of day and at exit; the code lookup runs for every received
// quote.  Load and save of a 5,000-security snapshot stand beside a plain read
// and write of the same bytes in the same run (goal: within 3x), and the code
// lookup beside the scan it replaces (goal: at most a 35th of the scan).
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: the lookup 6.7 ns, the scan 1.7
// us.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/plain_read.h"
#include "platform/data_root.h"
#include "platform/record_file.h"
#include "store/market.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"
#include "store/quote_snapshot.h"

namespace snapshot_bench {
namespace {

using namespace velmo;
using namespace velmo::store;

constexpr int kSecurities = 5000;  // rows, the 39 indices included

struct SnapshotBench {
  std::filesystem::path dir;
  DataRoot root{""};
  Market market;
  std::filesystem::path snapshot, plainCopy;
  std::vector<std::byte> image;
  std::vector<std::pair<std::int32_t, std::uint8_t>> probes;  // codes looked up, in random order

  SnapshotBench() {
    dir = std::filesystem::temp_directory_path() / ("velmo_snapshot_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    root = DataRoot(dir);
    Market& m = market;
    m.QuoteTable.Create(kSecurities + kSpareAfterSnapshot + 1);
    m.QuoteCount = m.SortedCount = kSecurities;
    m.QuoteSpare = kSpareAfterSnapshot;
    InitIndexTable(m);
    for (int row = 1; row <= kSecurities; ++row) {
      QuoteRec& q = m.QuoteTable[row];
      if (row > kBuiltinIndexCount) {
        q.Code = row % 2 ? row : 600000 + row;
        q.MarketCode = row % 2 ? MarketCode::kSzA : MarketCode::kShA;
        SetQuoteName(q, "浦发银行");
      }
      q.PrevClose = 10000 + row;
      q.Last = q.High = q.Open = 10100 + row;
      q.Low = 9900;
      for (std::size_t l = 0; l < 5; ++l) {
        q.BidPrice[l] = q.Last - 10 * static_cast<int>(l + 1);
        q.AskPrice[l] = q.Last + 10 * static_cast<int>(l + 1);
        q.BidVol[l] = q.AskVol[l] = 100 + row;
      }
      q.Volume = 1000000 + row;
      q.Amount = 1.0e7f;
      q.Slot = static_cast<std::int16_t>(row);
    }
    RebuildCodeIndex(m);
    m.DataDate = 20260105;
    m.SnapshotRenewPending = true;
    SaveQuoteSnapshot(m, root, 0, 0);
    snapshot = root.Resolve(kSnapshotPath);
    image = *ReadWholeFile(snapshot);
    plainCopy = dir / "plain.bin";
    (void)RewriteFile(plainCopy, image);

    std::mt19937 gen(1);
    std::uniform_int_distribution<int> row(1, kSecurities);
    for (int i = 0; i < 4096; ++i) {
      const QuoteRec& q = m.QuoteTable[row(gen)];
      probes.emplace_back(q.Code, q.MarketCode);
    }
  }
  ~SnapshotBench() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

SnapshotBench& bench() {
  static SnapshotBench b;
  return b;
}

// A load into a market whose tables already have their memory (as the plain
// read reuses its buffer's), and one into a new market, which also pays for
// the first touch of every page of the new tables.
void BM_SnapshotLoad(benchmark::State& state) {
  SnapshotBench& b = bench();
  Market m;
  LoadQuoteSnapshot(m, b.root);
  for (auto _ : state) benchmark::DoNotOptimize(LoadQuoteSnapshot(m, b.root));
  state.SetItemsProcessed(state.iterations() * kSecurities);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(b.image.size()));
}
BENCHMARK(BM_SnapshotLoad)->Unit(benchmark::kMicrosecond);

void BM_SnapshotLoadIntoNewMarket(benchmark::State& state) {
  SnapshotBench& b = bench();
  for (auto _ : state) {
    Market m;
    benchmark::DoNotOptimize(LoadQuoteSnapshot(m, b.root));
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(b.image.size()));
}
BENCHMARK(BM_SnapshotLoadIntoNewMarket)->Unit(benchmark::kMicrosecond);

void BM_SnapshotPlainRead(benchmark::State& state) {
  SnapshotBench& b = bench();
  std::vector<std::byte> kept;
  for (auto _ : state) benchmark::DoNotOptimize(bench::PlainRead(b.plainCopy, kept));
  state.SetItemsProcessed(state.iterations() * kSecurities);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(b.image.size()));
}
BENCHMARK(BM_SnapshotPlainRead)->Unit(benchmark::kMicrosecond);

// The save during the day: records in place, header, state file.
void BM_SnapshotSaveInPlace(benchmark::State& state) {
  SnapshotBench& b = bench();
  for (auto _ : state) benchmark::DoNotOptimize(SaveQuoteSnapshot(b.market, b.root, 0, 0));
  state.SetItemsProcessed(state.iterations() * kSecurities);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(b.image.size()));
}
BENCHMARK(BM_SnapshotSaveInPlace)->Unit(benchmark::kMicrosecond);

void BM_SnapshotPlainWriteInPlace(benchmark::State& state) {
  SnapshotBench& b = bench();
  for (auto _ : state) {
    const int fd = ::open(b.plainCopy.c_str(), O_WRONLY);
    benchmark::DoNotOptimize(::pwrite(fd, b.image.data(), b.image.size(), 0));
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(b.image.size()));
}
BENCHMARK(BM_SnapshotPlainWriteInPlace)->Unit(benchmark::kMicrosecond);

// The save at open of day and exit: the whole file replaced through a
// temporary one (written, synced, renamed).
void BM_SnapshotRenew(benchmark::State& state) {
  SnapshotBench& b = bench();
  for (auto _ : state) {
    b.market.SnapshotRenewPending = true;
    benchmark::DoNotOptimize(SaveQuoteSnapshot(b.market, b.root, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(b.image.size()));
}
BENCHMARK(BM_SnapshotRenew)->Unit(benchmark::kMicrosecond);

void BM_SnapshotPlainReplace(benchmark::State& state) {
  SnapshotBench& b = bench();
  const std::filesystem::path tmp = b.dir / "plain.tmp";
  for (auto _ : state) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, b.image.data(), b.image.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), b.plainCopy.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(b.image.size()));
}
BENCHMARK(BM_SnapshotPlainReplace)->Unit(benchmark::kMicrosecond);

void BM_CodeLookup(benchmark::State& state) {
  SnapshotBench& b = bench();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& p = b.probes[i++ & 4095];
    benchmark::DoNotOptimize(QuoteRowOf(b.market, p.first, p.second));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CodeLookup);

void BM_CodeLookupScan(benchmark::State& state) {
  SnapshotBench& b = bench();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& p = b.probes[i++ & 4095];
    benchmark::DoNotOptimize(ScanQuoteRowOf(b.market, p.first, p.second));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CodeLookupScan);

}  // namespace
}  // namespace snapshot_bench
