// Close of day over a 1,500-security market: today's bar into every day file,
// a panel record into every A or B share's file and the day's 48 five-minute
// bars into every 5-minute file.  Goal: within 3x of the baseline that plainly
// appends one record to each of those same files (open, append, close).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/record_file.h"
#include "receive/close_day.h"
#include "receive/day_job.h"
#include "receive/key_index.h"
#include "store/day_file.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/minute_store.h"
#include "store/pak_rec.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"

namespace day_close_bench {
namespace {

using namespace velmo;
namespace fs = std::filesystem;

constexpr int kSecurities = 1500;
constexpr int kOldDays = 250;

// The temporary folder and the in-memory market that goes with it. Rows 1 to 39 belong to the
// index table and get no files here; rows 40 to 1539 are the securities whose paths the three
// lists keep. dir must stay declared before root: members are initialised in declaration order and
// root is built from dir.
struct ClosingMarket {
  fs::path dir;
  DataRoot root;
  store::Market m;
  std::vector<std::string> dayFiles, pakFiles, mntFiles;

  ClosingMarket()
      : dir(fs::temp_directory_path() / ("velmo_day_close_bench_" + std::to_string(::getpid()))), root(dir) {
    // A killed run skips the destructor and a later process may get the same id, so anything left
    // under this name is cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    m.QuoteTable.Create(39 + kSecurities + 100);
    store::InitIndexTable(m);
    m.QuoteCount = 39;
    // Every ten securities go through this list once: eight are 17, 18, 33 or 34 and get a panel
    // file, 19 and 37 do not, which makes 1,200 panel files.
    const std::uint8_t classes[] = {17, 17, 17, 33, 33, 33, 18, 34, 19, 37};
    for (int i = 0; i < kSecurities; ++i) {
      const int row = ++m.QuoteCount;
      store::QuoteRec& q = m.QuoteTable[row];
      q.MarketCode = classes[i % 10];
      // The codes lie within 600000 to 601499 or 1 to 1500 and i never repeats, so no two are
      // equal. The panel file's path is built from the code alone, so a code used in two markets
      // would put one file in the list twice.
      q.Code = (q.MarketCode < 32 ? 600000 : 1) + i;
      q.Slot = static_cast<std::int16_t>(row);
      q.PrevClose = 10000;
      q.Open = q.High = q.Low = q.Last = 10000 + i % 50;
      q.High += 200;
      q.Low -= 200;
      q.Volume = 1000000 + i;
      q.Amount = 1.0e7f;
      q.Strength = i % 41 - 20;
      q.TickCount = 2000;
    }
    m.SortedCount = m.QuoteCount;
    store::RebuildCodeIndex(m);
    store::SizeMinuteStore(m.Minutes, static_cast<std::int64_t>(m.QuoteCount) * store::kMinutesPerSlot);
    for (int row = 40; row <= m.QuoteCount; ++row) {
      const store::QuoteRec& q = m.QuoteTable[row];
      for (int k = 0; k <= 240; ++k) {
        // A running total: with a volume of 1000000 the first entry holds about 4149 and the last,
        // k = 240, the whole.
        const float vol = static_cast<float>(q.Volume) * static_cast<float>(k + 1) / 241.0f;
        store::StoreMinuteEntry(m.Minutes, q.Slot, k, {static_cast<std::int16_t>(k), q.Last - k % 9, vol, vol * 10.0f});
      }
    }
    m.LastMinuteTime = 1500;
    m.DataDate = 20260101;

    // Each security's files as a year of trading left them.
    std::vector<store::BarRec> days(kOldDays), mnt(48 * 5);
    // The dates count up as plain integers to 20250350, so they ascend and stay below 20260102,
    // the first day closed.
    for (int d = 0; d < kOldDays; ++d) days[static_cast<std::size_t>(d)].Date = 20250101 + d;
    for (std::size_t b = 0; b < mnt.size(); ++b) mnt[b].Date = 12250935 + static_cast<std::int32_t>(b);
    std::vector<store::PakRec> paks(kOldDays);
    for (int d = 0; d < kOldDays; ++d) paks[static_cast<std::size_t>(d)].Date = 20250101 + d;
    for (int row = 40; row <= m.QuoteCount; ++row) {
      const store::QuoteRec& q = m.QuoteTable[row];
      const std::string code = store::CodeText(q.Code);
      dayFiles.push_back(*store::BarFilePath(store::BarFileKind::Day, q.MarketCode, code));
      mntFiles.push_back(*store::BarFilePath(store::BarFileKind::FiveMinute, q.MarketCode, code));
      (void)store::WriteBarFile(*root.ResolveForWrite(dayFiles.back()), days);
      (void)store::WriteBarFile(*root.ResolveForWrite(mntFiles.back()), mnt);
      if (q.MarketCode == 17 || q.MarketCode == 18 || q.MarketCode == 33 || q.MarketCode == 34) {
        pakFiles.push_back(store::PakFilePath(code));
        (void)store::WritePakFile(*root.ResolveForWrite(pakFiles.back()), paks);
      }
    }
  }
  ~ClosingMarket() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // The next trading day, so every run takes the common path: append.
  void NextDay() {
    // Going through the day count carries months and years: 20260131 becomes 20260201, where
    // adding 1 to the date itself would give 20260132.
    m.DataDate = DateFromDays(DaysFromDate(m.DataDate) + 1);
    // 1 January is stepped over: 20261231 leads to 20270102.
    if (m.DataDate % 10000 == 101) m.DataDate = DateFromDays(DaysFromDate(m.DataDate) + 1);
  }
};

// Built on the first call and shared by both benchmarks, so the files and DataDate carry over when
// a benchmark function is called again.
ClosingMarket& Market() {
  static ClosingMarket cm;
  return cm;
}

void BM_CloseOfDay(benchmark::State& state) {
  ClosingMarket& cm = Market();
  store::IndicatorTable indicators;
  receive::KeyboardList keys;
  ManualClock clock(20260101, 15.5 * 3600);
  ScriptedDialogs dialogs;
  receive::NullDayJobProgress progress;
  receive::ReceiveTimerHooks timer;
  store::SnapshotHooks snapshotHooks;
  receive::DayHooks hooks;
  receive::DayEnv env{cm.m, indicators, keys, clock, cm.root, dialogs, progress, timer, snapshotHooks, hooks};
  for (auto _ : state) {
    cm.NextDay();
    benchmark::DoNotOptimize(receive::CloseDayK(env));
    benchmark::DoNotOptimize(receive::ClosePak(env));
    benchmark::DoNotOptimize(receive::CloseMinK(env));
  }
  // Counted in securities in both benchmarks, so their rates compare directly although a baseline
  // round appends to 4,200 files.
  state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_CloseOfDay)->Unit(benchmark::kMillisecond);

// Appends one record of zero bytes; a file that does not open is passed over.
void appendOne(const DataRoot& root, const std::string& sys, std::size_t size) {
  auto f = RecordFile::Open(root.Resolve(sys), size, OpenMode::ReadWrite);
  if (!f) return;
  std::vector<std::byte> rec(size);
  benchmark::DoNotOptimize(f->Append(rec));
}

void BM_PlainAppendToTheSameFiles(benchmark::State& state) {
  ClosingMarket& cm = Market();
  for (auto _ : state) {
    for (const std::string& p : cm.dayFiles) appendOne(cm.root, p, store::kBarRecSize);
    for (const std::string& p : cm.pakFiles) appendOne(cm.root, p, store::kPakRecSize);
    for (const std::string& p : cm.mntFiles) appendOne(cm.root, p, store::kBarRecSize);
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
}
// Registered second, and benchmarks run in that order by default, so the zero records reach the
// files only after the closes were timed.
BENCHMARK(BM_PlainAppendToTheSameFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace day_close_bench
