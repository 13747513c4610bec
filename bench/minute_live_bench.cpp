// One received quote of the shown security in the minute view, late in the day
// (240 minutes on the chart): the live update with volume at price on, on the
// real Qt surfaces and on null ones (the logic alone).  Goal: a quote at most
// 0.42 times BM_PaintBaseline (floors_bench.cpp) in the same run, no
// allocation (the allocs_per_quote counter must read 0).  And the full redraw
// of that day.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: a quote 6.5 us on Qt (4.3 us the
// logic), the redraw 0.45 ms, against the baseline's 0.71 ms.
#include <benchmark/benchmark.h>

#include "bench/qt_bench_app.h"

#include <vector>

#include "alloc_count.h"
#include "minute/minute_chart.h"
#include "minute/minute_test_fixture.h"
#include "platform/forms/qt_canvas.h"
#include "platform/null_canvas.h"

namespace minute_live_bench {
namespace {

using namespace velmo;
using namespace velmo::minute;

void NeedApp() { bench::NeedQtApp(); }

template <class C>
struct LiveMinute {
  minute::testing::MinuteFixture<C> f;
  MinuteView v = f.view();
  int fullRedraws = 0;

  LiveMinute() {
    // The neighbours' panels are not part of the measure; a full redraw is
    // counted (it hides the tip box).
    f.hooks = MinuteHooks{};
    f.hooks.HideTipBox = [this] { ++fullRedraws; };
    f.P.Resize(900, 450);
    f.N.Resize(900, 240);
    // A day's walk around 10.000 over 239 minutes, the clock at 14:59.
    std::vector<std::int32_t> prices;
    std::vector<float> cum;
    std::int32_t p = 10000;
    for (int i = 0; i <= 239; ++i) {
      p += ((i * 7919) % 11) * 4 - 20;
      prices.push_back(p);
      cum.push_back(10000.0f * static_cast<float>(i) + static_cast<float>((i * 31) % 5000));
    }
    minute::testing::SetSeries(f.market, minute::testing::kRowStock, prices, cum);
    f.switches.VolAtPriceOn = 1;
    f.Draw(v);
    fullRedraws = 0;
  }
};

template <class C>
void Run(benchmark::State& state, LiveMinute<C>& live) {
  store::QuoteRec& q = live.f.market.QuoteTable[minute::testing::kRowStock];
  const std::int32_t base = q.Last;
  const std::int32_t volume = q.Volume;
  std::int64_t k = 0;
  const std::uint64_t allocsBefore = bench::AllocationCount();
  for (auto _ : state) {
    // Alternate between two prices and volumes inside the scale.
    ++k;
    q.Last = base - ((k & 1) ? 10 : 0);
    q.Volume = volume - static_cast<std::int32_t>(k & 1) * 100;
    live.f.Update(live.v);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_quote"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(state.iterations()));
  state.counters["full_redraws"] = live.fullRedraws;
  state.SetItemsProcessed(state.iterations());
}

void BM_MinuteLiveQuoteQt(benchmark::State& state) {
  NeedApp();
  LiveMinute<QtCanvas> live;
  Run(state, live);
}
BENCHMARK(BM_MinuteLiveQuoteQt)->Unit(benchmark::kMicrosecond);

void BM_MinuteLiveQuoteLogic(benchmark::State& state) {
  LiveMinute<NullCanvas> live;
  Run(state, live);
}
BENCHMARK(BM_MinuteLiveQuoteLogic)->Unit(benchmark::kMicrosecond);

// The full redraw of the same day (240 minutes, volume at price on), as a
// change of security or a quote off the scale runs it.
void BM_MinuteFullRedrawQt(benchmark::State& state) {
  NeedApp();
  LiveMinute<QtCanvas> live;
  for (auto _ : state) {
    live.f.Draw(live.v);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MinuteFullRedrawQt)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace minute_live_bench
