// The open of day (openfun) on the demo market of 5,000 securities, as the
// program runs it: with the day files' last bars read ahead after the start
// (no file opened per security), beside the same open that reads every day
// file, in the same run.  Each run opens the day on a fresh copy of the
// loaded market; the copy is not timed.  The open writes its state files and
// the keyboard index as the program's does.  Goal: at most 0.66 times
// BM_PlainReadDayFile (bars_bench.cpp, one day file read whole) in CPU time a
// security, measured in the same run.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: 8.1 ms of CPU (15 ms wall),
// reading every day file 67 ms, against the file read's 9.1 us.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "receive/day_job.h"
#include "receive/key_index.h"
#include "receive/open_day.h"
#include "store/indicator_table.h"
#include "store/ind_rule_table.h"
#include "store/market.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"
#include "tools/demo_data/demo_market.h"

namespace open_day_bench {
namespace {

using namespace velmo;

constexpr int kSecurities = 5000;

struct OpeningMarket {
  std::filesystem::path dir;
  DataRoot root{""};
  store::Market loaded;
  store::IndicatorTable indicators;
  store::IndRuleTable rules;

  OpeningMarket() {
    dir = std::filesystem::temp_directory_path() / ("velmo_open_day_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    root = DataRoot(dir);
    demo::DemoOptions o;
    o.Securities = kSecurities;
    o.DayYears = 1;
    o.FiveMinuteDays = 0;
    if (Status s = demo::WriteDemoFolder(dir, demo::MakeDemoMarket(o)); !s) {
      std::fprintf(stderr, "demo folder: %s\n", s.message().c_str());
      std::abort();
    }
    (void)store::LoadSettings(loaded, indicators, rules, root);
    (void)store::LoadQuoteSnapshot(loaded, root);
  }
  ~OpeningMarket() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

OpeningMarket& Opening() {
  static OpeningMarket om;
  return om;
}

void openDay(benchmark::State& state, bool prefetched) {
  OpeningMarket& om = Opening();
  store::Market base = om.loaded;
  if (prefetched) {
    receive::PrefetchVolumeBases(base, om.root);
    base.DayTails.Settle();  // the worker's read, taken in before the runs
  }
  receive::KeyboardList keys;
  ManualClock clock(20261216, 9 * 3600.0 + 25 * 60);
  ScriptedDialogs dialogs;
  receive::NullDayJobProgress progress;
  receive::ReceiveTimerHooks timer;
  store::SnapshotHooks snapshotHooks;
  receive::DayHooks hooks;
  for (auto _ : state) {
    state.PauseTiming();
    store::Market m = base;
    m.DayOpened = 0;
    m.DayClosed = 1;
    receive::DayEnv env{m, om.indicators, keys, clock, om.root, dialogs, progress, timer, snapshotHooks, hooks};
    state.ResumeTiming();
    benchmark::DoNotOptimize(receive::openfun(env));
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
}

void BM_OpenOfDay(benchmark::State& state) { openDay(state, true); }
BENCHMARK(BM_OpenOfDay)->Unit(benchmark::kMillisecond);

void BM_OpenOfDayReadingEveryDayFile(benchmark::State& state) { openDay(state, false); }
BENCHMARK(BM_OpenOfDayReadingEveryDayFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace open_day_bench
