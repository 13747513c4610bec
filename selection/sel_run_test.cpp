/*
 * Checks the join rule and the data window on their own, then whole runs over small markets whose
 * bar files are written under a temporary root. In the run tests a Select1 hook often replaces the
 * real condition tests, so a test can record what a worker sees or choose the verdict itself;
 * others let the real conditions judge. The hook runs on worker threads: tests that gather into
 * plain vectors or maps therefore use an engine with one worker, and those with more workers use
 * atomics or no hook. RunMarket wraps the shared bar fixture, while ShareMarket builds any number
 * of shares with differing closes.
 */
#include "selection/sel_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/events.h"
#include "selection/sel_test_fixture.h"
#include "store/bar_test_fixture.h"
#include "store/kline_loader.h"

namespace velmo::selection {
namespace sel_run_test {
namespace {

using namespace testing_support;
using store::BarRec;
using store::QuoteRec;
using store::testing_support::DayBar;
using store::testing_support::TempRoot;
using store::testing_support::WriteBars;

// Market codes 17 and 33, the two codes ShareMarket gives its rows, so a run over these ranges
// covers its whole table.
const std::vector<std::string> kDefaultRanges = {"上证A股基金", "深证A股基金"};

// Conditions go into slots 0 upward. The caller keeps the list within ChosenConds; the longest one
// in these tests has 76 conditions.
ChosenList ListOf(std::vector<store::CondRec> conds) {
  ChosenList l;
  for (std::size_t i = 0; i < conds.size(); ++i) l.ChosenConds[i] = conds[i];
  l.ChosenCount = static_cast<int>(conds.size());
  return l;
}

// A spy in place of select1: records each call and answers `pass`.
struct Spy {
  // In call order, which is table order then condition order as long as one worker makes the
  // calls.
  std::vector<std::pair<int, int>> calls;  // (row, index)
  std::function<bool(SelContext&, int)> pass = [](SelContext&, int) { return true; };
  // The hook holds a pointer to this Spy, so the Spy must stay in place until the run ends; `pass`
  // is looked up at each call and may be replaced after hooks() was taken.
  SelRunHooks hooks() {
    SelRunHooks h;
    h.Select1 = [this](SelContext& c, store::CondRec&, int index) {
      calls.emplace_back(c.Row, index);
      return pass(c, index);
    };
    return h;
  }
};

// ---- The join rule ----

TEST(SelJoin, GroupsAndTheirShortCuts) {
  // Per condition: P passes, F fails, D is dropped by its preparation.
  struct Case {
    const char* name;
    std::vector<int> joins;
    std::string verdicts;
    bool want;
    // Condition indexes in call order. They are compared exactly, so one test too many after a
    // pass fails the case even when the verdict is right.
    std::vector<int> tested, prepared;
  } cases[] = {
      {"no conditions", {}, "", true, {}, {}},
      {"c0 and c1: c0 fails", {1, 1}, "FP", false, {0}, {0}},
      {"c0 and c1: both pass", {1, 1}, "PP", true, {0, 1}, {0, 1}},
      {"c0 or c1: c0 passes", {2, 1}, "PF", true, {0}, {0, 1}},
      {"c0 or c1: c1 passes", {2, 1}, "FP", true, {0, 1}, {0, 1}},
      {"c0 or c1: both fail", {2, 1}, "FF", false, {0, 1}, {0, 1}},
      {"(c0 or c1) and c2: c2 fails", {2, 1, 1}, "PPF", false, {0, 2}, {0, 1, 2}},
      {"a last join 2 closes the group", {1, 2}, "PF", false, {0, 1}, {0, 1}},
      {"a last join 2 passes like join 1", {1, 2}, "PP", true, {0, 1}, {0, 1}},
      {"(c0 or c1 or c2) and c3", {2, 2, 1, 1}, "FPFP", true, {0, 1, 3}, {0, 1, 2, 3}},
      {"(c0 or c1 or c2) and c3: the group fails", {2, 2, 1, 1}, "FFFP", false, {0, 1, 2}, {0, 1, 2}},
      {"join 0 is AND", {0, 0}, "FP", false, {0}, {0}},
      {"a skipped OR member is still prepared and drops", {2, 1}, "PD", false, {0}, {0, 1}},
      {"c0 and (c1 or c2)", {1, 2, 1}, "PFP", true, {0, 1, 2}, {0, 1, 2}},
      {"c0 and (c1 or c2): c1 passes", {1, 2, 1}, "PPF", true, {0, 1}, {0, 1, 2}},
  };
  // Joins 2, 1, 1 with "PPF" show the short cut: c0 passes its group, c1 is prepared but not
  // tested, c2 starts a new group and fails, so tested is 0, 2 and prepared 0, 1, 2. Joins 1, 2
  // with "PF" show a trailing 2: no condition follows c1, so its own fail is the group's result.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<store::CondRec> conds;
    // Only Join matters to the rule; the type, parameters and period are fillers.
    for (int j : k.joins) conds.push_back(Cond(0, {}, {1, 1, 1}, 0, j));
    std::vector<int> tested, prepared;
    const bool got = JoinConditions(
        std::span<const store::CondRec>(conds),
        [&](int i) {
          prepared.push_back(i);
          // D makes the preparation return false, which ends the whole evaluation at once, even
          // inside a group that has already passed.
          return k.verdicts[static_cast<std::size_t>(i)] != 'D';
        },
        [&](int i) {
          tested.push_back(i);
          return k.verdicts[static_cast<std::size_t>(i)] == 'P';
        });
    EXPECT_EQ(got, k.want);
    EXPECT_EQ(tested, k.tested);
    EXPECT_EQ(prepared, k.prepared);
  }
}

// ---- The data window ----

std::vector<BarRec> Dated(int n, std::int32_t first = 20030101) {
  // Bars count from 1, so slot 0 is a filler and bar i gets the date first + i - 1. The dates are
  // plain consecutive numbers, not calendar days: bar 80 is 20030180. Only their order matters to
  // the window.
  std::vector<BarRec> out(1);
  for (int i = 0; i < n; ++i) out.push_back(DayBar(first + i, 10));
  return out;
}

// Without a date the window starts 80 bars before the last, with one 120 before the judged bar,
// and never below bar 1. So 200 bars give 120..200, and 50 bars give 1..50. When no bar qualifies
// the result is first 1, last 0, an empty window.
TEST(SelWindow, NormalAndHistoryWindows) {
  struct Case {
    const char* name;
    int bars;
    std::int32_t hist;
    int wantFirst, wantLast;
  } cases[] = {
      {"the last bar and the 80 before", 200, 0, 120, 200},
      {"a short history", 50, 0, 1, 50},
      {"one bar", 1, 0, 1, 1},
      {"no bars", 0, 0, 1, 0},
      {"history: the 120 before", 200, 20030150, 1, 50},
      {"history: a date on a bar", 200, 20030180, 1, 80},
      {"history: a date between bars gives the one before", 300, 20030251, 5, 125},
      {"history after every bar", 200, 20991231, 80, 200},
      {"history before the first bar", 200, 20021231, 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<BarRec> bars = Dated(k.bars);
    // The bar count picks out the case with gaps. Bar i is dated 20030000 + 2 * i, so for 20030251
    // the bar before is number 125 (20030250), and the window starts at 125 - 120 = 5.
    if (k.bars == 300)
      for (int i = 1; i <= 300; ++i) bars[static_cast<std::size_t>(i)].Date = 20030000 + 2 * i;  // even days only
    // Values the function never returns, so an output left unwritten shows up.
    int first = -1, last = -1;
    SetDataWindow(bars, k.bars, k.hist, first, last);
    EXPECT_EQ(first, k.wantFirst);
    EXPECT_EQ(last, k.wantLast);
  }
  int first = 0, last = 0;
  // The array has bars 1..10 while the count claims 500; the last bar must be held to what the
  // array contains.
  SetDataWindow(Dated(10), 500, 0, first, last);  // a count past the array
  EXPECT_EQ(last, 10);
}

// ---- Runs over a market ----

// The bar fixture's market (index row 1, 600000 row 2, 000001 row 3, index
// 399001 row 4) with the day closed unless asked otherwise.
struct RunMarket : store::testing_support::ThreeSecurities {
  // One worker, so spies may gather without locks and Contexts()[0] is the context that judged
  // every security.
  SelEngine engine{1};
  SelRunResult Run(const ChosenList& l, SelRunHooks hooks = {}, std::int32_t hist = 0,
                   const std::vector<std::string>& ranges = kDefaultRanges) {
    return engine.DO_SELECT(m, t.root(), l, ranges, hist, hooks);
  }
};

// The bars each condition judged, by (row, period), gathered by a spy.
TEST(SelRun, TheEnginesBarsAreLoadKlinesForEveryPeriod) {
  // Both states of the day are run, since the live quote takes part in building the bars.
  for (bool dayOpen : {true, false}) {
    SCOPED_TRACE(dayOpen ? "day open" : "day closed");
    RunMarket f;
    f.m.DayClosed = dayOpen ? 0 : 1;
    std::vector<store::CondRec> conds;
    // One condition per period; as the spy passes each of them, a single run visits all the
    // periods of a security.
    for (int p = 0; p < kSelPeriods; ++p) conds.push_back(Cond(0, {}, {1, 1, 1}, p));
    std::map<std::pair<int, int>, std::vector<BarRec>> seen;
    Spy spy;
    spy.pass = [&](SelContext& c, int) {
      const SelBars b = c.View();
      // The bars are copied because the context moves on to other periods and securities after the
      // hook returns.
      seen[{c.Row, c.Period}] = std::vector<BarRec>(b.Bars.begin() + 1, b.Bars.begin() + 1 + b.BarCount);
      EXPECT_EQ(b.LastBar, b.BarCount);
      // With 200 bars this is 120; with 80 or fewer it is 1.
      EXPECT_EQ(b.FirstBar, std::max(1, b.BarCount - 80));
      return true;
    };
    // Serves twice: as the state the market must still have after the run, and as the start for
    // the chart's own loads, which are thus kept away from f.m.
    const store::Market before = f.m;
    const SelRunResult res = f.Run(ListOf(conds), spy.hooks());
    ASSERT_TRUE(res.Outcome.ok()) << res.Outcome.message();
    ASSERT_EQ(seen.size(), 2u * kSelPeriods) << "every period of rows 2 and 3 judged";
    store::Market chart = before;
    for (int row : {2, 3}) {
      for (int p = 0; p < kSelPeriods; ++p) {
        SCOPED_TRACE(testing::Message() << "row " << row << " period " << p);
        store::testing_support::SetCurrent(chart, row);
        std::vector<BarRec> want;
        // Quarters have a loader of their own that fills a separate BarSet, so the chart's bars
        // stay free for the month load that follows.
        if (p == kSelQuarterPeriod) {
          store::BarSet q;
          store::BarLoadContext ctx;
          store::LoadQuarterKline(q, ctx, store::CurrentSecurity(chart), store::BarDayOf(chart), f.t.root());
          want.assign(q.Bars.begin() + 1, q.Bars.begin() + 1 + q.BarCount);
          // Quarters lie between the months and the years.
          store::LoadKline(chart, f.t.root(), store::ChartPeriod::kMonth);
          EXPECT_LT(want.size(), static_cast<std::size_t>(chart.Kline.BarCount));
          // The key needs a name: the comma in a braced pair would split the macro's arguments.
          const std::pair<int, int> year{row, kSelYearPeriod};
          EXPECT_GT(want.size(), seen[year].size());
        } else {
          // The year has different numbers in the run and in the chart; the remaining periods
          // share theirs.
          store::LoadKline(chart, f.t.root(), p == kSelYearPeriod ? store::ChartPeriod::kYear : p);
          want.assign(chart.Kline.Bars.begin() + 1, chart.Kline.Bars.begin() + 1 + chart.Kline.BarCount);
        }
        // An empty expectation would match a period that was never loaded, since seen[key] creates
        // an empty entry.
        ASSERT_FALSE(want.empty());
        const std::pair<int, int> key{row, p};
        EXPECT_EQ(seen[key], want);
      }
    }
    // The chart's state is as it was, and so are the quote rows.
    store::testing_support::ExpectChartStateKept(f.m, before);
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(f.m.QuoteTable[row], before.QuoteTable[row]);
  }
}

TEST(SelRun, EachPeriodIsLoadedOncePerSecurity) {
  struct Case {
    const char* name;
    std::vector<int> periods;
    // Two securities are judged, so one load each makes 2, however many conditions share the
    // period.
    std::vector<std::int64_t> wantLoads;  // of periods 0, 1, 2
  } cases[] = {
      {"day, day, week", {0, 0, 1}, {2, 2, 0}},
      {"day, week, day, week", {0, 1, 0, 1}, {2, 2, 0}},
      {"month alone", {2}, {0, 0, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new market and engine per case, so the counts start from zero.
    RunMarket f;
    std::vector<store::CondRec> conds;
    for (int p : k.periods) conds.push_back(Cond(0, {}, {1, 1, 1}, p));
    Spy spy;
    ASSERT_TRUE(f.Run(ListOf(conds), spy.hooks()).Outcome.ok());
    const SelContext& c = *f.engine.Contexts()[0];
    EXPECT_EQ(std::vector<std::int64_t>(c.LoadCount.begin(), c.LoadCount.begin() + 3), k.wantLoads);
  }
}

// A market of `n` Shanghai A shares (rows 1..n) whose day files give each a
// verdict of its own for the rising-close condition.
struct ShareMarket {
  TempRoot t;
  store::Market m;
  explicit ShareMarket(int n) {
    m.QuoteTable.Create(n + 10);
    // Rows divisible by 5 get market code 33 and a file under sz, the others code 17 and sh. A
    // share's code is 600000 + row in both cases, which lets tests find the file of a row.
    for (int row = 1; row <= n; ++row) {
      const int code = 600000 + row;
      QuoteRec q = store::testing_support::MakeQuote(code, row % 5 == 0 ? 33 : 17, "股票" + std::to_string(row),
                                                     10000 + row, static_cast<std::int16_t>(row));
      m.QuoteTable[row] = q;
      std::vector<BarRec> days;
      // Each share has 40 to 46 bars on consecutive calendar days, the latest on 20030215. The
      // closes step through 13 values between 10 and 13 at a pace set by the row: for row 1 they
      // begin 10, 10.5, 11, and bar 8 falls back to 10.25. So the rows differ in whether their
      // last close rises.
      for (int d = 0; d < 40 + row % 7; ++d)
        days.push_back(DayBar(DateFromDays(DaysFromDate(20030101) + d),
                              10.0f + static_cast<float>((d * (row % 11 + 1)) % 13) / 4));
      WriteBars(t, std::string(row % 5 == 0 ? "\\day\\sz\\" : "\\day\\sh\\") + std::to_string(code) + ".day", days);
    }
    // Both counts cover all rows; a test that wants rows beyond the last sort lowers SortedCount
    // itself.
    m.QuoteCount = m.SortedCount = n;
    m.DataDate = 20030301;  // after every bar: the quote adds today's bar
    m.DayClosed = 1;
  }
};

// Close rising at the last bar, or the last three bars' closes a new high.
ChosenList Mixed() {
  // The first two form an OR group on the day bars (join 2, then 1). The third is judged on period
  // 1 and must pass as well, so a run needs bars of two periods.
  return ListOf({Cond(5, {0, 1, 0, 2, 0}, {1, 1, 1}, 0, 2), Cond(30, {0, 0, 0, 3, 0}, {1, 1, 1}, 0, 1),
                 Cond(6, {3, 0, 0, 2, 0}, {2, 1, 1}, 1, 1)});
}

// A security's periods made from day bars come from one read of its day
// file: a file rewritten after its day condition was judged leaves the week
// bars of that security as the first read gave them, and the next security
// reads its own file.
TEST(SelRun, ASecuritysPeriodsComeFromOneReadOfItsDayFile) {
  ShareMarket s(6);
  // One worker keeps the order the test depends on: a row's day condition, the rewrite of its
  // file, then its week condition, before the next row begins.
  SelEngine engine(1);
  std::map<int, float> weekClose, dayClose;
  SelRunHooks h;
  h.Select1 = [&](SelContext& c, store::CondRec&, int index) {
    const SelBars b = c.View();
    if (index == 0) {
      // The last bar is today's, made from the quote, so the one before it is the last that came
      // from the file.
      dayClose[c.Row] = b.Bar(b.BarCount - 1).Close;
      const int code = 600000 + c.Row;
      // The new file holds a single bar at 0.5, far below the 10 to 13 written at first, so a
      // second read would show in the week's close.
      WriteBars(s.t, std::string(c.Row % 5 == 0 ? "\\day\\sz\\" : "\\day\\sh\\") + std::to_string(code) + ".day",
                std::vector<BarRec>{DayBar(20030102, 0.5f)});
    } else {
      weekClose[c.Row] = b.Bar(b.BarCount - 1).Close;  // the last week of the file (the last is today's)
    }
    return true;
  };
  const ChosenList l = ListOf({Cond(0, {}, {1, 1, 1}, 0, 1), Cond(0, {}, {1, 1, 1}, 1, 1)});
  ASSERT_TRUE(engine.DO_SELECT(s.m, s.t.root(), l, kDefaultRanges, 0, h).Outcome.ok());
  // Each row must have reached its week condition, or the loop below would check too little.
  ASSERT_EQ(weekClose.size(), 6u);
  for (const auto& [row, close] : weekClose) {
    SCOPED_TRACE(row);
    EXPECT_GE(dayClose[row], 10.0f);  // each security's own file, as written before the run
    EXPECT_GE(close, 10.0f);          // not the 0.5 the rewritten file holds
  }
}

TEST(SelRun, TheResultDoesNotDependOnTheThreads) {
  ShareMarket s(60);
  SelEngine one(1);
  const SelRunResult want = one.DO_SELECT(s.m, s.t.root(), Mixed(), kDefaultRanges, 0);
  ASSERT_TRUE(want.Outcome.ok());
  // Neither nearly none nor nearly all of the 60 rows may pass; otherwise a wrong merge could go
  // unnoticed.
  ASSERT_GT(want.Hits.size(), 5u);
  ASSERT_LT(want.Hits.size(), 50u);
  for (int threads : {2, 8}) {
    SCOPED_TRACE(threads);
    SelEngine many(threads);
    // Repeated on one engine, since the rows reach the workers in a different order from run to
    // run and the contexts are used again.
    for (int round = 0; round < 3; ++round) {
      const SelRunResult got = many.DO_SELECT(s.m, s.t.root(), Mixed(), kDefaultRanges, 0);
      EXPECT_EQ(got.SelResultMask, want.SelResultMask);
      EXPECT_EQ(got.Hits, want.Hits);
      EXPECT_EQ(got.List3, want.List3);
    }
  }
  // The mask marks the hits, the list names them.
  for (std::size_t i = 0; i < want.Hits.size(); ++i) {
    EXPECT_TRUE(want.SelResultMask[static_cast<std::size_t>(want.Hits[i])]);
    EXPECT_EQ(want.List3[i].substr(0, 6), "股票");
  }
  // Together with the loop above this proves that no row outside Hits is marked.
  EXPECT_EQ(std::count(want.SelResultMask.begin(), want.SelResultMask.end(), true),
            static_cast<std::ptrdiff_t>(want.Hits.size()));
}

TEST(SelRun, AStopAfterNRowsListsOnlyTheirHits) {
  ShareMarket s(30);
  SelEngine engine(1);
  Spy spy;
  spy.pass = [&](SelContext& c, int) {
    // The stop is asked for while row 12 is being judged. That row is still finished and counts as
    // examined; it is missing from the hits only because 12 is divisible by 3.
    if (c.Row == 12) engine.SelStop = 1;
    return c.Row % 3 != 0;
  };
  const SelRunResult res = engine.DO_SELECT(s.m, s.t.root(), ListOf({Cond(0)}), kDefaultRanges, 0, spy.hooks());
  EXPECT_TRUE(res.Stopped);
  EXPECT_EQ(res.LastExamined, 12);
  EXPECT_EQ(res.Hits, (std::vector<int>{1, 2, 4, 5, 7, 8, 10, 11}));
  for (int row = 13; row <= 30; ++row) EXPECT_FALSE(res.SelResultMask[static_cast<std::size_t>(row)]) << row;
  EXPECT_EQ(spy.calls.back().first, 12);
  // The next run starts afresh.
  const SelRunResult again = engine.DO_SELECT(s.m, s.t.root(), ListOf({}), kDefaultRanges, 0);
  EXPECT_FALSE(again.Stopped);
  EXPECT_EQ(again.Hits.size(), 30u);
}

TEST(SelRun, TheWorkersSeeP4OfOneForTheTypesThatCorrectIt) {
  ShareMarket s(6);
  SelEngine engine(3);
  // Three workers call the hook at the same time, hence the atomics.
  std::atomic<int> seen{0}, corrected{0};
  SelRunHooks h;
  h.Select1 = [&](SelContext&, store::CondRec& cond, int) {
    seen.fetch_add(1);
    // All three conditions are handed in with P[3] at 0; a worker must see 1 for types 124 and 126
    // and an unchanged 0 for 128.
    if (cond.P[3] == (cond.Type == 128 ? 0 : 1)) corrected.fetch_add(1);
    return true;
  };
  const SelRunResult res = engine.DO_SELECT(
      s.m, s.t.root(), ListOf({Cond(126, {20, 0, 0, 0, 0}), Cond(124, {12, 26, 9, 0, 0}), Cond(128, {0, 0, 0, 0, 0})}),
      kDefaultRanges, 0, h);
  EXPECT_TRUE(res.Outcome.ok());
  // 6 securities times 3 conditions, each reached because the hook always passes.
  EXPECT_EQ(seen.load(), 18);
  EXPECT_EQ(corrected.load(), 18) << "124 and 126 judged with 1, OBV since listing with its 0";
}

TEST(SelRun, RowsAboveSortedCountAndOutsideTheRangesStayFalse) {
  ShareMarket s(12);
  // QuoteCount stays 12, so the mask still has 12 + 2 = 14 entries although only rows 1..10 are
  // examined.
  s.m.SortedCount = 10;  // rows 11 and 12 were appended by the receiver
  SelEngine engine(2);
  const SelRunResult res = engine.DO_SELECT(s.m, s.t.root(), ListOf({}), std::vector<std::string>{"深证A股基金", "无此范围"}, 0);
  ASSERT_EQ(res.SelResultMask.size(), 14u);  // rows 0..QuoteCount + 1
  EXPECT_EQ(res.Hits, (std::vector<int>{5, 10})) << "the Shenzhen rows up to SortedCount";
  EXPECT_EQ(res.Lab1, 2) << "the total counts the rows of the chosen ranges";
  // Without a range no row is judged, even though an empty condition list would pass any security.
  const SelRunResult none = engine.DO_SELECT(s.m, s.t.root(), ListOf({}), std::vector<std::string>{}, 0);
  EXPECT_TRUE(none.Hits.empty());
  // The codes follow the order of the lines, not that of kSelRange, and "x" leaves no gap.
  EXPECT_EQ(SelRangeCodes(std::vector<std::string>{"上证B股", "x", "创业板个股", "深证B股", "上证A股基金"}),
            (std::vector<std::uint8_t>{18, 37, 34, 17}));
}

// A skipped member of an OR group is still prepared: its period's last bar
// without volume drops the security.
TEST(SelRun, ASkippedOrMemberStillDropsTheSecurity) {
  ShareMarket s(1);
  std::vector<BarRec> days;
  for (int d = 0; d < 10; ++d) days.push_back(DayBar(20030106 + d, 10.0f + d, 10));  // 10 shares a day
  WriteBars(s.t, "\\day\\sh\\600001.day", days);
  // The last bar is today's and takes its volume from the quote, so the quote must be as small as
  // the file's days.
  s.m.QuoteTable[1].Volume = 10;
  // Both runs have the same OR pair and differ only in the period of the second condition, which
  // the first one's pass leaves untested. Any difference in the result therefore comes from
  // preparing that period.
  const auto run = [&](int secondPeriod, Spy& spy) {
    SelEngine engine(1);
    return engine.DO_SELECT(s.m, s.t.root(),
                            ListOf({Cond(0, {}, {1, 1, 1}, 0, 2), Cond(0, {}, {1, 1, 1}, secondPeriod, 1)}),
                            kDefaultRanges, 0, spy.hooks());
  };
  Spy day, week;
  EXPECT_EQ(run(0, day).Hits.size(), 1u);
  EXPECT_TRUE(run(1, week).Hits.empty()) << "week bars of 10 shares a day hold no volume";
  EXPECT_EQ(week.calls, (std::vector<std::pair<int, int>>{{1, 0}})) << "the second condition is not tested";
}

TEST(SelRun, AHistoryRunJudgesTheBarOnOrBeforeTheDate) {
  ShareMarket s(2);
  std::vector<BarRec> later;
  // Row 2's first bar is dated 20030120, after the judged date, so it has no bar to judge and is
  // dropped before the hook is called.
  for (int d = 0; d < 10; ++d) later.push_back(DayBar(20030120 + d, 10.0f + d));
  WriteBars(s.t, "\\day\\sh\\600002.day", later);  // row 2: listed after the date
  Spy spy;
  std::vector<std::int32_t> judged;
  spy.pass = [&](SelContext& c, int) {
    // Row 1's bars start at 20030101, so 20030110 is its bar 10 and the window begins at bar 1.
    judged.push_back(c.View().Bar(c.LastBar).Date);
    EXPECT_EQ(c.FirstBar, std::max(1, c.LastBar - 120));
    return true;
  };
  SelEngine engine(1);
  const SelRunResult res = engine.DO_SELECT(s.m, s.t.root(), ListOf({Cond(0)}), kDefaultRanges, 20030110, spy.hooks());
  EXPECT_EQ(res.Hits, (std::vector<int>{1}));
  EXPECT_EQ(judged, (std::vector<std::int32_t>{20030110}));
}

TEST(SelRun, DamagedBarFilesNeverCrashAndDropTheSecurity) {
  ShareMarket s(6);
  const std::vector<BarRec> full = {DayBar(20030102, 10), DayBar(20030103, 11), DayBar(20030106, 12)};
  std::vector<std::byte> shortFile = store::testing_support::BarImage(full);
  // Cutting 7 bytes spoils only the third record, leaving a file length that is no multiple of the
  // record size.
  shortFile.resize(shortFile.size() - 7);
  s.t.write("\\day\\sh\\600001.day", shortFile);  // 2 whole bars and a tail
  std::filesystem::remove(s.t.path("\\day\\sh\\600002.day"));
  WriteBars(s.t, "\\day\\sh\\600003.day", std::vector<BarRec>{DayBar(s.m.DataDate, 10)});  // one bar: today's
  std::vector<BarRec> zero = full;
  for (BarRec& b : zero) b.Close = b.Open = b.High = b.Low = 0;
  WriteBars(s.t, "\\day\\sh\\600004.day", zero);
  // Rows 2 and 4 have not traded today: no live bar volume, no price.
  for (int row : {2, 4}) {
    QuoteRec& q = s.m.QuoteTable[row];
    // With a live price in the quote, today's bar would give these two rows something to judge.
    q.Last = q.Open = q.High = q.Low = q.PrevClose = 0;
    q.Volume = 0;
  }
  std::vector<store::CondRec> every;
  // 19 types with 4 values each make 76 conditions, from a negative length to the largest 16-bit
  // one. All have join 2, so they form one OR group, and a row that keeps failing goes through
  // every test. For the rows whose verdict is not checked, finishing the run is the check.
  for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})
    for (std::int16_t p : {std::int16_t{-5}, std::int16_t{0}, std::int16_t{2}, std::int16_t{32767}})
      every.push_back(Cond(type, {p, p, p, p, p}, {1, 2, 1}, 0, 2));
  ChosenList l = ListOf(every);
  SelEngine engine(2);
  const SelRunResult res = engine.DO_SELECT(s.m, s.t.root(), l, kDefaultRanges, 0);
  ASSERT_TRUE(res.Outcome.ok());
  EXPECT_FALSE(res.SelResultMask[2]) << "no file and no trade today";
  EXPECT_FALSE(res.SelResultMask[4]) << "zero prices";
  EXPECT_FALSE(s.t.exists("\\day\\sh\\600002.day")) << "the run writes no file";
}

TEST(SelRun, ARunIsRefusedWhileAJobRunsOrForAListItCannotJudge) {
  ShareMarket s(3);
  SelEngine engine(1);
  // A second start from the event pump of the first.
  int refused = 0;
  // The pump runs on the thread that called DO_SELECT, so this is a start from inside a running
  // job. The inner call has to come back refused at once, without disturbing the outer run's
  // result.
  SetEventPump([&] {
    const SelRunResult inner = engine.DO_SELECT(s.m, s.t.root(), ListOf({}), kDefaultRanges, 0);
    refused += !inner.Outcome.ok();
  });
  const SelRunResult outer = engine.DO_SELECT(s.m, s.t.root(), ListOf({}), kDefaultRanges, 0);
  // The pump refers to locals of this test, so it must be removed before they go out of scope.
  SetEventPump(nullptr);
  EXPECT_TRUE(outer.Outcome.ok());
  EXPECT_EQ(outer.Hits.size(), 3u);
  // How often a run pumps is not fixed, so only a lower bound is checked.
  EXPECT_GE(refused, 1);
  // The list is checked before any row is judged, so one unusable condition refuses the whole run.
  // The message counts from 1: index 1 is reported as condition 2.
  const SelRunResult unbuilt = engine.DO_SELECT(s.m, s.t.root(), ListOf({Cond(0), Cond(144)}), kDefaultRanges, 0);
  EXPECT_FALSE(unbuilt.Outcome.ok());
  EXPECT_EQ(unbuilt.Outcome.message(), "选股条件2“条件144”的类型144无效");
  EXPECT_TRUE(unbuilt.SelResultMask.empty());
}

TEST(SelRun, TheWindowSeesProgressAndTheCount) {
  ShareMarket s(9);
  SelEngine engine(1);
  std::vector<int> pbar, lab2;
  int lab1 = -1;
  // These three are called on the thread that started the run, not on the workers, so plain
  // variables are enough.
  SelRunHooks h;
  h.SetLab1 = [&](int v) { lab1 = v; };
  h.SetPBar = [&](int v) { pbar.push_back(v); };
  h.SetLab2 = [&](int v) { lab2.push_back(v); };
  const SelRunResult res = engine.DO_SELECT(s.m, s.t.root(), ListOf({}), kDefaultRanges, 0, h);
  EXPECT_EQ(lab1, 9);
  // Only the first and last values are fixed; how many reports come between them depends on the
  // run's pace.
  ASSERT_GE(pbar.size(), 2u);
  EXPECT_EQ(pbar.front(), 0);
  EXPECT_EQ(pbar.back(), 0) << "the bar back at its minimum";
  ASSERT_FALSE(lab2.empty());
  EXPECT_EQ(lab2.back(), 9);
  // A Chinese character counts as two, so the name takes 2 + 2 + 1 = 5 places and three blanks
  // follow.
  EXPECT_EQ(res.List3[0], "股票1   ") << "8 characters, blank-padded";
}

}  // namespace
}  // namespace sel_run_test
}  // namespace velmo::selection
