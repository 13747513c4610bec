#include "reports/minute_ranks.h"

#include <gtest/gtest.h>

#include "reports/reports_test_fixture.h"

namespace velmo::reports {
namespace minute_ranks_test {
namespace {

using quotes::testing_support::Shown;

// Three Shanghai A shares (rows 3..5) and two Shenzhen A shares (rows 6, 7);
// 30 page rows.
struct Fixture : testing_support::MinuteMarket {
  Fixture() : MinuteMarket(3, 2) { v.VisibleRows = 30; }
};

TEST(MinuteRanks, TheWindowEndsAtTheClocksMinuteOfTheTradingDayAndReachesBackNMinus1) {
  struct Case {
    const char* name;
    std::int32_t hhmm;
    int minutes;
    MinuteWindow want;
  } cases[] = {
      {"early morning", 1000, 5, {30, 26}},
      {"first minutes, a window longer than the day so far", 940, 30, {10, 0}},
      {"before the open", 915, 5, {0, 0}},
      {"lunch break", 1215, 5, {120, 116}},
      {"across the lunch break", 1305, 15, {125, 111}},
      {"after the close", 1510, 60, {240, 181}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MinuteWindowAt(c.hhmm, store::kDefaultSessionTimes, c.minutes), c.want);
  }
}

TEST(MinuteRanks, TheStartEntryIsTheNearestRecordedMinuteAtOrBelowTheStartDownToMinute1) {
  Fixture f;
  f.record(3, 0, 9000, 1.0f);
  f.record(3, 1, 9100, 2.0f);
  f.record(3, 24, 9800, 3.0f);
  const auto price = [&](int start) {
    const store::MinuteRec* r = WindowStartEntry(f.m.Minutes, 3, start);
    return r ? r->Price : -1;
  };
  EXPECT_EQ(price(24), 9800);  // recorded itself
  EXPECT_EQ(price(26), 9800);  // two minutes back
  EXPECT_EQ(price(20), 9100);  // reaches minute 1
  EXPECT_EQ(price(0), 9000);   // minute 0 only for a window that starts there
  EXPECT_EQ(WindowStartEntry(f.m.Minutes, 4, 26), nullptr);  // no recorded minute at all
  EXPECT_EQ(WindowStartEntry(f.m.Minutes, 0, 26), nullptr);  // a slot outside the store
  EXPECT_EQ(WindowStartEntry(f.m.Minutes, 99, 26), nullptr);

  Fixture g;  // minute 0 alone is not searched down to
  g.record(3, 0, 9000, 1.0f);
  EXPECT_EQ(WindowStartEntry(g.m.Minutes, 3, 5), nullptr);
}

TEST(MinuteRanks, VolumeGrowthOfTheSectionInTableOrderFromLastMinuteTime) {
  Fixture f;
  f.m.LastMinuteTime = 1000;  // minute 30: a 5-minute window starts at 26
  f.m.ClockTime = 1430;       // not read for volume
  f.m.QuoteTable[3].Volume = 1200000;
  f.record(3, 26, 10000, 1000000.0f);
  f.m.QuoteTable[4].Volume = 500;
  f.record(4, 26, 10000, 0.0f);  // written before its first trade
  f.m.QuoteTable[5].Volume = 800;  // nothing recorded
  f.m.QuoteTable[6].Volume = 3000;
  f.record(6, 25, 10000, 1000.0f);
  f.m.ElapsedMinutes = 77;

  RankMinuteVolume(f.v, f.m, 5, store::MarketCode::kShA);
  EXPECT_EQ(Shown(f.v), (std::vector<int>{3, 4, 5}));
  EXPECT_FLOAT_EQ(f.key(1), 0.2f);
  EXPECT_EQ(f.key(2), 0.0f);
  EXPECT_EQ(f.key(3), 0.0f);
  EXPECT_EQ(f.v.ShownTop, 0);
  EXPECT_EQ(f.m.ElapsedMinutes, 77);  // the minute tick's, not the report's

  RankMinuteVolume(f.v, f.m, 5, store::MarketCode::kSzA);
  EXPECT_EQ(Shown(f.v), (std::vector<int>{6, 7}));
  EXPECT_FLOAT_EQ(f.key(1), 2.0f);
}

TEST(MinuteRanks, PriceChangeFromClockTimeAndNoTradeTodayIsNoChange) {
  Fixture f;
  f.m.ClockTime = 1215;        // lunch break: minute 120, 5 minutes from 116
  f.m.LastMinuteTime = 1000;   // not read for the change
  f.m.QuoteTable[3].Last = 10500;
  f.record(3, 116, 10000, 1.0f);
  f.record(3, 30, 20000, 1.0f);
  f.m.QuoteTable[4].Last = 0;  // no trade today, but its start minute holds a price
  f.record(4, 116, 10000, 1.0f);
  f.m.QuoteTable[5].Last = 9000;
  f.record(5, 116, 0, 1.0f);   // a start price of 0 divides nothing
  f.m.ElapsedMinutes = 0;

  RankMinuteChange(f.v, f.m, 5, store::MarketCode::kShA);
  EXPECT_EQ(Shown(f.v), (std::vector<int>{3, 4, 5}));
  EXPECT_FLOAT_EQ(f.key(1), 0.05f);
  EXPECT_EQ(f.key(2), 0.0f);
  EXPECT_EQ(f.key(3), 0.0f);
  EXPECT_EQ(f.m.ElapsedMinutes, 0);  // before the open it stays 0
}

TEST(MinuteRanks, AClassNoRowCarriesGivesAnEmptyListWithTheScrollBarHidden) {
  Fixture f;
  f.v.ShownTop = 7;
  f.v.VSc1.Visible = true;
  RankMinuteChange(f.v, f.m, 5, store::MarketCode::kShB);
  EXPECT_EQ(f.v.ShownCount, 0);
  EXPECT_EQ(f.v.ShownTop, 0);
  EXPECT_FALSE(f.v.VSc1.Visible);
  EXPECT_EQ(f.v.ShownList.size(), static_cast<std::size_t>(f.m.QuoteCount + 11));

  RankMinuteChange(f.v, f.m, 5, store::MarketCode::kIndex);  // the index rows only for 16
  EXPECT_EQ(Shown(f.v), (std::vector<int>{1, 2}));

  f.v.VisibleRows = 2;  // a longer list than the page shows the bar
  RankMinuteChange(f.v, f.m, 5, store::MarketCode::kShA);
  EXPECT_TRUE(f.v.VSc1.Visible);
  EXPECT_EQ(f.v.VSc1.Max, 3 - 2 + 2);
}

}  // namespace
}  // namespace minute_ranks_test
}  // namespace velmo::reports
