// The market reports rank a whole section inside the menu or key handler, so
// the table stays responsive only if a report is quick.  Goals over 5,000
// securities, as ratios to BM_SortFloor (floors_bench.cpp, 5,000 keys sorted
// plainly) in the same run: a ranked report (keys, SortByKey, layout) at most
// 250 times it; a minute report (the window search in the minute store for
// every security, then the sort) 100 times.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: ranked 0.31 ms, minute 2.1 ms,
// against the sort's 0.20 ms.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_market.h"
#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "reports/report_engine.h"
#include "store/market.h"

namespace reports_bench {
namespace {

using namespace velmo;

constexpr int kSecurities = 5000;

// One Shanghai A section of 5,000 traded securities with spread prices (and
// ties) and every minute of the day recorded; the minute report's window
// start is searched down from an unrecorded minute for every tenth one.
struct ReportMarket {
  store::Market m;
  quotes::ViewState v;
  reports::ReportState state;
  quotes::QuoteViewHooks view;
  reports::CombinedPageHooks combined;
  reports::ReportEnv env{v, m, state, view, combined};

  ReportMarket() {
    m.QuoteTable.Create(kSecurities + 10);
    bench::FillQuotesAndMinutes(m, 1, kSecurities);
    for (int row = 1; row <= kSecurities; ++row) {
      store::QuoteRec& r = m.QuoteTable[row];
      r.Last = 10000 + (row * 7919) % 2001 - 1000;
      if (row % 10 == 0)
        for (int minute = 200; minute >= 20; --minute)
          m.Minutes.Flags[static_cast<std::size_t>(store::MinutePosition(row, minute))] = 0;
    }
    m.SectionTable[2] = {store::MarketCode::kShA, 1, kSecurities};
    m.LastMinuteTime = 1430;  // minute 210
    v.VisibleRows = 40;
  }
};

void BM_RankedReport5000(benchmark::State& state) {
  ReportMarket r;
  for (auto _ : state) {
    reports::zhbd(r.env, 61);
    benchmark::DoNotOptimize(r.v.ShownList.data());
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_RankedReport5000)->Unit(benchmark::kMillisecond);

void BM_MinuteReport5000(benchmark::State& state) {
  ReportMarket r;
  for (auto _ : state) {
    reports::zhbd(r.env, 59);  // 60-minute volume: the window starts in the gap
    benchmark::DoNotOptimize(r.v.ShownList.data());
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_MinuteReport5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace reports_bench
