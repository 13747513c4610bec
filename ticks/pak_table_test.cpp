/*
 * Tests loading, refreshing and ranking with panel files in a temporary root and small markets
 * built in memory. In the fixture, Current picks the row and Load then reads that security's panel
 * and takes the live side from CurrentLiveDay, so Current has to come first. Row 3 is a share and
 * row 1 an index of the same code, which lets a single file show whether the two are kept apart.
 * The rank test asks for its rows through one cache and compares the answers with close of day's
 * own pass.
 */
#include "ticks/pak_current.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "receive/close_day.h"
#include "store/quote_test_fixture.h"

namespace velmo::ticks {
namespace pak_table_test {
namespace {

namespace MarketCode = store::MarketCode;
using store::PakRec;
using store::testing_support::MakeQuote;
using store::testing_support::TempRoot;
using store::testing_support::ThreeSecurityMarket;

// Later than the sample days 20031125 to 20031127, so those count as past days.
constexpr std::int32_t kToday = 20031128;

// The 700 in AmountPerTrade marks a stored record: a live one has 0 there, so a test can tell
// which of the two fills an entry.
PakRec Day(std::int32_t date, std::int32_t strength = 100, std::int16_t rank = 5) {
  PakRec r;
  r.Date = date;
  r.Volume = 1000000;
  r.Strength = strength;
  r.OuterMinusInner = -150;
  r.TickCount = 30;
  r.AmountPerTrade = 700;
  r.StrengthPlace = rank;
  r.BigTradeCount = 2;
  r.BigTradeVol = 60000;
  return r;
}

// Packs the records back to back in the form the loader decodes, so cutting the result short
// leaves a part record at the end.
std::vector<std::byte> Bytes(const std::vector<PakRec>& recs) {
  std::vector<std::byte> f(recs.size() * store::kPakRecSize);
  for (std::size_t i = 0; i < recs.size(); ++i)
    store::encodePakRec(recs[i], std::span<std::byte, store::kPakRecSize>(f.data() + i * store::kPakRecSize,
                                                                           store::kPakRecSize));
  return f;
}

// The table and the cache live through a whole test, so a second Load also shows that nothing of
// the first one is left behind.
struct PakTableTest : ::testing::Test {
  TempRoot t;
  store::Market m = ThreeSecurityMarket(20);
  StrengthRankCache cache;
  PakTable pak;

  PakTableTest() {
    // Row 3 gets figures that are easy to recognise in a live record: 500 outer less 200 inner
    // gives the 300 expected as OuterMinusInner.
    m.DataDate = kToday;
    m.QuoteTable[3].Strength = 5000;  // 000001 of Shenzhen
    m.QuoteTable[3].Volume = 800000;
    m.QuoteTable[3].OuterVol = 500;
    m.QuoteTable[3].InnerVol = 200;
    m.QuoteTable[3].BigTradeCount = 4;
  }
  // The three fields change together, as Load names the panel by market and code while the live
  // quote has to be that of the same row.
  void Current(int row) {
    m.CurIdx = row;
    m.CurMarket = m.QuoteTable[row].MarketCode;
    m.CurCode = store::CodeText(m.QuoteTable[row].Code);
  }
  void Load() { LoadPak(t.root(), m.CurMarket, m.CurCode, CurrentLiveDay(m, cache), pak); }
};

TEST_F(PakTableTest, CountsRecordsFromTheLengthRoundedHalfToEven) {
  const std::vector<std::byte> three = Bytes({Day(20031125), Day(20031126), Day(20031127)});
  struct Case {
    std::size_t length;
    // The halves show the rounding: 20 bytes are 0.5 records and give 0, 60 are 1.5 and give 2,
    // 100 are 2.5 and give 2. One byte more, at 21 or 101, rounds up.
    int count;
  } cases[] = {{0, 0}, {19, 0}, {20, 0}, {21, 1}, {40, 1}, {60, 2}, {100, 2}, {101, 3}, {120, 3}};
  // A closed day keeps the live record out, so the counts come from the file length alone.
  m.DayClosed = 1;
  Current(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    t.write("\\pak\\000001.pak", std::vector<std::byte>(three.begin(), three.begin() + static_cast<long>(c.length)));
    Load();
    EXPECT_EQ(pak.PakCount, c.count);
    EXPECT_EQ(pak.Table.size(), static_cast<std::size_t>(c.count) + 2);
    EXPECT_EQ(pak.Table[0], PakRec{});
  }
  // A part record: what is there, the missing bytes zero.
  t.write("\\pak\\000001.pak", std::vector<std::byte>(three.begin(), three.begin() + 104));
  Load();
  ASSERT_EQ(pak.PakCount, 3);
  EXPECT_EQ(pak.Entry(3).Date, 20031127);
  EXPECT_EQ(pak.Entry(3).Strength, 100);
  // The third record starts at byte 80, so 24 of its bytes are present. StrengthPlace and
  // BigTradeVol lie beyond them and lose the 5 and 60000 that Day gave them.
  EXPECT_EQ(pak.Entry(3).StrengthPlace, 0);
  EXPECT_EQ(pak.Entry(3).BigTradeVol, 0);
}

TEST_F(PakTableTest, AddsTodaysLiveRecordOnceAndOnlyWhileTheDayIsOpenAfterATrade) {
  Current(3);
  Load();  // no file: the live record alone
  ASSERT_EQ(pak.PakCount, 1);
  // A copy, not a reference, because the loads below refill the table. The refresh further down
  // has to produce this same record.
  const PakRec live = pak.Entry(1);
  EXPECT_EQ(live.Date, kToday);
  EXPECT_EQ(live.Strength, 5000);
  EXPECT_EQ(live.OuterMinusInner, 300);
  EXPECT_EQ(live.AmountPerTrade, 0);
  EXPECT_EQ(live.StrengthPlace, 1);
  EXPECT_EQ(live.BigTradeCount, 4);

  t.write("\\pak\\000001.pak", Bytes({Day(20031126), Day(kToday)}));
  Load();
  EXPECT_EQ(pak.PakCount, 2);  // today's stored record, no second one
  // Loading leaves a stored record of today as it is; only the refresh puts the live figures over
  // it.
  EXPECT_EQ(pak.Entry(2).AmountPerTrade, 700);
  RefreshTodayPak(pak, CurrentLiveDay(m, cache));
  EXPECT_EQ(pak.PakCount, 2);
  EXPECT_EQ(pak.Entry(2), live);

  t.write("\\pak\\000001.pak", Bytes({Day(20031126)}));
  m.DayClosed = 1;
  Load();
  EXPECT_EQ(pak.PakCount, 1);
  RefreshTodayPak(pak, CurrentLiveDay(m, cache));
  EXPECT_EQ(pak.Entry(1), Day(20031126));
  m.DayClosed = 0;
  m.QuoteTable[3].Last = 0;  // not traded today
  Load();
  EXPECT_EQ(pak.PakCount, 1);
  // A last record of another day is never rewritten.
  m.QuoteTable[3].Last = 12000;
  // The day is open and the price is back, so the date 20031126 is all that holds the refresh off.
  RefreshTodayPak(pak, CurrentLiveDay(m, cache));
  EXPECT_EQ(pak.Entry(1), Day(20031126));
}

TEST_F(PakTableTest, AShanghaiIndexAndAShenzhenShareOfOneCodeKeepTheirOwnPanels) {
  t.write("\\pak\\000001.pak", Bytes({Day(20031126), Day(kToday)}));
  Current(3);
  Load();
  ASSERT_EQ(pak.PakCount, 2);
  EXPECT_TRUE(pak.Holds(MarketCode::kSzA, "000001"));
  EXPECT_FALSE(pak.Holds(MarketCode::kIndex, "000001"));
  // The index's live figures never go over the share's record.
  Current(1);
  m.QuoteTable[1].Strength = -777;
  // The table still holds the share while the quote is the index's. Code and last date both match,
  // so only the market comparison in Holds prevents the overwrite.
  RefreshTodayPak(pak, CurrentLiveDay(m, cache));
  EXPECT_EQ(pak.Entry(2), Day(kToday));
  // The index reads no panel file.
  Load();
  // The two records of the file would make the count 2; the single entry is the live one.
  ASSERT_EQ(pak.PakCount, 1);
  EXPECT_EQ(pak.Entry(1).Strength, -777);
  EXPECT_TRUE(pak.Holds(MarketCode::kIndex, "000001"));
}

// A market with ties, zero strengths and index rows.
store::Market RankMarket() {
  store::Market m;
  m.QuoteTable.Create(12);
  const std::array<std::pair<std::uint8_t, std::int32_t>, 11> rows{{{MarketCode::kIndex, 300},
                                                                     {MarketCode::kIndex, -20},
                                                                     {MarketCode::kShA, 0},
                                                                     {MarketCode::kShA, 500},
                                                                     {MarketCode::kShA, 500},
                                                                     {MarketCode::kShA, -40},
                                                                     {MarketCode::kShA, -90},
                                                                     {MarketCode::kSzA, 900},
                                                                     {MarketCode::kShA, 0},
                                                                     {MarketCode::kSzA, -90},
                                                                     {MarketCode::kShA, -40}}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    m.QuoteTable[row] = MakeQuote(600000 + row, rows[i].first, "x");
    m.QuoteTable[row].Strength = rows[i].second;
  }
  m.QuoteCount = static_cast<int>(rows.size());
  return m;
}

TEST(MarketStrengthRank, CountsFromTheStrongestOrTheWeakestOfTheOwnMarket) {
  store::Market m = RankMarket();
  StrengthRankCache cache;
  std::vector<int> ranks;
  for (int row = 1; row <= m.QuoteCount; ++row) ranks.push_back(MarketStrengthRank(m, row, cache));
  // Zero strength after the positive ones of its market; the most negative
  // is 1 on the short side; indices among the indices.
  for (int row : {1, 2, 7, 8, 10}) EXPECT_EQ(ranks[row - 1], 1) << row;
  // Within a tie either order is accepted here. Shanghai A's long side runs 500, 500, 0, 0, so
  // rows 4 and 5 share ranks 1 and 2, and rows 3 and 9 share 3 and 4. On the short side row 7 with
  // -90 is first, and the two rows of -40 share 2 and 3.
  EXPECT_EQ(std::minmax(ranks[3], ranks[4]), std::minmax(1, 2));
  EXPECT_EQ(std::minmax(ranks[2], ranks[8]), std::minmax(3, 4));
  EXPECT_EQ(std::minmax(ranks[5], ranks[10]), std::minmax(2, 3));
  // Ties as the shared sort leaves them: the same as close of day's pass.
  const std::vector<std::int32_t> closing = receive::StrengthPlaces(m);
  for (int row = 1; row <= m.QuoteCount; ++row) EXPECT_EQ(ranks[row - 1], closing[row]) << row;
  // A strength that changes is ranked afresh.
  m.QuoteTable[3].Strength = 9999;
  // Row 3 now leads its market with the two 500s behind it, so the zero of row 9 comes fourth. The
  // cache was filled before the change and must not answer with the old ranks.
  EXPECT_EQ(MarketStrengthRank(m, 3, cache), 1);
  EXPECT_EQ(MarketStrengthRank(m, 9, cache), 4);
  // Row numbers outside the quotes get 0, which is no rank, instead of reading a row.
  EXPECT_EQ(MarketStrengthRank(m, 0, cache), 0);
  EXPECT_EQ(MarketStrengthRank(m, 99, cache), 0);
}

// Takes the first and last rank of the bands, and -3 to show that ranks below 1 fall into grade 0.
TEST(StrengthGrade, BandsAtTheirEdges) {
  const std::array<std::pair<int, int>, 8> cases{{{-3, 0}, {1, 0}, {16, 0}, {17, 1}, {32, 1}, {33, 2}, {96, 2}, {97, 3}}};
  for (auto [rank, grade] : cases) EXPECT_EQ(StrengthGrade(rank), grade) << rank;
}

}  // namespace
}  // namespace pak_table_test
}  // namespace velmo::ticks
