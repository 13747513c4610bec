/*
 * Tests the loading of chart bars: stored daily records joined with a bar made from today's quote,
 * and the outer load that picks a period, refreshes the current security's copies and then runs
 * the caller's hooks. A case writes bar files into a TempRoot, builds a Market with BarMarket,
 * loads, and compares Kline with the records written and the quote row. Bars are counted from
 * position 1, so in a daily load stored record i sits at position i + 1. Where state kept between
 * loads is tested, one Market serves several loads and their order matters.
 */
#include "store/kline_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/bar_test_fixture.h"
#include "store/bar_loader.h"
#include "store/bars.h"

namespace velmo::store {
namespace kline_loader_test {
namespace {

using namespace testing_support;

// Divides in double and narrows to float once, so the expected prices can be compared exactly with
// bars scaled the same way.
float yuan(std::int32_t thousandths) { return static_cast<float>(thousandths / 1000.0); }

// The last stored date against the data date decides today's place. An older record gets today's
// bar after it (2 stored, 3 bars), a record of the same date gives way to it (still 2), and a
// newer one stays as stored with no live bar added.
TEST(LoadDayKline, TodayJoinsTheStoredDays) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> stored;
    std::int32_t wantCount;
    bool wantLive;  // the last bar is today's quote
  } cases[] = {
      {"last record older than the data date", {20031126, 20031127}, 3, true},
      {"last record dated the data date", {20031127, 20031128}, 2, true},
      {"last record newer than the data date", {20031127, 20031201}, 2, false},
      {"empty file", {}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    Market m = BarMarket(20031128);
    std::vector<BarRec> bars;
    for (std::int32_t d : c.stored) bars.push_back(DayBar(d, 9, 5000));
    WriteBars(t, "\\day\\sh\\600000.day", bars);
    // Starts nonzero so that the check below can see the load clear it.
    m.Kline.SimulatedDays = 3;
    LoadDayKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root());
    ASSERT_EQ(m.Kline.BarCount, c.wantCount);
    EXPECT_EQ(m.Kline.SimulatedDays, 0);
    // The 11 is the unused position 0 plus the ten spare bars.
    EXPECT_GE(m.Kline.Bars.size(), bars.size() + 11) << "room for ten more bars";
    EXPECT_EQ(m.Kline.Bars[0], BarRec{});
    // Stops before the last bar, which is judged below: it is either today's quote or the last
    // stored record.
    for (std::size_t i = 1; i < static_cast<std::size_t>(c.wantCount); ++i) EXPECT_EQ(m.Kline.Bars[i], bars[i - 1]);
    const BarRec& last = m.Kline.Bars[static_cast<std::size_t>(c.wantCount)];
    const QuoteRec& r = m.QuoteTable[2];
    if (c.wantLive) {
      EXPECT_EQ(last.Date, 20031128);
      EXPECT_EQ(last.Open, yuan(r.Open));
      EXPECT_EQ(last.High, yuan(r.High));
      EXPECT_EQ(last.Low, yuan(r.Low));
      EXPECT_EQ(last.Close, yuan(r.Last));
      EXPECT_EQ(last.Volume, r.Volume);
      // Prices are scaled from thousandths, but the average is amount over volume with no scaling.
      EXPECT_FLOAT_EQ(last.Average, r.Amount / r.Volume);
      EXPECT_EQ(last.Reserved, 0);
    } else {
      EXPECT_EQ(last, bars.back());
    }
  }
}

// Today's bar does not depend on a file: each case ends with one bar at position 1. What differs
// is the side effect on disk, where an empty day file appears only if the folder is already there
// and the market code has bar files.
TEST(LoadDayKline, WithoutAFileTodayIsTheOnlyBar) {
  struct Case {
    const char* name;
    bool makeFolder;
    std::uint8_t market;
    bool wantFileAfter;
  } cases[] = {
      {"new security: an empty day file is made in its folder", true, 17, true},
      {"no folder: nothing is made", false, 17, false},
      {"a class without bar files", true, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    if (c.makeFolder) {
      ASSERT_TRUE(t.root().ResolveFolder("\\day\\sh"));
    }
    Market m = BarMarket(20031128);
    m.QuoteTable[2].MarketCode = c.market;
    // The current-security fields hold their own market code, so the row is chosen again after its
    // code changes.
    SetCurrent(m, 2);
    LoadDayKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root());
    EXPECT_EQ(m.Kline.BarCount, 1);
    EXPECT_EQ(m.Kline.Bars[1].Date, 20031128);
    EXPECT_EQ(t.exists("\\day\\sh\\600000.day"), c.wantFileAfter);
    if (c.wantFileAfter) {
      EXPECT_EQ(FileLength(t.path("\\day\\sh\\600000.day")), 0);
    }
  }
}

TEST(LoadDayKline, LiveBarForms) {
  struct Case {
    const char* name;
    int row;
    QuoteRec quote;
    BarRec want;  // Date is the data date
  };
  // Amounts 250 and 350 fall on halves once divided by 100: 2.5 gives 2 and 3.5 gives 4, which is
  // rounding half to even. Rounding half up would give 3 for the first, and truncation 3 for the
  // second.
  QuoteRec index250 = MakeQuote(1, MarketCode::kIndex, "上证指数", 1500000, 1);
  index250.Amount = 250;
  QuoteRec index350 = index250;
  index350.Amount = 350;
  // With today's prices at zero, PrevClose 12340 has to supply open, high, low and close as 12.34,
  // while average and volume stay 0.
  QuoteRec idle = MakeQuote(600000, MarketCode::kShA, "浦发银行", 10000, 2);
  idle.Open = idle.High = idle.Low = idle.Last = idle.Volume = 0;
  idle.Amount = 0;
  idle.PrevClose = 12340;
  const Case cases[] = {
      {"index amount 250 gives volume 2", 1, index250,
       {20031128, 1499.95f, 1500.2f, 1499.7f, 1500.0f, 1500.0f, 2, 0}},
      {"index amount 350 gives volume 4", 1, index350,
       {20031128, 1499.95f, 1500.2f, 1499.7f, 1500.0f, 1500.0f, 4, 0}},
      {"no trade today: the previous close four times", 2, idle,
       {20031128, 12.34f, 12.34f, 12.34f, 12.34f, 0.0f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    Market m = BarMarket(20031128);
    // The quote goes into the table before SetCurrent, so the current-security fields are taken
    // from the new row.
    m.QuoteTable[c.row] = c.quote;
    SetCurrent(m, c.row);
    LoadDayKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root());
    ASSERT_EQ(m.Kline.BarCount, 1);
    EXPECT_EQ(m.Kline.Bars[1], c.want);
  }
}

// The Shenzhen market index view (CurMarket 32) is an index too: its live
// bar holds the amount / 100 and the close as its average.
TEST(LoadDayKline, TheShenzhenMarketIndexViewIsAnIndex) {
  TempRoot t;
  Market m = BarMarket(20031128);
  m.QuoteTable[4].Amount = 350;
  SetCurrent(m, 4);
  // Set after SetCurrent, which sets CurMarket along with the other current-security fields and
  // would overwrite the view's code.
  m.CurMarket = MarketCode::kSzCompositeView;
  LoadDayKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root());
  ASSERT_EQ(m.Kline.BarCount, 1);
  EXPECT_EQ(m.Kline.Bars[1].Volume, 4);
  EXPECT_EQ(m.Kline.Bars[1].Average, m.Kline.Bars[1].Close);
}

// Two whole records and a partial one must give two stored bars and today's. If the record count
// were rounded up, the 0x33 bytes would show up as a third stored bar and push today's to position
// 4.
TEST(LoadDayKline, ShortTailRecordIsNotMadeUp) {
  TempRoot t;
  Market m = BarMarket(20031128);
  const std::vector<BarRec> bars = {DayBar(20031126, 9), DayBar(20031127, 9.5f)};
  std::vector<std::byte> image = BarImage(bars);
  image.resize(image.size() + 20, std::byte{0x33});  // 20 bytes: counts as a record by rounding
  t.write("\\day\\sh\\600000.day", image);
  LoadDayKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root());
  ASSERT_EQ(m.Kline.BarCount, 3);
  EXPECT_EQ(m.Kline.Bars[2], bars[1]);
  EXPECT_EQ(m.Kline.Bars[3].Date, 20031128);
}

TEST(LoadKline, EveryTruncationOfTheBarFilesLoadsOnlyWholeRecords) {
  const std::vector<BarRec> bars = {DayBar(20031124, 9), DayBar(20031125, 9.5f), DayBar(20031126, 10)};
  const std::vector<BarRec> fives = {DayBar(11270935, 9), DayBar(11270940, 9.5f), DayBar(11270945, 10)};
  const std::vector<std::byte> dayImage = BarImage(bars), fiveImage = BarImage(fives);
  // Covers each length from an empty file to three whole records, so cuts inside a record and
  // exactly on its border are both tried.
  for (std::size_t len = 0; len <= dayImage.size(); ++len) {
    SCOPED_TRACE(len);
    TempRoot t;
    t.write("\\day\\sh\\600000.day", std::vector<std::byte>(dayImage.begin(), dayImage.begin() + len));
    t.write("\\mnt\\sh\\600000.MNT", std::vector<std::byte>(fiveImage.begin(), fiveImage.begin() + len));
    Market m = BarMarket(20031128);
    // With the day closed, the 5-minute load builds no bars from today's minutes, and its count
    // depends on the file alone.
    m.DayClosed = 1;
    const auto whole = static_cast<std::int32_t>(len / kBarRecSize);
    LoadKline(m, t.root(), ChartPeriod::kDay);
    // The stored dates end on 20031126, before the data date, so today always adds one bar.
    ASSERT_EQ(m.Kline.BarCount, whole + 1);
    LoadKline(m, t.root(), ChartPeriod::kWeek);
    ASSERT_EQ(m.Kline.BarCount, 1) << "one week, today's Friday included";
    // The week opens with its first stored day; with no whole record left, today's quote is the
    // week's only day and its open is used.
    ASSERT_EQ(m.Kline.Bars[1].Open, whole > 0 ? bars[0].Open : static_cast<float>(m.QuoteTable[2].Open / 1000.0));
    LoadKline(m, t.root(), ChartPeriod::kMin5);
    // The live quote lies over the last stored bar and adds none, except that an empty result
    // still gets one bar to carry it: 0 or 1 whole records give 1, and 3 give 3.
    ASSERT_EQ(m.Kline.BarCount, std::max(whole, 1));
    EXPECT_EQ(FileLength(t.path("\\day\\sh\\600000.day")), static_cast<std::int64_t>(len)) << "files are not touched";
  }
}

// Builds hooks that write their names into calls, so a test can compare both the set and the order
// of what ran. The hooks keep a pointer to this object, which therefore has to outlive them and
// stay in place.
struct Recorder {
  std::vector<std::string> calls;
  KlineHooks hooks(int bottom, int risk, int lines) {
    KlineHooks h;
    h.SetLastVisibleBar = [this](std::int16_t n) { calls.push_back("last " + std::to_string(n)); };
    h.BottomSignalSwitch = [bottom] { return bottom; };
    h.RiskWarningSwitch = [risk] { return risk; };
    h.KeepLinesSwitch = [lines] { return lines; };
    h.CalcBottomSignalA = [this] { calls.push_back("A"); };
    h.CalcBottomSignalB = [this] { calls.push_back("B"); };
    h.CalcBottomSignalC = [this] { calls.push_back("C"); };
    h.CalcBottomSignalD = [this] { calls.push_back("D"); };
    h.CalcRiskWarning = [this] { calls.push_back("risk"); };
    h.LoadLines = [this] { calls.push_back("lines"); };
    return h;
  }
};

// The last visible bar is reported first, then the bottom signals A to D, the risk warning and the
// lines. A switch counts as on at 1; the last case shows that -1 and 2 leave their rules out.
TEST(LoadKline, RunsTheSwitchedOnRulesInOrder) {
  struct Case {
    const char* name;
    int bottom, risk, lines;
    std::vector<std::string> want;
  } cases[] = {
      {"all off", 0, 0, 0, {"last 1"}},
      {"risk alone", 0, 1, 0, {"last 1", "risk"}},
      {"all on", 1, 1, 1, {"last 1", "A", "B", "C", "D", "risk", "lines"}},
      {"a switch at -1 is not on", -1, 2, -1, {"last 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    Market m = BarMarket();
    Recorder rec;
    LoadKline(m, t.root(), ChartPeriod::kDay, rec.hooks(c.bottom, c.risk, c.lines), 0);
    EXPECT_EQ(rec.calls, c.want);
  }
}

TEST(LoadKline, TheRulesInOneRunRunOnceForTheSwitchedOnRules) {
  struct Case {
    const char* name;
    int bottom, risk;
    std::vector<std::string> want;
  } cases[] = {
      {"all off", 0, 0, {"last 1"}},
      {"bottom alone", 1, 0, {"last 1", "one run bottom"}},
      {"risk alone", 0, 1, {"last 1", "one run risk"}},
      {"both", 1, 1, {"last 1", "one run bottom risk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    Market m = BarMarket();
    Recorder rec;
    KlineHooks h = rec.hooks(c.bottom, c.risk, 0);
    // Once this hook is set it takes the place of the separate A to D and risk hooks: one call
    // carries both flags, and none is made when both switches are off.
    h.CalcSignalRules = [&rec](bool bottom, bool risk) {
      rec.calls.push_back(std::string("one run") + (bottom ? " bottom" : "") + (risk ? " risk" : ""));
    };
    LoadKline(m, t.root(), ChartPeriod::kDay, h, 0);
    EXPECT_EQ(rec.calls, c.want);
    // The menu's runs ask for their own rules alone.
    rec.calls.clear();
    // These direct runs ignore the switches: the expected calls are the same in the case where
    // both are off.
    CalcBottomSignals(h);
    CalcRiskWarning(h);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"one run bottom", "one run risk"}));
  }
}

TEST(LoadKline, CopiesTheQuoteAndRewritesTheCode) {
  TempRoot t;
  Market m = BarMarket();
  // A wrong code shows that the load derives the text again from the current row and does not
  // trust what is there.
  m.CurCode = "junk";
  LoadKline(m, t.root(), ChartPeriod::kWeek);
  EXPECT_EQ(m.CurQuote, m.QuoteTable[2]);
  EXPECT_EQ(m.CurCode, "600000");
  EXPECT_EQ(m.Kline.BarCount, 1);
}

TEST(LoadKline, AnUnknownPeriodKeepsTheBarsAndStillRunsTheRest) {
  TempRoot t;
  Market m = BarMarket();
  const std::vector<BarRec> bars = {DayBar(20031126, 9), DayBar(20031127, 9.5f)};
  WriteBars(t, "\\day\\sh\\600000.day", bars);
  LoadKline(m, t.root(), ChartPeriod::kDay);
  ASSERT_EQ(m.Kline.BarCount, 3);
  const std::vector<BarRec> before = m.Kline.Bars;
  Recorder rec;
  // Period 13 selects no loader, so the three daily bars remain, yet the last visible bar is still
  // reported and the lines are still loaded.
  LoadKline(m, t.root(), 13, rec.hooks(0, 0, 1));
  EXPECT_EQ(m.Kline.Bars, before);
  EXPECT_EQ(m.Kline.BarCount, 3);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"last 3", "lines"}));
}

TEST(LoadKline, FinanceIsLookedUpOnlyWhenTheSecurityChanges) {
  TempRoot t;
  Market m = BarMarket();
  // Entry 0 is unused, so the two records go to entries 1 and 2.
  m.FinanceTable.resize(4);
  m.FinanceTable[1] = FinanceRec{600000, MarketCode::kShA, 123, 456, 7, 8};
  m.FinanceTable[2] = FinanceRec{1, MarketCode::kSzA, 11, 22, 3, 4};
  m.FinanceCount = 2;
  LoadKline(m, t.root(), ChartPeriod::kDay);
  EXPECT_EQ(m.CurFinance.FloatShares, 123);
  // Changed behind the loader's back: CurFinance shows 999 only after a new lookup, which makes
  // the lookup visible.
  m.FinanceTable[1].FloatShares = 999;
  LoadKline(m, t.root(), ChartPeriod::kMonth);
  EXPECT_EQ(m.CurFinance.FloatShares, 123) << "same security, another period: no lookup";
  SetCurrent(m, 3);
  LoadKline(m, t.root(), ChartPeriod::kMonth);
  EXPECT_EQ(m.CurFinance.FloatShares, 11);
  // Leaving the security and coming back counts as a change, so the edited 999 is now picked up.
  SetCurrent(m, 2);
  LoadKline(m, t.root(), ChartPeriod::kMonth);
  EXPECT_EQ(m.CurFinance.FloatShares, 999);
}

TEST(LoadKline, IntradayPeriodsSetTheBarLength) {
  struct Case {
    std::int16_t period;
    std::int16_t wantMinutes;
  } cases[] = {{ChartPeriod::kMin5, 5},   {ChartPeriod::kMin10, 10}, {ChartPeriod::kMin15, 15},
               {ChartPeriod::kMin30, 30}, {ChartPeriod::kMin45, 45}, {ChartPeriod::kMin60, 60},
               {ChartPeriod::kMin120, 120}, {ChartPeriod::kDay, 120}, {ChartPeriod::kYear, 120}};
  // Shared by all cases on purpose: the day and year cases come after the 120-minute one and
  // expect its length to be still in place. Reordering the cases would break them.
  TempRoot t;
  Market m = BarMarket();
  m.DayClosed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    LoadKline(m, t.root(), c.period);
    EXPECT_EQ(m.Kline.Live.BarMinutes, c.wantMinutes) << "kept while other periods are shown";
    EXPECT_GE(m.Kline.BarCount, 1);
  }
}

TEST(LoadKline, ARowOutsideTheTableGivesNoBars) {
  TempRoot t;
  Market m = BarMarket();
  const QuoteRec before = m.CurQuote;
  // Only the row number is changed, so the code and quote of the former security must survive a
  // load that finds no row.
  m.CurIdx = 500;
  LoadKline(m, t.root(), ChartPeriod::kDay);
  EXPECT_EQ(m.Kline.BarCount, 0);
  EXPECT_EQ(m.CurQuote, before);
  EXPECT_EQ(m.CurCode, "600000");
}

}  // namespace
}  // namespace kline_loader_test
}  // namespace velmo::store
