// The two saves of the trade chain's file set on a 5,000-security folder: the
// exit save (minutes, trade file and index, snapshot, state file, settings)
// and the routine flush the trade ring triggers when it is full (trade file,
// index, snapshot, state file).  Both sync what they write; the folder is
// under the system's temporary folder, on the real disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/recv_driver.h"
#include "quotes/exit_save.h"
#include "store/market.h"
#include "store/minute_store.h"
#include "bench/bench_market.h"
#include "store/quote_rows.h"
#include "store/trade_file.h"

namespace {

using namespace velmo;
using namespace velmo::store;

constexpr int kSecurities = 5000;

struct SaveSetData {
  std::filesystem::path dir;
  DataRoot root{""};
  Market market;
  IndicatorTable indicators;
  IndRuleTable rules;
  CondCatalog conditions;
  quotes::ViewState view;
  receive::RecvDayBuffer recvDay;
  receive::RecvDayState recvDayState;
  int firstInstance = 1;
  FakeRecvDriver driver;
  ScriptedDialogs dialogs;
  receive::ReceiveTimerHooks timer;
  SnapshotHooks snapshotHooks;
  quotes::ShutdownHooks hooks;

  SaveSetData() {
    dir = std::filesystem::temp_directory_path() / ("velmo_save_set_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    root = DataRoot(dir);
    market.QuoteTable.Create(kSecurities + 90);
    InitIndexTable(market);
    bench::FillQuotesAndMinutes(market, kBuiltinIndexCount + 1, kSecurities);
    CreateTradeIndexes(market, root, true);
    market.Trades.TradeIndex.assign(static_cast<std::size_t>(kSecurities) + 91, TradeIdxRec{});
    FillRing(kTradeRingSize - 2);
    (void)SaveTrades(market, root);
  }
  ~SaveSetData() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // `n` more trades spread over the securities, short of a flush.
  void FillRing(int n) {
    for (int i = 0; i < n; ++i) {
      TradeRec t;
      t.Price = 10000 + i % 50;
      t.Volume = 1 + i % 9;
      AppendTrade(market, 40 + (i * 7) % (kSecurities - 40), t, root);
    }
  }
};

SaveSetData& Data() {
  static SaveSetData d;
  return d;
}

void BM_ExitSave5000(benchmark::State& state) {
  SaveSetData& d = Data();
  quotes::ShutdownEnv env{d.market, d.indicators, d.rules,  d.conditions,    d.view,
                          d.recvDay, d.recvDayState, d.firstInstance, d.driver, d.root,
                          d.dialogs, d.timer,     d.snapshotHooks, d.hooks};
  for (auto _ : state) {
    state.PauseTiming();
    d.FillRing(2000);  // a part-full ring, as at a usual exit
    state.ResumeTiming();
    benchmark::DoNotOptimize(quotes::ExitSave(env));
  }
}
BENCHMARK(BM_ExitSave5000)->Unit(benchmark::kMillisecond);

void BM_RoutineTradeFlush5000(benchmark::State& state) {
  SaveSetData& d = Data();
  for (auto _ : state) {
    state.PauseTiming();
    d.FillRing(kTradeRingSize - 2 - d.market.Trades.TradeRingCount);
    state.ResumeTiming();
    benchmark::DoNotOptimize(SaveTrades(d.market, d.root));
  }
  state.SetItemsProcessed(state.iterations() * (kTradeRingSize - 2));
}
BENCHMARK(BM_RoutineTradeFlush5000)->Unit(benchmark::kMillisecond);

}  // namespace
