// The two saves of the trade chain's file set on a 5,000-security folder: the
// exit save (minutes, trade file and index, snapshot, state file, settings)
// and the routine flush the trade ring triggers when it is full (trade file,
// index, snapshot, state file), in place and, as the program makes it, on a
// writer thread (the tick's side and the writer's apart).  Both sync what they write; the folder is
// under the system's temporary folder, on the real disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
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
#include "store/trade_flush.h"

namespace save_set_bench {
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
  // The trade chain as after an open of day: an empty trade file, so that a
  // benchmark of many quick iterations does not leave the next one a file of
  // gigabytes to write behind.
  void NewTradeDay() {
    std::error_code ec;
    std::filesystem::remove(root.Resolve(kTradeFilePath), ec);
    TradeChain& c = market.Trades;
    c.TradeSeq = c.TradeFlushed = c.TradeRingCount = 0;
    c.NextFlushAt = kTradeRingSize - 1;
    for (TradeIdxRec& e : c.TradeIndex) e.LastTrade = -1, e.TradeCount = 0;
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

// The same flush with the program's writer thread, split into its two sides.
// The tick's side: the trade that fills the ring hands the flush over (copies
// of the records, the index and the quote rows), and a later tick takes the
// outcome back (the records that came meanwhile, 2,000 here, as at 40,000
// packets a second, move to the front of the ring).  The wait for the disk in
// between is not the tick's and is left out.
void BM_RoutineTradeFlushTickSide5000(benchmark::State& state) {
  SaveSetData& d = Data();
  d.NewTradeDay();
  TradeFlushWriter writer(d.root, d.market);
  TradeRec t;
  t.Price = 10000;
  t.Volume = 1;
  for (auto _ : state) {
    state.PauseTiming();
    d.FillRing(kTradeRingSize - 2 - d.market.Trades.TradeRingCount);
    state.ResumeTiming();
    AppendTrade(d.market, 41, t, d.root);  // the ring is full: the flush is handed over
    state.PauseTiming();
    // Trades come while the writer writes; held from taking the outcome back
    // themselves, so that the first trade after the writer's end does it.
    TradeChain& c = d.market.Trades;
    const std::int32_t due = c.NextFlushAt;
    c.NextFlushAt = std::numeric_limits<std::int32_t>::max();
    d.FillRing(2000);
    c.NextFlushAt = due;
    WaitTradeWriter(d.market);
    state.ResumeTiming();
    AppendTrade(d.market, 41, t, d.root);  // takes the outcome back
    if (c.TradeRingCount != 2001) state.SkipWithError("the flush's outcome was not taken back");
  }
  state.SetItemsProcessed(state.iterations() * (kTradeRingSize - 1));
}
// A fixed count: each iteration still writes a flush (760 KB) in the background.
BENCHMARK(BM_RoutineTradeFlushTickSide5000)->Unit(benchmark::kMillisecond)->Iterations(500);

// The writer thread's side: the same files in the same order, written from
// the job the tick handed over (its CPU time is the writer thread's).
void BM_RoutineTradeFlushWriter5000(benchmark::State& state) {
  SaveSetData& d = Data();
  d.NewTradeDay();
  TradeFlushJob job;
  for (auto _ : state) {
    state.PauseTiming();
    d.FillRing(kTradeRingSize - 2 - d.market.Trades.TradeRingCount);
    TakeTradeFlushJob(d.market, {}, job, true);
    state.ResumeTiming();
    WriteTradeFlushJob(d.root, job);
    state.PauseTiming();
    benchmark::DoNotOptimize(ApplyTradeFlushJob(d.market, d.root, job));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (kTradeRingSize - 2));
}
BENCHMARK(BM_RoutineTradeFlushWriter5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace save_set_bench
