#include <gtest/gtest.h>

#include <numeric>

#include "platform/rounding.h"

#include "receive/close_day.h"
#include "receive/day_test_fixture.h"
#include "store/minute_line.h"
#include "store/minute_store.h"
#include "store/trade_file.h"

namespace velmo::receive {
namespace close_min_k_test {
namespace {

using testing_support::DayHarness;

// A series of minutes 0..last: volume 500 before the open, then 1000 a minute.
std::vector<store::MinuteRec> series(int last, std::int32_t price = 10000) {
  std::vector<store::MinuteRec> line;
  for (int k = 0; k <= last; ++k) {
    const float vol = 500.0f + 1000.0f * static_cast<float>(k);
    line.push_back({static_cast<std::int16_t>(k), price + k, vol, vol * 10.0f});
  }
  return line;
}

std::vector<std::int32_t> dates(const std::vector<store::BarRec>& bars) {
  std::vector<std::int32_t> d;
  for (const auto& b : bars) d.push_back(b.Date);
  return d;
}

TEST(FiveMinuteBars, AFullDayGivesFortyEightBarsAtTheirEndTimes) {
  const auto bars = FiveMinuteBars(series(240), 20261128);
  ASSERT_EQ(bars.size(), 48u);
  std::vector<std::int32_t> want;
  for (int t = 935; t <= 1130; t += (t % 100 == 55 ? 45 : 5)) want.push_back(11280000 + t);
  for (int t = 1305; t <= 1500; t += (t % 100 == 55 ? 45 : 5)) want.push_back(11280000 + t);
  ASSERT_EQ(want.size(), 48u);
  EXPECT_EQ(dates(bars), want);
  EXPECT_EQ(bars.front().Date, 11280935);
}

TEST(FiveMinuteBars, EveryMinutesVolumeFallsIntoExactlyOneBar) {
  const auto line = series(240);
  const auto bars = FiveMinuteBars(line, 20261128);
  // The first bar: the cumulative volume at 09:35, the trades of the open
  // included (nothing of the day came before it).
  EXPECT_EQ(bars[0].Volume, 5500);
  // The second: at 09:40 minus at 09:35, so 09:36's trades are counted.
  EXPECT_EQ(bars[1].Volume, 5000);
  const std::int64_t sum = std::accumulate(bars.begin(), bars.end(), std::int64_t{0},
                                           [](std::int64_t s, const store::BarRec& b) { return s + b.Volume; });
  EXPECT_EQ(sum, static_cast<std::int64_t>(line[240].CumVolume));
}

// The bars add up to the day's volume exactly: each counts between whole
// cumulative volumes (a gap spread in steps of 12.5 shares puts a half at
// every other bar's end), and the last ends at the row's own day volume where
// a float entry cannot hold it.
TEST(FiveMinuteBars, TheBarsAddUpToTheDayVolumeExactly) {
  const auto sum = [](const std::vector<store::BarRec>& bars) {
    return std::accumulate(bars.begin(), bars.end(), std::int64_t{0},
                           [](std::int64_t s, const store::BarRec& b) { return s + b.Volume; });
  };
  std::vector<store::MinuteRec> halves;
  for (int k = 0; k <= 233; ++k) halves.push_back({233, 10000, 12.5f * static_cast<float>(k + 1), 0.0f});
  halves.back().CumVolume = 9800.0f;
  EXPECT_EQ(sum(FiveMinuteBars(halves, 20261128)), 9800);

  auto big = series(240);
  const std::int64_t dayVolume = 16777217;  // 2^24 + 1: no float holds it
  big[240].CumVolume = static_cast<float>(dayVolume);
  ASSERT_NE(static_cast<std::int64_t>(big[240].CumVolume), dayVolume);
  const auto bars = FiveMinuteBars(big, 20261128, dayVolume);
  EXPECT_EQ(sum(bars), dayVolume);
  EXPECT_EQ(bars.back().Volume, dayVolume - 235500);
}

TEST(FiveMinuteBars, PricesOfABar) {
  auto line = series(10);
  line[6].Price = 0;       // the second bar's first entry: no price
  line[8].Price = 9000;    // its low
  line[9].Price = 12000;   // its high
  const auto bars = FiveMinuteBars(line, 20261128);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_FLOAT_EQ(bars[0].Open, 10.0f);
  EXPECT_FLOAT_EQ(bars[0].High, 10.005f);
  EXPECT_FLOAT_EQ(bars[0].Low, 10.0f);
  EXPECT_FLOAT_EQ(bars[0].Close, 10.005f);
  EXPECT_FLOAT_EQ(bars[0].Average, line[5].CumAmount / line[5].CumVolume);
  EXPECT_FLOAT_EQ(bars[1].Open, 10.007f);  // the first non-zero price that follows
  EXPECT_FLOAT_EQ(bars[1].Low, 9.0f);
  EXPECT_FLOAT_EQ(bars[1].High, 12.0f);
  EXPECT_FLOAT_EQ(bars[1].Close, 10.01f);
  EXPECT_EQ(bars[1].Reserved, 0);
}

// A series ending inside a bar ends with that bar, dated where its five
// minutes end: every bar of a day lies on the 5-minute grid.
TEST(FiveMinuteBars, APartBarAtTheEndEndsOnTheGrid) {
  struct Case {
    const char* name;
    int last;
    std::size_t full;
    std::int32_t partialDate;
    std::int32_t partialVolume;  // from the end of the full bar before
  } cases[] = {
      {"M = 238: entries 236..238 at 15:00", 238, 47, 11281500, 3000},
      {"M = 233: entries 231..233 at 14:55", 233, 46, 11281455, 3000},
      {"M = 117: entries 116..117 at 11:30", 117, 23, 11281130, 2000},
      {"M = 121: the first minute of the afternoon at 13:05", 121, 24, 11281305, 1000},
      {"M = 3: a part first bar at 09:35", 3, 0, 11280935, 3500},
      {"M = 0: the open alone at 09:35", 0, 0, 11280935, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bars = FiveMinuteBars(series(c.last), 20261128);
    ASSERT_EQ(bars.size(), c.full + 1);
    EXPECT_EQ(bars.back().Date, c.partialDate);
    EXPECT_EQ(bars.back().Volume, c.partialVolume);
  }
}

// Where a minute comes from does not date its bar: a run of repeated entries
// (which keep the minute index they were copied from) still gives one bar per
// five minutes, each at its own end.
TEST(FiveMinuteBars, ABarIsDatedByItsPlaceNotByTheMinuteItsEntriesCarry) {
  auto line = series(240);
  for (int k = 234; k <= 240; ++k) {
    line[static_cast<std::size_t>(k)] = line[233];  // copies of 14:53, MinuteIndex 233
  }
  line[240].CumVolume += 700.0f;  // the live day volume past 14:53
  const auto bars = FiveMinuteBars(line, 20261128);
  ASSERT_EQ(bars.size(), 48u);
  EXPECT_EQ(bars[46].Date, 11281455);
  EXPECT_EQ(bars[46].Volume, 3000);  // 14:51..14:53
  EXPECT_EQ(bars[47].Date, 11281500);
  EXPECT_EQ(bars[47].Volume, 700);
}

TEST(FiveMinuteBars, AFallingVolumeGivesZeroAndNoVolumeAveragesTheClose) {
  auto line = series(10);
  line[10].CumVolume = 100.0f;  // below the 5,500 at 09:35
  const auto bars = FiveMinuteBars(line, 20261128);
  EXPECT_EQ(bars[1].Volume, 0);
  line[10].CumVolume = 0.0f;
  EXPECT_FLOAT_EQ(FiveMinuteBars(line, 20261128)[1].Average, FiveMinuteBars(line, 20261128)[1].Close);
}

// A traded share with every minute of the day recorded.
void recordDay(DayHarness& h, int row) {
  const store::QuoteRec& q = h.Row(row);
  for (int k = 0; k <= 240; ++k) {
    const float vol = static_cast<float>(q.Volume) * static_cast<float>(k + 1) / 241.0f;
    store::StoreMinuteEntry(h.market.Minutes, q.Slot, k,
                            {static_cast<std::int16_t>(k), q.Last - 100 + k % 7, vol, vol * 10.0f});
  }
  h.market.LastMinuteTime = 1500;
}

TEST(CloseMinK, WritesTheDaysBarsOnceAndOverwritesThemOnASecondRun) {
  DayHarness h;
  recordDay(h, h.rowSh);
  h.market.CurIdx = h.rowSzA;
  h.market.CurSlot = h.rowSzA;
  const CloseStepReport rep = CloseMinK(h.env);
  EXPECT_EQ(h.market.CurIdx, h.rowSzA);
  EXPECT_EQ(h.market.CurSlot, h.rowSzA);
  EXPECT_EQ(h.market.CurMinute, 240);
  EXPECT_EQ(rep.Failed, 0);

  const auto bars = h.ReadBars(h.MntPath(h.Row(h.rowSh)));
  ASSERT_EQ(bars.size(), 48u);
  EXPECT_EQ(bars.front().Date, 11270935);
  EXPECT_EQ(bars.back().Date, 11271500);
  // 14:56..15:00: the live day volume less the volume recorded at 14:55.
  const float at1455 = static_cast<float>(h.Row(h.rowSh).Volume) * 236.0f / 241.0f;
  EXPECT_EQ(bars.back().Volume, h.Row(h.rowSh).Volume - RoundHalfEven(at1455));
  const auto first = h.temp.read(h.MntPath(h.Row(h.rowSh)));
  CloseMinK(h.env);
  EXPECT_EQ(h.temp.read(h.MntPath(h.Row(h.rowSh))), first);
  EXPECT_EQ(h.progress.TextsOf(MsgLabel::cLabItem).back(), "正在进行分钟K线处理");
}

// The day's minutes are the ones the store recorded: a market clock moved on
// past them (a start after the session, a close that marked the day at
// 15:00) adds no minute and moves no bar.  A security with no minute of its
// own ends with the day's last.
TEST(CloseMinK, TheBarsEndWithTheLastRecordedMinuteWhereverTheClockStands) {
  std::vector<std::byte> want;
  for (const std::int32_t lastMinuteTime : {1453, 1454, 1459, 1500, 1620}) {
    SCOPED_TRACE(lastMinuteTime);
    DayHarness h;
    store::QuoteRec& q = h.Row(h.rowSh);
    for (int k = 0; k <= 233; ++k) {  // left at 14:53
      const float vol = 1000.0f * static_cast<float>(k + 1);
      store::StoreMinuteEntry(h.market.Minutes, q.Slot, k, {static_cast<std::int16_t>(k), q.Last, vol, vol * 10.0f});
    }
    q.Volume = 234000 + 700;  // 700 shares traded after the minute of 14:53
    q.Amount = static_cast<float>(q.Volume) * 10.0f;
    h.Row(h.rowSzA).Slot = 900;  // a row beyond the store: no minute recorded
    h.market.LastMinuteTime = lastMinuteTime;
    ASSERT_EQ(CloseMinK(h.env).Failed, 0);
    EXPECT_EQ(h.market.CurMinute, store::TimeToMinuteIndex(lastMinuteTime));

    const auto bars = h.ReadBars(h.MntPath(q));
    ASSERT_EQ(bars.size(), 47u);
    EXPECT_EQ(bars.back().Date, 11271455);
    EXPECT_EQ(bars.back().Volume, 3700);  // 14:51..14:53 and what followed
    EXPECT_EQ(std::accumulate(bars.begin(), bars.end(), std::int64_t{0},
                              [](std::int64_t s, const store::BarRec& b) { return s + b.Volume; }),
              q.Volume);
    const auto sz = h.ReadBars(h.MntPath(h.Row(h.rowSzA)));
    ASSERT_EQ(sz.size(), 47u);
    EXPECT_EQ(sz.back().Date, 11271455);
    EXPECT_EQ(sz.back().Volume, h.Row(h.rowSzA).Volume);
    const auto image = h.temp.read(h.MntPath(q));
    if (want.empty()) want = image;
    EXPECT_EQ(image, want);
  }
}

// A security of which the store recorded no minute (a run within one market
// minute, a day opened after the session) ends at the minute of its newest
// trade made in a session: trades taken in out of the sessions (before the
// open, over the lunch break, after the close, the market clock then standing
// at 15:00) have no minute of their own; a security that traded only there
// ends at its newest trade's minute; one without a trade ends with the day's
// latest.  The market clock moves none of these, wherever the trades are.
TEST(CloseMinK, WithoutARecordedMinuteTheBarsEndAtTheLastTradeInASession) {
  const struct {
    const char* name;
    std::vector<std::int16_t> times;  // market times of the share's trades, oldest first
    std::int32_t lastBar;             // the end of its last bar
  } cases[] = {
      {"traded within 14:40", {1440, 1440}, 1440},
      {"traded in the morning and at 14:41", {1000, 1441}, 1445},
      {"then taken in after the session", {1440, 1500, 1500}, 1440},
      {"then taken in at a start after the session, before its first tick", {1440, 1531, 1500}, 1440},
      {"then taken in over the lunch break", {1000, 1145}, 1000},
      {"at the morning's close", {1130}, 1130},
      {"in the opening auction only", {925}, 935},
      {"only after the session (a day opened then)", {1531, 1500}, 1500},
  };
  for (const auto& c : cases) {
    std::vector<std::byte> want;
    for (const std::int32_t lastMinuteTime : {1440, 1500, 1620}) {
      for (const bool onFile : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + ", the clock at " + std::to_string(lastMinuteTime) +
                     (onFile ? ", the trades on file" : ", the trades in the ring"));
        DayHarness h;
        const store::QuoteRec& q = h.Row(h.rowSh);
        for (const std::int16_t t : c.times) {
          store::TradeRec r;
          r.Time = t;
          r.Price = q.Last;
          r.Volume = 10;
          ASSERT_TRUE(store::AppendTrade(h.market, h.rowSh, r, h.temp.root()));
        }
        if (onFile) {
          ASSERT_TRUE(store::SaveTrades(h.market, h.temp.root()).ok());
          ASSERT_EQ(h.market.Trades.TradeRingCount, 0);
        }
        h.market.LastMinuteTime = lastMinuteTime;
        ASSERT_EQ(CloseMinK(h.env).Failed, 0);

        const auto bars = h.ReadBars(h.MntPath(q));
        ASSERT_FALSE(bars.empty());
        EXPECT_EQ(bars.back().Date % 10000, c.lastBar);
        EXPECT_EQ(std::accumulate(bars.begin(), bars.end(), std::int64_t{0},
                                  [](std::int64_t s, const store::BarRec& b) { return s + b.Volume; }),
                  q.Volume);
        const auto sz = h.ReadBars(h.MntPath(h.Row(h.rowSzA)));
        ASSERT_FALSE(sz.empty());
        EXPECT_EQ(sz.back().Date % 10000, c.lastBar) << "a share without a trade ends with the day";
        const auto image = h.temp.read(h.MntPath(q));
        if (want.empty()) want = image;
        EXPECT_EQ(image, want);
      }
    }
  }
  // Nothing recorded and nothing traded: the market clock's minute.
  DayHarness h;
  h.market.LastMinuteTime = 1440;
  ASSERT_EQ(CloseMinK(h.env).Failed, 0);
  EXPECT_EQ(h.ReadBars(h.MntPath(h.Row(h.rowSh))).back().Date, 11271440);
}

TEST(CloseMinK, ASecurityThatDidNotTradeGetsNoBars) {
  DayHarness h;
  h.market.Settings.SaveSuspended = 1;
  h.Row(h.rowSh).Volume = 0;
  recordDay(h, h.rowSh);
  CloseMinK(h.env);
  EXPECT_FALSE(h.temp.exists(h.MntPath(h.Row(h.rowSh))));
}

TEST(CloseMinK, JanuarysBarsFollowDecembers) {
  DayHarness h;
  h.market.DataDate = 20270104;
  recordDay(h, h.rowSh);
  const std::string sys = h.MntPath(h.Row(h.rowSh));
  h.WriteBars(sys, {testing_support::DayBar(12311455, 1), testing_support::DayBar(12311500, 1)});
  CloseMinK(h.env);
  const auto bars = h.ReadBars(sys);
  ASSERT_EQ(bars.size(), 50u);
  EXPECT_EQ(bars[1].Date, 12311500);
  EXPECT_EQ(bars[2].Date, 1040935);
  EXPECT_EQ(bars.back().Date, 1041500);
}

TEST(CloseMinK, ABarBetweenStoredBarsOfTheDayIsNotWritten) {
  DayHarness h;
  recordDay(h, h.rowSh);
  const std::string sys = h.MntPath(h.Row(h.rowSh));
  const std::vector<store::BarRec> before = {testing_support::DayBar(11261500, 1),
                                             testing_support::DayBar(11270937, 2),
                                             testing_support::DayBar(11271500, 3)};
  h.WriteBars(sys, before);
  CloseMinK(h.env);
  const auto bars = h.ReadBars(sys);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[0], before[0]);
  EXPECT_EQ(bars[1], before[1]);
  EXPECT_EQ(bars[2].Date, 11271500);  // the bar of a stored time is written over it
  EXPECT_NE(bars[2].Volume, 3);
}

TEST(CloseMinK, APartRecordAtTheEndIsWrittenOver) {
  DayHarness h;
  recordDay(h, h.rowSh);
  const std::string sys = h.MntPath(h.Row(h.rowSh));
  h.WriteBars(sys, {testing_support::DayBar(11261500, 1)});
  auto img = h.temp.read(sys);
  img.resize(img.size() + 20, std::byte{0x33});
  h.temp.write(sys, img);
  CloseMinK(h.env);
  EXPECT_EQ(h.temp.read(sys).size(), 49 * store::kBarRecSize);
  const auto bars = h.ReadBars(sys);
  EXPECT_EQ(bars[1].Date, 11270935);
}

}  // namespace
}  // namespace close_min_k_test
}  // namespace velmo::receive
