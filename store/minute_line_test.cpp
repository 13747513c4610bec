/*
 * Checks how the minute loaders turn stored minutes and a live quote row into a series with one
 * entry per minute. A test builds a fresh LineFixture, records store entries, sets the market
 * clock with dayAt, runs a loader and compares the resulting positions. The LoadMinuteLine cases
 * cover gap spreading, volume repair and the trades of the side panel. The pane and raw series
 * cases show what differs there: the previous close as start, no volume repair, and a run left
 * flat when no recorded minute closes it.
 */
#include "store/minute_line.h"

#include <gtest/gtest.h>

#include <functional>

#include "store/market.h"
#include "store/quote_test_fixture.h"
#include "store/trade_file.h"

namespace velmo::store {
namespace minute_line_test {
namespace {

using testing_support::TempRoot;
using testing_support::ThreeSecurityMarket;

// Row 2 of the three-security market: prev close 9900, open 9950, high 10200,
// low 9700, last 10000 (thousandths), volume 1,000,000, amount 1e7.
struct LineFixture {
  TempRoot t;
  Market m = ThreeSecurityMarket();
  LineFixture() {
    // Room for QuoteCount slots only, so slots 1 and 2 can be recorded while slot 7, used by a
    // case below, has no positions and reads as unrecorded.
    SizeMinuteStore(m.Minutes, m.QuoteCount * kMinutesPerSlot);
    CreateTradeIndexes(m, t.root(), false);
    // CurIdx picks the quote row for LoadMinuteLine and LoadMinuteSeries, while the store slot is
    // passed to them separately. The pane loader ignores it and reads PaneQuoteIdx.
    m.CurIdx = 2;
    m.CurSlot = 2;
    // Leftovers of an earlier load, to see which positions a load rewrites.
    m.Minutes.MinuteLine.fill(MinuteRec{-7, -7, -7.0f, -7.0f});
  }
  // Takes the store's own minute, the numbering LoadMinuteSeries reads. A failed ASSERT_TRUE
  // returns from this helper only, so the calling test is marked failed but runs on.
  void record(int slot, int minute, std::int32_t price, float vol, float amt) {
    ASSERT_TRUE(StoreMinuteEntry(m.Minutes, slot, minute, MinuteRec{static_cast<std::int16_t>(minute), price, vol, amt}));
  }
  // The store entry chart minute `minute` shows: the one the tick at its end
  // records, store minute `minute` + 1.
  void chart(int slot, int minute, std::int32_t price, float vol, float amt) {
    // The stored MinuteIndex is therefore minute + 1, and the chart loaders set it back to the
    // position when they copy the record.
    record(slot, minute + 1, price, vol, amt);
  }
  // The loaders turn LastMinuteTime back into the index n, so this must be set before the load.
  void dayAt(int n) { m.LastMinuteTime = MinIdxToTime(n); }
  // Pane `pane` of the multi-stock view showing row 2 (slot 2), loaded.
  void loadPane(int pane) {
    // The row supplies the price range and live figures, the slot the recorded minutes. The loader
    // reads both, so they are set first.
    m.Panes.PaneQuoteIdx[static_cast<std::size_t>(pane)] = 2;
    m.Panes.PaneSlot[static_cast<std::size_t>(pane)] = 2;
    LoadPaneMinuteLine(m, pane);
  }
  const MinuteRec& line(int k) const { return m.Minutes.MinuteLine[static_cast<std::size_t>(k)]; }
};

struct Rec {
  int minute;  // the chart's minute
  std::int32_t price;
  float vol, amt;
};

TEST(LoadMinuteLine, RepairsTable) {
  struct Case {
    const char* name;
    int row, slot, n;
    std::function<void(QuoteRec&)> quote;  // live figures of the day
    std::vector<Rec> recorded;             // store entries of the slot
    std::function<void(const LineFixture&)> check;
  } cases[] = {
      {"gaps climb in equal steps to the minute that ends them", 2, 2, 20,
       [](QuoteRec& q) { q.Volume = 3000; q.Amount = 30000.0f; q.Last = 10050; },
       {{10, 10010, 1000.0f, 10000.0f}, {20, 10020, 3000.0f, 30000.0f}},
       [](const LineFixture& f) {
         EXPECT_EQ(f.line(0), (MinuteRec{0, 9950, 0.0f, 0.0f}));  // the open, not the store
         for (int k = 1; k <= 9; ++k) {
           SCOPED_TRACE(k);
           // The run 1..9 is closed by minute 10 and has 10 steps from minute 0's zero volume:
           // (1000 - 0) / 10 = 100 a minute.
           EXPECT_FLOAT_EQ(f.line(k).CumVolume, 100.0f * k);
           EXPECT_FLOAT_EQ(f.line(k).CumAmount, 1000.0f * k);
           EXPECT_EQ(f.line(k).Price, 10010);
           EXPECT_EQ(f.line(k).MinuteIndex, k);
         }
         EXPECT_EQ(f.line(10), (MinuteRec{10, 10010, 1000.0f, 10000.0f}));
         for (int k = 11; k <= 19; ++k) {
           SCOPED_TRACE(k);
           // Minutes 11..19 first repeat minute 10, then climb by (3000 - 1000) / 10 = 200.
           EXPECT_FLOAT_EQ(f.line(k).CumVolume, 1000.0f + 200.0f * (k - 10));
           EXPECT_EQ(f.line(k).Price, 10050);  // the live last minute ends the gap
         }
         EXPECT_EQ(f.line(20), (MinuteRec{20, 10050, 3000.0f, 30000.0f}));
         EXPECT_EQ(f.line(21).Price, -7);  // beyond the day: untouched
       }},
      {"a spike before a fall is removed", 2, 2, 8, [](QuoteRec& q) { q.Volume = 1700; },
       {{1, 10000, 100, 1}, {2, 10000, 200, 2}, {3, 10000, 500, 5}, {4, 10010, 1000, 10},
        {5, 10020, 200000, 2000}, {6, 10030, 1500, 15}, {7, 10040, 1600, 16}},
       [](const LineFixture& f) {
         // 200000 is more than 100 times minute 4's 1000, and minute 6's 1500 still lies above
         // 1000, so minute 5 is the spike. The whole record of minute 4 replaces it, MinuteIndex
         // included.
         EXPECT_EQ(f.line(5), f.line(4));
         EXPECT_EQ(f.line(4), (MinuteRec{4, 10010, 1000.0f, 10.0f}));
         EXPECT_EQ(f.line(6), (MinuteRec{6, 10030, 1500.0f, 15.0f}));
         EXPECT_FLOAT_EQ(f.line(8).CumVolume, 1700.0f);
       }},
      {"a falling minute repeats the one before", 2, 2, 8, [](QuoteRec& q) { q.Volume = 7000; },
       {{1, 10000, 100, 1}, {2, 10000, 200, 2}, {3, 10000, 300, 3}, {4, 10010, 1000, 10},
        {5, 10020, 5000, 50}, {6, 10030, 4000, 40}, {7, 10040, 6000, 60}},
       [](const LineFixture& f) {
         EXPECT_EQ(f.line(5), (MinuteRec{5, 10020, 5000.0f, 50.0f}));
         // 5000 is not above 100 * 1000, so minute 5 stays and the fall to 4000 is replaced. The
         // copy keeps MinuteIndex 5.
         EXPECT_EQ(f.line(6), f.line(5));
         EXPECT_EQ(f.line(7), (MinuteRec{7, 10040, 6000.0f, 60.0f}));
       }},
      {"a fall right after minute 0 repeats minute 0", 2, 2, 3, [](QuoteRec& q) { q.Volume = 7000; },
       {{0, 10000, 5000, 50}, {1, 10010, 4000, 40}, {2, 10020, 6000, 60}},
       [](const LineFixture& f) {
         EXPECT_EQ(f.line(0), (MinuteRec{0, 10000, 5000.0f, 50.0f}));
         // The spike test needs two earlier minutes, so at minute 1 the falling entry is the one
         // replaced.
         EXPECT_EQ(f.line(1), f.line(0));
         EXPECT_EQ(f.line(2), (MinuteRec{2, 10020, 6000.0f, 60.0f}));
       }},
      {"a price above the high repeats the minute before, one minute on", 2, 2, 6, [](QuoteRec&) {},
       {{1, 10000, 100, 1}, {2, 10010, 200, 2}, {3, 10300, 300, 3}, {4, 10020, 400, 4}, {5, 10030, 500, 5}},
       [](const LineFixture& f) {
         // 10300 exceeds the high of 10200. The minute still counts as recorded, so it is not
         // spread and keeps minute 2's volume of 200 instead of climbing towards 400.
         EXPECT_EQ(f.line(3), (MinuteRec{3, 10010, 200.0f, 2.0f}));
         EXPECT_EQ(f.line(4), (MinuteRec{4, 10020, 400.0f, 4.0f}));
       }},
      {"at 09:30 only minute 0, with the live values", 2, 2, 0, [](QuoteRec&) {},
       {{0, 9000, 5, 5}},
       [](const LineFixture& f) {
         // The recorded 9000 is below the low of 9700, so the open is kept first, and the live
         // figures then overwrite it because minute 0 is also the last minute.
         EXPECT_EQ(f.line(0), (MinuteRec{0, 10000, 1.0e6f, 1.0e7f}));
         EXPECT_EQ(f.line(1).Price, -7);
       }},
      {"a security without store positions climbs to the live minute", 2, 7, 10, [](QuoteRec&) {}, {},
       [](const LineFixture& f) {
         EXPECT_EQ(f.line(0), (MinuteRec{0, 9950, 0.0f, 0.0f}));
         for (int k = 1; k <= 9; ++k) {
           SCOPED_TRACE(k);
           EXPECT_EQ(f.line(k).Price, 10000);
           EXPECT_FLOAT_EQ(f.line(k).CumVolume, 1.0e5f * k);
           EXPECT_FLOAT_EQ(f.line(k).CumAmount, 1.0e6f * k);
           EXPECT_EQ(f.line(k).MinuteIndex, k);
         }
         // The last minute began as a copy of the start entry. Live figures leave MinuteIndex
         // alone and spreading changes only the minutes before it, so it stays 0.
         EXPECT_EQ(f.line(10), (MinuteRec{0, 10000, 1.0e6f, 1.0e7f}));
       }},
      {"before the first trade the open is the previous close", 2, 2, 3,
       [](QuoteRec& q) { q.Open = 0; }, {},
       [](const LineFixture& f) { EXPECT_EQ(f.line(0).Price, 9900); }},
      {"an index carries its amount as volume", 1, 1, 10, [](QuoteRec&) {},
       {{3, 1500000, 100, 5000}, {7, 1500100, 300, 9000}},
       [](const LineFixture& f) {
         // The recorded volumes 100 and 300 give way to the amounts 5000 and 9000 during the copy.
         // Equal values at both ends then give equal steps in between.
         for (int k = 0; k <= 10; ++k) EXPECT_EQ(f.line(k).CumVolume, f.line(k).CumAmount) << k;
         EXPECT_FLOAT_EQ(f.line(7).CumAmount, 9000.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case keeps quote edits and store entries from reaching the next one.
    LineFixture f;
    f.m.CurIdx = c.row;
    c.quote(f.m.QuoteTable[c.row]);
    for (const Rec& r : c.recorded) f.chart(c.slot, r.minute, r.price, r.vol, r.amt);
    f.dayAt(c.n);
    LoadMinuteLine(f.m, c.slot, f.t.root());
    EXPECT_EQ(f.m.CurMinute, c.n);
    c.check(f);
  }
}

TEST(LoadMinuteLine, LoadsTheSidePanelTrades) {
  LineFixture f;
  for (int n = 1; n <= 5; ++n) {
    TradeRec t;
    t.Price = n;
    AppendTrade(f.m, 2, t, f.t.root());
  }
  f.m.Trades.SideTradeRows = 3;
  f.dayAt(0);
  LoadMinuteLine(f.m, 2, f.t.root());
  // Five trades were appended but SideTradeRows is 3, so the last three are expected, oldest
  // first.
  ASSERT_EQ(f.m.Trades.CurTradeCount, 3);
  EXPECT_EQ(f.m.Trades.CurTrades[0].Price, 3);
  EXPECT_EQ(f.m.Trades.CurTrades[2].Price, 5);
}

TEST(LoadPaneMinuteLine, RepeatsAfterTheLastRecordedMinuteUnspread) {
  LineFixture f;
  // Volume grows with the square of the minute, so the largest rise is the one into the last
  // recorded minute.
  for (int k = 0; k <= 100; ++k) f.chart(2, k, 10000, 10.0f * k * k, 100.0f * k);
  f.dayAt(120);
  PaneState& p = f.m.Panes;
  p.PaneMinuteLine.fill(MinuteRec{-7, -7, -7.0f, -7.0f});
  f.loadPane(4);
  EXPECT_EQ(p.PaneLength[4], 120);
  // Unlike LoadMinuteLine, the pane loader does not mark the live minute as recorded, so nothing
  // closes the run after minute 100.
  for (int k = 101; k <= 119; ++k) ASSERT_EQ(p.PaneMinuteLine[static_cast<std::size_t>(k)], p.PaneMinuteLine[100]) << k;
  EXPECT_EQ(p.PaneMinuteLine[100], (MinuteRec{100, 10000, 100000.0f, 10000.0f}));
  EXPECT_EQ(p.PaneMinuteLine[120], (MinuteRec{100, 10000, 1.0e6f, 1.0e7f}));
  EXPECT_EQ(p.PaneMinuteLine[121], MinuteRec{});  // made anew
  EXPECT_EQ(p.PaneHigh[4], 10200.0f);
  EXPECT_EQ(p.PaneLow[4], 9700.0f);
  // 10 * 100 * 100 - 10 * 99 * 99 = 100000 - 98010 = 1990. The maximum is taken before the live
  // volume of 1,000,000 is written.
  EXPECT_EQ(p.PaneMaxVolume[4], 1990.0f);  // the rise into minute 100; the live minute is not counted
}

// The ticks of 09:30 (the opening auction), 09:31 .. 09:34 recorded store
// minutes 0..4; the clock stands in 09:34.  Minute 0 of the minute chart and
// of a pane holds the auction and 09:30's trades, as the live update leaves
// them, each further minute its own, and the pane's volume scale counts
// minute 0's bar.
TEST(LoadPaneMinuteLine, ShowsEachMinuteAsTheMinuteChartAndScalesMinuteZerosBar) {
  LineFixture f;
  // Store minute 0 has no place in a chart series, whose position 0 reads store minute 1.
  f.record(2, 0, 9950, 3000.0f, 29850.0f);
  f.record(2, 1, 10000, 50000.0f, 500000.0f);
  f.record(2, 2, 10010, 50500.0f, 505005.0f);
  f.record(2, 3, 10020, 51200.0f, 512019.0f);
  f.record(2, 4, 10010, 51300.0f, 513020.0f);
  f.dayAt(4);
  PaneState& p = f.m.Panes;
  f.loadPane(3);
  LoadMinuteLine(f.m, 2, f.t.root());
  EXPECT_EQ(p.PaneMinuteLine[0], (MinuteRec{0, 10000, 50000.0f, 500000.0f}));
  EXPECT_EQ(p.PaneMinuteLine[3], (MinuteRec{3, 10010, 51300.0f, 513020.0f}));
  // Position 4 would need store minute 5, which is not recorded, so both loaders copy minute 3
  // there, keep its MinuteIndex and write the live figures over the rest.
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(p.PaneMinuteLine[static_cast<std::size_t>(k)], f.line(k)) << k;
  EXPECT_EQ(p.PaneMaxVolume[3], 50000.0f);  // minute 0's bar; the live minute is not counted
}

TEST(LoadPaneMinuteLine, GapFromMinuteZeroStartsFromNothing) {
  LineFixture f;
  f.chart(2, 5, 10010, 600.0f, 6000.0f);
  f.dayAt(10);
  PaneState& p = f.m.Panes;
  f.loadPane(0);
  for (int k = 0; k <= 4; ++k) {
    SCOPED_TRACE(k);
    // A run from minute 0 counts that minute as a step too: 600 / 6 = 100, giving 100 at minute 0
    // and 500 at minute 4.
    EXPECT_FLOAT_EQ(p.PaneMinuteLine[static_cast<std::size_t>(k)].CumVolume, 100.0f * (k + 1));
    EXPECT_FLOAT_EQ(p.PaneMinuteLine[static_cast<std::size_t>(k)].CumAmount, 1000.0f * (k + 1));
    EXPECT_EQ(p.PaneMinuteLine[static_cast<std::size_t>(k)].Price, 10010);
    EXPECT_EQ(p.PaneMinuteLine[static_cast<std::size_t>(k)].MinuteIndex, k);
  }
  // Still open at the last minute: left as copied.
  for (int k = 6; k <= 9; ++k) EXPECT_EQ(p.PaneMinuteLine[static_cast<std::size_t>(k)], (MinuteRec{5, 10010, 600.0f, 6000.0f})) << k;
  EXPECT_FLOAT_EQ(p.PaneMaxVolume[0], 100.0f);
}

TEST(LoadPaneMinuteLine, MinuteZeroOutOfRangeTakesThePreviousClose) {
  LineFixture f;
  f.chart(2, 0, 20000, 50.0f, 500.0f);
  f.dayAt(2);
  f.loadPane(1);
  // Minute 0 is recorded, so no gap starts there.
  EXPECT_EQ(f.m.Panes.PaneMinuteLine[0], (MinuteRec{0, 9900, 0.0f, 0.0f}));
  // Unrecorded minute 1 is tested with the last record's price, still 20000, so it repeats minute
  // 0 with MinuteIndex raised by one.
  EXPECT_EQ(f.m.Panes.PaneMinuteLine[1], (MinuteRec{1, 9900, 0.0f, 0.0f}));
}

TEST(LoadPaneMinuteLine, PaneOrRowOutsideTheTablesIsHarmless) {
  LineFixture f;
  f.dayAt(30);
  const PaneState before = f.m.Panes;
  LoadPaneMinuteLine(f.m, 10);
  LoadPaneMinuteLine(f.m, -1);
  EXPECT_EQ(f.m.Panes.PaneLength, before.PaneLength);
  f.m.Panes.PaneQuoteIdx[2] = 999;
  LoadPaneMinuteLine(f.m, 2);
  // PaneLength is written before the quote row is looked up, so it takes the new n whatever the
  // row number.
  EXPECT_EQ(f.m.Panes.PaneLength[2], 30);
}

TEST(LoadMinuteSeries, RawSeriesWithoutTheRepairs) {
  LineFixture f;
  // A fall the chart would repair stays in the raw series.
  f.record(2, 0, 9950, 100.0f, 1.0f);
  f.record(2, 1, 10000, 5000.0f, 50.0f);
  f.record(2, 2, 10010, 4000.0f, 40.0f);
  f.dayAt(5);
  LoadMinuteSeries(f.m, 2);
  EXPECT_EQ(f.m.CurMinute, 5);
  EXPECT_EQ(f.line(0), (MinuteRec{0, 9950, 100.0f, 1.0f}));
  EXPECT_EQ(f.line(2), (MinuteRec{2, 10010, 4000.0f, 40.0f}));
  // Nothing recorded follows minute 2, so the run stays open and the copies keep MinuteIndex 2.
  EXPECT_EQ(f.line(3), f.line(2));
  EXPECT_EQ(f.line(4), f.line(2));
  EXPECT_EQ(f.line(5), (MinuteRec{2, 10000, 1.0e6f, 1.0e7f}));
  EXPECT_EQ(f.line(6).Price, -7);
  // Only LoadMinuteLine goes on to load trades; this loader leaves them alone.
  EXPECT_EQ(f.m.Trades.CurTradeCount, 0);

  // An index series carries the amount in both fields.
  f.m.CurIdx = 1;
  // Volume 7 and amount 70000 differ on purpose, so equal fields after the load show that the
  // amount was carried over.
  f.record(1, 3, 1500000, 7.0f, 70000.0f);
  LoadMinuteSeries(f.m, 1);
  for (int k = 0; k <= 5; ++k) EXPECT_EQ(f.line(k).CumVolume, f.line(k).CumAmount) << k;
}

}  // namespace
}  // namespace minute_line_test
}  // namespace velmo::store
