#include "store/bar_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "store/bar_test_fixture.h"
#include "store/bars.h"
#include "store/index_bars.h"
#include "store/kline_loader.h"
#include "store/minute_line.h"

namespace velmo::store {
namespace bar_loader_test {
namespace {

using namespace testing_support;

constexpr std::int16_t kPeriods[] = {ChartPeriod::kDay,   ChartPeriod::kWeek,   ChartPeriod::kMonth,
                                     ChartPeriod::kMin5,  ChartPeriod::kMin10,  ChartPeriod::kMin15,
                                     ChartPeriod::kMin30, ChartPeriod::kMin45,  ChartPeriod::kMin60,
                                     ChartPeriod::kMin120, ChartPeriod::kDay2, ChartPeriod::kDay3,
                                     ChartPeriod::kYear};

void expectSameBars(const BarSet& got, const BarSet& want) {
  ASSERT_EQ(got.BarCount, want.BarCount);
  ASSERT_EQ(got.Bars.size(), want.Bars.size());
  for (std::size_t i = 0; i < want.Bars.size(); ++i) ASSERT_EQ(got.Bars[i], want.Bars[i]) << "position " << i;
  EXPECT_EQ(got.Live.BarMinutes, want.Live.BarMinutes);
  EXPECT_EQ(got.Live.BarStartMinute, want.Live.BarStartMinute);
  EXPECT_EQ(got.Live.BarStartVolume, want.Live.BarStartVolume);
  EXPECT_EQ(got.Live.LiveBase, want.Live.LiveBase);
  EXPECT_EQ(got.DayKey, want.DayKey);
}

// Every period of every security, visited security by security and period by
// period in turn, so the chart's bars and kept buffers always come from
// another load: LoadBars into a new BarSet, and into one BarSet reused
// throughout, gives what LoadKline leaves in Market::Kline.
TEST(LoadBars, GivesLoadKlinesBarsForEveryPeriodAndSecurity) {
  for (bool dayOpen : {true, false}) {
    SCOPED_TRACE(dayOpen ? "day open" : "day closed");
    ThreeSecurities f;
    f.m.DayClosed = dayOpen ? 0 : 1;
    BarSet reused;
    BarLoadContext reusedCtx;
    for (int round = 0; round < 2; ++round) {
      for (const std::int16_t period : kPeriods) {
        for (int row = 1; row <= 3; ++row) {
          SCOPED_TRACE(testing::Message() << "period " << period << " row " << row);
          SetCurrent(f.m, row);
          LoadKline(f.m, f.t.root(), period);
          const QuoteRec& r = f.m.QuoteTable[row];
          const std::string code = CodeText(r.Code);
          const BarSecurity s{&r, code, r.MarketCode};
          BarSet fresh;
          BarLoadContext freshCtx;
          ASSERT_TRUE(LoadBars(fresh, freshCtx, s, period, BarDayOf(f.m), f.t.root()));
          ASSERT_GE(fresh.BarCount, 1);
          // A new BarSet holds no live state of an earlier load, so compare
          // what a load of this period sets.
          BarSet want = f.m.Kline;
          if (period < ChartPeriod::kMin5 || period > ChartPeriod::kMin120) want.Live.BarMinutes = 0;
          if (period != ChartPeriod::kWeek) want.DayKey = fresh.DayKey;
          if (period == ChartPeriod::kDay || (period >= ChartPeriod::kMin5 && period <= ChartPeriod::kMin120))
            want.Live.LiveBase = 0;
          if (period < ChartPeriod::kMin5 || period > ChartPeriod::kMin120 || !dayOpen)
            want.Live.BarStartMinute = want.Live.BarStartVolume = 0;
          expectSameBars(fresh, want);
          ASSERT_TRUE(LoadBars(reused, reusedCtx, s, period, BarDayOf(f.m), f.t.root()));
          EXPECT_EQ(reused.BarCount, f.m.Kline.BarCount);
          EXPECT_EQ(reused.Bars, f.m.Kline.Bars);
        }
      }
    }
  }
}

// LoadKline keeps its side steps: the current security's copy and code, and,
// intraday with the day open, today's series in MinuteLine as the minute view
// builds it.
TEST(LoadKline, LeavesTodaysSeriesForTheMinuteView) {
  ThreeSecurities f;
  SetCurrent(f.m, 3);
  f.m.CurCode = "junk";
  LoadKline(f.m, f.t.root(), ChartPeriod::kMin15);
  EXPECT_EQ(f.m.CurQuote, f.m.QuoteTable[3]);
  EXPECT_EQ(f.m.CurCode, "000001");
  Market series = f.m;
  series.Minutes.MinuteLine.fill(MinuteRec{});
  LoadMinuteSeries(series, f.m.QuoteTable[3].Slot);
  const int n = TimeToMinuteIndex(1047);
  ASSERT_EQ(f.m.CurMinute, n);
  for (int k = 0; k <= n; ++k)
    EXPECT_EQ(f.m.Minutes.MinuteLine[static_cast<std::size_t>(k)], series.Minutes.MinuteLine[static_cast<std::size_t>(k)])
        << k;
}

// The load touches nothing of the market: not the current security, the
// chart's bars and live state, the finance record or the minute view.
TEST(LoadBars, LeavesTheMarketAsItWas) {
  ThreeSecurities f;
  SetCurrent(f.m, 2);
  LoadKline(f.m, f.t.root(), ChartPeriod::kMin30);
  const Market before = f.m;
  for (const std::int16_t period : kPeriods) {
    const QuoteRec& r = f.m.QuoteTable[3];
    BarSet out;
    BarLoadContext ctx;
    LoadBars(out, ctx, BarSecurity{&r, "000001", r.MarketCode}, period, BarDayOf(f.m), f.t.root());
    ExpectChartStateKept(f.m, before);
  }
}

TEST(LoadBars, AnUnknownPeriodOrNoRow) {
  ThreeSecurities f;
  BarSet out;
  BarLoadContext ctx;
  const QuoteRec& r = f.m.QuoteTable[2];
  ASSERT_TRUE(LoadBars(out, ctx, BarSecurity{&r, "600000", r.MarketCode}, ChartPeriod::kDay, BarDayOf(f.m),
                       f.t.root()));
  const BarSet loaded = out;
  EXPECT_FALSE(LoadBars(out, ctx, BarSecurity{&r, "600000", r.MarketCode}, 13, BarDayOf(f.m), f.t.root()));
  EXPECT_EQ(out.Bars, loaded.Bars) << "an unknown period keeps the bars";
  EXPECT_EQ(out.BarCount, loaded.BarCount);
  for (const std::int16_t period : kPeriods) {
    EXPECT_TRUE(LoadBars(out, ctx, BarSecurity{nullptr, "600000", r.MarketCode}, period, BarDayOf(f.m), f.t.root()));
    EXPECT_EQ(out.BarCount, 0) << period;
  }
}

// Worker threads, each with its own target and context, loading the three
// securities in every period from a copy of the rows, get what one thread
// gets.
TEST(LoadBars, WorkerThreadsEachWithTheirOwnContext) {
  ThreeSecurities f;
  const std::vector<QuoteRec> rows = {f.m.QuoteTable[1], f.m.QuoteTable[2], f.m.QuoteTable[3]};
  const BarDay day = BarDayOf(f.m);
  const auto loadAll = [&](std::vector<std::vector<BarRec>>& out) {
    BarSet bars;
    BarLoadContext ctx;
    out.clear();
    for (const std::int16_t period : kPeriods)
      for (const QuoteRec& r : rows) {
        const std::string code = CodeText(r.Code);
        LoadBars(bars, ctx, BarSecurity{&r, code, r.MarketCode}, period, day, f.t.root());
        out.emplace_back(bars.Bars.begin(), bars.Bars.begin() + bars.BarCount + 1);
      }
  };
  std::vector<std::vector<BarRec>> serial;
  loadAll(serial);
  std::vector<std::vector<std::vector<BarRec>>> results(4);
  {
    std::vector<std::jthread> workers;
    for (auto& r : results)
      workers.emplace_back([&] {
        for (int round = 0; round < 5; ++round) loadAll(r);
      });
  }
  for (const auto& r : results) EXPECT_EQ(r, serial);
}

}  // namespace
}  // namespace bar_loader_test
}  // namespace velmo::store
