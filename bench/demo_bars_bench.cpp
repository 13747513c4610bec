// Loading every security's day bars of the demo market, as the selection
// engine will (LoadKline in the day period, one security after the other),
// beside reading the same files plainly (one whole-file read each) in the
// same run.  The folder is the demo-data builder's for 1,500 securities,
// built once into a temporary folder and removed at exit.  Items are day
// records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/plain_read.h"
#include "platform/data_root.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "store/bars.h"
#include "store/day_file.h"
#include "store/kline_loader.h"
#include "store/market.h"
#include "store/quote_rows.h"
#include "store/quote_snapshot.h"
#include "store/state_file.h"
#include "tools/demo_data/demo_market.h"

namespace demo_bars_bench {
namespace {

using namespace velmo;
using namespace velmo::store;

struct DemoBench {
  std::filesystem::path dir;
  DataRoot root{""};
  Market market;
  std::vector<std::filesystem::path> dayFiles;  // row order
  std::int64_t records = 0;

  DemoBench() {
    dir = std::filesystem::temp_directory_path() / ("velmo_demo_bars_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    root = DataRoot(dir);
    if (Status s = demo::WriteDemoFolder(dir, demo::MakeDemoMarket(demo::DemoOptions{})); !s) {
      std::fprintf(stderr, "demo folder: %s\n", s.message().c_str());
      std::abort();
    }
    (void)readCfg(market, root);
    LoadQuoteSnapshot(market, root);
    for (int row = 1; row <= market.QuoteCount; ++row) {
      const QuoteRec& q = market.QuoteTable[row];
      const auto sys = BarFilePath(BarFileKind::Day, q.MarketCode, CodeText(q.Code));
      dayFiles.push_back(root.Resolve(*sys));
      records += RecordCountFromLength(FileLength(dayFiles.back()), static_cast<std::int64_t>(kBarRecSize));
    }
  }
  ~DemoBench() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

DemoBench& bench() {
  static DemoBench d;
  return d;
}

void BM_DemoMarketDayBarsLoadKline(benchmark::State& state) {
  DemoBench& d = bench();
  Market& m = d.market;
  for (auto _ : state) {
    for (int row = 1; row <= m.QuoteCount; ++row) {
      const QuoteRec& q = m.QuoteTable[row];
      m.CurIdx = row;
      m.CurMarket = q.MarketCode;
      m.CurCode = CodeText(q.Code);
      m.CurSlot = q.Slot;
      LoadKline(m, d.root, ChartPeriod::kDay);
      benchmark::DoNotOptimize(m.Kline.BarCount);
    }
  }
  state.SetItemsProcessed(state.iterations() * d.records);
  state.counters["securities"] = m.QuoteCount;
}
BENCHMARK(BM_DemoMarketDayBarsLoadKline)->Unit(benchmark::kMillisecond);

void BM_DemoMarketDayFilesPlainRead(benchmark::State& state) {
  DemoBench& d = bench();
  std::vector<std::byte> kept;
  for (auto _ : state)
    for (const auto& path : d.dayFiles) benchmark::DoNotOptimize(bench::PlainRead(path, kept));
  state.SetItemsProcessed(state.iterations() * d.records);
  state.counters["securities"] = static_cast<double>(d.dayFiles.size());
}
BENCHMARK(BM_DemoMarketDayFilesPlainRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace demo_bars_bench
