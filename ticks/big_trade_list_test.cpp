/*
 * Checks the big-trade detail list and its paging sums against small files built in memory. Dsb
 * lays out a header, entries and records, the fixture's temporary root stores the bytes under the
 * date's path, and ShowBigTradeList reads them into a list that the tests compare by time and
 * quote row. Counts and links are passed in unchecked, so a file can contradict itself. The paging
 * test needs no file.
 */
#include "ticks/big_trade_list.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/bytes.h"
#include "store/quote_test_fixture.h"

namespace velmo::ticks {
namespace big_trade_list_test {
namespace {

using store::BigTradeIdxRec;
using store::BigTradeRec;
using store::testing_support::TempRoot;
using store::testing_support::ThreeSecurityMarket;

constexpr std::int32_t kDate = 20031128;
constexpr const char* kFile = "\\pak\\20031128.dsb";
constexpr int kShRow = 2;  // 600000, class 17
constexpr int kSzRow = 3;  // 000001, class 33 (the index 000001 is class 16)

// A big-trade file: its header, entries 1.. and records 0.. at the base
// laid out for `entries.size()` entries.
std::vector<std::byte> Dsb(std::int32_t seq, const std::vector<BigTradeIdxRec>& entries,
                           const std::vector<BigTradeRec>& records, std::int32_t entryCount = -1) {
  const std::int32_t base = store::BigTradeBaseFor(static_cast<std::int32_t>(entries.size()));
  std::vector<std::byte> f(static_cast<std::size_t>(base) + records.size() * store::kBigTradeRecSize);
  // `seq` and `entryCount` go into the header as given, so a test can claim more or fewer big
  // trades or entries than the file holds; a negative `entryCount` stands for the real number.
  store::encodeBigTradeHeader(
      {base, seq, entryCount < 0 ? static_cast<std::int32_t>(entries.size()) : entryCount},
      std::span<std::byte, store::kBigTradeHeaderSize>(f.data(), store::kBigTradeHeaderSize));
  for (std::size_t i = 0; i < entries.size(); ++i)
    store::encodeBigTradeIdxRec(entries[i], std::span<std::byte, store::kBigTradeIdxRecSize>(
                                                f.data() + store::BigTradeEntryOffset(static_cast<std::int32_t>(i + 1)),
                                                store::kBigTradeIdxRecSize));
  // A record's number is its place in `records`, so the `Last` of an entry and the `previous` of a
  // record are indexes into that vector.
  for (std::size_t k = 0; k < records.size(); ++k)
    store::encodeBigTradeRec(records[k], std::span<std::byte, store::kBigTradeRecSize>(
                                             f.data() + store::BigTradeRecordOffset(base, static_cast<std::int32_t>(k)),
                                             store::kBigTradeRecSize));
  return f;
}

// `previous` is the number of the same security's earlier record, -1 at the start of a chain.
// Price and volume are fixed because the tests tell records apart by time.
BigTradeRec Rec(std::int32_t previous, std::int16_t time, std::uint8_t mark = store::kBigTradeMarkUp) {
  return {previous, time, 10050, mark, 50000};
}

struct BigTradeListTest : ::testing::Test {
  TempRoot t;
  store::Market m = ThreeSecurityMarket(20);
  BigTradeListState list;

  std::vector<std::pair<std::int16_t, int>> Rows() const {
    std::vector<std::pair<std::int16_t, int>> rows;
    // Only the first Count rows are in use; the vector itself may be longer.
    for (int i = 0; i < list.Count; ++i) rows.push_back({list.BigTradeList[i].Rec.Time, list.BigTradeList[i].QuoteIdx});
    return rows;
  }
};

// The Shenzhen chain runs 3 -> 1 and the Shanghai one 4 -> 2 -> 0, so times fall within a security
// but not over the whole list.
TEST_F(BigTradeListTest, RowsComeBySecurityInEntryOrderNewestFirst) {
  // Entries: the Shenzhen 000001 first, then 600000 filed as class 18 (same
  // exchange), then a security the table lacks, then an empty entry.
  t.write(kFile, Dsb(5,
                     {{1, 33, 3, 2}, {600000, 18, 4, 3}, {600999, 17, 1, 1}, {600000, 17, -1, 0}},
                     {Rec(-1, 930), Rec(-1, 931), Rec(0, 1000), Rec(1, 1001), Rec(2, 1002)}));
  ASSERT_TRUE(ShowBigTradeList(m, kDate, t.root(), list));
  EXPECT_EQ(Rows(), (std::vector<std::pair<std::int16_t, int>>{
                        {1001, kSzRow}, {931, kSzRow}, {1002, kShRow}, {1000, kShRow}, {930, kShRow}}));
  EXPECT_EQ(list.Date, kDate);
}

TEST_F(BigTradeListTest, AMissingOrEmptyFileOrNoCountedBigTradeGivesTheMessage) {
  EXPECT_FALSE(ShowBigTradeList(m, kDate, t.root(), list));
  EXPECT_EQ(list.Count, 0);
  t.write(kFile, {});
  EXPECT_FALSE(ShowBigTradeList(m, kDate, t.root(), list));
  // An entry and its record are present here, yet the header's count of 0 alone decides the
  // result.
  t.write(kFile, Dsb(0, {{600000, 17, 0, 1}}, {Rec(-1, 930)}));
  EXPECT_FALSE(ShowBigTradeList(m, kDate, t.root(), list));
  EXPECT_EQ(list.Count, 0);
}

TEST_F(BigTradeListTest, EveryCountIsBoundByWhatTheFileHolds) {
  struct Case {
    const char* name;
    std::vector<std::byte> file;
    std::vector<std::int16_t> times;
  };
  // A chain of four records 3 -> 2 -> 1 -> 0 of 600000.
  const std::vector<BigTradeRec> chain{Rec(-1, 930), Rec(0, 931), Rec(1, 932), Rec(2, 933)};
  const Case cases[] = {
      {"a chain stops at its count", Dsb(4, {{600000, 17, 3, 2}}, chain), {933, 932}},
      {"a count beyond the chain stops at its start", Dsb(4, {{600000, 17, 3, 9}}, chain), {933, 932, 931, 930}},
      {"never more rows than the header counts", Dsb(3, {{600000, 17, 3, 4}}, chain), {933, 932, 931}},
      {"a header count beyond the file: the records there",
       Dsb(2147483647, {{600000, 17, 3, 4}}, chain), {933, 932, 931, 930}},
      {"a chain that loops stops", Dsb(4, {{600000, 17, 1, 4}}, {Rec(-1, 930), Rec(1, 931)}), {931}},
      {"a chain from a record beyond the file gives none", Dsb(4, {{600000, 17, 9, 4}}, chain), {}},
      {"an entry count beyond the index area reads the entries there",
       Dsb(4, {{600000, 17, 0, 1}}, {Rec(-1, 930)}, 30000), {930}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.write(kFile, c.file);
    // True is expected even for the chain that gives no rows, since the header does count big
    // trades. The list still holds the previous case's rows at each call, so that case also shows
    // they are dropped.
    ASSERT_TRUE(ShowBigTradeList(m, kDate, t.root(), list));
    std::vector<std::int16_t> times;
    for (int i = 0; i < list.Count; ++i) times.push_back(list.BigTradeList[i].Rec.Time);
    EXPECT_EQ(times, c.times);
    // The vector must be sized by the file, not by the header: a claimed 2147483647 big trades may
    // still give at most 4 + 10 = 14 elements.
    EXPECT_LE(list.BigTradeList.size(), chain.size() + 10);
  }
}

TEST_F(BigTradeListTest, DamagedFilesNeverCrashAndNeverPassTheHeadersCount) {
  const std::vector<std::byte> good = Dsb(5,
                                          {{1, 33, 3, 2}, {600000, 17, 4, 3}},
                                          {Rec(-1, 930), Rec(-1, 931), Rec(0, 1000), Rec(1, 1001), Rec(2, 1002)});
  for (std::size_t n = 0; n <= good.size(); ++n) {
    t.writeFast(kFile, std::span(good).first(n));
    (void)ShowBigTradeList(m, kDate, t.root(), list);
    EXPECT_LE(list.Count, 5) << n;
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::vector<std::byte> bad = good;
    // The mask is not zero, so each byte really changes. In the low byte of the header's count 5
    // becomes 160, and there the two chains, 2 + 3 records, keep the rows at 5.
    bad[i] ^= std::byte{0xA5};
    t.writeFast(kFile, bad);
    (void)ShowBigTradeList(m, kDate, t.root(), list);
    EXPECT_LE(list.Count, 5) << i;
  }
}

TEST(BigTradeListPaging, PagesHoldPPlusOneRowsAndTheScrollBarReachesTheLast) {
  EXPECT_EQ(BigTradePageSize(491, 10), 40);  // 491 / 12 - 1 = 39.9
  // 100 - 40 + 1 = 61.
  EXPECT_EQ(BigTradeListScrollMax(100, 40), 61);
  EXPECT_EQ(BigTradeListScrollMax(41, 40), 2);
  EXPECT_EQ(BigTradeListScrollMax(10, 40), 0);  // fewer rows than a page
  EXPECT_EQ(BigTradeListScrollMax(0, 40), 0);
  EXPECT_EQ(DayBigTradeScrollMax(12), 0);
  // 13 - 11 = 2, so the maximum goes from 0 at 12 trades straight to 2.
  EXPECT_EQ(DayBigTradeScrollMax(13), 2);
  EXPECT_EQ(DayBigTradeScrollMax(0), 0);
}

}  // namespace
}  // namespace big_trade_list_test
}  // namespace velmo::ticks
