/*
 * Checks the N-minute bars of the current security: stored 5-minute records grouped into longer
 * bars, today's bars built from recorded minutes, and the quote laid over the last bar when today
 * has none of its own. Tests of the stored pass use closedDayMarket, so the last bar alone carries
 * the live quote and several comparisons leave it out. Tests of the open day use todayMarket,
 * whose minutes follow simple formulas, so expected volumes and prices can be worked out by hand.
 * A naive regrouping gives the expected bars for irregular data.
 */
#include "store/minute_bars.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/rounding.h"
#include "store/bar_test_fixture.h"
#include "store/bars.h"
#include "store/minute_store.h"

namespace velmo::store {
namespace minute_bars_test {
namespace {

using namespace testing_support;

constexpr const char* kFiveMinuteFile = "\\mnt\\sh\\600000.MNT";

// The 48 interval ends of a full trading day.
std::vector<int> dayEnds() {
  std::vector<int> ends;
  // The times are hhmm numbers, so the step from minute 55 is 45 to reach the next hour: 955
  // becomes 1000. Each half of the day gives 24 ends.
  for (int t = 935; t <= 1130; t += (t % 100 == 55 ? 45 : 5)) ends.push_back(t);
  for (int t = 1305; t <= 1500; t += (t % 100 == 55 ? 45 : 5)) ends.push_back(t);
  return ends;
}

// Five-minute records of one day (mmdd), every end in `ends`; volumes and
// prices differ from record to record.
std::vector<BarRec> dayRecords(int mmdd, const std::vector<int>& ends, int salt = 0) {
  std::vector<BarRec> recs;
  int k = 0;
  for (int t : ends) {
    ++k;
    // The price cycles through 13 values, so neighbours differ and a bar's high or low can fall on
    // an inner record. With salt 0, record 1 has price 10.7, volume 100 and average 10.01, and
    // record 2 has price 10.1.
    BarRec b = DayBar(mmdd * 10000 + t, 10.0f + static_cast<float>((k * 7 + salt) % 13) / 10,
                      100 * k + salt, 10.0f + static_cast<float>(k) / 100);
    recs.push_back(b);
  }
  return recs;
}

// A closed day keeps the loader from building today's bars, which leaves the stored pass and the
// live touch on its last bar.
Market closedDayMarket() {
  Market m = BarMarket(20031128);
  m.DayClosed = 1;
  return m;
}

TEST(LoadMinuteKline, StoredGroupingOfAFullDay) {
  struct Case {
    std::int16_t n;
    std::vector<int> ends;  // empty: every record
  } cases[] = {
      {5, {}},
      {10, {}},  // checked by count and step below
      {30, {1000, 1030, 1100, 1130, 1330, 1400, 1430, 1500}},
      {45, {1015, 1100, 1315, 1400, 1445, 1500}},
      {60, {1030, 1130, 1400, 1500}},
      {120, {1130, 1500}},
  };
  const std::vector<BarRec> recs = dayRecords(1127, dayEnds());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    TempRoot t;
    WriteBars(t, kFiveMinuteFile, recs);
    Market m = closedDayMarket();
    LoadMinuteKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root(), c.n);
    const int per = c.n / 5;
    // Rounds up, as the day's last bar may be short: at 45 minutes nine records make a bar, and 48
    // records give five full bars and one of three.
    ASSERT_EQ(m.Kline.BarCount, (48 + per - 1) / per);
    for (int i = 1; i <= m.Kline.BarCount; ++i) {
      const BarRec& b = m.Kline.Bars[static_cast<std::size_t>(i)];
      const int firstRec = (i - 1) * per;
      const int lastRec = std::min(i * per, 48) - 1;
      ASSERT_EQ(b.Date, recs[static_cast<std::size_t>(lastRec)].Date);
      if (!c.ends.empty()) {
        ASSERT_EQ(b.Date % 10000, c.ends[static_cast<std::size_t>(i - 1)]);
      }
      std::int32_t volume = 0;
      for (int k = firstRec; k <= lastRec; ++k) volume += recs[static_cast<std::size_t>(k)].Volume;
      EXPECT_EQ(b.Volume, volume);
      // Holds for the last bar too, since the live touch replaces the open only when there is a
      // single bar.
      EXPECT_EQ(b.Open, recs[static_cast<std::size_t>(firstRec)].Open);
      // The last bar's close is the live price by now, not the record's.
      if (i < m.Kline.BarCount) {
        EXPECT_EQ(b.Close, recs[static_cast<std::size_t>(lastRec)].Close);
      }
    }
    if (c.n == 5) {
      EXPECT_EQ(m.Kline.Bars[1], recs[0]) << "each 5-minute bar is a copy of its record";
      // Bar 48 is left out, because the live quote has changed it.
      EXPECT_EQ(m.Kline.Bars[47], recs[46]);
    }
  }
}

// A day is counted from its 0935 record, so the second day is dropped whole although 47 of its
// records are stored. The eight bars are those of the first day, 48 records at six to a bar.
TEST(LoadMinuteKline, ADayWithoutItsFirstRecordGivesNoBars) {
  std::vector<int> late = dayEnds();
  late.erase(late.begin());  // starts at 0940
  std::vector<BarRec> recs = dayRecords(1126, dayEnds());
  const std::vector<BarRec> second = dayRecords(1127, late);
  recs.insert(recs.end(), second.begin(), second.end());
  TempRoot t;
  WriteBars(t, kFiveMinuteFile, recs);
  Market m = closedDayMarket();
  LoadMinuteKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root(), 30);
  ASSERT_EQ(m.Kline.BarCount, 8);
  EXPECT_EQ(m.Kline.Bars[8].Date, 11261500);
}

TEST(LoadMinuteKline, ACappedLoadSkipsThePartDayItStartsIn) {
  std::vector<BarRec> recs;
  for (int d = 0; d < 23; ++d) {
    const auto day = dayRecords(1101 + d, dayEnds(), d);
    recs.insert(recs.end(), day.begin(), day.end());
  }
  TempRoot t;
  WriteBars(t, kFiveMinuteFile, recs);
  Market m = closedDayMarket();
  LoadMinuteKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root(), 5);  // 1104 records: the last 1000 are read, from 1015 of day 3
  // The 104 records passed over are two days and eight records, so day 3 is entered at its ninth.
  // Its remaining 40 records have no 0935 before them and are skipped, which leaves 960 bars from
  // days 4 to 23.
  ASSERT_EQ(m.Kline.BarCount, 20 * 48);
  EXPECT_EQ(m.Kline.Bars[1], recs[3 * 48]);
}

// The loader first makes room for about 1000 bars, 1101 positions, but nine records to a bar with
// a short sixth bar each day gives 1122. The array has to grow during the stored pass, and no bar
// may be lost or doubled.
TEST(LoadMinuteKline, LongHistoriesOf45MinuteBarsKeepEveryBar) {
  std::vector<BarRec> recs;
  // Real calendar days within one year, so the MMDD dates of the bars rise throughout and can be
  // compared.
  const std::int64_t start = DaysFromDate(20030101);
  for (int d = 0; d < 200; ++d) {
    const std::int32_t date = DateFromDays(start + d);
    const auto day = dayRecords(date % 10000, dayEnds(), d % 5);
    recs.insert(recs.end(), day.begin(), day.end());
  }
  TempRoot t;
  WriteBars(t, kFiveMinuteFile, recs);
  Market m = closedDayMarket();
  LoadMinuteKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root(), 45);
  // 9600 records, the last 9000 read from 1305 of day 13: days 14..200 whole.
  ASSERT_EQ(m.Kline.BarCount, 187 * 6);
  for (int i = 2; i <= m.Kline.BarCount; ++i)
    ASSERT_GT(m.Kline.Bars[static_cast<std::size_t>(i)].Date, m.Kline.Bars[static_cast<std::size_t>(i) - 1].Date);
  // The live touch leaves the date alone, so the last bar still shows the last record's.
  EXPECT_EQ(m.Kline.Bars[static_cast<std::size_t>(m.Kline.BarCount)].Date, recs.back().Date);
  EXPECT_GE(m.Kline.Bars.size(), static_cast<std::size_t>(m.Kline.BarCount) + 6) << "room for today's bars";
}

// A deliberately naive reference for the stored pass: per day, the records
// from its 0935 record on, cut into runs of `per`.
std::vector<BarRec> naiveStored(const std::vector<BarRec>& recs, int per) {
  std::vector<BarRec> out;
  std::size_t i = 0;
  while (i < recs.size()) {
    std::size_t end = i;
    while (end < recs.size() && recs[end].Date / 10000 == recs[i].Date / 10000) ++end;
    // Skips to the day's 0935 record; a day without one reaches its end here and adds no bar.
    std::size_t s = i;
    while (s < end && recs[s].Date % 10000 != 935) ++s;
    // Runs restart with each day, so a short last run is never filled up from the next day.
    for (std::size_t a = s; a < end; a += static_cast<std::size_t>(per)) {
      const std::size_t b = std::min(end, a + static_cast<std::size_t>(per));
      BarRec bar = recs[a];
      double w = 0, wv = 0, plain = 0;
      for (std::size_t k = a; k < b; ++k) {
        // The bar began as a copy of the first record, whose volume must not be added twice.
        if (k > a) {
          bar.High = std::max(bar.High, recs[k].High);
          bar.Low = std::min(bar.Low, recs[k].Low);
          bar.Volume += recs[k].Volume;
        }
        bar.Close = recs[k].Close;
        bar.Date = recs[k].Date;
        if (recs[k].Volume > 0) w += static_cast<double>(recs[k].Average) * recs[k].Volume, wv += recs[k].Volume;
        plain += recs[k].Average;
      }
      // Averages are weighted by volume; when no record in the run has volume, their plain mean is
      // used, which also avoids dividing by zero.
      bar.Average = static_cast<float>(wv > 0 ? w / wv : plain / static_cast<double>(b - a));
      out.push_back(bar);
    }
    i = end;
  }
  return out;
}

TEST(LoadMinuteKline, StoredPassMatchesANaiveReferenceOnIrregularDays) {
  std::vector<BarRec> recs;
  std::uint32_t seed = 99;
  // A fixed seed gives the same records on each run, so a failure can be repeated. Unsigned
  // arithmetic wraps by definition, and the shift drops the low bits, which vary least in such a
  // generator.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 10; };
  for (int d = 0; d < 30; ++d) {
    std::vector<int> ends;
    for (int t : dayEnds())
      if (next() % 9 != 0) ends.push_back(t);  // some records missing, now and then the 0935 one
    auto day = dayRecords(1001 + d, ends, d);
    // Zero volumes make some bars weigh their averages unevenly and others fall back to the plain
    // mean.
    for (BarRec& b : day)
      if (next() % 7 == 0) b.Volume = 0;
    recs.insert(recs.end(), day.begin(), day.end());
  }
  for (std::int16_t n : {5, 10, 15, 30, 45, 60, 120}) {
    SCOPED_TRACE(n);
    TempRoot t;
    WriteBars(t, kFiveMinuteFile, recs);
    Market m = closedDayMarket();
    LoadMinuteKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root(), n);
    // At most the last 200 * N records are read.
    const std::size_t keep = std::min(recs.size(), static_cast<std::size_t>(200 * n));
    const std::vector<BarRec> want =
        naiveStored(std::vector<BarRec>(recs.end() - static_cast<std::ptrdiff_t>(keep), recs.end()), n / 5);
    ASSERT_EQ(m.Kline.BarCount, static_cast<std::int32_t>(want.size()));
    for (std::size_t i = 0; i + 1 < want.size(); ++i) {  // the last one carries the live quote
      SCOPED_TRACE(i);
      const BarRec& got = m.Kline.Bars[i + 1];
      ASSERT_EQ(got.Date, want[i].Date);
      ASSERT_EQ(got.Open, want[i].Open);
      ASSERT_EQ(got.High, want[i].High);
      ASSERT_EQ(got.Low, want[i].Low);
      ASSERT_EQ(got.Close, want[i].Close);
      ASSERT_EQ(got.Volume, want[i].Volume);
      // Compared with a tolerance, unlike the other fields, because the two sides need not sum in
      // the same way.
      ASSERT_FLOAT_EQ(got.Average, want[i].Average);
    }
  }
}

// Today's minutes of the current security (row 2, slot 2), recorded from 0 up
// to the minute of `lastMinuteTime` (whose values the live quote replaces): cumulative
// volume 1000 + 500 m, amount 10 yuan a share, price 9.800 + 0.005 m.
float minuteVolume(int mm) { return static_cast<float>(1000 + 500 * mm); }
// Thousandths of a yuan: minute 15 gives 9875, which is 9.875.
std::int32_t minutePrice(int mm) { return 9800 + 5 * mm; }

// The quote differs from the minutes on purpose: its amount is 10.01 a share against 10.00, and
// its day high 10.2 and low 9.7 lie outside the recorded prices. A result therefore tells which
// source it came from.
Market todayMarket(std::int32_t lastMinuteTime) {
  Market m = BarMarket(20031128);
  m.DayClosed = 0;
  m.LastMinuteTime = lastMinuteTime;
  // The store gets its room before the entries go in.
  SizeMinuteStore(m.Minutes, 5 * kMinutesPerSlot);
  const int n = TimeToMinuteIndex(lastMinuteTime);
  for (int mm = 0; mm <= n; ++mm) {
    MinuteRec e;
    e.MinuteIndex = static_cast<std::int16_t>(mm);
    e.Price = minutePrice(mm);
    e.CumVolume = minuteVolume(mm);
    e.CumAmount = e.CumVolume * 10.0f;
    StoreMinuteEntry(m.Minutes, 2, mm, e);
  }
  QuoteRec& r = m.QuoteTable[2];
  r.Last = 10000;
  r.High = 10200;
  r.Low = 9700;
  // Equal to the last minute's cumulative volume, so today's bar volumes should add up to it.
  r.Volume = static_cast<std::int32_t>(minuteVolume(n));
  r.Amount = static_cast<float>(r.Volume) * 10.01f;
  return m;
}

TEST(LoadMinuteKline, TodayAt1007InFifteenMinuteBars) {
  TempRoot t;
  Market m = todayMarket(1007);  // minute 37
  LoadMinuteKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root(), 15);
  ASSERT_EQ(m.KlineLoad.MinuteCount, 37);
  ASSERT_EQ(m.Kline.BarCount, 3);
  const BarRec& a = m.Kline.Bars[1];
  const BarRec& b = m.Kline.Bars[2];
  const BarRec& c = m.Kline.Bars[3];
  EXPECT_EQ(a.Date, 11280945);
  EXPECT_EQ(b.Date, 11281000);
  // The bar the series ends in is its 5-minute bars grouped as the close's
  // will be: dated by the last of them, 10:10 on the 5-minute grid.
  EXPECT_EQ(c.Date, 11281010);
  // The first bar takes minutes 0..15, the opening auction's minute in it.
  EXPECT_EQ(a.Open, 9.8f);
  // The price of minute 15, 9800 + 75 thousandths.
  EXPECT_EQ(a.Close, 9.875f);
  EXPECT_EQ(a.Low, 9.8f);
  EXPECT_EQ(a.High, 9.875f);
  EXPECT_FLOAT_EQ(a.Average, 10.0f);
  // Each bar counts from the end of the bar before it, the first from
  // nothing, and the last ends at the day volume: they add up to it.
  EXPECT_EQ(a.Volume, 8500);
  EXPECT_EQ(b.Volume, 7500);
  EXPECT_EQ(c.Volume, 19500 - 16000);
  EXPECT_EQ(a.Volume + b.Volume + c.Volume, m.QuoteTable[2].Volume);
  // The open bar: the live figures in its last minute; its average weighs
  // the running averages that end its 5-minute bars (10.00 at 10:05 over
  // 2500 shares, the live 10.01 over 1000).
  EXPECT_EQ(c.Close, 10.0f);
  // The live last price is the high here; the quote's day high of 10.2 must not enter a single
  // bar. The low is minute 31, 9800 + 155 thousandths.
  EXPECT_EQ(c.High, 10.0f);
  EXPECT_EQ(c.Low, 9.955f);
  EXPECT_FLOAT_EQ(c.Average, static_cast<float>((10.0 * 2500 + static_cast<double>(10.01f) * 1000) / 3500));
  // The open bar starts at 10:01, given as minutes since midnight, and its base is the cumulative
  // volume of minute 30: 1000 + 500 * 30.
  EXPECT_EQ(m.Kline.Live.BarStartMinute, 601);
  EXPECT_EQ(m.Kline.Live.BarStartVolume, 16000);
}

// Bars count trading minutes, so one can reach across the break: the 45-minute bar ending at 1315
// holds 1101 to 1130 and 1301 to 1315. The start minute is that of the last bar, one minute after
// the end before it, such as 1316 after 1315.
TEST(LoadMinuteKline, TodaysBarsSpanTheLunchBreak) {
  struct Case {
    std::int16_t n;
    std::int32_t lastTime;
    std::vector<int> ends;
    int startMinute;  // BarStartMinute afterwards
  } cases[] = {
      {45, 1330, {1015, 1100, 1315, 1330}, 13 * 60 + 16},
      {30, 1500, {1000, 1030, 1100, 1130, 1330, 1400, 1430, 1500}, 14 * 60 + 31},
      {60, 1130, {1030, 1130}, 10 * 60 + 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    TempRoot t;
    Market m = todayMarket(c.lastTime);
    LoadMinuteKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root(), c.n);
    ASSERT_EQ(m.Kline.BarCount, static_cast<std::int32_t>(c.ends.size()));
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < c.ends.size(); ++i) {
      EXPECT_EQ(m.Kline.Bars[i + 1].Date, 11280000 + c.ends[i]);
      sum += m.Kline.Bars[i + 1].Volume;
    }
    EXPECT_EQ(sum, m.QuoteTable[2].Volume) << "every minute's trades in exactly one bar";
    EXPECT_EQ(m.Kline.Live.BarStartMinute, c.startMinute);
  }
}

TEST(LoadMinuteKline, TodayFollowsTheStoredDays) {
  TempRoot t;
  WriteBars(t, kFiveMinuteFile, dayRecords(1127, dayEnds()));
  Market m = todayMarket(1007);
  LoadMinuteKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root(), 15);
  // Sixteen bars from 48 stored records at three to a bar, then today's three from a new grouping
  // of their own.
  ASSERT_EQ(m.Kline.BarCount, 16 + 3);
  EXPECT_EQ(m.Kline.Bars[16].Date, 11271500);
  EXPECT_EQ(m.Kline.Bars[17].Date, 11280945);
}

// Once the day is closed its records are in the file, so the minutes still in the store must not
// add the day a second time. The 48 records give four bars, and the quote sets the last close to
// 10.0.
TEST(LoadMinuteKline, AfterTheCloseTheFilesLastBarTakesTheLiveClose) {
  TempRoot t;
  const auto recs = dayRecords(1128, dayEnds());
  WriteBars(t, kFiveMinuteFile, recs);
  Market m = todayMarket(1500);
  m.DayClosed = 1;
  // Marker values: a load that builds no bars of today must leave the open bar's start as it was.
  m.Kline.Live.BarStartMinute = 77;
  m.Kline.Live.BarStartVolume = 88;
  LoadMinuteKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root(), 60);
  ASSERT_EQ(m.Kline.BarCount, 4);
  const BarRec& last = m.Kline.Bars[4];
  EXPECT_EQ(last.Date, 11281500);
  EXPECT_EQ(last.Close, 10.0f);
  EXPECT_EQ(m.Kline.Live.BarStartMinute, 77);
  EXPECT_EQ(m.Kline.Live.BarStartVolume, 88);
}

// Without trades the single bar comes from the live touch on a zeroed position, so its date and
// average stay 0 and the previous close fills the prices. With trades it is built on the 5-minute
// grid and dated 0935, even though N is 30.
TEST(LoadMinuteKline, NothingStoredAndNoMinutesGivesOneLiveBar) {
  struct Case {
    const char* name;
    bool traded;
    BarRec want;
  } cases[] = {
      {"a traded quote: the first bar of the grid, of the live figures", true,
       {11280935, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f, 1000, 0}},
      {"no trade today: the previous close", false, {0, 12.34f, 12.34f, 12.34f, 12.34f, 0.0f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    Market m = BarMarket(20031128);
    m.LastMinuteTime = 930;
    QuoteRec& r = m.QuoteTable[2];
    if (c.traded) {
      r.Volume = 1000;
      r.Amount = 10000;
    } else {
      r.Open = r.High = r.Low = r.Last = r.Volume = 0;
      r.Amount = 0;
      r.PrevClose = 12340;
    }
    LoadMinuteKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root(), 30);
    ASSERT_EQ(m.Kline.BarCount, 1);
    EXPECT_EQ(m.Kline.Bars[1], c.want);
  }
}

TEST(LoadMinuteKline, AFallingCumulativeVolumeZeroesACompletedBar) {
  TempRoot t;
  Market m = todayMarket(1007);
  // Minutes 16..30 fall back below minute 15.
  for (int mm = 16; mm <= 30; ++mm) {
    // Changes a copy of the recorded entry, so price and amount stay as they were.
    MinuteRec e = *RecordedMinute(m.Minutes, 2, mm);
    e.CumVolume = 500;
    StoreMinuteEntry(m.Minutes, 2, mm, e);
  }
  LoadMinuteKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), t.root(), 15);
  ASSERT_EQ(m.Kline.BarCount, 3);
  // Minute 30 stands at 500 against 8500 at minute 15; the difference of -8000 is held at zero.
  // The next bar then counts from the lower 500.
  EXPECT_EQ(m.Kline.Bars[2].Volume, 0);
  EXPECT_EQ(m.Kline.Live.BarStartVolume, 500);
}

}  // namespace
}  // namespace minute_bars_test
}  // namespace velmo::store
