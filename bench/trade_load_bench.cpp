// The start's load of a heavy day's trades: a folder whose trade file holds a
// whole day of a 5,000-security market at one trade a security every 3 s
// (4,800 trades each, 24 million records, 2.28 GB), loaded as the start loads
// it (the quote window's data: the state file, the snapshot with the trade
// index, the check of every chain against the trade file, the settings and
// the definition tables), beside a plain read of the same files into a kept
// buffer (open, one read, close) in the same run.
//   Goal: under 3 s and under 1 GB resident on the machine class below: at
//   most 3x the plain read's time, and under half the memory the plain read
//   keeps (it holds all 2.28 GB; the load holds what the check needs of each
//   record, 12 bytes).
// `peak_MB` is the process's resident peak during one load (the peak reset
// before it), `added_MB` that peak less the resident size before the load.
// Beside it, a security's whole day read as its detail window opens on that
// day, against a plain read of each of its records.
// Run on one pinned core with the file in the page cache:
//   taskset -c 7 build/bench/velmo_bench --benchmark_filter='Trade(Load|Detail)24M' --benchmark_repetitions=5
// (the folder, 2.3 GB under the system's temporary folder, is made once, some
// 10 s, and removed at the end).
//
// Measured record, 2026-12-18, a 15-core AMD EPYC virtual machine,
// core 7 pinned while other builds ran (load 16 on 15 cores): the load 0.67
// to 0.91 s (peak 301 MB resident, 281 MB of it the load's), the plain read
// 0.91 to 0.98 s (2.2 GB resident); the detail 9.4 to 10.7 ms, its plain
// reads 8.0 to 9.4 ms.  The check's former walk of each chain record by record
// took 7.1 s for the same day, and the detail's former windows 218 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/plain_read.h"
#include "platform/data_root.h"
#include "receive/quote_window_data.h"
#include "store/cond_catalog.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/quote_rows.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"
#include "store/state_file.h"
#include "store/trade_file.h"

namespace trade_load_bench {
namespace {

using namespace velmo;
using namespace velmo::store;

constexpr int kSecurities = 5000;
constexpr int kRounds = 4 * 3600 / 3;  // a trade of each security every 3 s over the day's four hours
constexpr std::int64_t kTrades = static_cast<std::int64_t>(kSecurities) * kRounds;
constexpr std::int32_t kDate = 20261216;

// The folder, made once: 39 indices and 5,000 Shanghai securities, the day's
// trades round by round (every security once a round, in an order of its own
// each round), the index naming each security's chain, the snapshot, the
// state file counting every record and the settings head of the opened day.
struct Folder {
  std::filesystem::path dir;
  DataRoot root{""};
  std::vector<std::filesystem::path> files;  // what the plain read reads
  std::uintmax_t bytes = 0;

  Folder() {
    dir = std::filesystem::temp_directory_path() / ("velmo_trade_load_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    root = DataRoot(dir);
    Market m;
    const int rows = kBuiltinIndexCount + kSecurities;
    m.QuoteTable.Create(rows + kSpareAfterSnapshot + 1);
    InitIndexTable(m);
    for (int row = 1; row <= rows; ++row) {
      QuoteRec& q = m.QuoteTable[row];
      if (row > kBuiltinIndexCount) {
        q.Code = 600000 + row;
        q.MarketCode = MarketCode::kShA;
        SetQuoteName(q, "浦发银行");
      }
      q.PrevClose = 10000 + row;
      q.Open = q.Last = 10100 + row;
      q.Low = 9000;
      q.High = 12000 + row;
      for (std::size_t l = 0; l < 5; ++l) {
        q.BidPrice[l] = q.Last - 10 * static_cast<int>(l + 1);
        q.AskPrice[l] = q.Last + 10 * static_cast<int>(l + 1);
        q.BidVol[l] = q.AskVol[l] = 100 + row;
      }
      q.Volume = 1000000 + row;
      q.Amount = 1.0e7f;
      q.Slot = static_cast<std::int16_t>(row);
    }
    m.QuoteCount = m.SortedCount = rows;
    m.QuoteSpare = kSpareAfterSnapshot;
    CreateTradeIndexes(m, root, true);
    m.Trades.TradeIndex.assign(static_cast<std::size_t>(m.QuoteTable.HighestRow()) + 1, TradeIdxRec{});
    for (int row = 1; row <= rows; ++row)
      m.Trades.TradeIndex[static_cast<std::size_t>(row)] = TradeIdxRec{m.QuoteTable[row].Code, -1, 0};

    // The trade file, written a round at a time.
    const std::filesystem::path tradePath = dir / "nhq" / "twcj.128";
    std::filesystem::create_directories(tradePath.parent_path());
    std::ofstream out(tradePath, std::ios::binary | std::ios::trunc);
    std::vector<int> order(kSecurities);
    std::iota(order.begin(), order.end(), kBuiltinIndexCount + 1);
    std::mt19937 gen(113);
    std::vector<std::byte> round(static_cast<std::size_t>(kSecurities) * kTradeRecSize);
    std::int32_t seq = 0;
    for (int r = 0; r < kRounds; ++r) {
      std::shuffle(order.begin(), order.end(), gen);
      const int seconds = 9 * 3600 + 30 * 60 + 3 * r + (r >= kRounds / 2 ? 90 * 60 : 0);
      const auto hhmm = static_cast<std::int16_t>(seconds / 3600 * 100 + seconds / 60 % 60);
      for (int k = 0; k < kSecurities; ++k) {
        const int row = order[static_cast<std::size_t>(k)];
        const QuoteRec& q = m.QuoteTable[row];
        TradeIdxRec& e = m.Trades.TradeIndex[static_cast<std::size_t>(row)];
        TradeRec t;
        t.Time = hhmm;
        t.Price = q.Last + (r + k) % 21 - 10;
        t.Volume = 1 + (r * 7 + k) % 50;
        t.Book = BookFromQuote(q);
        t.Side = static_cast<std::uint8_t>(1 + (r + k) % 2);
        t.PrevTrade = e.LastTrade;
        encodeTradeRec(t, std::span<std::byte, kTradeRecSize>(round.data() + static_cast<std::size_t>(k) * kTradeRecSize,
                                                               kTradeRecSize));
        e.LastTrade = ++seq;
        ++e.TradeCount;
      }
      out.write(reinterpret_cast<const char*>(round.data()), static_cast<std::streamsize>(round.size()));
    }
    out.close();
    m.Trades.TradeSeq = m.Trades.TradeFlushed = seq;

    // The index, the snapshot and the state file as a flush writes them (no
    // record waits), and the head of the day opened and not closed.
    m.DataDate = kDate;
    m.DayOpened = 1;
    m.DayClosed = 0;
    m.MarketTime = 1500;
    m.LastMinuteTime = 1500;
    m.SnapshotRenewPending = true;
    (void)SaveTrades(m, root);
    (void)SaveSettingsHead(m, root);
    for (const std::string_view f : {std::string_view(kTradeFilePath), std::string_view(kTradeIndexFilePath), kSnapshotPath, kStateFilePath}) {
      files.push_back(root.Resolve(f));
      bytes += std::filesystem::file_size(files.back());
    }
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Folder& folder() {
  static Folder f;
  return f;
}

// The resident set's peak is reset (Linux: "5" to clear_refs); the resident
// size now and the peak since, in MB (-1 when /proc does not tell).
void ResetPeak() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}
double StatusMb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
  return -1;
}

void BM_TradeLoad24M(benchmark::State& state) {
  Folder& f = folder();
  double peak = 0, added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<Market>();
    IndicatorTable indicators;
    IndRuleTable rules;
    CondCatalog conditions;
    ResetPeak();
    const double before = StatusMb("VmRSS:");
    state.ResumeTiming();

    const receive::QuoteWindowDataReport rep =
        receive::LoadQuoteWindowData(*m, indicators, rules, conditions, f.root, {}, {}, kDate);

    state.PauseTiming();
    peak = StatusMb("VmHWM:");
    added = peak - before;
    if (rep.Trades.Count != kTrades || rep.Trades.TradesKept != kTrades || rep.Trades.repaired())
      state.SkipWithError("the load did not keep every trade");
    m.reset();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak;
  state.counters["added_MB"] = added;
  state.SetItemsProcessed(state.iterations() * kTrades);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes));
}
BENCHMARK(BM_TradeLoad24M)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain read of the same files, each into a buffer kept from file to file
// and call to call, sized once for the largest.
void BM_TradeLoad24MPlainRead(benchmark::State& state) {
  Folder& f = folder();
  std::vector<std::byte> kept(static_cast<std::size_t>(std::filesystem::file_size(f.files.front())) + 1);
  double peak = 0;
  for (auto _ : state) {
    ResetPeak();
    std::size_t n = 0;
    for (const auto& p : f.files) n += bench::PlainRead(p, kept);
    benchmark::DoNotOptimize(n);
    peak = StatusMb("VmHWM:");
  }
  state.counters["peak_MB"] = peak;
  state.SetItemsProcessed(state.iterations() * kTrades);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes));
}
BENCHMARK(BM_TradeLoad24MPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// A security's whole day of trades read as its detail window opens, late in
// that day: 4,800 trades, each some 5,000 records from the one before.
void BM_TradeDetail24M(benchmark::State& state) {
  Folder& f = folder();
  auto m = std::make_unique<Market>();
  IndicatorTable indicators;
  IndRuleTable rules;
  CondCatalog conditions;
  (void)receive::LoadQuoteWindowData(*m, indicators, rules, conditions, f.root, {}, {}, kDate);
  m->CurSlot = kBuiltinIndexCount + kSecurities / 2;
  for (auto _ : state) {
    LoadTradeDetail(*m, 2, f.root);
    if (m->Trades.CurTradeCount != kRounds) state.SkipWithError("the walk did not read the whole day");
  }
  state.SetItemsProcessed(state.iterations() * kRounds);
}
BENCHMARK(BM_TradeDetail24M)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain read of as many records, one read each.
void BM_TradeDetail24MPlainRead(benchmark::State& state) {
  Folder& f = folder();
  std::vector<std::byte> rec(kTradeRecSize);
  for (auto _ : state) {
    const int fd = ::open(f.files.front().c_str(), O_RDONLY | O_CLOEXEC);
    for (int k = 0; k < kRounds; ++k)
      benchmark::DoNotOptimize(::pread(fd, rec.data(), rec.size(), static_cast<off_t>(k) * kSecurities * 95));
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * kRounds);
}
BENCHMARK(BM_TradeDetail24MPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace trade_load_bench
