#include "chart/chart_periods.h"

#include <gtest/gtest.h>

#include "chart/chart_keys_test_fixture.h"
#include "chart/kline_window.h"

namespace velmo::chart {
namespace chart_periods_test {
namespace {

using testing_support::CommandFixture;
using Calls = std::vector<std::string>;
using Cycle = std::array<std::int16_t, 14>;

TEST(PeriodItems, ThirteenItemsInCodeOrder) {
  ASSERT_EQ(PeriodTable().size(), 13u);
  for (std::size_t i = 0; i < PeriodTable().size(); ++i) EXPECT_EQ(PeriodTable()[i].Code, static_cast<int>(i));
  EXPECT_EQ(PeriodOfItem("Kmenu_1hour"), 8);
  EXPECT_EQ(PeriodName(8), "1小时K线");
  EXPECT_EQ(PeriodOfItem("Kmenu_Grac"), std::nullopt);
  EXPECT_EQ(PeriodName(13), "");
}

TEST(PeriodItems, TheSamePeriodInTheKlineViewMakesNoCall) {
  struct Case {
    const char* name;
    std::int16_t curPeriod, flag;
    const char* item;
    std::int16_t period;
    Calls calls;
  };
  const Case cases[] = {
      {"day while the day chart shows", 0, 0, "Kmenu_Daily", 0, {}},
      {"day from the minute view", 0, -1, "Kmenu_Daily", 0, {"ShowChartMode 0"}},
      {"year from the minute view", 0, -1, "Kmenu_Year", 12, {"ShowChartMode 0"}},
      {"week from the day chart", 0, 0, "Kmenu_Week", 1, {"ShowChartMode 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandFixture f;
    f.Market.Settings.CurPeriod = c.curPeriod;
    f.Windows.MinuteChartFlag = c.flag;
    EXPECT_TRUE(PeriodMenuClick(f.Commands_(), c.item));
    EXPECT_EQ(f.Calls, c.calls);
    EXPECT_EQ(f.Market.Settings.CurPeriod, c.period);
    EXPECT_EQ(f.Windows.MinuteChartFlag, 0);
  }
}

TEST(PeriodItems, CycleAndEditorItems) {
  CommandFixture f;
  f.Kline.OnCyclePeriod = [&f](int d) { f.Calls.push_back("CyclePeriod " + std::to_string(d)); };
  f.Windows.MinuteChartFlag = -1;  // it also only prepares the period there
  EXPECT_TRUE(PeriodMenuClick(f.Commands_(), "Kmenu_CycChg"));
  EXPECT_TRUE(PeriodMenuClick(f.Commands_(), "Kmenu_datechg"));
  EXPECT_FALSE(PeriodMenuClick(f.Commands_(), "Kmenu_min2kchg"));
  EXPECT_EQ(f.Calls, (Calls{"CyclePeriod 0", "FrmCyc"}));
}

TEST(MarketIndex, LooksUpTheIndexOfTheExchange) {
  struct Case {
    const char* name;
    std::uint8_t market;
    bool minute;
    int row;           // the record found, 0 for none
    std::uint8_t marketAfter;
    Calls calls;
  };
  const Case cases[] = {
      {"Shenzhen security, K-line", store::MarketCode::kSzA, false, 8, 32, {"LoadKline", "ShowChartMode 0"}},
      {"Shanghai security, K-line", store::MarketCode::kShA, false, 7, 16, {"LoadKline", "ShowChartMode 0"}},
      {"an index", store::MarketCode::kIndex, false, 7, 16, {"LoadKline", "ShowChartMode 0"}},
      {"minute view", store::MarketCode::kShA, true, 7, 16, {"SelectByCodeText", "ShowChartMode -1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandFixture f(8);
    f.Market.QuoteTable[7].Code = 800001;
    f.Market.QuoteTable[7].MarketCode = store::MarketCode::kIndex;
    f.Market.QuoteTable[8].Code = 800051;
    f.Market.QuoteTable[8].MarketCode = store::MarketCode::kIndex;
    f.SetCurrent(2);
    f.Market.CurMarket = c.market;
    f.Windows.MinuteChartFlag = c.minute ? -1 : 0;
    f.Windows.PanMode = -1;
    f.Commands.SetChecked("Kmenu_MoveP", true);
    f.Commands.SetPressed(10, true);
    EXPECT_TRUE(PeriodMenuClick(f.Commands_(), "Kmenu_Zsindex"));
    EXPECT_EQ(f.Market.CurIdx, c.row);
    EXPECT_EQ(f.Market.CurMarket, c.marketAfter);
    EXPECT_EQ(f.Market.CurCode, store::CodeText(f.Market.QuoteTable[c.row].Code));
    EXPECT_EQ(f.Market.CurSlot, f.Market.QuoteTable[c.row].Slot);
    EXPECT_EQ(f.Windows.ActiveView, store::ActiveViewOf::kChart);
    EXPECT_EQ(f.Calls, c.calls);
    EXPECT_EQ(f.Windows.PanMode == 0, !c.minute);
    EXPECT_EQ(f.Commands.Pressed(10), c.minute);
  }
  // Without the record the security stays and the view is still shown.
  CommandFixture f;
  f.SetCurrent(3);
  PeriodMenuClick(f.Commands_(), "Kmenu_Zsindex");
  EXPECT_EQ(f.Market.CurIdx, 3);
  EXPECT_EQ(f.Market.CurCode, "600003");
  EXPECT_EQ(f.Calls, (Calls{"LoadKline", "ShowChartMode 0"}));
}

TEST(PeriodCycle, StepsAlongTheOrder) {
  Cycle c;
  c.fill(-1);
  c[0] = 0, c[1] = 1, c[2] = 2;
  EXPECT_EQ(CycledPeriod(2, c, 0), 0);  // forward from month: day
  EXPECT_EQ(CycledPeriod(0, c, 1), 2);  // backward from day: month
  EXPECT_EQ(CycledPeriod(1, c, 1), 0);
  EXPECT_EQ(CycledPeriod(5, c, 0), 5);  // not in the order: stays
  Cycle full;
  for (int i = 0; i <= 12; ++i) full[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(12 - i);
  full[13] = 0;
  EXPECT_EQ(CycledPeriod(0, full, 0), 0);  // slot 12 goes on to slot 13
  full[13] = 7;
  EXPECT_EQ(CycledPeriod(0, full, 0), 7);
}

TEST(PeriodCycleDraft, ListsTheOrderAndEditsACopy) {
  Cycle cycle;
  cycle.fill(-1);
  cycle[0] = 0, cycle[1] = 3, cycle[3] = 12;  // a gap at slot 2 from the file
  PeriodCycleDraft d = PeriodCycleDraft::FromCycle(cycle);
  ASSERT_EQ(d.Count(), 3);
  EXPECT_EQ(d.Entry(2), 12);
  EXPECT_EQ(d.Slots()[3], -1);
  // The same period twice gives two entries; codes outside the table none.
  EXPECT_TRUE(d.Append(3));
  EXPECT_TRUE(d.Append(3));
  EXPECT_FALSE(d.Append(13));
  EXPECT_FALSE(d.Append(-1));
  EXPECT_EQ(d.Count(), 5);
  // 放弃 leaves the order as it was: the draft is only a copy.
  EXPECT_EQ(cycle[1], 3);
  EXPECT_EQ(cycle[4], -1);
  // A removal moves the later entries up.
  EXPECT_TRUE(d.RemoveAt(0));
  EXPECT_FALSE(d.RemoveAt(4));
  EXPECT_FALSE(d.RemoveAt(-1));
  EXPECT_EQ(d.Count(), 4);
  EXPECT_EQ(d.Entry(0), 3);
  EXPECT_EQ(d.Entry(1), 12);
  EXPECT_EQ(d.Slots()[4], -1);
  // 确认: entries from slot 0 on, the rest of 0..12 empty, slot 13 untouched.
  cycle[13] = 9;
  d.CommitTo(cycle);
  const Cycle expect = {3, 12, 3, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, 9};
  EXPECT_EQ(cycle, expect);
}

TEST(PeriodCycleDraft, HoldsFourteenEntriesAndTheFourteenthReachesSlot13) {
  PeriodCycleDraft d;
  for (int i = 0; i < 14; ++i) EXPECT_TRUE(d.Append(static_cast<std::int16_t>(i % 13)));
  EXPECT_FALSE(d.Append(4));  // full: ignored
  Cycle cycle;
  cycle.fill(-1);
  d.CommitTo(cycle);
  EXPECT_EQ(cycle[12], 12);
  EXPECT_EQ(cycle[13], 0);
  // Removing the first of fourteen moves the other thirteen up; the
  // fourteenth stays in the list.
  EXPECT_TRUE(d.RemoveAt(0));
  EXPECT_EQ(d.Count(), 13);
  EXPECT_EQ(d.Entry(12), 0);
  EXPECT_EQ(d.Slots()[13], -1);
  // An empty list empties slots 0..12.
  PeriodCycleDraft empty;
  empty.CommitTo(cycle);
  EXPECT_EQ(cycle[0], -1);
  EXPECT_EQ(cycle[12], -1);
  EXPECT_EQ(cycle[13], 0);
}

}  // namespace
}  // namespace chart_periods_test
}  // namespace velmo::chart
