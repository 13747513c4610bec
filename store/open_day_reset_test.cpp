/*
 * Tests of the quote-table sort and the day reset, run on small markets in memory with files in a
 * temporary root. Unsorted lays rows out in arrival order and gives both trade indexes distinct
 * entries, so a test can tell whether an entry moved. The sort tests check record order, section
 * bounds and that Slot travels with its record while the indexes stay put. The reset tests dirty a
 * market and compare it with what must remain; the last one sorts first and resets second, the
 * order that leaves Slot equal to the row.
 */
#include "store/open_day_reset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

#include "store/market.h"
#include "store/quote_test_fixture.h"
#include "store/trade_file.h"

namespace velmo::store {
namespace open_day_reset_test {
namespace {

using testing_support::MakeQuote;
using testing_support::TempRoot;
using testing_support::ThreeSecurityMarket;

// A market whose rows arrived in no order; Slot = arrival row.
Market Unsorted(std::vector<std::pair<std::uint8_t, std::int32_t>> rows, int highest = 30) {
  Market m;
  m.QuoteTable.Create(highest);
  int i = 0;
  for (const auto& [market, code] : rows) {
    ++i;
    m.QuoteTable[i] = MakeQuote(code, market, "x", 10000, static_cast<std::int16_t>(i));
  }
  m.QuoteCount = i;
  // At most 3, so with more rows a test sees whether the sort raised it to QuoteCount.
  m.SortedCount = std::min(i, 3);
  // Slots count from 1 and address the index directly, so slot `highest` needs highest + 1
  // entries; entry 0 stays unused.
  m.Trades.TradeIndex.resize(static_cast<std::size_t>(highest) + 1);
  m.BigTrades.BigTradeIndex.resize(static_cast<std::size_t>(highest) + 1);
  // The values depend on the arrival row: row 2 gets 102 and 2 here, 202 and 2 in the big-trade
  // index. Two exchanged entries would therefore show up in a comparison. The class 17 is given to
  // rows of other markets as well, since the sort never reads it.
  for (int r = 1; r <= i; ++r) {
    m.Trades.TradeIndex[static_cast<std::size_t>(r)] = TradeIdxRec{m.QuoteTable[r].Code, 100 + r, r};
    m.BigTrades.BigTradeIndex[static_cast<std::size_t>(r)] = BigTradeIdxRec{m.QuoteTable[r].Code, 17, 200 + r, r};
  }
  return m;
}

// Class 5 lies below the first section type, so 300001 has to become class 37 before the rows are
// ordered; ordered as 5 it would land in row 1, outside any section.
TEST(SortQuoteTable, SectionsInOrderAndCodesInsideThem) {
  Market m = Unsorted({{33, 2}, {16, 1}, {5, 300001}, {17, 600000}, {33, 1}, {18, 900901}, {16, 399001}, {34, 200002}});
  const auto tradeIndex = m.Trades.TradeIndex;
  const auto bigIndex = m.BigTrades.BigTradeIndex;
  SortQuoteTable(m);

  struct Row {
    std::uint8_t market;
    std::int32_t code;
    std::int16_t slot;  // travels with the record
  } want[] = {{16, 1, 2},      {16, 399001, 7}, {17, 600000, 4}, {18, 900901, 6},
              {33, 1, 5},      {33, 2, 1},      {34, 200002, 8}, {37, 300001, 3}};
  for (int i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    const Row& w = want[i - 1];
    EXPECT_EQ(m.QuoteTable[i].MarketCode, w.market);
    EXPECT_EQ(m.QuoteTable[i].Code, w.code);
    EXPECT_EQ(m.QuoteTable[i].Slot, w.slot);
  }
  // An empty section keeps the count reached so far: after class 18 ends at row 4, the fourth and
  // fifth sections match nothing and get first 5, last 4. Class 33 then starts at row 5 as if they
  // were not there.
  struct Sec {
    int first, last;
  } sections[] = {{1, 2}, {3, 3}, {4, 4}, {5, 4}, {5, 4}, {5, 6}, {7, 7}, {8, 7}, {8, 7}, {8, 8}};
  for (int s = 1; s <= kSectionCount; ++s) {
    SCOPED_TRACE(s);
    const SectionEntry& e = m.SectionTable[static_cast<std::size_t>(s)];
    EXPECT_EQ(e.SectionType, kSectionTypes[static_cast<std::size_t>(s - 1)]);
    EXPECT_EQ(e.SectionFirst, sections[s - 1].first);
    EXPECT_EQ(e.SectionLast, sections[s - 1].last);
  }
  EXPECT_EQ(m.SortedCount, 8);
  // Both indexes are addressed by Slot, which moved with the records: they
  // stay as they were, so every security still finds its trades.
  EXPECT_EQ(m.Trades.TradeIndex, tradeIndex);
  EXPECT_EQ(m.BigTrades.BigTradeIndex, bigIndex);
  // Row 1 now holds code 1 with Slot 2, and entry 2 is still the one made for that code on
  // arrival.
  for (int i = 1; i <= 8; ++i)
    EXPECT_EQ(m.Trades.TradeIndex[static_cast<std::size_t>(m.QuoteTable[i].Slot)].Code, m.QuoteTable[i].Code) << i;
}

// Codes arrive in descending order, 39 down to 1, so the code sort inside the single section has
// to reverse the whole run.
TEST(SortQuoteTable, OnlyIndexRowsLeaveEveryOtherSectionEmpty) {
  std::vector<std::pair<std::uint8_t, std::int32_t>> rows;
  for (int i = 39; i >= 1; --i) rows.push_back({16, i});
  Market m = Unsorted(rows, 60);
  SortQuoteTable(m);
  EXPECT_EQ(m.SectionTable[1].SectionFirst, 1);
  EXPECT_EQ(m.SectionTable[1].SectionLast, 39);
  // The first section uses up the 39 rows, so later scans start at row 40, past the end, and count
  // stays 39.
  for (int s = 2; s <= kSectionCount; ++s) {
    EXPECT_EQ(m.SectionTable[static_cast<std::size_t>(s)].SectionFirst, 40) << s;
    EXPECT_EQ(m.SectionTable[static_cast<std::size_t>(s)].SectionLast, 39) << s;
  }
  for (int i = 1; i <= 39; ++i) EXPECT_EQ(m.QuoteTable[i].Code, i);
}

TEST(SortQuoteTable, LargeShuffledTableEndsByClassThenCode) {
  std::mt19937 rng(7);
  std::vector<std::pair<std::uint8_t, std::int32_t>> rows;
  const std::uint8_t classes[] = {16, 17, 18, 19, 33, 34, 35, 37, 3};
  // The term i % 9 gives each class its own remainder modulo 9, so rows of different classes never
  // share a code. This matters for 37 and 3, which end up in one section. The largest code,
  // 8100999, fits an int32.
  for (int i = 0; i < 900; ++i) rows.push_back({classes[i % 9], 1000 + static_cast<std::int32_t>(rng() % 900000) * 9 + i % 9});
  std::shuffle(rows.begin(), rows.end(), rng);
  Market m = Unsorted(rows, 950);
  SortQuoteTable(m);

  auto want = rows;
  for (auto& r : want)
    if (r.first < 16) r.first = 37;
  // Pairs compare by class and then code, the order the sort must produce. Repeated pairs are
  // identical, so their relative order cannot affect the result.
  std::sort(want.begin(), want.end());
  for (int i = 1; i <= 900; ++i) {
    ASSERT_EQ(m.QuoteTable[i].MarketCode, want[static_cast<std::size_t>(i - 1)].first) << i;
    ASSERT_EQ(m.QuoteTable[i].Code, want[static_cast<std::size_t>(i - 1)].second) << i;
  }
  // An empty section adds 0, because its last row is first - 1. Together with the class check on
  // the rows inside, a sum of 900 shows that no row fell between sections.
  int covered = 0;
  for (int s = 1; s <= kSectionCount; ++s) {
    const SectionEntry& e = m.SectionTable[static_cast<std::size_t>(s)];
    for (int i = e.SectionFirst; i <= e.SectionLast; ++i) ASSERT_EQ(m.QuoteTable[i].MarketCode, e.SectionType);
    covered += e.SectionLast - e.SectionFirst + 1;
  }
  EXPECT_EQ(covered, 900);
}

TEST(SortQuoteRange, SignedCodesAndBoundsOutsideTheTable) {
  Market m = Unsorted({{17, 5}, {17, -3}, {17, 600000}, {17, 0}, {17, 2}}, 5);
  // Only rows 2 to 4 take part: -3, 600000, 0 become -3, 0, 600000. Compared as unsigned, -3 would
  // come last.
  SortQuoteRange(m, 2, 4);
  EXPECT_EQ(m.QuoteTable[1].Code, 5);
  EXPECT_EQ(m.QuoteTable[2].Code, -3);
  EXPECT_EQ(m.QuoteTable[3].Code, 0);
  EXPECT_EQ(m.QuoteTable[4].Code, 600000);
  EXPECT_EQ(m.QuoteTable[5].Code, 2);
  SortQuoteRange(m, -4, 99);  // cut to the table
  for (int i = 1; i < 5; ++i) EXPECT_LE(m.QuoteTable[i].Code, m.QuoteTable[i + 1].Code);
  // One row, then a reversed range: both return before any sorting.
  SortQuoteRange(m, 3, 3);
  SortQuoteRange(m, 4, 2);
}

TEST(OpenDayReset, ClearsTheDayAndRenumbersTheSlots) {
  TempRoot t;
  Market m = ThreeSecurityMarket();
  CreateTradeIndexes(m, t.root(), false);
  // Slots as a code-table append may leave them, and a full day behind.
  m.QuoteTable[1].Slot = 3;
  m.QuoteTable[3].Slot = 1;
  for (int i = 1; i <= 3; ++i) {
    QuoteRec& q = m.QuoteTable[i];
    q.InnerVol = q.OuterVol = q.Strength = q.CurVol = 77;
    q.TickCount = 5;
    q.BigTradeCount = 2;
    q.BigTradeVol = 90000;
    q.LastDir = 2;
    q.FloatShares = 1234;
    q.Eps = 456;
    q.YestVolume = 800000;
    q.AvgVolume5 = 700000;
    // Code 999 belongs to none of the records, so a correct code afterwards must have come from
    // the record in that row.
    m.Trades.TradeIndex[static_cast<std::size_t>(i)] = TradeIdxRec{999, 50 + i, 9};
    m.BigTrades.BigTradeIndex[static_cast<std::size_t>(i)] = BigTradeIdxRec{999, 1, 7, 2};
  }
  m.Trades.TradeIndex[5] = TradeIdxRec{42, 33, 2};  // an appended security of yesterday
  m.Trades.TradeSeq = m.Trades.TradeFlushed = 500;
  m.Trades.CurTradeCount = m.Trades.CurTradeLoaded = 4;
  m.BigTrades.BigTradeSeq = m.BigTrades.BigTradeFlushed = 9;
  m.BigTrades.BigTradePendingCount = 3;
  // Copied after the market is dirtied, so the fields that must survive hold recognisable values
  // to compare with.
  const Market before = m;

  // The run passed midnight: Today still holds yesterday, the PC is on the new day.
  m.Today = 20260105;
  ManualClock clock(20260106, 9 * 3600.0 + 20 * 60.0);
  t.write("\\pak\\20260105.dsb", std::vector<std::byte>(40, std::byte{1}));
  t.write("\\pak\\20260106.dsb", std::vector<std::byte>(40, std::byte{2}));

  ASSERT_TRUE(OpenDayReset(m, clock, t.root()).ok());

  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const QuoteRec& q = m.QuoteTable[i];
    const QuoteRec& o = before.QuoteTable[i];
    // Starting from the old record makes one comparison catch both a day field left over and a
    // kept field cleared by mistake.
    QuoteRec want = o;  // what stays: prev close, direction, code, class, figures, name
    want.Open = want.High = want.Low = want.Last = 0;
    want.BidPrice = want.BidVol = want.AskPrice = want.AskVol = {};
    want.Volume = 0;
    want.Amount = 0.0f;
    want.InnerVol = want.OuterVol = want.Strength = want.CurVol = 0;
    want.TickCount = 0;
    want.BigTradeCount = 0;
    want.BigTradeVol = 0;
    want.Slot = static_cast<std::int16_t>(i);
    EXPECT_EQ(q, want);
    EXPECT_EQ(q.PrevClose, o.PrevClose);
    EXPECT_EQ(m.Trades.TradeIndex[static_cast<std::size_t>(i)], (TradeIdxRec{o.Code, -1, 0}));
    EXPECT_EQ(m.BigTrades.BigTradeIndex[static_cast<std::size_t>(i)], (BigTradeIdxRec{o.Code, o.MarketCode, -1, 0}));
  }
  EXPECT_EQ(m.Trades.TradeIndex[5], TradeIdxRec{});  // nothing chains into yesterday
  EXPECT_EQ(m.Trades.TradeSeq, 0);
  EXPECT_EQ(m.Trades.TradeFlushed, 0);
  EXPECT_EQ(m.Trades.TradeRingCount, 0);
  EXPECT_EQ(m.Trades.CurTradeCount, 0);
  EXPECT_EQ(m.BigTrades.BigTradeSeq, 0);
  EXPECT_EQ(m.BigTrades.BigTradeFlushed, 0);
  EXPECT_EQ(m.BigTrades.BigTradePendingCount, 0);
  // Room for an index entry of each of the table's 20 rows (not QuoteCount + 2).
  EXPECT_EQ(m.BigTrades.BigTradeBase, BigTradeBaseFor(20));
  // Only the new day's big-trade file goes; yesterday's stays.
  EXPECT_FALSE(t.exists("\\pak\\20260106.dsb"));
  EXPECT_TRUE(t.exists("\\pak\\20260105.dsb"));
  // The reset takes its date from the clock and does not move Today forward.
  EXPECT_EQ(m.Today, 20260105);

  // A missing file is no error.
  EXPECT_TRUE(OpenDayReset(m, clock, t.root()).ok());
}

// Reset before sort would fail here: the index record, in row 3 on arrival, would get Slot 3 and
// carry it to row 1.
TEST(OpenDayReset, SortThenResetOnAThreeSecurityMarket) {
  TempRoot t;
  Market m = ThreeSecurityMarket();
  std::swap(m.QuoteTable[1], m.QuoteTable[3]);  // arrival order: Shenzhen, Shanghai, index
  CreateTradeIndexes(m, t.root(), false);
  SortQuoteTable(m);
  ManualClock clock(20260106, 33000);
  OpenDayReset(m, clock, t.root());
  // Code 1 occurs in class 16 and in class 33, so the code alone does not tell rows 1 and 3 apart;
  // the class check does.
  const std::int32_t codes[] = {1, 600000, 1};
  const std::uint8_t classes[] = {16, 17, 33};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.QuoteTable[i].Code, codes[i - 1]);
    EXPECT_EQ(m.QuoteTable[i].MarketCode, classes[i - 1]);
    EXPECT_EQ(m.QuoteTable[i].Slot, i);
    EXPECT_EQ(m.QuoteTable[i].Last, 0);
    EXPECT_EQ(m.Trades.TradeIndex[static_cast<std::size_t>(i)].Code, codes[i - 1]);
  }
  EXPECT_EQ(m.SectionTable[1].SectionLast, 1);
  EXPECT_EQ(m.SectionTable[2].SectionFirst, 2);
  // Class 33 is the sixth section; the three empty ones before it leave its start at row 3.
  EXPECT_EQ(m.SectionTable[6].SectionFirst, 3);
  EXPECT_EQ(m.SectionTable[6].SectionLast, 3);
  EXPECT_EQ(m.SortedCount, 3);
}

}  // namespace
}  // namespace open_day_reset_test
}  // namespace velmo::store
