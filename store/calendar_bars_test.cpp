/*
 * Checks the calendar arithmetic and the grouping of day bars into week, month, quarter, year and
 * k-day bars. Grouping is exercised at three levels: BarAggregator fed one day at a time,
 * AggregateDayBars over a day-file image, and the loaders, which read a file under a temporary
 * root and may add the live quote. The aggregator cases pin down the rules by hand-made numbers.
 * The one-pass path is then compared with a simple calendar reference on clean data and with the
 * aggregator on damaged data, so a change to a grouping rule has to be made in both paths.
 */
#include "store/calendar_bars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "platform/clock.h"
#include "platform/rounding.h"
#include "store/bar_test_fixture.h"
#include "store/bar_loader.h"
#include "store/bars.h"

namespace velmo::store {
namespace calendar_bars_test {
namespace {

using namespace testing_support;

// The key is years since 1899, plus leap years before the date's year, plus the day of the year
// from 0. For 28 November 2003 that is 104 + 25 + 331 = 460, and 460 mod 7 is 5, a Friday. Keys
// repeat between years: 31 February 2003 and 1 March 2004 both give 190.
TEST(DateWeekday, KeysAndWeekdaysFollowTheTable) {
  struct Case {
    const char* name;
    std::int32_t date;
    std::int16_t key, weekday;
  } cases[] = {
      {"1 January 1899", 18990101, 0, 0},     {"1 January 2000", 20000101, 125, 6},
      {"31 December 2003", 20031231, 493, 3}, {"2 January 2004", 20040102, 131, 5},
      {"28 November 2003", 20031128, 460, 5}, {"31 February 2003 is 3 March", 20030231, 190, 1},
      {"29 February 2004", 20040229, 189, 0}, {"1 March 2004", 20040301, 190, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No date in the table has this key, so a call that leaves the key unwritten fails.
    std::int16_t key = -1;
    EXPECT_EQ(DateWeekday(c.date, key), c.weekday);
    EXPECT_EQ(key, c.key);
  }
}

TEST(DateWeekday, AgreesWithTheCalendarOverCenturies) {
  // A step of 13 days shares no factor with 7, so successive samples pass through all the weekdays
  // while the sweep stays short.
  for (std::int64_t days = DaysFromDate(19000101); days <= DaysFromDate(21001231); days += 13) {
    const std::int32_t date = DateFromDays(days);
    std::int16_t key = 0;
    // The fixture counts weekdays from 1 for Sunday, the code under test from 0.
    ASSERT_EQ(DateWeekday(date, key), WeekdayOf(date) - 1) << date;
    ASSERT_EQ(BarDayNumber(date) % 7, WeekdayOf(date) - 1) << date;
  }
  std::int16_t key = 0;
  // Month 36 and day 47 clamp to 12 and 31, but year 214748 is kept, which puts the key far above
  // the 16-bit limit.
  DateWeekday(2147483647, key);  // a damaged date: no crash, key clamped
  EXPECT_EQ(key, 32767);
}

// Groups the days with `rule` and returns the number of days in each bar.
std::vector<int> groupSizes(const BarGrouping& rule, const std::vector<std::int32_t>& dates) {
  // The aggregator writes bars from position 1, and position 0 has to exist beforehand.
  std::vector<BarRec> out(1);
  std::int16_t key = 0;
  BarAggregator agg(rule, out, key);
  std::vector<int> sizes;
  for (std::int32_t d : dates) {
    const std::int32_t before = agg.Count();
    agg.Add(DayBar(d, 10));
    // Count grows exactly when a day opens a bar. The first day opens one under every rule, so
    // sizes is not empty when its back element is incremented.
    if (agg.Count() != before) sizes.push_back(0);
    ++sizes.back();
  }
  return sizes;
}

// The week cases include gaps that a comparison of weekdays alone would miss: Wednesday 2 July to
// Thursday 10 July 2003 moves to a later weekday yet lies 8 days on. Friday to Friday is exactly 7
// days, the first distance that can no longer fall in the same week. For 20031399 month 13 clamps
// to 12, giving quarter key 2003 * 4 + 3 = 8015, the same as for 20031231. The k-day rules ignore
// dates, so 1 to 5 serve as well as real ones.
TEST(CalendarBars, GroupingTable) {
  struct Case {
    const char* name;
    BarGrouping rule;
    std::vector<std::int32_t> dates;
    std::vector<int> sizes;
  } cases[] = {
      {"week: Monday to Friday", WeekGrouping(), {20031124, 20031125, 20031126, 20031127, 20031128}, {5}},
      {"week: a Saturday joins its Friday", WeekGrouping(), {20031127, 20031128, 20031129}, {3}},
      {"week: Tuesday after a holiday Monday", WeekGrouping(), {20031002, 20031003, 20031007}, {2, 1}},
      {"week: a missing week between Wednesday and Thursday", WeekGrouping(), {20030702, 20030710}, {1, 1}},
      {"week: Friday to the next Friday", WeekGrouping(), {20030704, 20030711}, {1, 1}},
      {"week: across a year end", WeekGrouping(), {20021230, 20021231, 20030102, 20030103}, {4}},
      {"week: the Christmas gap to January", WeekGrouping(), {20031224, 20040108}, {1, 1}},
      {"week: a first record on a Saturday", WeekGrouping(), {20031129, 20031201}, {1, 1}},
      {"month: a month end", MonthGrouping(), {20030130, 20030131, 20030203}, {2, 1}},
      {"month: January to the next January", MonthGrouping(), {20010131, 20020102}, {1, 1}},
      {"quarter: March to April, June to July", QuarterGrouping(), {20030131, 20030331, 20030401, 20030630, 20030701}, {2, 2, 1}},
      {"quarter: the same quarter of the next year", QuarterGrouping(), {20021001, 20031001}, {1, 1}},
      {"quarter: a month out of range counts as December", QuarterGrouping(), {20031231, 20031399}, {2}},
      {"year: two years", YearGrouping(), {19991229, 19991230, 20000104, 20000105, 20000106}, {2, 3}},
      {"3-day: five records", MultiDayGrouping(3), {1, 2, 3, 4, 5}, {3, 2}},
      {"2-day: whatever the dates", MultiDayGrouping(2), {20031128, 20040105, 20040106}, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(groupSizes(c.rule, c.dates), c.sizes);
  }
}

// The aggregator takes keys from DayNumbers, which keeps the month's base between calls, while
// DateWeekday computes each key afresh. The dates jump between months, years and out-of-range
// values to force that base to be replaced, and the last one returns to an ordinary month after a
// damaged date.
TEST(CalendarBars, WeekGroupingLeavesEachDaysKey) {
  const std::int32_t dates[] = {20031124, 20031231, 20040102, 20040229, 20040301, 20031399,
                                20030000, 0,        -20031128, 18981231, 2147483647, 20031128};
  std::vector<BarRec> out(1);
  std::int16_t key = 0;
  BarAggregator agg(WeekGrouping(), out, key);
  for (std::int32_t d : dates) {
    SCOPED_TRACE(d);
    agg.Add(DayBar(d, 10));
    std::int16_t want = 0;
    DateWeekday(d, want);
    EXPECT_EQ(key, want);
  }
}

// The high and the low are placed on different later days, so a bar that kept its first day's
// extremes, or took the last day's, would fail.
TEST(CalendarBars, GroupBarTakesFirstOpenExtremesLastCloseAndRoundedVolume) {
  std::vector<BarRec> out(1);
  std::int16_t key = 0;
  BarAggregator agg(WeekGrouping(), out, key);
  BarRec mon = DayBar(20031124, 10, 150, 10);
  // The other two days keep the fixture's value, which shows that the bar takes this field from
  // its first day.
  mon.Reserved = 9;
  BarRec tue = DayBar(20031125, 12, 250, 12);
  tue.High = 20;
  BarRec wed = DayBar(20031126, 11, 0, 14);
  wed.Low = 1;
  agg.Add(mon);
  // Date, prices and volume are written with each Add, so the volume can be read while the group
  // is still open. Halves round to the even number, and each sum starts from the volume already
  // rounded.
  EXPECT_EQ(out[1].Volume, 2) << "150 / 100 = 1.5 gives 2";
  agg.Add(tue);
  EXPECT_EQ(out[1].Volume, 4) << "2 + 2.5 = 4.5 gives 4";
  agg.Add(wed);
  // No later group opens here to settle the average, so it has to be asked for.
  agg.Finish();
  ASSERT_EQ(agg.Count(), 1);
  const BarRec& b = out[1];
  EXPECT_EQ(b.Date, 20031126);
  EXPECT_EQ(b.Open, mon.Open);
  EXPECT_EQ(b.High, 20.0f);
  EXPECT_EQ(b.Low, 1.0f);
  EXPECT_EQ(b.Close, wed.Close);
  EXPECT_EQ(b.Reserved, 9);
  // Volume-weighted: (10 * 150 + 12 * 250) / 400; the day without volume has no weight.
  EXPECT_FLOAT_EQ(b.Average, 11.25f);
  EXPECT_EQ(out[0], BarRec{}) << "position 0 stays empty";
}

// The first case rules out a running mean of pairs: 10 and 12 give 11, then 11 and 14 give 12.5,
// while the true mean is 12. In the last case the third day has no volume and drops out: (10 * 300
// + 12 * 100) / 400 = 10.5.
TEST(CalendarBars, AverageIsTheVolumeWeightedMean) {
  struct Case {
    const char* name;
    std::int32_t v1, v2, v3;
    float want;
  } cases[] = {
      {"equal volumes give the plain mean, not 12.5", 100, 100, 100, 12.0f},
      {"no volume at all gives the plain mean", 0, 0, 0, 12.0f},
      {"weighted towards the big day", 300, 100, 0, 10.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BarRec> out(1);
    std::int16_t key = 0;
    BarAggregator agg(MultiDayGrouping(3), out, key);
    agg.Add(DayBar(1, 10, c.v1, 10));
    agg.Add(DayBar(2, 12, c.v2, 12));
    agg.Add(DayBar(3, 14, c.v3, 14));
    agg.Finish();
    EXPECT_FLOAT_EQ(out[1].Average, c.want);
  }
}

// The live day of the current security against a stored series.
struct LiveCase {
  const char* name;
  // Dates of the day file's records, in file order; when empty, no file is written.
  std::vector<std::int32_t> stored;
  std::int32_t dataDate;
  // Includes the bar that the live day opens, if it opens one.
  int wantBars;
  int wantLastGroupDays;  // days in the last bar; 0: do not check
  // Expected when the last stored date is before dataDate; equal dates mean the file already holds
  // today.
  bool liveJoins;
};

// With five records the second bar holds two days and today makes the third. With six both bars
// are full, so today opens another.
TEST(CalendarBars, TodayJoinsAsOneMoreDay) {
  const LiveCase cases[] = {
      {"3-day: five records, today joins the second bar", {20031124, 20031125, 20031126, 20031127, 20031128},
       20031201, 2, 3, true},
      {"3-day: six records, today opens a third bar",
       {20031121, 20031124, 20031125, 20031126, 20031127, 20031128}, 20031201, 3, 1, true},
      {"3-day: last record dated today, today does not join", {20031126, 20031127, 20031128}, 20031128, 1, 3,
       false},
      {"3-day: no file, today alone", {}, 20031128, 1, 1, true},
  };
  for (const LiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    Market m = BarMarket(c.dataDate);
    std::vector<BarRec> bars;
    for (std::int32_t d : c.stored) bars.push_back(DayBar(d, 10, 20000));
    if (!bars.empty()) WriteBars(t, "\\day\\sh\\600000.day", bars);
    // A marker value: the loader sets LiveBase only when the live day joins, so 777 must survive
    // the case where it does not.
    m.Kline.Live.LiveBase = 777;
    LoadMultiDayKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root(), 3);
    ASSERT_EQ(m.Kline.BarCount, c.wantBars);
    const BarRec& last = m.Kline.Bars[static_cast<std::size_t>(m.Kline.BarCount)];
    const QuoteRec& r = m.QuoteTable[2];
    if (c.liveJoins) {
      EXPECT_EQ(last.Date, c.dataDate);
      // The quote holds prices in thousandths. The division is done in double and then narrowed,
      // because the comparison is exact.
      EXPECT_EQ(last.Close, static_cast<float>(r.Last / 1000.0));
      EXPECT_EQ(m.Kline.Live.LiveBase, static_cast<float>(r.Volume));
      // Each stored day has volume 20000, or 200 after the divisor of 100, and one of the last
      // bar's days is the live one. The stored parts are whole numbers, so rounding the sum once
      // equals rounding it day by day.
      const std::int32_t wantVolume =
          RoundHalfEven(200.0 * (c.wantLastGroupDays - 1) + r.Volume / 100.0);
      EXPECT_EQ(last.Volume, wantVolume);
    } else {
      EXPECT_EQ(last.Date, c.stored.back());
      EXPECT_EQ(m.Kline.Live.LiveBase, 777.0f);
    }
    EXPECT_FALSE(t.exists("\\day\\sh\\600000.day") && c.stored.empty()) << "no file is created";
  }
}

// Thursday and Friday are stored and the data date is the next Monday. The key has to come from
// the live day, 129 + 334 = 463, and not from the last record, whose key is 460.
TEST(CalendarBars, WeekLoadLeavesTheKeyOfTheDataDate) {
  TempRoot t;
  Market m = BarMarket(20031201);
  const std::vector<BarRec> bars = {DayBar(20031127, 10), DayBar(20031128, 11)};
  WriteBars(t, "\\day\\sh\\600000.day", bars);
  LoadWeekKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root());
  EXPECT_EQ(m.Kline.BarCount, 2) << "Monday opens a new week";
  std::int16_t key = 0;
  DateWeekday(20031201, key);
  EXPECT_EQ(m.Kline.DayKey, key);
}

TEST(CalendarBars, IndexLiveDayIsItsAmountInHundredsThenDivided) {
  TempRoot t;
  Market m = BarMarket(20031128);
  // No day file is written, so the live day is the only day and its bar shows the conversion of
  // the amount alone.
  m.QuoteTable[1].Amount = 1234567.0f;
  SetCurrent(m, 1);
  LoadMonthKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root());
  ASSERT_EQ(m.Kline.BarCount, 1);
  const BarRec& b = m.Kline.Bars[1];
  EXPECT_EQ(b.Volume, 123) << "1234567 / 100 = 12346, then / 100 = 123";
  EXPECT_EQ(b.Average, b.Close);
  // For an index the base is the undivided amount; for a stock it is the volume.
  EXPECT_EQ(m.Kline.Live.LiveBase, 1234567.0f);
}

TEST(CalendarBars, YearBarsCountVolumeInTenThousands) {
  TempRoot t;
  // The data date equals the last record's date, so the live quote stays out and the bars come
  // from the file alone.
  Market m = BarMarket(20000106);
  const std::vector<BarRec> bars = {DayBar(19991229, 10, 1250000), DayBar(19991230, 11, 3000000),
                                    DayBar(20000104, 12, 50000), DayBar(20000105, 13, 15000),
                                    DayBar(20000106, 14, 10000)};
  WriteBars(t, "\\day\\sh\\600000.day", bars);
  LoadYearKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root());
  ASSERT_EQ(m.Kline.BarCount, 2);
  EXPECT_EQ(m.Kline.Bars[1].Volume, 425);  // 125 + 300
  // Rounding once at the end would give a different result: 75000 / 10000 = 7.5 rounds to 8.
  EXPECT_EQ(m.Kline.Bars[2].Volume, 7);    // 5, then 5 + 1.5 = 6.5 gives 6, then 6 + 1
  EXPECT_EQ(m.Kline.Bars[2].Date, 20000106);
}

// A deliberately naive reference: group by the calendar key computed from the
// real calendar, then form each bar from its days in one go.
struct RefBar {
  BarRec bar;
  // Sums for both kinds of average: price times volume with the total volume, and the unweighted
  // sum used when no day has volume.
  double weighted = 0, weight = 0, plain = 0;
  int days = 0;
};

// The map returns groups in key order, which equals file order only while dates ascend. Months are
// not clamped here either, so this reference suits real dates in order and not damaged ones.
std::vector<BarRec> naiveGroups(const std::vector<BarRec>& days, BarGroup g, double divisor) {
  std::map<std::int64_t, RefBar> groups;
  for (const BarRec& d : days) {
    std::int64_t key = 0;
    if (g == BarGroup::Week) key = (DaysFromDate(d.Date) + 3) / 7;  // Monday-based, 1970 is far back
    if (g == BarGroup::Month) key = d.Date / 100;
    if (g == BarGroup::Quarter) key = d.Date / 10000 * 4 + (d.Date / 100 % 100 - 1) / 3;
    if (g == BarGroup::Year) key = d.Date / 10000;
    auto [it, fresh] = groups.try_emplace(key);
    RefBar& r = it->second;
    if (fresh) {
      r.bar = d;
      // Volume is rounded on the first day and again after each later one, because the running
      // rounding is part of the expected result.
      r.bar.Volume = RoundHalfEven(d.Volume / divisor);
    } else {
      r.bar.High = std::max(r.bar.High, d.High);
      r.bar.Low = std::min(r.bar.Low, d.Low);
      r.bar.Close = d.Close;
      r.bar.Date = d.Date;
      r.bar.Volume = RoundHalfEven(r.bar.Volume + d.Volume / divisor);
    }
    // The comma makes both additions depend on the condition, so a day without positive volume
    // adds neither price nor weight.
    if (d.Volume > 0) r.weighted += static_cast<double>(d.Average) * d.Volume, r.weight += d.Volume;
    r.plain += d.Average;
    ++r.days;
  }
  std::vector<BarRec> out;
  for (auto& [k, r] : groups) {
    r.bar.Average = static_cast<float>(r.weight > 0 ? r.weighted / r.weight : r.plain / r.days);
    out.push_back(r.bar);
  }
  return out;
}

TEST(CalendarBars, MatchesANaiveReferenceOverYearsOfDays) {
  std::vector<BarRec> days;
  std::uint32_t seed = 12345;
  // A linear congruential generator; its lowest bits repeat after short cycles, so the result is
  // taken from bits 8 to 23.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  for (std::int64_t d = DaysFromDate(19981228); d <= DaysFromDate(20060110); ++d) {
    const std::int32_t date = DateFromDays(d);
    const int wd = WeekdayOf(date);
    if (wd == 1 || wd == 7 || next() % 23 == 0) continue;  // weekends and a few holidays
    BarRec b = DayBar(date, 5.0f + static_cast<float>(next() % 1000) / 100, static_cast<std::int32_t>(next() * 37));
    // High and low are set around the close and the average between them, so these days are well
    // formed; damaged ones have a test of their own.
    b.High = b.Close + static_cast<float>(next() % 50) / 100;
    b.Low = b.Close - static_cast<float>(next() % 50) / 100;
    b.Average = (b.High + b.Low) / 2;
    days.push_back(b);
  }
  const std::vector<std::byte> image = BarImage(days);
  struct Case {
    const char* name;
    BarGrouping rule;
  } cases[] = {{"week", WeekGrouping()}, {"month", MonthGrouping()}, {"quarter", QuarterGrouping()},
               {"year", YearGrouping()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BarRec> out;
    std::int16_t key = 0;
    // Data date 0 lies before each record, which keeps the empty live bar out. The room of 10 is
    // less than the week and month bars need, so those arrays have to grow.
    const AggregateResult res = AggregateDayBars(image, c.rule, BarRec{}, 0, 10, out, key);
    const std::vector<BarRec> want = naiveGroups(days, c.rule.Group, c.rule.Divisor);
    ASSERT_EQ(res.Count, static_cast<std::int32_t>(want.size()));
    ASSERT_FALSE(res.LiveJoined);
    // Position 0, the bars and ten spare positions make Count + 11.
    ASSERT_GE(out.size(), want.size() + 11) << "room after the last bar";
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      const BarRec& got = out[i + 1];
      ASSERT_EQ(got.Date, want[i].Date);
      ASSERT_EQ(got.Open, want[i].Open);
      ASSERT_EQ(got.High, want[i].High);
      ASSERT_EQ(got.Low, want[i].Low);
      ASSERT_EQ(got.Close, want[i].Close);
      ASSERT_EQ(got.Volume, want[i].Volume);
      // The two averages need not be summed in the same way, so they are compared within a
      // relative 1e-4, while the other fields must match exactly.
      ASSERT_NEAR(got.Average, want[i].Average, 1e-4f * want[i].Average);
    }
  }
}

// The one-pass grouping gives what adding the days one at a time gives, field
// for field and bit for bit, over damaged days (dates out of order or out of
// range, NaN and infinite prices and averages, halves and 32-bit volumes),
// and into an array a longer load left behind.
TEST(CalendarBars, OnePassGroupingMatchesTheDayByDayAggregator) {
  std::uint32_t seed = 777;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  // NaN and zero appear with a sign because the comparison below is by bits, where the sign
  // counts.
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -0.0f};
  const std::int32_t oddDates[] = {0, -20031201, 20031301, 20031232, 20030231, 20030200, 2147483647, 18981231};
  // 50 and 150 make halves under the divisor 100, and 15000 makes one under 10,000. The smallest
  // 32-bit value is written as a difference because 2147483648 does not fit an int.
  const std::int32_t oddVolumes[] = {50, 150, -150, 15000, 2147483647, -2147483647 - 1, 0};
  std::vector<BarRec> days;
  std::int32_t date = 20031215;
  for (int i = 0; i < 1500; ++i) {
    // About one day in eight gets a damaged date. The clamp brings the sequence back into a range
    // the calendar functions can step through: after 0 the next ordinary date is 19000102.
    date = next() % 8 == 0 ? oddDates[next() % 8]
                           : DateFromDays(DaysFromDate(std::clamp(date, 19000101, 29991231)) + 1);
    BarRec b = DayBar(date, 5.0f + static_cast<float>(next() % 1000) / 100, static_cast<std::int32_t>(next() * 31));
    if (next() % 9 == 0) b.Average = odd[next() % 5];
    if (next() % 13 == 0) b.High = odd[next() % 5];
    if (next() % 13 == 0) b.Low = odd[next() % 5];
    if (next() % 7 == 0) b.Volume = oddVolumes[next() % 7];
    b.Reserved = static_cast<std::uint8_t>(next());
    days.push_back(b);
  }
  const std::vector<std::byte> image = BarImage(days);
  const BarRec live = DayBar(20260105, 11, 250, 10.5f);
  BarGrouping custom = MonthGrouping();
  // The divisors 1, 100 and 10,000 have code of their own in the one-pass path; 7.5 reaches the
  // general division.
  custom.Divisor = 7.5;
  const BarGrouping rules[] = {WeekGrouping(), MonthGrouping(), QuarterGrouping(), YearGrouping(), MultiDayGrouping(2),
                               MultiDayGrouping(3), custom};
  // Compares bit patterns because NaN is unequal to itself and -0.0 equals 0.0. Copying field by
  // field keeps any padding out of the comparison.
  auto bits = [](const BarRec& b) {
    std::array<std::uint32_t, 8> v{};
    std::memcpy(&v[0], &b.Date, 4);
    std::memcpy(&v[1], &b.Open, 4);
    std::memcpy(&v[2], &b.High, 4);
    std::memcpy(&v[3], &b.Low, 4);
    std::memcpy(&v[4], &b.Close, 4);
    std::memcpy(&v[5], &b.Average, 4);
    std::memcpy(&v[6], &b.Volume, 4);
    v[7] = b.Reserved;
    return v;
  };
  // The same array is reused for all the rules, so old bars remain in it unless each run
  // overwrites or clears them.
  std::vector<BarRec> out(5000, DayBar(1, 99));  // what a longer load left
  for (const BarGrouping& rule : rules) {
    for (std::int32_t dataDate : {0, 20260105}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(rule.Group) << " " << rule.Days << " " << dataDate);
      std::int16_t key = 0, wantKey = 0;
      const AggregateResult res = AggregateDayBars(image, rule, live, dataDate, 10, out, key);
      std::vector<BarRec> want(11);
      BarAggregator agg(rule, want, wantKey);
      for (const BarRec& d : days) agg.Add(d);
      // Repeats the joining rule of AggregateDayBars instead of assuming an outcome, since the
      // last generated date may itself be a damaged one.
      if (days.back().Date < dataDate) agg.Add(live);
      agg.Finish();
      ASSERT_EQ(res.Count, agg.Count());
      // Only the week rule writes the key; under the others both must keep their starting 0.
      ASSERT_EQ(key, wantKey);
      ASSERT_EQ(out.size(), static_cast<std::size_t>(res.Count) + 11);
      for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        // Position 0 and the positions after Count must be empty bars, which shows that nothing of
        // the earlier contents is left.
        ASSERT_EQ(bits(out[i]), bits(i <= static_cast<std::size_t>(res.Count) ? want[i] : BarRec{}));
      }
    }
  }
}

TEST(CalendarBars, SparseDaysNeedMoreBarsThanTheRoomAndKeepThemAll) {
  // One day a month for 30 years: 360 records, 360 month bars, far beyond
  // the room of 360 / 20 + 100 = 118.
  std::vector<BarRec> days;
  for (int y = 1980; y < 2010; ++y)
    for (int mo = 1; mo <= 12; ++mo) days.push_back(DayBar(y * 10000 + mo * 100 + 15, 10));
  TempRoot t;
  // The data date falls in the month after the last record, so the live day opens bar 361.
  Market m = BarMarket(20100104);
  WriteBars(t, "\\day\\sh\\600000.day", days);
  LoadMonthKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root());
  // Room 118 gives 119 positions, which double to 238 and then 476 as the months fill them; the
  // array is finally cut to 361 + 11 = 372.
  EXPECT_EQ(m.Kline.BarCount, 361);
  // The last stored month must keep its own date, next to the live bar that follows it.
  EXPECT_EQ(m.Kline.Bars[360].Date, 20091215);
  EXPECT_EQ(m.Kline.Bars[361].Date, 20100104);
}

}  // namespace
}  // namespace calendar_bars_test
}  // namespace velmo::store
