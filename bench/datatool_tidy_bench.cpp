// The data tool's day data tidy over a demo market's day files, beside a plain
// read and whole rewrite of the same files once: the tidy should stay within
// three times of that.  The tidy is measured clean (nothing to drop, so
// nothing is written) and deleting one date from every file (every file
// rewritten).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datatool/day_tidy.h"
#include "datatool/security_files.h"
#include "datatool/transfer_data.h"
#include "datatool/transfer_file.h"
#include "tools/demo_data/demo_transfer.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/bytes.h"
#include "platform/record_file.h"
#include "store/quote_rec.h"
#include "store/quote_rows.h"
#include "store/quote_snapshot.h"

namespace datatool_tidy_bench {
namespace {

using namespace velmo;
using namespace velmo::datatool;

constexpr int kSecurities = 400;
constexpr int kDays = 1000;

// A data folder with the built-in indices and 400 shares, each with 1000 day
// bars from the demo transfer file; removed at exit.
struct TidyBenchData {
  std::filesystem::path dir;
  DataRoot root{""};
  std::vector<std::filesystem::path> dayFiles;
  std::vector<std::int32_t> dates;
  std::size_t nextDate = 0;  // dates are deleted in turn, each while every file holds it

  TidyBenchData() {
    dir = std::filesystem::temp_directory_path() / ("velmo_tidy_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    root = DataRoot(dir);
    std::vector<store::QuoteRec> market;
    for (const auto& ix : store::BuiltinIndexes) {
      store::QuoteRec q;
      q.MarketCode = store::MarketCode::kIndex;
      q.Code = ix.Code;
      q.Last = 1500000;
      market.push_back(q);
    }
    for (int i = 0; i < kSecurities; ++i) {
      store::QuoteRec q;
      const bool sh = i % 2 == 0;
      q.Code = sh ? 600000 + i : 2000 + i;
      q.MarketCode = sh ? store::MarketCode::kShA : store::MarketCode::kSzA;
      q.PrevClose = 10000 + 37 * i;
      market.push_back(q);
    }
    std::vector<std::byte> snap(market.size() * store::kQuoteRecSize);
    for (std::size_t i = 0; i < market.size(); ++i)
      store::encodeQuoteRec(market[i], std::span<std::byte, store::kQuoteRecSize>(snap.data() + i * store::kQuoteRecSize,
                                                                                  store::kQuoteRecSize));
    storeI32(snap, store::kSnapshotMarker1Position - 1, store::kSnapshotMarker1);
    (void)RewriteFile(root.ResolveForWrite(store::kSnapshotPath).value(), snap);
    (void)demo::WriteDemoTransferFiles(root, market, 20220103, kDays);
    ScriptedDialogs dialogs;
    DataTool tool;
    ToolEnv env{root, dialogs, tool, {}, [](bool) {}};
    const auto h = ReadDayTransferHeader(root);
    tool.TransferStart = h->First;
    tool.TransferEnd = h->Last;
    AppendDayData(env);
    for (const store::QuoteRec& q : market)
      dayFiles.push_back(root.Resolve(*ToolBarFilePath(store::BarFileKind::Day, q.MarketCode, q.Code)));
    const auto transfer = ReadDayTransferFile(root);
    for (const DayAddRec& r : transfer->Records) {
      if (r.Code != market.front().Code || r.Market != market.front().MarketCode) break;
      dates.push_back(r.Bar.Date);
    }
  }
  ~TidyBenchData() { std::filesystem::remove_all(dir); }
};

TidyBenchData& Data() {
  static TidyBenchData d;
  return d;
}

void BM_ReadAndRewriteDayFilesOnce(benchmark::State& state) {
  TidyBenchData& d = Data();
  for (auto _ : state) {
    for (const auto& p : d.dayFiles) {
      auto bytes = ReadWholeFile(p);
      benchmark::DoNotOptimize(RewriteFile(p, bytes.value()));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.dayFiles.size()));
}
BENCHMARK(BM_ReadAndRewriteDayFilesOnce)->Unit(benchmark::kMillisecond);

void BM_TidyDayDataClean(benchmark::State& state) {
  TidyBenchData& d = Data();
  ScriptedDialogs dialogs;
  DataTool tool;
  ToolEnv env{d.root, dialogs, tool, {}, [](bool) {}};
  for (auto _ : state) benchmark::DoNotOptimize(TidyDayData(env, 0));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.dayFiles.size()));
}
BENCHMARK(BM_TidyDayDataClean)->Unit(benchmark::kMillisecond);

// Every iteration deletes a date every file still holds, so every file loses
// one bar and is rewritten (checked); once all dates are gone the bars are
// appended back from the transfer file with the clock stopped.
void BM_TidyDayDataDeletingADate(benchmark::State& state) {
  TidyBenchData& d = Data();
  ScriptedDialogs dialogs;
  DataTool tool;
  ToolEnv env{d.root, dialogs, tool, {}, [](bool) {}};
  const auto files = static_cast<std::int64_t>(d.dayFiles.size());
  for (auto _ : state) {
    if (d.nextDate >= d.dates.size()) {
      state.PauseTiming();
      tool.TransferStart = d.dates.front();
      tool.TransferEnd = d.dates.back();
      (void)AppendDayData(env);
      d.nextDate = 0;
      state.ResumeTiming();
    }
    const WalkReport rep = TidyDayData(env, d.dates[d.nextDate++]);
    if (rep.FilesRewritten != files || rep.BarsDropped != files) {
      state.SkipWithError("the date was not in every file");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_TidyDayDataDeletingADate)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace datatool_tidy_bench
