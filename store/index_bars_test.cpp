/*
 * Checks the index and pane loaders on a small market whose day files are written under a
 * temporary root. Each test sets the data date, the current security or a pane, and the stored
 * days, then loads and looks at the count and the last bar. Stored closes differ from the quotes'
 * prices where a test must tell a stored bar from a live one. The cases cover the choice of index,
 * the reuse by key, the grouping of the live day and the rules in which index and pane differ.
 */
#include "store/index_bars.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rounding.h"
#include "store/bar_test_fixture.h"
#include "store/bars.h"
#include "store/kline_loader.h"
#include "store/pane_state.h"

namespace velmo::store {
namespace index_bars_test {
namespace {

using namespace testing_support;

// Divides as double and narrows once at the end, so that exact comparison with a bar's float price
// works: 12000 gives 12.0f.
float yuan(std::int32_t thousandths) { return static_cast<float>(thousandths / 1000.0); }

// Each day has volume 50000, which adds 500 to a grouped bar because grouping divides volumes by
// 100.
std::vector<BarRec> days(std::initializer_list<std::int32_t> dates, float close = 1400) {
  std::vector<BarRec> out;
  for (std::int32_t d : dates) out.push_back(DayBar(d, close, 50000));
  return out;
}

// Pane `pane` shows the security of quote row `row`, as the multi-stock view sets it.
void setPane(Market& m, int pane, int row) {
  const QuoteRec& r = m.QuoteTable[row];
  // The day file is found by code and market but the live bar by row number, so these fields must
  // describe the same security.
  m.Panes.PaneCode[static_cast<std::size_t>(pane)] = r.Code;
  m.Panes.PaneMarket[static_cast<std::size_t>(pane)] = r.MarketCode;
  m.Panes.PaneQuoteIdx[static_cast<std::size_t>(pane)] = row;
  m.Panes.PaneSlot[static_cast<std::size_t>(pane)] = r.Slot;
}

TEST(IndexBars, AShenzhenShareTakesTheShenzhenIndex) {
  TempRoot t;
  Market m = BarMarket(20031128);
  SetCurrent(m, 3);
  WriteBars(t, "\\day\\index\\399001.day", days({20031124, 20031125, 20031126}, 3400));
  // The Shanghai file has another price level and fewer days, so taking the wrong index would show
  // in the open and the volume.
  WriteBars(t, "\\day\\index\\000001.day", days({20031124}, 1400));
  ASSERT_TRUE(UseIndexKline(m, t.root(), ChartPeriod::kWeek));
  EXPECT_EQ(m.Kline.IndexBarsKey, 102);
  ASSERT_EQ(m.Kline.IndexBarCount, 1);
  const BarRec& w = m.Kline.IndexBars[1];
  const QuoteRec& r = m.QuoteTable[4];
  EXPECT_EQ(w.Date, 20031128);
  // The open is that of the first stored day of the week, Monday 20031124; date and close come
  // from the live Friday.
  EXPECT_EQ(w.Open, 3399.75f);
  EXPECT_EQ(w.Close, yuan(r.Last));
  // 500 three times, then the live day: Amount / 100, again / 100.
  EXPECT_EQ(w.Volume, RoundHalfEven(1500.0 + RoundHalfEven(r.Amount / 100.0) / 100.0));
  EXPECT_EQ(m.Kline.BarCount, 0) << "the current security's bars are not touched";
  EXPECT_EQ(m.Kline.Live.LiveBase, 0.0f);
}

TEST(IndexBars, TheKeyIsReusedAcrossOneExchangeSide) {
  TempRoot t;
  Market m = BarMarket(20031128);
  m.QuoteTable[5] = MakeQuote(900901, MarketCode::kShB, "B股", 500, 5);
  m.QuoteCount = 5;
  WriteBars(t, "\\day\\index\\000001.day", days({20031126, 20031127}));
  ASSERT_TRUE(UseIndexKline(m, t.root(), ChartPeriod::kDay));
  EXPECT_EQ(m.Kline.IndexBarsKey, 1);
  EXPECT_EQ(m.Kline.IndexBarCount, 3);
  // One more stored day on disk makes a reload visible: 3 bars mean the old ones were reused, 4
  // mean the file was read again.
  WriteBars(t, "\\day\\index\\000001.day", days({20031125, 20031126, 20031127}));
  SetCurrent(m, 5);
  ASSERT_TRUE(UseIndexKline(m, t.root(), ChartPeriod::kDay));
  EXPECT_EQ(m.Kline.IndexBarCount, 3) << "a Shanghai B share shares key 1: no reload";
  // No Shenzhen index file exists here, so the single live bar from the index's own row is what
  // makes this call return true.
  SetCurrent(m, 3);
  ASSERT_TRUE(UseIndexKline(m, t.root(), ChartPeriod::kDay));
  EXPECT_EQ(m.Kline.IndexBarsKey, 2);
  SetCurrent(m, 2);
  ASSERT_TRUE(UseIndexKline(m, t.root(), ChartPeriod::kDay));
  EXPECT_EQ(m.Kline.IndexBarCount, 4) << "back on the Shanghai side: reloaded";
  SetCurrent(m, 1);
  EXPECT_FALSE(UseIndexKline(m, t.root(), ChartPeriod::kDay)) << "an index has no index bars";
}

TEST(IndexBars, APeriodNotServedReadsNothing) {
  TempRoot t;
  Market m = BarMarket(20031128);
  WriteBars(t, "\\day\\index\\000001.day", days({20031126, 20031127}));
  ASSERT_TRUE(UseIndexKline(m, t.root(), ChartPeriod::kDay));
  // The array keeps its old contents when a period is not served; only the count tells a reader
  // that there are no bars.
  const std::vector<BarRec> before = m.Kline.IndexBars;
  EXPECT_FALSE(UseIndexKline(m, t.root(), ChartPeriod::kMin15));
  EXPECT_EQ(m.Kline.IndexBarCount, 0);
  // Period 5 on the Shanghai side, 5 * 100 + 1. UseIndexKline stores it although nothing was
  // loaded.
  EXPECT_EQ(m.Kline.IndexBarsKey, 501);
  EXPECT_EQ(m.Kline.IndexBars, before);
  EXPECT_FALSE(UseIndexKline(m, t.root(), ChartPeriod::kMin15)) << "the key matches: no reload";
}

// The same situation through the three loaders: the last stored day is dated
// the data date, and the quote has not traded yet (prices 0).
TEST(IndexBars, DifferencesFromTheCurrentSecurityAndThePanes) {
  struct Case {
    const char* name;
    std::int32_t lastStored;  // date of the last stored day
    bool traded;
    std::int32_t wantCount;
    bool wantLive;    // the last bar is the live one
    float wantClose;  // of the last bar
  };
  // Two days are stored in each case, so a count of 2 means no bar was added and 3 means the live
  // bar was appended.
  const Case indexCases[] = {
      {"index: stored bar dated the data date stands", 20031128, true, 2, false, 1400},
      {"index: stored bar newer stands", 20031201, true, 2, false, 1400},
      {"index: before its first quote the live bar has zero prices", 20031127, false, 3, true, 0},
  };
  for (const Case& c : indexCases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    Market m = BarMarket(20031128);
    QuoteRec& r = m.QuoteTable[1];
    // Only the prices go to 0; Amount stays, so the live bar can still be known by its volume.
    if (!c.traded) r.Open = r.High = r.Low = r.Last = 0;
    WriteBars(t, "\\day\\index\\000001.day", days({20031126, c.lastStored}));
    LoadIndexKline(m, t.root(), ChartPeriod::kDay);
    ASSERT_EQ(m.Kline.IndexBarCount, c.wantCount);
    const BarRec& last = m.Kline.IndexBars[static_cast<std::size_t>(c.wantCount)];
    EXPECT_EQ(last.Close, c.wantClose);
    // The date alone would not do: in the first case the stored bar has the data date too, and
    // only its volume tells it from the live bar.
    EXPECT_EQ(last.Date == 20031128 && last.Volume == RoundHalfEven(r.Amount / 100.0), c.wantLive);
    if (c.wantLive) {
      EXPECT_EQ(last.Open, 0.0f);
    }
  }
  const Case paneCases[] = {
      {"pane: stored bar dated the data date is replaced", 20031128, true, 2, true, 12.0f},
      {"pane: stored bar newer is replaced too", 20031201, true, 2, true, 12.0f},
      {"pane: a suspended share shows its previous close", 20031127, false, 3, true, 11.9f},
  };
  for (const Case& c : paneCases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    Market m = BarMarket(20031128);
    QuoteRec& r = m.QuoteTable[3];
    if (!c.traded) {
      r.Open = r.High = r.Low = r.Last = r.Volume = 0;
      r.Amount = 0;
    }
    setPane(m, 0, 3);
    // The stored close of 11 differs from both the last price of 12 and the previous close of
    // 11.9, so the close shows where the last bar came from.
    WriteBars(t, "\\day\\sz\\000001.day", days({20031126, c.lastStored}, 11));
    LoadPaneKline(m, t.root(), ChartPeriod::kDay, 0);
    ASSERT_EQ(m.Panes.PaneLength[0], c.wantCount);
    const BarRec& last = m.Kline.PaneBars[static_cast<std::size_t>(c.wantCount)];
    EXPECT_EQ(last.Date, 20031128);
    EXPECT_EQ(last.Close, c.wantClose);
    EXPECT_EQ(last.Open, c.traded ? yuan(r.Open) : c.wantClose);
    EXPECT_EQ(last.Volume, r.Volume);
    // Without any volume the average is 0, and the condition keeps the expected value from
    // dividing by 0.
    EXPECT_FLOAT_EQ(last.Average, c.traded ? r.Amount / r.Volume : 0.0f);
    EXPECT_EQ(m.Kline.BarCount, 0);
  }
}

TEST(IndexBars, AnEmptyIndexFileInTheMonthPeriodGivesTheLiveDayAlone) {
  TempRoot t;
  Market m = BarMarket(20031128);
  // As a float this is 987654336. Divided by 100 and rounded it gives 9876543, and the second
  // division gives 98765, the same as for the double used in the check.
  m.QuoteTable[1].Amount = 987654321.0f;
  t.write("\\day\\index\\000001.day", {});
  LoadIndexKline(m, t.root(), ChartPeriod::kMonth);
  ASSERT_EQ(m.Kline.IndexBarCount, 1);
  EXPECT_EQ(m.Kline.IndexBars[1].Date, 20031128);
  EXPECT_EQ(m.Kline.IndexBars[1].Volume, RoundHalfEven(RoundHalfEven(987654321.0 / 100) / 100.0));
  EXPECT_EQ(m.Kline.IndexBarsKey, 201);
}

TEST(IndexBars, TwoDayBarsTakeTheLiveDayByTheCountOfRecords) {
  struct Case {
    const char* name;
    std::vector<BarRec> stored;
    std::int32_t wantCount;
  };
  // Days pair up by their number in the file: three stored and the live one make two full bars,
  // four and the live one make two bars and a third with the live day alone.
  const Case cases[] = {
      {"odd: the live day joins the last bar", days({20031124, 20031125, 20031126}), 2},
      {"even: the live day opens a bar", days({20031124, 20031125, 20031126, 20031127}), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    Market m = BarMarket(20031128);
    WriteBars(t, "\\day\\index\\000001.day", c.stored);
    // Index and pane read the same days from their own files, so both loaders must reach the same
    // count.
    WriteBars(t, "\\day\\sz\\000001.day", c.stored);
    setPane(m, 4, 3);
    LoadIndexKline(m, t.root(), ChartPeriod::kDay2);
    LoadPaneKline(m, t.root(), ChartPeriod::kDay2, 4);
    EXPECT_EQ(m.Kline.IndexBarCount, c.wantCount);
    EXPECT_EQ(m.Panes.PaneLength[4], c.wantCount);
    EXPECT_EQ(m.Kline.IndexBars[static_cast<std::size_t>(c.wantCount)].Date, 20031128);
    EXPECT_EQ(m.Kline.PaneBars[static_cast<std::size_t>(c.wantCount)].Date, 20031128);
  }
}

TEST(IndexBars, OnAMondayTheLastWeekHoldsOnlyTheLiveDay) {
  TempRoot t;
  Market m = BarMarket(20031201);
  // All three stored days fall in the week before Monday 20031201, so they form bar 1 and the live
  // day opens bar 2.
  WriteBars(t, "\\day\\index\\000001.day", days({20031124, 20031125, 20031128}));
  LoadIndexKline(m, t.root(), ChartPeriod::kWeek);
  ASSERT_EQ(m.Kline.IndexBarCount, 2);
  const BarRec& w = m.Kline.IndexBars[2];
  const QuoteRec& r = m.QuoteTable[1];
  EXPECT_EQ(w.Date, 20031201);
  EXPECT_EQ(w.Open, yuan(r.Open));
  EXPECT_EQ(w.High, yuan(r.High));
  // Rounded twice on purpose: once when the live day's volume is made from Amount, and again when
  // grouping divides by 100.
  EXPECT_EQ(w.Volume, RoundHalfEven(RoundHalfEven(r.Amount / 100.0) / 100.0));
}

TEST(IndexBars, WithoutItsQuoteRowTheIndexTakesRowOneOrAnEmptyQuote) {
  TempRoot t;
  Market m = BarMarket(20031128);
  m.QuoteTable[4].Code = 399002;  // no 399001 row now
  SetCurrent(m, 3);
  // No day file is written in this test, so the one bar expected after each load is the live one.
  LoadIndexKline(m, t.root(), ChartPeriod::kDay);
  ASSERT_EQ(m.Kline.IndexBarCount, 1);
  EXPECT_EQ(m.Kline.IndexBars[1].Close, yuan(m.QuoteTable[1].Last)) << "day period: row 1";
  LoadIndexKline(m, t.root(), ChartPeriod::kMonth);
  ASSERT_EQ(m.Kline.IndexBarCount, 1);
  EXPECT_EQ(m.Kline.IndexBars[1].Close, 0.0f) << "aggregated periods: an empty quote";
  EXPECT_EQ(m.Kline.IndexBars[1].Volume, 0);
}

TEST(PaneBars, CurCodeIsPutBackAndUnservedPeriodsChangeNothing) {
  TempRoot t;
  Market m = BarMarket(20031128);
  setPane(m, 2, 3);
  // Differs from the pane's own code, so a load that left the pane's code behind would be noticed.
  m.CurCode = "600000";
  LoadPaneKline(m, t.root(), ChartPeriod::kDay, 2);  // no file at all
  EXPECT_EQ(m.CurCode, "600000");
  EXPECT_EQ(m.Panes.PaneLength[2], 1);
  EXPECT_FALSE(t.exists("\\day\\sz\\000001.day")) << "pane loads never create files";
  const std::vector<BarRec> before = m.Kline.PaneBars;
  LoadPaneKline(m, t.root(), ChartPeriod::kYear, 2);
  LoadPaneKline(m, t.root(), ChartPeriod::kMin5, 2);
  EXPECT_EQ(m.Kline.PaneBars, before);
  EXPECT_EQ(m.Panes.PaneLength[2], 1);
  LoadPaneKline(m, t.root(), ChartPeriod::kDay, 10);  // no such pane
  LoadPaneKline(m, t.root(), ChartPeriod::kDay, -1);
  EXPECT_EQ(m.CurCode, "600000");
}

TEST(PaneBars, AnIndexPaneUsesTheIndexForm) {
  TempRoot t;
  Market m = BarMarket(20031128);
  // 350 / 100 is 3.5 and rounds to 4; cutting off the fraction would give 3.
  m.QuoteTable[1].Amount = 350;
  setPane(m, 1, 1);
  LoadPaneKline(m, t.root(), ChartPeriod::kDay, 1);
  ASSERT_EQ(m.Panes.PaneLength[1], 1);
  EXPECT_EQ(m.Kline.PaneBars[1].Volume, 4);
  EXPECT_EQ(m.Kline.PaneBars[1].Average, m.Kline.PaneBars[1].Close);
}

}  // namespace
}  // namespace index_bars_test
}  // namespace velmo::store
