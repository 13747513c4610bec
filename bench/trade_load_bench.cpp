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
//
// Beside them, starts on damaged folders, each against a plain read of its own
// files in the same run, with the goals of the heavy day's load (under 3 s and
// 1 GB, at most 3x the plain read's time and under half its memory):
// - TradeRepairNearCap: the lost chains given back by price near the cap.
//   33,549,000 records (3.2 GB): the day's trades of the 4,500 of 5,000
//   securities that have any on file, and as many one-record chains again
//   that are none of theirs (a damaged or made file), each at a price within
//   the day's range of 16 to 31 securities; the trade index zero-filled, the
//   state file and the snapshot whole.  Each of the 4,500 gets its chain back;
//   the stray chains left to one of the other 500 go to it.  Comparing each
//   chain with every security, as the repair once did, would take some 9e10
//   comparisons and 5 GB for the securities each stray fits.
// - TradeWalkBeyondCount: one security's chain of 2^22 records (400 MB) that
//   the index entry of each of 5,000 securities names, the state file counting
//   one record: each entry is followed down to it.
// And one without a plain read (the securities, not the file's 3 MB, are its
// cost), goal under 200 ms:
// - TradeRepairNestedRanges: 32,000 securities whose day's ranges nest, and as
//   many one-record chains that go back one a pass, each gift changing the
//   two highest highs of every prefix of securities after it.
//   taskset -c 7 build/bench/velmo_bench --benchmark_filter='Trade(Repair|Walk)' --benchmark_repetitions=5
// (the folders, 3.2 GB and 400 MB, are made once, some 30 and 3 s).
//
// Measured record, 2026-12-18, the same machine, core 7 pinned (load 2 to 7):
// near the cap 1.7 to 2.5 s (median 2.1 s; peak 550 MB resident), its plain
// read 1.2 to 1.8 s (median 1.3 to 1.4 s; 3.1 GB resident); the walk 94 to 127
// ms (84 MB), its plain read 162 to 190 ms (432 MB); the nested ranges 65 to
// 68 ms.  The former walk record by record took 42 s; for the nested ranges
// the former comparison of each chain with every security would take 1e9
// comparisons and 4 GB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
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

// A folder of a benchmark's own, made once and removed at the end: 39
// indices and `securities` Shanghai securities, each with the day's low and
// high that `range` gives its row, and an empty trade index entry per row;
// its trade file written by the folder that holds it, then sealed.
struct BenchFolder {
  std::filesystem::path dir;
  DataRoot root{""};
  Market m;
  std::vector<std::filesystem::path> files;  // what the plain read reads
  std::uintmax_t bytes = 0;

  BenchFolder(const std::string& name, int securities, const std::function<std::pair<int, int>(int)>& range) {
    dir = std::filesystem::temp_directory_path() / ("velmo_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "nhq");
    root = DataRoot(dir);
    const int rows = kBuiltinIndexCount + securities;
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
      std::tie(q.Low, q.High) = range(row);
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
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path TradePath() const { return dir / "nhq" / "twcj.128"; }

  // `t` as the next trade of the row's security (its chain in the index),
  // encoded at `out`.
  void Trade(int row, TradeRec t, std::byte* out) {
    TradeIdxRec& e = m.Trades.TradeIndex[static_cast<std::size_t>(row)];
    t.Book = BookFromQuote(m.QuoteTable[row]);
    t.PrevTrade = e.LastTrade;
    encodeTradeRec(t, std::span<std::byte, kTradeRecSize>(out, kTradeRecSize));
    e.LastTrade = ++seq;
    ++e.TradeCount;
  }
  // A trade of no security's chain, encoded at `out`.
  void Stray(TradeRec t, std::byte* out) {
    t.PrevTrade = -1;
    encodeTradeRec(t, std::span<std::byte, kTradeRecSize>(out, kTradeRecSize));
    ++seq;
  }
  // The index, the snapshot and the state file as a flush writes them (no
  // record waits, every record counted), and the head of the day opened and
  // not closed.
  void Seal() {
    m.Trades.TradeSeq = m.Trades.TradeFlushed = seq;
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
  std::int32_t seq = 0;  // the records written
};

// The heavy day: the day's trades round by round (every security once a
// round, in an order of its own each round), the index naming each
// security's chain, the state file counting every record.
struct HeavyDay : BenchFolder {
  HeavyDay() : BenchFolder("trade_load_bench", kSecurities, [](int row) { return std::pair{9000, 12000 + row}; }) {
    std::ofstream out(TradePath(), std::ios::binary | std::ios::trunc);
    std::vector<int> order(kSecurities);
    std::iota(order.begin(), order.end(), kBuiltinIndexCount + 1);
    std::mt19937 gen(113);
    std::vector<std::byte> round(static_cast<std::size_t>(kSecurities) * kTradeRecSize);
    for (int r = 0; r < kRounds; ++r) {
      std::shuffle(order.begin(), order.end(), gen);
      const int seconds = 9 * 3600 + 30 * 60 + 3 * r + (r >= kRounds / 2 ? 90 * 60 : 0);
      const auto hhmm = static_cast<std::int16_t>(seconds / 3600 * 100 + seconds / 60 % 60);
      for (int k = 0; k < kSecurities; ++k) {
        const int row = order[static_cast<std::size_t>(k)];
        TradeRec t;
        t.Time = hhmm;
        t.Price = m.QuoteTable[row].Last + (r + k) % 21 - 10;
        t.Volume = 1 + (r * 7 + k) % 50;
        t.Side = static_cast<std::uint8_t>(1 + (r + k) % 2);
        Trade(row, t, round.data() + static_cast<std::size_t>(k) * kTradeRecSize);
      }
      out.write(reinterpret_cast<const char*>(round.data()), static_cast<std::streamsize>(round.size()));
    }
    out.close();
    Seal();
  }
};

HeavyDay& folder() {
  static HeavyDay f;
  return f;
}

// The damaged folder near the cap.  Security s (0..4,999) has the day's
// range [9.000 + 0.010 s, 9.300 + 0.010 s] yuan, which its own trades span
// (its first trade at its low, its second at its high), so that of the
// securities only it holds its chain; one in ten (s ending in 9) has no
// trade on file.  Each stray chain's price lies in the range of 16 to 31 of
// them.  Every round but the last puts a stray before each security's
// trade; the last round holds every security's newest trade.
constexpr int kOwnChains = kSecurities / 10 * 9;
constexpr int kStrayRounds = static_cast<int>(kTradeRecordsMax / (kSecurities + kOwnChains));  // 3,532
constexpr std::int64_t kChainTrades = static_cast<std::int64_t>(kOwnChains) * kStrayRounds;
constexpr std::int64_t kStrays = static_cast<std::int64_t>(kSecurities) * (kStrayRounds - 1);
constexpr std::int64_t kStrayDayRecords = kChainTrades + kStrays;  // 33,549,000
bool HasOwnChain(int row) { return (row - kBuiltinIndexCount - 1) % 10 != 9; }

struct StrayChains : BenchFolder {
  StrayChains()
      : BenchFolder("trade_repair_bench", kSecurities, [](int row) {
          const int low = 9000 + 10 * (row - kBuiltinIndexCount - 1);
          return row > kBuiltinIndexCount ? std::pair{low, low + 300} : std::pair{0, 0};
        }) {
    std::ofstream out(TradePath(), std::ios::binary | std::ios::trunc);
    std::vector<int> order(kSecurities);
    std::iota(order.begin(), order.end(), kBuiltinIndexCount + 1);
    std::mt19937 gen(113);
    std::vector<std::byte> round(static_cast<std::size_t>(2 * kSecurities) * kTradeRecSize);
    for (int r = 0; r < kStrayRounds; ++r) {
      std::shuffle(order.begin(), order.end(), gen);
      std::byte* at = round.data();
      for (int k = 0; k < kSecurities; ++k) {
        const int row = order[static_cast<std::size_t>(k)];
        const QuoteRec& q = m.QuoteTable[row];
        TradeRec t;
        t.Time = 1000;
        t.Volume = 1 + (r * 7 + k) % 50;
        if (r + 1 < kStrayRounds) {
          t.Price = 9150 + 10 * ((r * 131 + k * 7) % kSecurities);
          Stray(t, at);
          at += kTradeRecSize;
        }
        if (!HasOwnChain(row)) continue;
        t.Price = r == 0 ? q.Low : r == 1 ? q.High : q.Low + (r * 7 + k) % 301;
        Trade(row, t, at);
        at += kTradeRecSize;
      }
      out.write(reinterpret_cast<const char*>(round.data()), at - round.data());
    }
    out.close();
    Seal();
    // The index damaged: every entry zero-filled.
    const std::string zeros(static_cast<std::size_t>(std::filesystem::file_size(files[1])), '\0');
    std::ofstream(files[1], std::ios::binary | std::ios::trunc).write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
};

StrayChains& strayChains() {
  static StrayChains f;
  return f;
}

// One security's chain of 2^22 records, named by the index entry of every
// one of 5,000 securities; the state file counting one record.
constexpr std::int32_t kLongChain = std::int32_t{1} << 22;
struct LongChain : BenchFolder {
  LongChain() : BenchFolder("trade_walk_bench", kSecurities, [](int row) { return std::pair{9000, 12000 + row}; }) {
    std::ofstream out(TradePath(), std::ios::binary | std::ios::trunc);
    std::vector<std::byte> window(std::size_t{8192} * kTradeRecSize);
    for (std::int32_t n = 0; n < kLongChain; n += 8192) {
      for (std::size_t k = 0; k < 8192; ++k) {
        TradeRec t;
        t.Time = 1000;
        t.Price = 10100 + static_cast<std::int32_t>(k % 21);
        t.Volume = 1;
        Trade(kBuiltinIndexCount + 1, t, window.data() + k * kTradeRecSize);
      }
      out.write(reinterpret_cast<const char*>(window.data()), static_cast<std::streamsize>(window.size()));
    }
    out.close();
    const TradeIdxRec chain = m.Trades.TradeIndex[kBuiltinIndexCount + 1];
    for (int row = kBuiltinIndexCount + 1; row <= kBuiltinIndexCount + kSecurities; ++row)
      m.Trades.TradeIndex[static_cast<std::size_t>(row)] = {m.QuoteTable[row].Code, chain.LastTrade, chain.TradeCount};
    Seal();
    StateParams p = SaveSetState(m, 1, 1);
    p.SavedCount = -1;  // the file's
    (void)WriteStateFile(root, p);
  }
};

LongChain& longChain() {
  static LongChain f;
  return f;
}

// The most securities a folder holds, 32,000, each with a day's range inside
// the one before it, and as many one-record chains, each of the newer ones
// fitting fewer of them, the newest only the first: each pass gives one chain
// back, the oldest that one free security alone fits, and every security
// given a chain changes the two highest highs of every prefix after it.
constexpr int kNestedSecurities = 32000;
struct NestedRanges : BenchFolder {
  NestedRanges()
      : BenchFolder("trade_nested_bench", kNestedSecurities, [](int row) {
          const int s = row - kBuiltinIndexCount;
          return s > 0 ? std::pair{1000 + s, 1000000 - s} : std::pair{0, 0};
        }) {
    std::ofstream out(TradePath(), std::ios::binary | std::ios::trunc);
    std::vector<std::byte> file(static_cast<std::size_t>(kNestedSecurities) * kTradeRecSize);
    for (int k = 1; k <= kNestedSecurities; ++k) {
      TradeRec t;
      t.Time = 1000;
      t.Price = 1000 + kNestedSecurities + 1 - k;
      t.Volume = 1;
      Stray(t, file.data() + static_cast<std::size_t>(k - 1) * kTradeRecSize);
    }
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    Seal();
  }
};

NestedRanges& nestedRanges() {
  static NestedRanges f;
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

// The start's load of the folder, a fresh market each time; `kept` judges
// what the check of the chains reports.
void MeasureLoad(benchmark::State& state, BenchFolder& f, std::int64_t records,
                 const std::function<bool(const TradeChainCheck&)>& kept) {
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
    if (!kept(rep.Trades)) state.SkipWithError("the load did not keep what it should");
    m.reset();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak;
  state.counters["added_MB"] = added;
  state.SetItemsProcessed(state.iterations() * records);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes));
}

// The plain read of the folder's files, each into a buffer kept from file to
// file and call to call, sized once for the largest.
void MeasurePlainRead(benchmark::State& state, const BenchFolder& f, std::int64_t records) {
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
  state.SetItemsProcessed(state.iterations() * records);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes));
}

void BM_TradeLoad24M(benchmark::State& state) {
  MeasureLoad(state, folder(), kTrades, [](const TradeChainCheck& t) {
    return t.Count == kTrades && t.TradesKept == kTrades && !t.repaired();
  });
}
BENCHMARK(BM_TradeLoad24M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TradeLoad24MPlainRead(benchmark::State& state) { MeasurePlainRead(state, folder(), kTrades); }
BENCHMARK(BM_TradeLoad24MPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The damaged folder near the cap: every security with trades on file gets
// its chain back, and the chains left to one of the others go to it.
void BM_TradeRepairNearCap(benchmark::State& state) {
  MeasureLoad(state, strayChains(), kStrayDayRecords, [](const TradeChainCheck& t) {
    return t.Count == kStrayDayRecords && t.EntriesDamaged == kBuiltinIndexCount + kSecurities &&
           t.ChainsFound >= kOwnChains && t.ChainsFound <= kSecurities && t.TradesKept >= kChainTrades;
  });
}
BENCHMARK(BM_TradeRepairNearCap)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TradeRepairNearCapPlainRead(benchmark::State& state) {
  MeasurePlainRead(state, strayChains(), kStrayDayRecords);
}
BENCHMARK(BM_TradeRepairNearCapPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The long chain that every entry names: the first entry keeps its one
// record within the count, the others are emptied.
void BM_TradeWalkBeyondCount(benchmark::State& state) {
  MeasureLoad(state, longChain(), kLongChain, [](const TradeChainCheck& t) {
    return t.Count == 1 && t.ChainsKept == 1 && t.TradesCut == kLongChain - 1 && t.ChainsEmptied == kSecurities - 1;
  });
}
BENCHMARK(BM_TradeWalkBeyondCount)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TradeWalkBeyondCountPlainRead(benchmark::State& state) { MeasurePlainRead(state, longChain(), kLongChain); }
BENCHMARK(BM_TradeWalkBeyondCountPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The nested ranges: every chain goes back, one a pass.
void BM_TradeRepairNestedRanges(benchmark::State& state) {
  MeasureLoad(state, nestedRanges(), kNestedSecurities,
              [](const TradeChainCheck& t) { return t.ChainsFound == kNestedSecurities && t.TradesUnowned == 0; });
}
BENCHMARK(BM_TradeRepairNestedRanges)->Unit(benchmark::kMillisecond)->UseRealTime();

// A security's whole day of trades read as its detail window opens, late in
// that day: 4,800 trades, each some 5,000 records from the one before.
void BM_TradeDetail24M(benchmark::State& state) {
  HeavyDay& f = folder();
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
  HeavyDay& f = folder();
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
