// The panel records and indicators: the tracker's step onto today over a
// 5,000-row market with the cached strength ranks, YYDS over 1,000 visible
// bars and 1,000 records, and both panel indicators in rule mode per
// security.
#include <benchmark/benchmark.h>

#include <vector>

#include "indicators/calc_context.h"
#include "platform/null_canvas.h"
#include "receive/close_day.h"
#include "store/market.h"
#include "ticks/pak_current.h"
#include "ticks/panel_indicators.h"

namespace velmo::pak_bench {
namespace {

// Builds fixed market rows, day records and bars in memory, then times calls that read or refresh
// them. The tracker benchmark first fills a rank cache and compares it with a full sort, and only
// then enters its loop, so setup and check stay outside the measured time. The two indicator
// benchmarks each build one series and one rule context, then draw again and again through that
// same context on a null canvas.
constexpr std::int32_t kPakBenchToday = 20240601;

// 5,000 rows of four markets, many strengths repeated (ties).
store::Market PakBenchMarket() {
  store::Market m;
  m.QuoteTable.Create(5001);
  static constexpr std::uint8_t kMarkets[] = {16, 17, 33, 34};
  for (int row = 1; row <= 5000; ++row) {
    store::QuoteRec& q = m.QuoteTable[row];
    q.Code = 600000 + row;
    q.MarketCode = kMarkets[row % 4];
    q.Last = 10000;
    q.Volume = 100000 + row;
    // The remainder keeps strengths between -2000 and 2000 and repeats after 4001 rows: rows 1 and
    // 4002 both get 1918.
    q.Strength = (row * 7919) % 4001 - 2000;
  }
  m.QuoteCount = 5000;
  m.DataDate = kPakBenchToday;
  m.CurIdx = 2501;
  m.CurMarket = m.QuoteTable[2501].MarketCode;
  m.CurCode = store::CodeText(m.QuoteTable[2501].Code);
  return m;
}

void BM_PakTrackerStepOntoToday(benchmark::State& state) {
  store::Market m = PakBenchMarket();
  ticks::StrengthRankCache cache;
  std::vector<std::int32_t> ranks;
  for (int row = 1; row <= m.QuoteCount; ++row) ranks.push_back(ticks::MarketStrengthRank(m, row, cache));
  const std::vector<std::int32_t> sorted = receive::StrengthPlaces(m);
  // Ranks were pushed from row 1 on, so row r stands at r - 1 there, while the sorted places are
  // indexed by the row itself. One mismatch ends the benchmark before any timing.
  for (int row = 1; row <= m.QuoteCount; ++row)
    if (ranks[static_cast<std::size_t>(row - 1)] != sorted[static_cast<std::size_t>(row)]) {
      state.SkipWithError("cached ranks differ from the sort's");
      return;
    }
  ticks::PakTable pak;
  pak.PakMarket = m.CurMarket;
  pak.PakCode = m.CurCode;
  pak.PakCount = 1;
  pak.Table.assign(3, {});
  // The record already carries the market's DataDate, so each pass starts from a table that has an
  // entry for today.
  pak.Table[1].Date = kPakBenchToday;
  for (auto _ : state) {
    ticks::RefreshTodayPak(pak, ticks::CurrentLiveDay(m, cache));
    benchmark::DoNotOptimize(pak.Table[1]);
  }
}
BENCHMARK(BM_PakTrackerStepOntoToday)->Unit(benchmark::kMicrosecond);

// Records and bars of the same days, every record with big trades.
struct PakBenchSeries {
  std::vector<store::BarRec> bars;
  ticks::PakTable pak;
  // Index 0 stays at its defaults in both arrays and day d stands at index d, so a bar and its
  // record share index and date.
  explicit PakBenchSeries(int days) : bars(static_cast<std::size_t>(days) + 1) {
    pak.PakCount = days;
    pak.Table.assign(static_cast<std::size_t>(days) + 2, {});
    for (int d = 1; d <= days; ++d) {
      bars[static_cast<std::size_t>(d)].Date = 20000000 + d;
      bars[static_cast<std::size_t>(d)].Close = 10.0f;
      store::PakRec& r = pak.Table[static_cast<std::size_t>(d)];
      r.Date = 20000000 + d;
      r.Volume = 1000000;
      r.Strength = d % 3 == 0 ? -90000 : 70000;
      r.StrengthPlace = static_cast<std::int16_t>(1 + d % 300);
      // Count and volume move together at 20000 a trade: day 6 gets 6 and 120000, day 7 gets 0 and
      // 0.
      r.BigTradeCount = static_cast<std::int16_t>(d % 7);
      r.BigTradeVol = 20000 * (d % 7);
    }
  }
};

void BM_PakBigTradesOverAThousandBars(benchmark::State& state) {
  PakBenchSeries s(1000);
  store::IndRule rule;
  rule.Params = {9, 3, -1, -1};
  store::PaneLineValues values;
  NullCanvas none;
  indicators::CalcContext ctx = indicators::RuleContext({s.bars, 1000}, 1, 1000, rule, values, none);
  for (auto _ : state) {
    ticks::DrawPanelBigTrades(ctx, s.pak, {0, 17});
    benchmark::DoNotOptimize(values.Get(4, 0, 1000));
  }
}
BENCHMARK(BM_PakBigTradesOverAThousandBars)->Unit(benchmark::kMicrosecond);

// One security of a selection run: a year of bars on screen, both panel
// indicators.
void BM_PakRuleModePerSecurity(benchmark::State& state) {
  PakBenchSeries s(250);
  store::IndRule rule;
  rule.Params = {13, -1, -1, -1};
  store::PaneLineValues values;
  NullCanvas none;
  indicators::CalcContext ctx = indicators::RuleContext({s.bars, 250}, 1, 250, rule, values, none);
  for (auto _ : state) {
    // Both indicators draw through one context, so its setup is not part of the time per security.
    ticks::DrawPanelStrength(ctx, s.pak, {0, 17});
    ticks::DrawPanelBigTrades(ctx, s.pak, {0, 17});
    benchmark::DoNotOptimize(values.Get(2, 0, 250));
  }
}
BENCHMARK(BM_PakRuleModePerSecurity)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmo::pak_bench
