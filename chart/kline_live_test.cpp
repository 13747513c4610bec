/*
 * Tests the live last bar in three layers. The pure merge is fed tables of quotes and checked
 * figure by figure, for usable quotes and for those it must refuse. The market-level merge then
 * runs through a simulated trading day, whose bars must equal the ones a reload of the same
 * minutes builds. Last, RefreshKline and the cursor functions run over recording canvases and
 * logging hooks, so that the order of the steps, the choice between an in-place and a full redraw,
 * and the XOR cursor lines can be read from the logs.
 */
#include "chart/kline_live.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "chart/chart_avg_lines.h"
#include "chart/kline_cursor.h"
#include "chart/kline_test_fixture.h"
#include "chart/kline_window.h"
#include "store/bar_test_fixture.h"
#include "store/minute_bars.h"
#include "store/minute_store.h"

namespace velmo::chart {
namespace kline_live_test {
namespace {

using namespace testing_support;
using store::BarRec;
using store::QuoteRec;

// The trading day of the tests: a day bar of this date is replaced by the merge, an earlier one is
// followed by a new bar, a later one refuses the quote.
constexpr std::int32_t kDataDate = 20261215;

// Prices are thousandths of a yuan, volume is in shares and amount in yuan, as the quote table
// holds them; the bars they are compared with hold yuan.
QuoteRec Quote(std::int32_t prev, std::int32_t open, std::int32_t high, std::int32_t low, std::int32_t last,
               std::int32_t volume, float amount) {
  QuoteRec q;
  q.PrevClose = prev;
  q.Open = open;
  q.High = high;
  q.Low = low;
  q.Last = last;
  q.Volume = volume;
  q.Amount = amount;
  return q;
}

BarRec B(std::int32_t date, float o, float h, float l, float c, std::int32_t v, float avg = 0) {
  BarRec b = Bar(date, o, h, l, c, v);
  b.Average = avg;
  return b;
}

// The defaults describe the common outcome: merged into the last bar, none begun, and the count
// still the 5 that the tests pass in.
struct Want {
  bool merged = true;
  bool begun = false;
  BarRec bar;
  std::int32_t count = 5;
  float base = 0;  // multi-day: LiveBase afterwards
};

struct MergeCase {
  const char* name;
  std::int16_t period;
  bool index;
  std::uint8_t rightsMode;
  float factor;
  BarRec last;
  std::int64_t highest;  // last position the bars hold
  store::LiveBarState live;
  QuoteRec quote;
  Want want;
};

store::LiveBarState Start(std::int32_t volume, std::int32_t minute = 0) {
  store::LiveBarState s;
  s.BarStartVolume = volume;
  s.BarStartMinute = minute;
  return s;
}
// The part of today's volume (for an index, its amount) that the last bar already contains; a
// week, month or year merge adds just what the quote has beyond it.
store::LiveBarState Base(float base) {
  store::LiveBarState s;
  s.LiveBase = base;
  return s;
}

// Exactly representable prices are not needed here, since the results are compared with
// EXPECT_FLOAT_EQ, which allows a few units in the last place.
const float kF = 0.8f;
const float y10 = 10.0f * kF;  // 10.000 yuan in ex-rights mode

TEST(MergeLiveBar, PeriodRules) {
  const BarRec day = B(kDataDate, 10, 10.5f, 9.5f, 10, 1000, 10);
  const BarRec week = B(20261211, 11, 12, 9, 11, 500, 11);
  // Worked volumes: the week bar gains (1,250,000 - 1,000,000) / 100 = 2,500 and goes from 500 to
  // 3,000; the year bar divides by 10,000 and gains 25; the index week gains (7e8 - 5e8) / 10,000
  // = 20,000. With 1,000,030 shares the gain of 0.3 rounds to 0, so the base stays at 1,000,000
  // and the 30 shares count again with the next quote. An index day amount of 350 gives 3.5, which
  // rounds half to even, to 4.
  const MergeCase cases[] = {
      {"a day quote before the first trade is the previous close", 0, false, 0, 1, day, 20, {},
       Quote(12340, 0, 0, 0, 0, 0, 0), {true, false, B(kDataDate, 12.34f, 12.34f, 12.34f, 12.34f, 0, 12.34f)}},
      {"the same quote in ex-rights mode", 0, false, 1, kF, day, 20, {}, Quote(12340, 0, 0, 0, 0, 0, 0),
       {true, false, B(kDataDate, 12.34f * kF, 12.34f * kF, 12.34f * kF, 12.34f * kF, 0, 12.34f * kF)}},
      {"an index day bar holds amount / 100 and its close as average", 0, true, 0, 1, day, 20, {},
       Quote(3000000, 3000000, 3100000, 2900000, 3050000, 777, 350),
       {true, false, B(kDataDate, 3000, 3100, 2900, 3050, 4, 3050)}},
      {"the rights factor scales close and average of the day bar", 0, false, 1, kF, day, 20, {},
       Quote(10000, 10000, 10000, 10000, 10000, 1000, 10500),
       {true, false, B(kDataDate, y10, y10, y10, y10, 1000, 10.5f * kF)}},
      {"a new trading day appends its bar", 0, false, 0, 1, B(20261214, 10, 11, 9, 10, 900, 10), 20, {},
       Quote(10000, 10100, 10200, 10000, 10100, 50, 505),
       {true, true, B(kDataDate, 10.1f, 10.2f, 10, 10.1f, 50, 10.1f), 6}},
      {"the rights factor applies to the week bar too", 1, false, 1, kF, week, 20, Base(1e6f),
       Quote(10000, 10000, 10000, 9000, 10000, 1250000, 1.25e7f),
       {true, false, B(kDataDate, 11, 12, 9 * kF, y10, 3000, 11), 5, 1.25e6f}},
      {"a week bar's volume counts on from its base in hundreds", 1, false, 0, 1, week, 20, Base(1e6f),
       Quote(10000, 10000, 10000, 10000, 10000, 1250000, 1.25e7f),
       {true, false, B(kDataDate, 11, 12, 9, 10, 3000, 11), 5, 1.25e6f}},
      {"a year bar's volume in ten-thousands", 12, false, 0, 1, week, 20, Base(1e6f),
       Quote(10000, 10000, 10000, 10000, 10000, 1250000, 1.25e7f),
       {true, false, B(kDataDate, 11, 12, 9, 10, 525, 11), 5, 1.25e6f}},
      {"an index week bar counts its amount in ten-thousands", 1, true, 0, 1, week, 20, Base(5e8f),
       Quote(10000, 10000, 10000, 10000, 10000, 0, 7e8f),
       {true, false, B(kDataDate, 11, 12, 9, 10, 20500, 11), 5, 7e8f}},
      {"what a rounding leaves over stays in the base", 1, false, 0, 1, week, 20, Base(1e6f),
       Quote(10000, 10000, 10000, 10000, 10000, 1000030, 1e7f),
       {true, false, B(kDataDate, 11, 12, 9, 10, 500, 11), 5, 1e6f}},
      {"zero high, low and last never widen a week bar", 1, false, 0, 1, week, 20, Base(1e6f),
       Quote(10000, 10000, 0, 0, 0, 1000000, 1e7f),
       {true, false, B(kDataDate, 11, 12, 9, 11, 500, 11), 5, 1e6f}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // LiveMergeInput keeps a reference to the quote, so the quote has to outlive it; here it lives
    // in the table. The count of 5 is well below the highest position of 20, which leaves room for
    // the new day's bar 6.
    const LiveMergeInput in{c.quote, c.period, c.index, c.rightsMode, c.factor, kDataDate,
                            c.last, 5, c.highest, c.live};
    const LiveMergeResult r = MergeLiveBar(in);
    EXPECT_EQ(r.Merged, c.want.merged);
    EXPECT_EQ(r.Begun, c.want.begun);
    EXPECT_EQ(r.BarCount, c.want.count);
    EXPECT_EQ(r.Bar.Date, c.want.bar.Date);
    EXPECT_FLOAT_EQ(r.Bar.Open, c.want.bar.Open);
    EXPECT_FLOAT_EQ(r.Bar.High, c.want.bar.High);
    EXPECT_FLOAT_EQ(r.Bar.Low, c.want.bar.Low);
    EXPECT_FLOAT_EQ(r.Bar.Close, c.want.bar.Close);
    EXPECT_FLOAT_EQ(r.Bar.Average, c.want.bar.Average);
    EXPECT_EQ(r.Bar.Volume, c.want.bar.Volume);
    // The day merge hands the live state on untouched, so the base is compared for the week and
    // year cases alone.
    if (c.period == 1 || c.period == 12) {
      EXPECT_FLOAT_EQ(r.Live.LiveBase, c.want.base);
    }
  }
}

// Today's series: cumulative volume 1000 + 500k at minute k, prices 10.000
// yuan and up by 0.010 a minute, seven minutes round; a stock's amount 10
// yuan a share, an index's series carrying its amount as its volume.
std::vector<store::MinuteRec> TodaySeries(bool index) {
  // One record more than kChartMinutes, because minute 0 has its own record before minute 1.
  std::vector<store::MinuteRec> line(store::kChartMinutes + 1);
  for (std::size_t k = 0; k < line.size(); ++k) {
    store::MinuteRec& e = line[k];
    e.MinuteIndex = static_cast<std::int16_t>(k);
    // The seven-minute cycle does not line up with five-minute bars, so open, high and low differ
    // from bar to bar: minute 36 is 10.01 (36 % 7 = 1) and minute 125 is 10.06.
    e.Price = 10000 + 10 * static_cast<std::int32_t>(k % 7);
    e.CumVolume = static_cast<float>(1000 + 500 * k);
    e.CumAmount = index ? e.CumVolume : e.CumVolume * 10;
  }
  return line;
}

TEST(MergeLiveBar, IntradayBarsOfTodaysSeries) {
  const std::vector<store::MinuteRec> stock = TodaySeries(false);
  const std::vector<store::MinuteRec> index = TodaySeries(true);
  // With a series of today the bar is made anew, so none of these figures may survive in the
  // result. In the case without a series the date, open, low, volume and average must stay as they
  // are here.
  const BarRec open5 = B(12151005, 10, 10.5f, 9.8f, 10.2f, 300, 10.1f);
  struct Case {
    const char* name;
    std::int16_t period;
    bool index;
    float factor;  // with rights mode 1
    int lastMinute;  // -1: no series of today
    QuoteRec quote;
    BarRec want;
  };
  // Minute 37 lies in the bar of minutes 36..40, dated 10:10. It counts from the cumulative volume
  // at minute 35, 1000 + 500 * 35 = 18,500, so a day volume of 19,800 leaves 1,300. The open is
  // the price of minute 36, and the high is the quote's last price 10.5, not its day high 10.6.
  // For the hour bar at minute 125 the base is minute 120's 61,000, which leaves 63,600 - 61,000 =
  // 2,600.
  const Case cases[] = {
      {"the bar of the last recorded minute, dated by its place, from the cumulative before it", 3, false, 1, 37,
       Quote(10000, 10000, 10600, 9900, 10500, 19800, 198000), B(12151010, 10.01f, 10.5f, 10.01f, 10.5f, 1300, 10)},
      {"the day's first bar counts from nothing", 3, false, 1, 3, Quote(10000, 10000, 10600, 9900, 10500, 5000, 50000),
       B(12150935, 10, 10.5f, 10, 10.5f, 5000, 10)},
      {"prices times the rights factor, the volume as it is", 3, false, kF, 37,
       Quote(10000, 10000, 10600, 9900, 10500, 19800, 198000),
       B(12151010, 10.01f * kF, 10.5f * kF, 10.01f * kF, 10.5f * kF, 1300, 10 * kF)},
      {"an hour bar after the lunch break, dated by its last 5-minute bar", 8, false, 1, 125,
       Quote(10000, 10000, 10600, 9900, 10000, 63600, 636000), B(12151305, 10.02f, 10.05f, 10, 10, 2600, 10)},
      {"an hour bar of several 5-minute bars weighs their averages", 8, false, 1, 132,
       Quote(10000, 10000, 10600, 9900, 10000, 68000, 918000), B(12151315, 10.02f, 10.06f, 10, 10, 7000, 11)},
      {"an index counts its amount", 3, true, 1, 37, Quote(10000, 10000, 10600, 9900, 10500, 19800, 20000),
       B(12151010, 10.01f, 10.5f, 10.01f, 10.5f, 1500, 1)},
      {"without today's series the quote widens the last bar", 3, false, 1, -1,
       Quote(10000, 10000, 10600, 9900, 10600, 19800, 198000), B(12151005, 10, 10.6f, 9.8f, 10.6f, 300, 10.1f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(BarMinutesOf(c.period), c.period == 8 ? 60 : 5);
    const std::vector<store::MinuteRec>& line = c.index ? index : stock;
    QuoteRec quote = c.quote;
    // The intraday merge does not read the Index flag; it derives the day volume from the quote
    // itself, so the quote needs the index market code to be counted by its amount.
    if (c.index) quote.MarketCode = store::MarketCode::kIndex;
    // The series ends at the case's last minute, because the merge takes its final element as the
    // minute the quote belongs to. An empty span stands for no minutes of today.
    const std::span<const store::MinuteRec> today =
        c.lastMinute < 0 ? std::span<const store::MinuteRec>{}
                         : std::span(line).first(static_cast<std::size_t>(c.lastMinute) + 1);
    // Rights mode is on in each case; a factor of 1 then leaves the prices as they are, and kF
    // shows that prices scale while the volume does not.
    const LiveMergeInput in{quote, c.period, c.index, 1, c.factor, kDataDate, open5, 5, 20, Start(0), today};
    const LiveMergeResult r = MergeLiveBar(in);
    EXPECT_TRUE(r.Merged);
    EXPECT_FALSE(r.Begun);
    EXPECT_EQ(r.BarCount, 5);
    EXPECT_EQ(r.Bar.Date, c.want.Date);
    EXPECT_FLOAT_EQ(r.Bar.Open, c.want.Open);
    EXPECT_FLOAT_EQ(r.Bar.High, c.want.High);
    EXPECT_FLOAT_EQ(r.Bar.Low, c.want.Low);
    EXPECT_FLOAT_EQ(r.Bar.Close, c.want.Close);
    EXPECT_FLOAT_EQ(r.Bar.Average, c.want.Average);
    EXPECT_EQ(r.Bar.Volume, c.want.Volume);
  }
}

// A refused quote must give back the last bar, the count and Merged false, so that a caller
// applying the result has nothing to write. Each case spoils one thing the merge depends on: a
// price, the volume or amount, the rights factor, the bars, the date or the base.
TEST(MergeLiveBar, BadQuotesLeaveTheBarAsItWas) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const BarRec day = B(kDataDate, 10, 10.5f, 9.5f, 10, 1000, 10);
  const BarRec week = B(20261211, 11, 12, 9, 11, 500, 11);
  const BarRec open5 = B(12151407, 10, 10.5f, 9.8f, 10.2f, 300, 10.1f);
  struct Case {
    const char* name;
    std::int16_t period;
    bool index;
    float factor;
    BarRec last;
    std::int32_t count;
    QuoteRec quote;
    bool today = false;  // intraday: the merge is given today's series
  };
  // The limits are tested one step past the edge: a week volume of 999,999 against a base of
  // 1,000,000, and an intraday volume or index amount of 999 against 1,000. The index case has a
  // volume of 5,000, so only its amount can be what refuses it.
  const Case cases[] = {
      {"no price at all", 0, false, 1, day, 5, Quote(0, 0, 0, 0, 0, 0, 0)},
      {"negative prices and no previous close", 0, false, 1, day, 5, Quote(-5, -1, -1, -1, -1, 10, 10)},
      {"a negative day volume", 0, false, 1, day, 5, Quote(10000, 10000, 10000, 10000, 10000, -1, 0)},
      {"an infinite amount", 0, false, 1, day, 5, Quote(10000, 10000, 10000, 10000, 10000, 10, inf)},
      {"a NaN amount of an index", 0, true, 1, day, 5, Quote(10000, 10000, 10000, 10000, 10000, 10, nan)},
      {"a negative amount", 0, false, 1, day, 5, Quote(10000, 10000, 10000, 10000, 10000, 10, -5)},
      {"a NaN rights factor", 0, false, nan, day, 5, Quote(10000, 10000, 10000, 10000, 10000, 10, 100)},
      {"a zero rights factor", 0, false, 0, day, 5, Quote(10000, 10000, 10000, 10000, 10000, 10, 100)},
      {"no bars", 0, false, 1, BarRec{}, 0, Quote(10000, 10000, 10000, 10000, 10000, 10, 100)},
      {"a day bar newer than the data date", 0, false, 1, B(kDataDate + 1, 1, 1, 1, 1, 1), 5,
       Quote(10000, 10000, 10000, 10000, 10000, 10, 100)},
      {"a week volume below its base", 1, false, 1, week, 5, Quote(10000, 10000, 10000, 10000, 10000, 999999, 1)},
      {"an intraday volume below the bar's base", 3, false, 1, open5, 5,
       Quote(10000, 10000, 10000, 10000, 10000, 999, 1), true},
      {"an intraday quote without a last price", 3, false, 1, open5, 5,
       Quote(10000, 10000, 10000, 10000, 0, 2000, 1), true},
      {"an index amount below the bar's base", 3, true, 1, open5, 5,
       Quote(10000, 10000, 10000, 10000, 10000, 5000, 999), true},
      {"a new intraday bar without a last price", 3, false, 1, B(12141500, 9, 9, 9, 9, 80), 5,
       Quote(10000, 10000, 10000, 10000, 0, 2000, 1)},
  };
  // Today's series 0..7 (09:30..09:37), whose last bar (09:36..09:40) counts
  // from 1000 at 09:35.
  std::vector<store::MinuteRec> today(8);
  // At 200 a minute the cumulative volume at minute 5 is 1,000, the base of the bar that starts at
  // minute 6.
  for (std::size_t k = 0; k < today.size(); ++k) {
    today[k].MinuteIndex = static_cast<std::int16_t>(k);
    today[k].Price = 10000;
    today[k].CumVolume = today[k].CumAmount = static_cast<float>(200 * k);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteRec quote = c.quote;
    if (c.index) quote.MarketCode = store::MarketCode::kIndex;
    // Rights mode 1 makes the merge read the factor; with mode 0 it would use 1 and the NaN and
    // zero factors would go unnoticed.
    const LiveMergeInput in{quote, c.period, c.index, 1, c.factor, kDataDate, c.last, c.count, 20,
                            c.period == 1 ? Base(1e6f) : Start(1000, 575),
                            c.today ? std::span<const store::MinuteRec>(today) : std::span<const store::MinuteRec>{}};
    const LiveMergeResult r = MergeLiveBar(in);
    EXPECT_FALSE(r.Merged);
    EXPECT_EQ(r.Bar, c.last);
    EXPECT_EQ(r.BarCount, c.count);
    // Holds for the zero bar of the case without bars too, where both prices are 0.
    EXPECT_GE(r.Bar.High, r.Bar.Low);
  }
}

// A simulated trading day of the current security: quotes arrive during each
// minute, the minute tick stores what they left, and the chart's merge runs on
// every quote.  Reloading the same minutes afterwards gives the same bars.
// While the day editor holds the bars, a quote changes CurQuote alone.
TEST(MergeLiveBar, BarsHeldByTheDayEditorAreLeftAlone) {
  store::testing_support::TempRoot t;
  store::Market m = store::testing_support::BarMarket(kDataDate);
  m.Settings.CurPeriod = store::ChartPeriod::kDay;
  store::LoadDayKline(m.Kline, m.KlineLoad, store::CurrentSecurity(m), store::BarDayOf(m), t.root());
  // A single bar, so the range {1, 1} set below has its LastBar on the newest bar.
  ASSERT_EQ(m.Kline.BarCount, 1);
  VisibleRange range{1, 1};
  // The changed price makes sure that a merge would alter the bar; otherwise equal bars would
  // prove nothing about the hold.
  m.QuoteTable[2].Last += 500;
  m.Kline.LiveMergeHeld = true;
  const store::BarSet before = m.Kline;
  EXPECT_FALSE(MergeLiveBar(m, range, 0, nullptr).Merged);
  EXPECT_EQ(m.Kline.Bars, before.Bars);
  // The quote is copied into CurQuote before the hold is looked at, so the panels that show the
  // quote can follow it while the bars stand still.
  EXPECT_EQ(m.CurQuote, m.QuoteTable[2]);
  m.Kline.LiveMergeHeld = false;
  // The same quote merges once the hold is gone: a held merge does not use it up.
  EXPECT_TRUE(MergeLiveBar(m, range, 0, nullptr).Merged);
  EXPECT_NE(m.Kline.Bars, before.Bars);
}

// Runs the day once for each intraday period. The live path mixes two ways of making bars, the
// merge into the last minute and the rebuild after a new minute, and both have to end in what the
// loader makes from the store.
TEST(MergeLiveBar, AMergedDayEqualsItsReloadedMinutes) {
  for (std::int16_t period = store::ChartPeriod::kMin5; period <= store::ChartPeriod::kMin120; ++period) {
    SCOPED_TRACE(period);
    const std::int16_t n = BarMinutesOf(period);
    store::testing_support::TempRoot t;
    store::Market m = store::testing_support::BarMarket(kDataDate);
    m.DayClosed = 0;
    m.Settings.CurPeriod = period;
    store::SizeMinuteStore(m.Minutes, 5 * store::kMinutesPerSlot);
    QuoteRec& q = m.QuoteTable[2];
    // A fixed seed per period gives the same day in every run, so a failure can be repeated.
    std::mt19937 rng(1234 + period);
    std::int32_t price = 10000;
    q.PrevClose = price;
    q.Volume = 0;
    q.Amount = 0;
    // One quote as the market sends it: day volume and amount only grow, high and low only widen.
    // The price moves by at most 20 thousandths and stays at 1,000 or above, and a quote may come
    // with no new volume at all.
    auto trade = [&](bool move) {
      if (move) price = std::max(1000, price + static_cast<int>(rng() % 41) - 20);
      const std::int32_t lots = static_cast<std::int32_t>(rng() % 50) * 100;
      q.Last = price;
      q.High = std::max(q.High, price);
      q.Low = q.Low == 0 ? price : std::min(q.Low, price);
      if (q.Open == 0) q.Open = price;
      q.Volume += lots;
      q.Amount += static_cast<float>(lots) * static_cast<float>(price) / 1000.0f;
    };
    // Stores the quote's present figures as the record of the minute and moves the market's last
    // minute time with it, which is how the merge later notices that its bars no longer follow the
    // store.
    auto tick = [&](int minute) {
      store::MinuteRec e;
      e.MinuteIndex = static_cast<std::int16_t>(minute);
      e.Price = q.Last;
      e.CumVolume = static_cast<float>(q.Volume);
      e.CumAmount = q.Amount;
      store::StoreMinuteEntry(m.Minutes, q.Slot, minute, e);
      m.LastMinuteTime = store::MinIdxToTime(minute);
    };
    // The call auction; the chart loads after the tick of minute 122 and
    // merges every quote from then on, and once after each minute tick, as
    // the receive tick refreshes it.
    trade(true);
    tick(0);
    VisibleRange range;
    bool loaded = false;
    for (int minute = 1; minute <= store::kChartMinutes; ++minute) {
      const int quotes = 1 + static_cast<int>(rng() % 3);
      for (int k = 0; k < quotes; ++k) {
        trade(k == 0);  // one price a minute, as the minute records keep
        // The store still ends at the minute before, so these quotes go for the moment into that
        // minute's record of the working series, not into the store.
        if (loaded) MergeLiveBar(m, range, 0, nullptr);
      }
      tick(minute);
      // The store's last minute is now past the one the bars were built from, so this call
      // rebuilds today's bars and gives the minute before its recorded figures back.
      if (loaded) MergeLiveBar(m, range, 0, nullptr);  // the refresh after the minute tick
      // Minute 122 lies inside the 5-minute bar 121..125, so the merges have to carry on a bar the
      // loader left half made as well as begin new ones.
      if (minute == 122) {
        store::LoadMinuteKline(m.Kline, m.KlineLoad, store::CurrentSecurity(m), store::BarDayOf(m), t.root(), n);
        m.CurQuote = q;
        // With LastBar on the bar count the view follows the newest bar; the check after the day
        // expects it to have moved along with each bar begun.
        range = {1, static_cast<std::int16_t>(m.Kline.BarCount)};
        loaded = true;
      }
    }
    // Copied, because the reload below writes into the same bar set.
    const store::BarSet live = m.Kline;
    store::LoadMinuteKline(m.Kline, m.KlineLoad, store::CurrentSecurity(m), store::BarDayOf(m), t.root(), n);
    const store::BarSet& reloaded = m.Kline;
    ASSERT_EQ(live.BarCount, reloaded.BarCount);
    EXPECT_EQ(range.LastBar, live.BarCount);
    for (int i = 1; i <= live.BarCount; ++i) {
      SCOPED_TRACE(i);
      const BarRec& a = live.Bars[static_cast<std::size_t>(i)];
      const BarRec& b = reloaded.Bars[static_cast<std::size_t>(i)];
      EXPECT_EQ(a.Date, b.Date);
      EXPECT_EQ(a.Open, b.Open);
      EXPECT_EQ(a.High, b.High);
      EXPECT_EQ(a.Low, b.Low);
      EXPECT_EQ(a.Close, b.Close);
      EXPECT_EQ(a.Volume, b.Volume);
      // The average is allowed a few units in the last place, while prices and volume must match
      // exactly.
      EXPECT_FLOAT_EQ(a.Average, b.Average);
    }
  }
}

// The figures of a pane's log below its title strip (the titles blank and
// print their strip on every refresh).
std::vector<CanvasOp> BarFigures(const RecordingCanvas& c, double titleHeight) {
  std::vector<CanvasOp> out;
  // y grows downwards, and one end below the strip is enough, so a line that starts in the strip
  // and reaches into the chart is kept.
  for (const CanvasOp& op : Figures(c))
    if (op.y1 > titleHeight || op.y2 > titleHeight) out.push_back(op);
  return out;
}

// The cursor lines of a pane's log: its XOR lines.
std::vector<CanvasOp> CursorLines(const RecordingCanvas& c) {
  std::vector<CanvasOp> out;
  // An XOR line drawn a second time in the same place disappears from the screen, but the log
  // keeps both, so an erase shows up here as one more line.
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Line && op.drawMode == DrawMode::Xor) out.push_back(op);
  return out;
}

// The live refresh over recording panes, after a full redraw of 300 day bars.
struct RefreshTest : ::testing::Test, KlineWindowParts {
  // Four canvases for the indicator windows, though SetUp shows three of them (IndicatorWindows
  // counts from 0); the fourth must stay without a cursor line.
  RecordingCanvas A[4] = {RecordingCanvas{749, 100}, RecordingCanvas{749, 100}, RecordingCanvas{749, 100},
                          RecordingCanvas{749, 100}};
  KlineCursorMarks marks;
  std::vector<std::string> log;

  void SetUp() override {
    m.CurIdx = 2;
    m.CurMarket = m.QuoteTable[2].MarketCode;
    m.CurCode = store::CodeText(m.QuoteTable[2].Code);
    m.DataDate = kDataDate;
    std::vector<BarRec> bars = WaveBars(Weekdays(20251020, 300));
    // A last bar of an earlier date would make the day merge begin bar 301, and the refresh would
    // then redraw the whole view instead of replacing the bar.
    bars.back().Date = kDataDate;
    SetBars(m.Kline, bars);
    view.VisibleRange.LastBar = static_cast<std::int16_t>(m.Kline.BarCount);
    m.Settings.ColorTable = TestColors();
    m.Settings.IndicatorWindows = 2;
    // Two average lines, the second with 0 days: the tests expect only the 5-day line to be
    // logged.
    m.Settings.AvgLineTable[0].Count = 2;
    m.Settings.AvgLineTable[0].Lines[1].Days = 5;
    m.Settings.AvgLineTable[0].Lines[2].Days = 0;
    // The caption is set by the full redraw and not by the in-place steps, so its entry in the log
    // tells the two apart.
    hooks.SetCaption = [this](const std::string&) { log.push_back("full redraw"); };
    hooks.DrawQuotePanel = [this] { log.push_back("quote panel"); };
    hooks.DrawSidePanel = [this] { log.push_back("side panel"); };
    hooks.DrawIndicator = [this](int w, std::int16_t) {
      // Clears the window as a real repaint does; this is why the refresh forgets the window's
      // cursor mark before it calls the hook.
      A[w].Cls();
      log.push_back("indicator " + std::to_string(w) + " pane " + std::to_string(chart.CurPane));
    };
    overlays.Add(PriceAverageRow(
        [this](const OverlayFrame&, int, std::int16_t f, std::int16_t l, std::int16_t d, std::int32_t) {
          log.push_back("average " + std::to_string(f) + ".." + std::to_string(l) + " " + std::to_string(d));
        }));
    KlineWindow w = Window();
    // The full draw comes first because the refresh measures the new bar against the scale this
    // leaves behind. Its log entries and figures are then dropped, so the tests see the refresh
    // alone.
    DrawKlineWindow(w);
    log.clear();
    Clear();
  }
  KlineWindow Window() {
    KlineWindow w{m.Kline, security = KlineSecurityOf(m), m.Settings.CurPeriod, m.Settings, chart, windows,
                  cmds, view, buffers, hooks, overlays, panes.Panes(), {&A[0], &A[1], &A[2], &A[3]}, {}, {}};
    w.CursorMarks = &marks;
    return w;
  }
  void Clear() {
    panes.clear();
    for (RecordingCanvas& a : A) a.clear();
  }
  // A quote inside the view's scale, so the bar is replaced in place.
  void Receive(std::int32_t last, std::int32_t volume) {
    QuoteRec& q = m.QuoteTable[2];
    // Only the last price can leave the scale: the other prices sit in the middle of the newest
    // bar. The day merge widens high and low to the last price, so a high last price is enough to
    // push the bar out.
    q.PrevClose = q.Open = q.High = q.Low = Inside();
    q.Last = last;
    q.Volume = volume;
    q.Amount = static_cast<float>(volume) * 10.0f;
  }
  std::int32_t Inside() const {
    const BarRec& b = m.Kline.Bars[static_cast<std::size_t>(m.Kline.BarCount)];
    return static_cast<std::int32_t>((b.High + b.Low) / 2 * 1000);
  }
};

TEST_F(RefreshTest, TheNewestBarIsReplacedInPlace) {
  Receive(Inside(), 1000);
  KlineWindow w = Window();
  RefreshKline(w, m, marks);
  EXPECT_EQ(m.Kline.Bars[300].Volume, 1000);
  EXPECT_EQ(m.CurQuote, m.QuoteTable[2]);
  // The order matters as well as the content: the bar is painted before the average line's last
  // segment, and both come before the indicator windows.
  const std::vector<std::string> want = {"quote panel", "average 300..300 5", "indicator 0 pane 1",
                                         "indicator 1 pane 2", "indicator 2 pane 3", "side panel"};
  EXPECT_EQ(log, want);
  // Each indicator is drawn with CurPane set to its own pane, 1 to 3, and the pane that was
  // current must be given back afterwards.
  EXPECT_EQ(chart.CurPane, 1);
  EXPECT_FALSE(Figures(panes.K).empty());
  EXPECT_FALSE(Figures(panes.N).empty());
}

TEST_F(RefreshTest, AScrolledViewUpdatesTheBarsAndDrawsNoBar) {
  // LastBar 290 is not the bar count of 300, so the view neither follows the merge nor paints the
  // bar, though the data is brought up to date.
  view.VisibleRange = {200, 290};
  Receive(Inside(), 1000);
  KlineWindow w = Window();
  RefreshKline(w, m, marks);
  EXPECT_EQ(m.Kline.Bars[300].Volume, 1000);
  EXPECT_EQ(view.VisibleRange.LastBar, 290);
  const std::vector<std::string> want = {"quote panel", "side panel"};
  EXPECT_EQ(log, want);
  // The titles are printed on each refresh, so only what lies below their strip can show that no
  // bar was drawn.
  EXPECT_TRUE(BarFigures(panes.K, view.PaneTitleHeight).empty());
  EXPECT_TRUE(BarFigures(panes.N, view.PaneTitleHeight).empty());
  for (const RecordingCanvas& a : A) EXPECT_TRUE(BarFigures(a, view.PaneTitleHeight).empty());
}

TEST_F(RefreshTest, ABarBeyondTheScaleRedrawsTheWholeViewAndKeepsTheCursor) {
  KlineWindow w = Window();
  view.CursorBar = 290;
  DrawCursorLines(w, marks, 290);
  // Five yuan above the range the view was drawn with, so the bar cannot be shown without a new
  // scale.
  Receive(static_cast<std::int32_t>(m.Kline.RangeHigh * 1000) + 5000, 1000);
  RefreshKline(w, m, marks);
  EXPECT_EQ(log.front(), "quote panel");
  EXPECT_NE(std::find(log.begin(), log.end(), "full redraw"), log.end());
  EXPECT_EQ(view.CursorBar, 290);
  // Panes 0 to 4 are price, volume and the three windows shown. The full redraw wipes their lines,
  // so the marks are forgotten and the line of bar 290 is drawn and recorded again.
  for (int p = 0; p < kCursorPanes - 1; ++p) EXPECT_TRUE(marks.Pane[static_cast<std::size_t>(p)].Drawn) << p;
  EXPECT_FALSE(marks.Pane[5].Drawn);  // a fourth window is not shown
}

TEST_F(RefreshTest, AChipDistributionKeepsTheQuotePanel) {
  // While this menu item is checked the chip distribution occupies the quote panel's place, and
  // drawing the panel would cover it.
  cmds.SetChecked("Kmenu_Cjfb", true);
  Receive(Inside(), 1000);
  KlineWindow w = Window();
  RefreshKline(w, m, marks);
  EXPECT_EQ(std::count(log.begin(), log.end(), "quote panel"), 0);
}

TEST_F(RefreshTest, ABadQuoteDrawsNoBar) {
  // A negative volume refuses the merge; the titles may still be printed, but the bar and its
  // painting must be left alone.
  Receive(Inside(), -5);
  const BarRec before = m.Kline.Bars[300];
  KlineWindow w = Window();
  RefreshKline(w, m, marks);
  EXPECT_EQ(m.Kline.Bars[300], before);
  EXPECT_TRUE(BarFigures(panes.K, view.PaneTitleHeight).empty());
}

TEST(KlineCursor, Codes) {
  struct Case {
    const char* name;
    std::int16_t cursor;
    std::int16_t code;
    std::int16_t want;
  };
  const VisibleRange r{41, 100};
  // The clamp comes before the step: with 41..100 visible, bar 30 becomes 41 and Right gives 42,
  // and bar 120 becomes 100 and Left gives 99. Without a cursor, Left starts at the newest bar and
  // Right at the oldest, while codes 3 and 4 both start at 41.
  const Case cases[] = {
      {"Left without a cursor: the newest visible bar", -1, 0, 100},
      {"Right without a cursor: the oldest visible bar", -1, 1, 41},
      {"after a scroll left without a cursor", -1, 3, 41},
      {"after a scroll right without a cursor", -1, 4, 41},
      {"0 counts as no cursor", 0, 0, 100},
      {"Left", 50, 0, 49},
      {"Right", 50, 1, 51},
      {"Left after a scroll", 50, 3, 49},
      {"Right after a scroll", 50, 4, 51},
      {"Left on FirstBar stays", 41, 0, 41},
      {"Right on LastBar stays", 100, 1, 100},
      {"a cursor before the view is clamped first", 30, 1, 42},
      {"a cursor after the view is clamped first", 120, 0, 99},
      {"any other code only clamps", 120, -1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CursorAfter(c.cursor, c.code, r), c.want);
  }
}

TEST_F(RefreshTest, TheCursorLineIsErasedExactlyWhereItWasDrawn) {
  KlineWindow w = Window();
  KlineCursorHooks cursorHooks;
  std::vector<int> shown;
  cursorHooks.ShowDayInfo = [&](std::int16_t bar) { shown.push_back(bar); };
  // The first move has no cursor to start from and lands on bar 300, the second steps to 299.
  // Price pane: draw at 300, erase at 300, draw at 299, three XOR lines in all.
  MoveKlineCursor(w, marks, cursorHooks, 0);
  MoveKlineCursor(w, marks, cursorHooks, 0);
  EXPECT_EQ(view.CursorBar, 299);
  EXPECT_EQ(shown, (std::vector<int>{300, 299}));
  // Three lines drawn per pane, the second erased: every line twice but the last.
  std::vector<CanvasOp> k = CursorLines(panes.K);
  ASSERT_EQ(k.size(), 3u);
  // The erase must repeat the first line in every detail, since XOR restores the pixels only where
  // both lines coincide.
  EXPECT_EQ(k[0], k[1]);
  EXPECT_EQ(k[2].drawMode, DrawMode::Xor);
  EXPECT_EQ(k[2].x1, marks.Pane[0].X);
  // The pen is set back to Copy; left on Xor, whatever is drawn next would mix with the picture
  // beneath it.
  EXPECT_EQ(panes.K.DrawMode(), DrawMode::Copy);
  HideKlineCursor(w, marks, cursorHooks);
  EXPECT_EQ(CursorLines(panes.K).size(), 4u);
  // Nothing recorded: a second erase draws nothing.
  HideKlineCursor(w, marks, cursorHooks);
  // Hiding forgets the recorded line. Without that, a second hide would XOR the line again and
  // bring it back on screen.
  EXPECT_EQ(CursorLines(panes.K).size(), 4u);
  EXPECT_EQ(CursorLines(A[3]).size(), 0u);  // the fourth window is not shown
}

}  // namespace
}  // namespace kline_live_test
}  // namespace velmo::chart
