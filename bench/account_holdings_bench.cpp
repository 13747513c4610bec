// The account book's holdings and profits: a page of the holdings list of
// 500 open positions with every valuation and the totals strip, painted into
// the pictures' images in their fixed-pitch font (one code-index look-up per
// holding, in a market of 5,000 securities); the date-range sum over 10,000
// realised profits.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "accounts/holdings_list.h"
#include "accounts/profit_list.h"
#include "bench/qt_bench_app.h"
#include "platform/forms/qt_canvas.h"
#include "store/market.h"
#include "store/quote_code_index.h"

namespace account_holdings_bench {
namespace {

using namespace velmo;
using namespace velmo::accounts;

constexpr int kHoldingsBenchSecurities = 5000;
constexpr int kHoldingsBenchPositions = 500;

void BM_HoldingsPageValued(benchmark::State& state) {
  velmo::bench::NeedQtApp();
  store::Market m;
  m.QuoteTable.Create(kHoldingsBenchSecurities);
  for (int r = 1; r <= kHoldingsBenchSecurities; ++r) {
    store::QuoteRec& q = m.QuoteTable[r];
    q.Code = r % 2 ? 600000 + r : r;
    q.MarketCode = r % 2 ? 17 : 33;
    q.PrevClose = 10000 + r;
    q.Last = r % 7 ? 10500 + r : 0;
  }
  m.QuoteCount = kHoldingsBenchSecurities;
  store::RebuildCodeIndex(m);
  Account a;
  (void)ApplyCash(a, 20031128, 100000000000);
  for (int i = 1; i <= kHoldingsBenchPositions; ++i) {
    HoldingRow h;
    char code[8];
    std::snprintf(code, sizeof code, "%06d", m.QuoteTable[i * 9].Code);
    std::copy_n(code, 6, h.Rec.Code.begin());
    h.Rec.Quantity = 100 * i;
    h.Rec.FeeRate = 0.5f;
    h.CostFen = 1000 * 100 * i;
    h.Rec.AvgCost = AverageCost(h.CostFen, h.Rec.Quantity);
    a.HoldingTable.push_back(h);
  }
  QtCanvas list(617, 297), strip(617, 33);
  for (QtCanvas* c : {&list, &strip}) {
    c->SetFontName("Fixedsys");
    c->SetFontSize(10.5);
  }
  const ListGeometry g = ListGeometryOf(list);
  const ListScroll s = BringUpList(OpenPositionCount(a), g.PageRows);
  HoldingsWatch watch;
  for (auto _ : state) {
    dspstknum(list, strip, g, a, m, s.Value, &watch);
    benchmark::DoNotOptimize(list.image().constBits());
  }
  if (watch.Entries.size() != kHoldingsBenchPositions) state.SkipWithError("not every position was valued");
  state.SetItemsProcessed(state.iterations() * kHoldingsBenchPositions);
}
BENCHMARK(BM_HoldingsPageValued)->Unit(benchmark::kMicrosecond);

void BM_ProfitDateRangeSum(benchmark::State& state) {
  Account a;
  for (int i = 0; i < 10000; ++i) {
    ProfitRow p;
    p.Rec.Date = 20030101 + (i * 37) % 1200;  // not in date order
    p.Fen.Profit = (i % 11 - 5) * 12345;
    a.ProfitTable.push_back(p);
  }
  for (auto _ : state) benchmark::DoNotOptimize(ProfitRangeEnter(a, "20030301", "0"));
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ProfitDateRangeSum)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace account_holdings_bench
