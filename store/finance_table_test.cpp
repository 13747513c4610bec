/*
 * Tests the stock code and finance record codecs and the finance table's load, append, save and
 * lookup. Golden hex strings pin the byte layouts, while whole files are built in memory by
 * stockCodeFile and cacheFile and written under a temporary data root. Load tests set SortedCount,
 * some with the quote table's highest row, before the call, because both help decide how much room
 * the load makes. Saved tables are loaded into a second Market, so what the encoder wrote is
 * judged by what the decoder reads back.
 */
#include "store/finance_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "store/finance_rec.h"
#include "store/quote_test_fixture.h"
#include "store/stock_code_rec.h"

namespace velmo::store {
namespace finance_table_test {
namespace {

using testing_support::FromHex;
using testing_support::TempRoot;

// 600000, the unread bytes holding a full-width GBK name, EPS 0.256, float
// shares 280000, NAV 2.125, Shanghai.
constexpr std::string_view kGoldenStockCode =
    "36303030303020c6d6b7a2d2f8d0d020010203046f12833ec0450400000008400100";
// The bytes of the record built in GoldenBytesBothWays. The fifth byte, 0x11, is MarketCode 17, so
// FloatShares starts at the unaligned offset 5.
constexpr std::string_view kGoldenFinance = "c027090011c045040060e316000001d400";

// A code longer than CodeText is cut to fit, and a shorter one leaves the remaining characters at
// the record's defaults. Figures left out are zero, which keeps the tests on codes and classes
// free of rounding.
StockCodeRec stockCode(std::string_view code, int exchange, float eps = 0.0f, float nav = 0.0f,
                       std::int32_t floatShares = 0) {
  StockCodeRec r;
  for (std::size_t i = 0; i < code.size() && i < r.CodeText.size(); ++i) r.CodeText[i] = code[i];
  r.Exchange = static_cast<std::int16_t>(exchange);
  r.EarningsPerShare = eps;
  r.NetAssetsPerShare = nav;
  r.FloatShares = floatShares;
  return r;
}

// Records follow one another with no header. Index i counts from 0 here but table entries count
// from 1, so recs[0] is loaded into FinanceTable[1].
std::vector<std::byte> stockCodeFile(const std::vector<StockCodeRec>& recs) {
  std::vector<std::byte> f(recs.size() * kStockCodeRecSize);
  for (std::size_t i = 0; i < recs.size(); ++i)
    encodeStockCodeRec(recs[i], std::span<std::byte>(f).subspan(i * kStockCodeRecSize).first<kStockCodeRecSize>());
  return f;
}

std::vector<std::byte> cacheFile(const std::vector<FinanceRec>& recs) {
  std::vector<std::byte> f(recs.size() * kFinanceRecSize);
  for (std::size_t i = 0; i < recs.size(); ++i)
    encodeFinanceRec(recs[i], std::span<std::byte>(f).subspan(i * kFinanceRecSize).first<kFinanceRecSize>());
  return f;
}

TEST(StockCodeRec, GoldenBytesBothWaysKeepTheUnreadNameBytes) {
  const auto golden = FromHex(kGoldenStockCode);
  ASSERT_EQ(golden.size(), kStockCodeRecSize);
  const StockCodeRec r = decodeStockCodeRec(std::span<const std::byte>(golden).first<kStockCodeRecSize>());
  EXPECT_EQ(std::string(r.CodeText.data(), 7), "600000 ");
  // Four two-byte GBK characters and a blank make the nine bytes. Finance entries take nothing
  // from them, but the codec must carry them through for the re-encoded record to equal the golden
  // one.
  EXPECT_EQ(LoadGbkField(std::span<const std::byte>(r.Unread).first(9)), "浦发银行");
  EXPECT_EQ(r.EarningsPerShare, 0.256f);
  EXPECT_EQ(r.FloatShares, 280000);
  EXPECT_EQ(r.NetAssetsPerShare, 2.125f);
  EXPECT_EQ(r.Exchange, 1);
  std::array<std::byte, kStockCodeRecSize> out{};
  encodeStockCodeRec(r, out);
  EXPECT_EQ(std::vector<std::byte>(out.begin(), out.end()), golden);

  const FinanceRec f = FinanceFromStockCode(r);
  // Nav is 2.125 x 100 = 212.5, a tie that goes to the even 212. TotalShares is 0 because the
  // conversion has no source for it.
  EXPECT_EQ(f, (FinanceRec{600000, 17, 280000, 0, 256, 212}));
}

TEST(FinanceRec, GoldenBytesBothWays) {
  const FinanceRec r{600000, 17, 280000, 1500000, 256, 212};
  std::array<std::byte, kFinanceRecSize> out{};
  encodeFinanceRec(r, out);
  EXPECT_EQ(std::vector<std::byte>(out.begin(), out.end()), FromHex(kGoldenFinance));
  const auto golden = FromHex(kGoldenFinance);
  EXPECT_EQ(decodeFinanceRec(std::span<const std::byte>(golden).first<kFinanceRecSize>()), r);
}

// Covers the gaps between the code ranges as well as the ranges: 200000 and 999999 on exchange 1
// and 1000 on exchange 2 fall in none and give class 0. Text that is no number becomes code 0,
// which lies inside exchange 1's first range, hence 19 for "abc". An exchange above 2 gives 16
// whatever the code.
TEST(FinanceFromStockCode, ClassFromExchangeAndCode) {
  struct Case {
    const char* code;
    int exchange;
    std::int32_t wantCode;
    int market;
  } cases[] = {
      {"600000 ", 1, 600000, 17}, {"900001", 1, 900001, 18}, {"200000", 1, 200000, 0},
      {"000001", 1, 1, 19},       {"999999", 1, 999999, 0},  {"1", 2, 1, 33},
      {"1000", 2, 1000, 0},       {"1500", 2, 1500, 35},     {"2500", 2, 2500, 34},
      {"4500", 2, 4500, 33},      {"200001", 2, 200001, 0},  {"399001", 3, 399001, 16},
      {"12", 7, 12, 16},          {"abc", 1, 0, 19},         {"600000", 0, 600000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " exchange " + std::to_string(c.exchange));
    const FinanceRec f = FinanceFromStockCode(stockCode(c.code, c.exchange));
    EXPECT_EQ(f.Code, c.wantCode);
    EXPECT_EQ(f.MarketCode, c.market);
  }
}

// The two ties go opposite ways: 212.5 down to 212 and 237.5 up to 238, both even. 32.767 x 1000
// is the largest value that fits 16 bits. 32.768 gives 32768, one too many, and becomes 0 rather
// than wrapping or clamping, as do -40000 and the huge 1e30.
TEST(FinanceFromStockCode, FiguresRoundHalfToEvenAndOverflowGivesZero) {
  struct Case {
    float eps, nav;
    int wantEps, wantNav;
  } cases[] = {
      {0.256f, 2.125f, 256, 212}, {0.0f, 2.375f, 0, 238},     {-0.5f, -1.0f, -500, -100},
      {32.767f, 327.67f, 32767, 32767}, {32.768f, 327.68f, 0, 0}, {-40.0f, 1e30f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eps);
    const FinanceRec f = FinanceFromStockCode(stockCode("600000", 1, c.eps, c.nav));
    EXPECT_EQ(f.Eps, c.wantEps);
    EXPECT_EQ(f.Nav, c.wantNav);
    EXPECT_EQ(f.TotalShares, 0);
  }
}

// The room is the larger of either file's length and the quote table's rows,
// so no entry is dropped, also on a start without a usable snapshot (39 rows
// sorted) -- a dropped entry would be gone for good at the next cache save.
TEST(LoadFinanceTable, RoomHoldsEveryEntryOfBothFilesAndEveryRow) {
  std::vector<StockCodeRec> recs;
  for (int i = 0; i < 1200; ++i) recs.push_back(stockCode(std::to_string(600000 + i), 1, 0.1f, 1.0f, i));
  std::vector<FinanceRec> cached;
  // Cached codes start at 700000 and stock codes at 600000, so the code of the last counted entry
  // shows which file filled it.
  for (int i = 0; i < 1300; ++i) cached.push_back({700000 + i, 17, i, 0, 0, 0});
  struct Case {
    const char* name;
    int sorted, highest;  // the quote table as the snapshot load left it
    bool cache;
    std::size_t room;
    int count;
  } cases[] = {
      {"1000 loaded, 1200 stock codes", 1000, 1089, false, 1200, 1200},
      {"built from the indices", 39, 1489, false, 1489, 1200},
      {"table larger than the file", 1500, 1589, false, 1589, 1200},
      {"cache longer than both", 39, 1000, true, 1300, 1300},
      {"no table", 0, -1, false, 1200, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    t.write(kStockCodeFilePath, stockCodeFile(recs));
    if (c.cache) t.write(kFinanceCachePath, cacheFile(cached));
    Market m;
    m.SortedCount = c.sorted;
    m.QuoteTable.Create(c.highest);
    const auto rep = LoadFinanceTable(m, t.root());
    // One more than the room, as entry 0 is unused. With 39 sorted rows, highest row 1489 and 1200
    // stock codes the room is 1489 and the size 1490. A highest row of -1 counts as 0, leaving the
    // file's 1200 to decide.
    EXPECT_EQ(m.FinanceTable.size(), c.room + 1);
    EXPECT_EQ(m.FinanceCount, c.count);
    EXPECT_EQ(rep.beyondRoom, 0);
    EXPECT_EQ(m.FinanceTable[static_cast<std::size_t>(c.count)].Code, c.cache ? 700000 + c.count - 1 : 600000 + c.count - 1);
  }
}

// Past the plausible maximum each file is read only to its cap (the bytes
// of that many records) and tells what it left.
TEST(LoadFinanceTable, ADamagedFileLengthSizesNoMoreThanThePlausibleMaximum) {
  TempRoot t;
  // Ten records more than the table may hold. Zero bytes still decode as whole records, so the
  // length alone is under test.
  std::vector<std::byte> huge((kFinanceTableMaxEntries + 10) * kFinanceRecSize, std::byte{0});
  t.write(kFinanceCachePath, huge);
  t.write(kStockCodeFilePath, std::vector<std::byte>((kFinanceTableMaxEntries + 1) * kStockCodeRecSize, std::byte{0x20}));
  Market m;
  m.SortedCount = 39;
  const auto rep = LoadFinanceTable(m, t.root());
  EXPECT_EQ(m.FinanceTable.size(), static_cast<std::size_t>(kFinanceTableMaxEntries) + 1);
  EXPECT_EQ(m.FinanceCount, kFinanceTableMaxEntries);
  EXPECT_EQ(rep.cacheBytesBeyondCap, static_cast<std::int64_t>(10 * kFinanceRecSize));
  EXPECT_EQ(rep.stockCodeBytesBeyondCap, static_cast<std::int64_t>(kStockCodeRecSize));
  EXPECT_EQ(rep.stockCodeRecords, kFinanceTableMaxEntries);
  EXPECT_EQ(rep.cacheRecords, kFinanceTableMaxEntries);
  // Zero although both files are too long: the cap cuts the surplus before records are counted, so
  // it shows up only in the byte counts above.
  EXPECT_EQ(rep.beyondRoom, 0);
}

TEST(AppendFinanceRec, GrowsTheTableAndSavesEveryEntry) {
  TempRoot t;
  Market m;
  m.SortedCount = 39;
  m.QuoteTable.Create(40);
  LoadFinanceTable(m, t.root());  // no files: 40 entries of room
  // Entries 1 to 40 fill the room already made, and the 41st is the first that has to enlarge the
  // table.
  for (int i = 1; i <= 45; ++i) ASSERT_EQ(AppendFinanceRec(m, {600000 + i, 17, i, 0, 0, 0}), i);
  EXPECT_GE(m.FinanceTable.size(), 46u);
  ASSERT_TRUE(SaveFinanceTable(m, t.root()).ok());

  Market back;
  back.SortedCount = 39;
  back.QuoteTable.Create(40);
  LoadFinanceTable(back, t.root());
  // The quote table asks for only 40 rows here, so the 45 cached records must widen the room
  // themselves.
  ASSERT_EQ(back.FinanceCount, 45);
  EXPECT_EQ(back.FinanceTable[45], (FinanceRec{600045, 17, 45, 0, 0, 0}));

  Market empty;  // no table made yet
  // Without a table the append first makes the unused entry 0, so the record still lands at index
  // 1.
  EXPECT_EQ(AppendFinanceRec(empty, {1, 16, 0, 0, 0, 0}), 1);
  EXPECT_EQ(empty.FinanceTable[1].Code, 1);
}

TEST(LoadFinanceTable, CacheReplacesTheStockCodeTable) {
  TempRoot t;
  std::vector<StockCodeRec> recs;
  for (int i = 0; i < 5; ++i) recs.push_back(stockCode(std::to_string(600000 + i), 1, 0.2f, 3.0f, 100));
  t.write(kStockCodeFilePath, stockCodeFile(recs));
  // Two cached records against five stock codes: entries 1 and 2 are overwritten, and the count
  // drops from 5 to 2.
  t.write(kFinanceCachePath, cacheFile({{1, 16, 0, 0, 0, 0}, {600000, 17, 280000, 1500000, 256, 212}}));
  Market m;
  m.SortedCount = 10;
  const auto rep = LoadFinanceTable(m, t.root());
  EXPECT_TRUE(rep.cacheUsed);
  EXPECT_EQ(m.FinanceCount, 2);
  EXPECT_EQ(m.FinanceTable[2], (FinanceRec{600000, 17, 280000, 1500000, 256, 212}));
  EXPECT_EQ(m.FinanceTable[3].Code, 600002);  // kept but no longer counted
}

// A cache replaces the count only when it holds at least one whole record. Otherwise an empty file
// would wipe out the entries just taken from the stock code table.
TEST(LoadFinanceTable, EmptyOrMissingCacheLeavesTheStockCodeTable) {
  struct Case {
    const char* name;
    bool writeCache;
  } cases[] = {{"empty cache", true}, {"no cache", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    t.write(kStockCodeFilePath, stockCodeFile({stockCode("600000", 1), stockCode("1", 2)}));
    if (c.writeCache) t.write(kFinanceCachePath, {});
    Market m;
    m.SortedCount = 39;
    const auto rep = LoadFinanceTable(m, t.root());
    EXPECT_FALSE(rep.cacheUsed);
    EXPECT_EQ(m.FinanceCount, 2);
    EXPECT_EQ(m.FinanceTable[2].MarketCode, 33);
  }
}

TEST(LoadFinanceTable, PartRecordsAtTheEndAreSkipped) {
  TempRoot t;
  auto codes = stockCodeFile({stockCode("600000", 1), stockCode("600001", 1)});
  codes.resize(codes.size() + 20, std::byte{0x31});
  t.write(kStockCodeFilePath, codes);
  auto cache = cacheFile({{600000, 17, 1, 2, 3, 4}});
  cache.resize(cache.size() + 12);
  t.write(kFinanceCachePath, cache);
  Market m;
  m.SortedCount = 10;
  const auto rep = LoadFinanceTable(m, t.root());
  EXPECT_EQ(rep.stockCodeRecords, 2);
  EXPECT_EQ(rep.cacheRecords, 1);
  // 20 bytes left over from the stock codes plus 12 from the cache, each shorter than its file's
  // record.
  EXPECT_EQ(rep.shortTailBytes, 32);
  EXPECT_EQ(m.FinanceCount, 1);
  // Entry 3 would have come from the stock code file's part record, so it must still hold
  // defaults.
  EXPECT_EQ(m.FinanceTable[3], FinanceRec{});
}

TEST(SaveFinanceTable, RoundTripsThroughTheCache) {
  TempRoot t;
  Market m;
  m.FinanceTable.assign(6, FinanceRec{});
  m.FinanceTable[1] = {1, 16, 0, 0, 0, 0};
  m.FinanceTable[2] = {600000, 17, 280000, 1500000, 256, 212};
  // The extremes of the signed fields and a negative share count show that signs and full widths
  // survive the file.
  m.FinanceTable[3] = {1, 33, -1, 2147483647, -32768, 32767};
  m.FinanceTable[4] = {9, 9, 9, 9, 9, 9};  // beyond the count: not written
  m.FinanceCount = 3;
  ASSERT_TRUE(SaveFinanceTable(m, t.root()).ok());
  EXPECT_EQ(t.read(kFinanceCachePath).size(), 3 * kFinanceRecSize);

  Market back;
  back.SortedCount = 5;
  LoadFinanceTable(back, t.root());
  ASSERT_EQ(back.FinanceCount, 3);
  for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(back.FinanceTable[i], m.FinanceTable[i]);
}

TEST(SaveFinanceTable, FailedWriteKeepsTheOldCache) {
  TempRoot t;
  const auto old = cacheFile({{600000, 17, 1, 2, 3, 4}});
  t.write(kFinanceCachePath, old);
  Market m;
  // 199 records of 17 bytes make 3383 bytes, so the failure set at 100 strikes well inside the
  // write.
  m.FinanceTable.assign(200, FinanceRec{600001, 17, 5, 6, 7, 8});
  m.FinanceCount = 199;
  SetRewriteFailAfterForTest(100);
  const Status s = SaveFinanceTable(m, t.root());
  // Reset before the checks, so the forced failure does not carry over into rewrites made by later
  // tests.
  SetRewriteFailAfterForTest(-1);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(t.read(kFinanceCachePath), old);
}

TEST(FindFinanceRec, MatchesCodeAndClassTogether) {
  Market m;
  // Code 1 appears under two classes, with 33 first. A search by code alone would return that
  // entry for class 16 too.
  m.FinanceTable = {{}, {1, 33, 100, 200, 300, 400}, {1, 16, 0, 0, 0, 0}, {600000, 17, 280000, 0, 256, 212}};
  m.FinanceCount = 3;
  FindFinanceRec(m, "000001", 16);
  EXPECT_EQ(m.CurFinance, (FinanceRec{1, 16, 0, 0, 0, 0}));
  FindFinanceRec(m, "000001", 33);
  EXPECT_EQ(m.CurFinance.FloatShares, 100);
  FindFinanceRec(m, "600036", 17);
  // With no match the requested code and class are still filled in, with zero figures, so nothing
  // of the previous CurFinance remains.
  EXPECT_EQ(m.CurFinance, (FinanceRec{600036, 17, 0, 0, 0, 0}));
  m.FinanceCount = 50;  // a count beyond the table reads nothing outside it
  FindFinanceRec(m, "600000", 17);
  EXPECT_EQ(m.CurFinance.Eps, 256);
}

}  // namespace
}  // namespace finance_table_test
}  // namespace velmo::store
