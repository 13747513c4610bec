#include "store/trade_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

#include "platform/clock.h"
#include "platform/record_image.h"
#include "store/market.h"
#include "store/open_day_reset.h"
#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace trade_file_test {
namespace {

using testing_support::BytesReadSoFar;
using testing_support::FromHex;
using testing_support::MakeQuote;
using testing_support::TempRoot;
using testing_support::ThreeSecurityMarket;

std::vector<std::byte> EncodeTrades(const std::vector<TradeRec>& recs) {
  return EncodeRecordImage(recs, encodeTradeRec);
}

TradeRec DecodeAt(const std::vector<std::byte>& file, std::int32_t n) {
  return decodeTradeRec(std::span<const std::byte>(file).subspan(static_cast<std::size_t>(n - 1) * kTradeRecSize).first<kTradeRecSize>());
}

TEST(TradeRec, GoldenBytesBothWays) {
  TradeRec r;
  r.Time = 1301;
  r.Price = -12345;
  r.Volume = 250;
  for (int j = 0; j < kTradeBookSize; ++j) r.Book[static_cast<std::size_t>(j)] = j + 1;
  r.Side = kSideSell;
  r.PrevTrade = -1;
  const auto golden = FromHex(
      "1505c7cffffffa000000"
      "0100000002000000030000000400000005000000"
      "060000000700000008000000090000000a000000"
      "0b0000000c0000000d0000000e0000000f000000"
      "1000000011000000120000001300000014000000"
      "02ffffffff");
  ASSERT_EQ(golden.size(), kTradeRecSize);
  std::array<std::byte, kTradeRecSize> buf{};
  encodeTradeRec(r, buf);
  EXPECT_EQ(std::vector<std::byte>(buf.begin(), buf.end()), golden);
  EXPECT_EQ(decodeTradeRec(std::span<const std::byte, kTradeRecSize>(golden.data(), kTradeRecSize)), r);
}

TEST(TradeIdxRec, GoldenBytesAndClampedCount) {
  const auto golden = FromHex("c02709003f1f0000ff7f");
  std::array<std::byte, kTradeIdxRecSize> buf{};
  encodeTradeIdxRec(TradeIdxRec{600000, 7999, 40000}, buf);  // a count past 16 bits is clamped
  EXPECT_EQ(std::vector<std::byte>(buf.begin(), buf.end()), golden);
  EXPECT_EQ(decodeTradeIdxRec(buf), (TradeIdxRec{600000, 7999, 32767}));
}

TEST(BookFromQuote, TakesTheQuoteOrder) {
  const QuoteRec q = testing_support::MakeQuote(600000, MarketCode::kShA, "x", 10000);
  const auto b = BookFromQuote(q);
  for (std::size_t j = 0; j < 5; ++j) {
    EXPECT_EQ(b[j], q.BidPrice[j]);
    EXPECT_EQ(b[5 + j], q.BidVol[j]);
    EXPECT_EQ(b[10 + j], q.AskPrice[j]);
    EXPECT_EQ(b[15 + j], q.AskVol[j]);
  }
}

// A three-security market (index 000001, 600000, Shenzhen 000001) with empty
// trade indexes, as after a load without a trade index file.
struct TradeFixture {
  TempRoot t;
  Market m = ThreeSecurityMarket();
  TradeFixture() { CreateTradeIndexes(m, t.root(), false); }
  static TradeRec Trade(std::int32_t n) {
    TradeRec r;
    r.Time = static_cast<std::int16_t>(930 + n % 60);
    r.Price = n * 10;
    r.Volume = n;
    r.Book[0] = n + 1;
    r.Side = static_cast<std::uint8_t>(1 + n % 2);
    return r;
  }
};

// The chart shows row 2 (Shanghai 600000), so its trades go to the current list.
void MakeRowTwoCurrent(TradeFixture& f) {
  f.m.CurIdx = 2;
  f.m.CurSlot = 2;
  f.m.CurCode = "600000";
  f.m.CurMarket = MarketCode::kShA;
}

TEST(AppendTrade, RingFlushesAtTradeRingSizeMinusOneAndChainsPerSecurity) {
  TradeFixture f;
  TradeChain& c = f.m.Trades;
  // Rows 2 and 3 alternate: record n belongs to row 2 + n % 2.
  for (std::int32_t n = 1; n <= 7998; ++n) ASSERT_TRUE(AppendTrade(f.m, 2 + n % 2, TradeFixture::Trade(n), f.t.root()));
  EXPECT_EQ(c.TradeRingCount, 7998);
  EXPECT_EQ(c.TradeSeq, 7998);
  EXPECT_EQ(c.TradeFlushed, 0);
  EXPECT_FALSE(f.t.exists(kTradeFilePath));

  Status flush = Status::Error("not called");
  ASSERT_TRUE(AppendTrade(f.m, 2 + 7999 % 2, TradeFixture::Trade(7999), f.t.root(), {}, &flush));
  EXPECT_TRUE(flush.ok()) << flush.message();
  EXPECT_EQ(c.TradeRingCount, 0);
  EXPECT_EQ(c.TradeFlushed, 7999);
  EXPECT_EQ(c.TradeSeq, 7999);

  const auto file = f.t.read(kTradeFilePath);
  ASSERT_EQ(file.size(), 7999u * kTradeRecSize);
  for (std::int32_t n = 1; n <= 7999; ++n) {
    const TradeRec r = DecodeAt(file, n);
    TradeRec want = TradeFixture::Trade(n);
    want.PrevTrade = n <= 2 ? -1 : n - 2;
    ASSERT_EQ(r, want) << n;
  }
  // The index file already names the 7999th trade.
  const auto idx = f.t.read(kTradeIndexFilePath);
  ASSERT_EQ(idx.size(), 3u * kTradeIdxRecSize);
  const auto entry = [&](int i) {
    return decodeTradeIdxRec(std::span<const std::byte>(idx).subspan(static_cast<std::size_t>(i - 1) * kTradeIdxRecSize).first<kTradeIdxRecSize>());
  };
  EXPECT_EQ(entry(1), (TradeIdxRec{1, -1, 0}));
  EXPECT_EQ(entry(2), (TradeIdxRec{600000, 7998, 3999}));
  EXPECT_EQ(entry(3), (TradeIdxRec{1, 7999, 4000}));

  // The next record goes to ring position 0, chained to the file.
  ASSERT_TRUE(AppendTrade(f.m, 2, TradeFixture::Trade(8000), f.t.root()));
  EXPECT_EQ(c.TradeRingCount, 1);
  EXPECT_EQ(c.TradeRing[0].Price, 80000);
  EXPECT_EQ(c.TradeRing[0].PrevTrade, 7998);
  EXPECT_EQ(*TradeIndexEntry(c, 2), (TradeIdxRec{600000, 8000, 4000}));
}

TEST(AppendTrade, FailedFlushKeepsEveryTradeUntilTheFileCanBeWritten) {
  TradeFixture f;
  TradeChain& c = f.m.Trades;
  // A folder where the trade file should be: it cannot be opened for writing.
  const auto blocker = f.t.path("\\nhq") / "twcj.128";
  std::filesystem::create_directories(blocker);

  Status flush;
  for (std::int32_t n = 1; n <= 7999; ++n) AppendTrade(f.m, 2, TradeFixture::Trade(n), f.t.root(), {}, &flush);
  EXPECT_FALSE(flush.ok());
  EXPECT_EQ(c.TradeRingCount, 7999);
  EXPECT_EQ(c.TradeFlushed, 0);

  // The ring goes on growing past its 8001 positions; nothing is lost.
  for (std::int32_t n = 8000; n < 7999 + kTradeFlushRetry; ++n) AppendTrade(f.m, 2, TradeFixture::Trade(n), f.t.root());
  EXPECT_EQ(c.TradeRingCount, 7999 + kTradeFlushRetry - 1);
  EXPECT_EQ(c.TradeSeq, c.TradeFlushed + c.TradeRingCount);

  // Walks still find every trade, now all in the ring.
  f.m.CurSlot = 2;
  LoadTradeDetail(f.m, 2, f.t.root());
  ASSERT_EQ(c.CurTradeCount, c.TradeSeq);
  EXPECT_EQ(c.CurTrades[0].Price, 10);

  std::filesystem::remove_all(blocker);
  flush = Status::Error("not called");
  AppendTrade(f.m, 2, TradeFixture::Trade(7999 + kTradeFlushRetry), f.t.root(), {}, &flush);
  EXPECT_TRUE(flush.ok()) << flush.message();
  EXPECT_EQ(c.TradeRingCount, 0);
  EXPECT_EQ(c.TradeFlushed, 7999 + kTradeFlushRetry);
  const auto file = f.t.read(kTradeFilePath);
  ASSERT_EQ(file.size(), static_cast<std::size_t>(c.TradeFlushed) * kTradeRecSize);
  for (std::int32_t n = 1; n <= c.TradeFlushed; ++n) ASSERT_EQ(DecodeAt(file, n).Price, n * 10) << n;
}

TEST(AppendTrade, RowOrSlotOutsideTheTablesChangesNothing) {
  TradeFixture f;
  f.m.QuoteTable[3].Slot = 99;  // beyond TradeIndex
  for (int row : {0, -1, 3, 21, 500}) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(AppendTrade(f.m, row, TradeFixture::Trade(1), f.t.root()));
  }
  EXPECT_EQ(f.m.Trades.TradeSeq, 0);
  EXPECT_EQ(f.m.Trades.TradeRingCount, 0);
}

// A state file may carry counters at the top of their range; the trade that
// would take them past it is refused, and nothing wraps.  The day's record
// limit lies below the 32-bit range: the range is checked with the limit
// lifted to its top, and the limit itself as the program keeps it.
TEST(AppendTrade, CountersAtTheTopOfTheirRangeNeverWrap) {
  struct Case {
    const char* name;
    std::int32_t limit, seq, count;
    bool taken;
    std::int32_t seqAfter, countAfter;
  };
  const Case cases[] = {
      {"numbers exhausted", INT32_MAX, kTradeNumberMax, 5, false, kTradeNumberMax, 5},
      {"counter read at 2^31-1", INT32_MAX, INT32_MAX, 5, false, INT32_MAX, 5},
      {"one number left", INT32_MAX, kTradeNumberMax - 1, 5, true, kTradeNumberMax, 6},
      {"entry count at its top", INT32_MAX, 10, INT32_MAX, true, 11, INT32_MAX},
      {"the day's limit reached", kTradeRecordsMax, kTradeRecordsMax, 5, false, kTradeRecordsMax, 5},
      {"one record left below the limit", kTradeRecordsMax, kTradeRecordsMax - 1, 5, true, kTradeRecordsMax, 6},
      {"counter read at 2^31-1 under the limit", kTradeRecordsMax, INT32_MAX, 5, false, INT32_MAX, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TradeFixture f;
    f.m.Trades.RecordLimit = c.limit;
    f.m.Trades.TradeSeq = f.m.Trades.TradeFlushed = c.seq;
    f.m.Trades.NextFlushAt = 1 << 30;  // no flush: only the counters matter here
    TradeIdxRec& entry = f.m.Trades.TradeIndex[2];
    entry.TradeCount = c.count;
    entry.LastTrade = 7;
    EXPECT_EQ(AppendTrade(f.m, 2, TradeFixture::Trade(1), f.t.root()), c.taken);
    EXPECT_EQ(f.m.Trades.TradeSeq, c.seqAfter);
    EXPECT_EQ(entry.TradeCount, c.countAfter);
    EXPECT_EQ(entry.LastTrade, c.taken ? c.seqAfter : 7);
    EXPECT_EQ(f.m.Trades.TradeRingCount, c.taken ? 1 : 0);
  }
}

TEST(AppendTrade, CurrentSecurityTradesFollowTheLoadedOnes) {
  TradeFixture f;
  TradeChain& c = f.m.Trades;
  MakeRowTwoCurrent(f);
  for (std::int32_t n = 1; n <= 3; ++n) AppendTrade(f.m, 2, TradeFixture::Trade(n), f.t.root());
  LoadTradeDetail(f.m, 2, f.t.root());
  ASSERT_EQ(c.CurTradeLoaded, 3);

  // Trades of other securities do not join; 98 of its own fill the spare room.
  AppendTrade(f.m, 3, TradeFixture::Trade(1000), f.t.root());
  for (std::int32_t n = 4; n <= 101; ++n) AppendTrade(f.m, 2, TradeFixture::Trade(n), f.t.root());
  ASSERT_EQ(c.CurTradeCount, 101);
  for (int p = 0; p < 101; ++p) ASSERT_EQ(c.CurTrades[static_cast<std::size_t>(p)].Price, (p + 1) * 10) << p;

  // The next ones follow them: the whole day is kept.
  AppendTrade(f.m, 2, TradeFixture::Trade(102), f.t.root());
  ASSERT_EQ(c.CurTradeCount, 102);
  EXPECT_EQ(c.CurTrades[0].Price, 10);
  EXPECT_EQ(c.CurTrades[101].Price, 1020);
  EXPECT_EQ(c.CurTrades[101].PrevTrade, 102);  // the record number of trade 101 (1000 came between)

  // The index 000001 is current: Shenzhen 000001 shares its number, not its class.
  f.m.CurCode = "000001";
  f.m.CurMarket = MarketCode::kIndex;
  f.m.CurSlot = 1;
  LoadTradeDetail(f.m, 2, f.t.root());
  AppendTrade(f.m, 3, TradeFixture::Trade(2000), f.t.root());
  EXPECT_EQ(c.CurTradeCount, 0);
  AppendTrade(f.m, 1, TradeFixture::Trade(3000), f.t.root());
  EXPECT_EQ(c.CurTradeCount, 1);
}

TEST(AppendTrade, AWindowOpenedBeforeAnyTradeKeepsEveryTradeAfterIt) {
  TradeFixture f;
  TradeChain& c = f.m.Trades;
  MakeRowTwoCurrent(f);
  LoadTradeDetail(f.m, 2, f.t.root());
  ASSERT_EQ(c.CurTradeLoaded, 0);
  const TradeRec* room = c.CurTrades.data();
  for (std::int32_t n = 1; n <= 500; ++n) AppendTrade(f.m, 2, TradeFixture::Trade(n), f.t.root());
  ASSERT_EQ(c.CurTradeCount, 500);
  for (int p = 0; p < 500; ++p) ASSERT_EQ(c.CurTrades[static_cast<std::size_t>(p)].Price, (p + 1) * 10) << p;
  EXPECT_EQ(c.CurTrades.data(), room);  // in the room reserved at the load

  // At the count's limit the oldest make way and the newest stays last.
  c.CurTradeCount = kCurTradeLimit;
  c.CurTrades.resize(kCurTradeLimit);
  c.CurTrades[kCurTradeLimit - 1].Price = 7;
  AppendTrade(f.m, 2, TradeFixture::Trade(900), f.t.root());
  ASSERT_EQ(c.CurTradeCount, kCurTradeLimit - kCurTradeRoom + 1);
  EXPECT_EQ(c.CurTrades[static_cast<std::size_t>(c.CurTradeCount - 2)].Price, 7);
  EXPECT_EQ(c.CurTrades[static_cast<std::size_t>(c.CurTradeCount - 1)].Price, 9000);
  EXPECT_EQ(c.CurTrades.data(), room);
}

// A chain through ring and file: TradeFlushed 100, security in slot 2 with trades
// 105 (ring position 4) -> 98 -> 40 (file) -> -1.  Record n has price 10 n.
struct ChainFixture : TradeFixture {
  explicit ChainFixture(int fileRecords = 100) {
    std::vector<TradeRec> file;
    for (std::int32_t n = 1; n <= fileRecords; ++n) {
      TradeRec r = Trade(n);
      r.PrevTrade = n == 98 ? 40 : (n == 40 ? -1 : n - 1);
      file.push_back(r);
    }
    if (fileRecords > 0) t.write(kTradeFilePath, EncodeTrades(file));
    TradeChain& c = m.Trades;
    c.TradeFlushed = 100;
    c.TradeSeq = 105;
    c.TradeRingCount = 5;
    for (std::int32_t p = 0; p < 5; ++p) {
      c.TradeRing[static_cast<std::size_t>(p)] = Trade(101 + p);
      c.TradeRing[static_cast<std::size_t>(p)].PrevTrade = p == 4 ? 98 : 0;
    }
    c.TradeIndex[2] = TradeIdxRec{600000, 105, 3};
    m.CurSlot = 2;
  }
};

TEST(LoadTradeDetail, WalksTheChainThroughRingAndFile) {
  struct Case {
    const char* name;
    int mode;
    int sideRows;
    TradeIdxRec entry;
    int fileRecords;
    int curSlot;
    std::vector<std::int32_t> records;  // expected record numbers, oldest first
  } cases[] = {
      {"all of today's", 2, 0, {600000, 105, 3}, 100, 2, {40, 98, 105}},
      {"any mode but 1 is all", 7, 0, {600000, 105, 3}, 100, 2, {40, 98, 105}},
      {"side panel rows", 1, 2, {600000, 105, 3}, 100, 2, {98, 105}},
      {"side panel wider than the day", 1, 10, {600000, 105, 3}, 100, 2, {40, 98, 105}},
      {"no trades", 2, 0, {600000, -1, 0}, 100, 2, {}},
      {"count beyond the chain", 2, 0, {600000, 105, 5}, 100, 2, {40, 98, 105}},
      {"trade file missing", 2, 0, {600000, 105, 3}, 0, 2, {105}},
      {"trade file short", 2, 0, {600000, 105, 3}, 50, 2, {105}},
      {"last trade beyond the ring", 2, 0, {600000, 107, 3}, 100, 2, {}},
      {"record number zero", 2, 0, {600000, 0, 3}, 100, 2, {}},
      {"negative count", 2, 0, {600000, 105, -4}, 100, 2, {}},
      {"slot outside the index", 2, 0, {600000, 105, 3}, 100, 99, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ChainFixture f(k.fileRecords);
    TradeChain& c = f.m.Trades;
    c.SideTradeRows = k.sideRows;
    c.TradeIndex[2] = k.entry;
    f.m.CurSlot = k.curSlot;
    LoadTradeDetail(f.m, k.mode, f.t.root());
    ASSERT_EQ(c.CurTradeCount, static_cast<std::int32_t>(k.records.size()));
    EXPECT_EQ(c.CurTradeLoaded, c.CurTradeCount);
    ASSERT_GE(c.CurTrades.size(), static_cast<std::size_t>(c.CurTradeCount) + kCurTradeRoom + 1);
    for (std::size_t p = 0; p < k.records.size(); ++p) EXPECT_EQ(c.CurTrades[p].Price, k.records[p] * 10) << p;
    for (std::size_t p = k.records.size(); p < c.CurTrades.size(); ++p) ASSERT_EQ(c.CurTrades[p], TradeRec{}) << p;
  }
}

TEST(LoadTradeDetail, BrokenChainThatPointsUpwardsStops) {
  ChainFixture f;
  f.m.Trades.TradeRing[4].PrevTrade = 105;  // itself: would loop
  f.m.Trades.TradeIndex[2].TradeCount = 50;
  LoadTradeDetail(f.m, 2, f.t.root());
  ASSERT_EQ(f.m.Trades.CurTradeCount, 1);
  EXPECT_EQ(f.m.Trades.CurTrades[0].Price, 1050);
}

TEST(CreateTradeIndexes, ReadsTheIndexFileAsFarAsItReaches) {
  TempRoot t;
  Market m = ThreeSecurityMarket();
  std::vector<std::byte> idx(2 * kTradeIdxRecSize + 5);  // two records and part of a third
  encodeTradeIdxRec(TradeIdxRec{1, 77, 5}, std::span<std::byte>(idx).first<kTradeIdxRecSize>());
  encodeTradeIdxRec(TradeIdxRec{600000, 78, 6}, std::span<std::byte>(idx).subspan(10).first<kTradeIdxRecSize>());
  t.write(kTradeIndexFilePath, idx);
  m.BigTrades.BigTradePendingCount = 9;

  EXPECT_EQ(CreateTradeIndexes(m, t.root(), false), 2);
  ASSERT_EQ(m.Trades.TradeIndex.size(), 21u);
  ASSERT_EQ(m.BigTrades.BigTradeIndex.size(), 21u);
  EXPECT_EQ(m.Trades.TradeIndex[1], (TradeIdxRec{1, 77, 5}));
  EXPECT_EQ(m.Trades.TradeIndex[2], (TradeIdxRec{600000, 78, 6}));
  EXPECT_EQ(m.Trades.TradeIndex[3], (TradeIdxRec{1, -1, 0}));
  EXPECT_EQ(m.Trades.TradeIndex[4], TradeIdxRec{});
  EXPECT_EQ(m.BigTrades.BigTradePendingCount, 0);
  EXPECT_EQ(m.BigTrades.BigTradePending.size(), static_cast<std::size_t>(kBigTradePendingRoom));

  // Built from the indices: rows 1..39 of both indexes, own code, empty.
  Market b;
  b.QuoteTable.Create(50);
  for (int row = 1; row <= 50; ++row) b.QuoteTable[row] = testing_support::MakeQuote(row, MarketCode::kIndex, "i", 100, static_cast<std::int16_t>(row));
  EXPECT_EQ(CreateTradeIndexes(b, t.root(), true), 0);
  EXPECT_EQ(b.Trades.TradeIndex[39], (TradeIdxRec{39, -1, 0}));
  EXPECT_EQ(b.BigTrades.BigTradeIndex[39], (BigTradeIdxRec{39, MarketCode::kIndex, -1, 0}));
  EXPECT_EQ(b.Trades.TradeIndex[40], TradeIdxRec{});
}

// Twelve trades of three securities taking turns: slot s (1..3) trades
// records s, s + 3, s + 6, s + 9, each at a price inside its own day's range
// only, and the index names each chain whole.
struct ReconcileFixture : TradeFixture {
  std::vector<std::byte> file;
  ReconcileFixture() {
    std::vector<TradeRec> recs;
    for (std::int32_t n = 1; n <= 12; ++n) {
      const int slot = 1 + (n - 1) % 3;
      TradeRec r = Trade(n);
      r.Price = m.QuoteTable[slot].Low + n;
      r.PrevTrade = n <= 3 ? -1 : n - 3;
      recs.push_back(r);
    }
    file = EncodeTrades(recs);
    c().TradeIndex[1] = {1, 10, 4};
    c().TradeIndex[2] = {600000, 11, 4};
    c().TradeIndex[3] = {1, 12, 4};
    c().TradeSeq = c().TradeFlushed = 12;
  }
  TradeChain& c() { return m.Trades; }
};

TEST(ReconcileTradeChain, KeepsEveryChainUpToItsLastWholeLinkedRecordAndCountsWhatWasLost) {
  using Entries = std::array<TradeIdxRec, 3>;  // slots 1..3 after the check
  struct Case {
    const char* name;
    std::function<void(ReconcileFixture&)> damage;
    bool believed;
    std::int32_t count;
    Entries want;
    int cut, emptied, found, damaged;
    std::int64_t unowned;
  } cases[] = {
      {"sound", [](ReconcileFixture&) {}, true, 12, {{{1, 10, 4}, {600000, 11, 4}, {1, 12, 4}}}, 0, 0, 0, 0, 0},
      {"index saved after the state file", [](ReconcileFixture& f) { f.c().TradeSeq = 9; }, true, 9,
       {{{1, 7, 3}, {600000, 8, 3}, {1, 9, 3}}}, 3, 0, 0, 0, 0},
      {"state file not believed: rebuilt from file and index",
       [](ReconcileFixture& f) { f.c().TradeSeq = 0; }, false, 12,
       {{{1, 10, 4}, {600000, 11, 4}, {1, 12, 4}}}, 0, 0, 0, 0, 0},
      {"trade file cut inside record 8",
       [](ReconcileFixture& f) { f.file.resize(7 * kTradeRecSize + 40); }, true, 7,
       {{{1, 7, 3}, {600000, 5, 2}, {1, 6, 2}}}, 3, 0, 3, 0, 0},
      {"trade file zero-filled", [](ReconcileFixture& f) { std::fill(f.file.begin(), f.file.end(), std::byte{0}); },
       true, 12, {{{1, -1, 0}, {600000, -1, 0}, {1, -1, 0}}}, 0, 3, 0, 0, 12},
      {"record 5 zeroed", [](ReconcileFixture& f) {
         std::fill_n(f.file.begin() + 4 * kTradeRecSize, kTradeRecSize, std::byte{0});
       }, true, 12, {{{1, 10, 4}, {600000, 2, 1}, {1, 12, 4}}}, 1, 0, 1, 0, 3},
      {"index cut after its first entry",
       [](ReconcileFixture& f) {
         f.c().TradeIndex[2] = {600000, -1, 0};
         f.c().TradeIndex[3] = {1, -1, 0};
       },
       true, 12, {{{1, 10, 4}, {600000, 11, 4}, {1, 12, 4}}}, 0, 0, 2, 0, 0},
      {"index zero-filled",
       [](ReconcileFixture& f) { for (int s = 1; s <= 3; ++s) f.c().TradeIndex[static_cast<std::size_t>(s)] = {0, 0, 0}; },
       true, 12, {{{1, 10, 4}, {600000, 11, 4}, {1, 12, 4}}}, 0, 0, 3, 3, 0},
      {"two entries naming one chain",
       [](ReconcileFixture& f) { f.c().TradeIndex[3] = {1, 11, 4}; }, true, 12,
       {{{1, 10, 4}, {600000, 11, 4}, {1, 12, 4}}}, 1, 0, 1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ReconcileFixture f;
    k.damage(f);
    f.t.write(kTradeFilePath, f.file);
    const TradeChainCheck r = ReconcileTradeChain(f.m, f.t.root(), k.believed);
    EXPECT_EQ(r.Count, k.count);
    EXPECT_EQ(f.c().TradeSeq, k.count);
    EXPECT_EQ(f.c().TradeFlushed, k.count);
    for (std::size_t s = 1; s <= 3; ++s) EXPECT_EQ(f.c().TradeIndex[s], k.want[s - 1]) << "slot " << s;
    EXPECT_EQ(r.ChainsCut, k.cut);
    EXPECT_EQ(r.ChainsEmptied, k.emptied);
    EXPECT_EQ(r.ChainsFound, k.found);
    EXPECT_EQ(r.EntriesDamaged, k.damaged);
    EXPECT_EQ(r.TradesUnowned, k.unowned);
    EXPECT_EQ(r.repaired(), std::string_view(k.name) != "sound");
    // Whatever the damage, every kept chain is on file and walks down whole.
    for (int s = 1; s <= 3; ++s) {
      f.m.CurSlot = s;
      LoadTradeDetail(f.m, 2, f.t.root());
      EXPECT_EQ(f.c().CurTradeCount, k.want[static_cast<std::size_t>(s - 1)].TradeCount) << "slot " << s;
    }
  }
}

// A day whose index lost entries (emptied, or naming a record that another
// follows, which the check empties) over the chains of securities whose day's
// ranges overlap, with stray chains of one or two records among them; or, of
// a few hundred securities whose ranges nest, with stray one-record chains
// within the lows of the first 1, 2, 3 ... of them (so that most chains go
// back in a later pass).
struct LostChainDay {
  struct Chain {
    std::int32_t top, records, low, high;
  };
  struct Owner {
    std::size_t slot;
    std::int32_t counted;
    std::int32_t low, high;
  };
  TempRoot t;
  Market m;
  std::vector<Chain> orphans;  // the chains no entry keeps, by newest record
  std::vector<Owner> owners;   // the entries that lost their chain, by slot
  std::vector<TradeIdxRec> want;  // the entries before any chain is given back
  std::int32_t total = 0;
  std::int64_t kept = 0;  // the trades of the chains kept by their entries
  int named = 0;          // entries that name a followed record
};

void MakeLostChainDay(std::uint32_t seed, bool nested, LostChainDay& d) {
  std::mt19937 gen(seed);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  const int n = nested ? pick(350, 450) : pick(1, 12);
  d.m.QuoteTable.Create(n + 5);
  for (int row = 1; row <= n; ++row) {
    QuoteRec q = MakeQuote(600000 + row, MarketCode::kShA, "x", 10000, static_cast<std::int16_t>(row));
    q.Low = nested ? 1000 + 10 * row : 1000 + 10 * pick(0, 12);
    q.High = nested ? 1000000 - 10 * row + pick(0, 40) : q.Low + 10 * pick(0, 12);
    if (pick(0, 7) == 0) q.High = 0;  // did not trade
    d.m.QuoteTable[row] = q;
  }
  d.m.QuoteCount = d.m.SortedCount = n;
  CreateTradeIndexes(d.m, d.t.root(), false);

  enum Kind { kNone, kNamed, kLost, kFollowed, kStray };
  struct Build {
    int slot;
    Kind kind;
    std::vector<std::int32_t> prices, numbers;
  };
  std::vector<Build> chains;
  for (int row = 1; row <= n; ++row) {
    const QuoteRec& q = d.m.QuoteTable[row];
    const auto kind = q.High == 0 ? kNone : static_cast<Kind>(pick(kNone, kFollowed));
    if (kind == kNone) continue;
    Build b{row, kind, {}, {}};
    for (int k = pick(kind == kFollowed ? 2 : 1, 4); k > 0; --k) b.prices.push_back(10 * pick(q.Low / 10, q.High / 10));
    chains.push_back(b);
  }
  if (nested) {
    // One chain within the lows of the first j securities only, for each j,
    // and now and then a second.
    for (int j = 1; j <= n; ++j)
      for (int k = pick(0, 3) == 0 ? 2 : 1; k > 0; --k) chains.push_back({0, kStray, {1000 + 10 * j + pick(0, 9)}, {}});
  } else {
    for (int k = pick(0, 6); k > 0; --k) {
      Build b{0, kStray, {}, {}};
      for (int r = pick(1, 2); r > 0; --r) b.prices.push_back(10 * pick(99, 125));
      chains.push_back(b);
    }
  }
  // The records of all chains taken in a random turn, each chain's in order.
  std::vector<std::size_t> turn;
  for (std::size_t i = 0; i < chains.size(); ++i) turn.insert(turn.end(), chains[i].prices.size(), i);
  std::shuffle(turn.begin(), turn.end(), gen);
  std::vector<TradeRec> recs;
  for (const std::size_t i : turn) {
    Build& b = chains[i];
    TradeRec r;
    r.Price = b.prices[b.numbers.size()];
    r.PrevTrade = b.numbers.empty() ? -1 : b.numbers.back();
    recs.push_back(r);
    b.numbers.push_back(static_cast<std::int32_t>(recs.size()));
  }
  d.total = static_cast<std::int32_t>(recs.size());
  if (!recs.empty()) d.t.write(kTradeFilePath, EncodeTrades(recs));
  d.m.Trades.TradeSeq = d.m.Trades.TradeFlushed = d.total;

  std::vector<std::int32_t> counted(static_cast<std::size_t>(n) + 1, 0);
  for (const Build& b : chains) {
    const auto records = static_cast<std::int32_t>(b.numbers.size());
    TradeIdxRec& e = d.m.Trades.TradeIndex[static_cast<std::size_t>(b.slot)];
    if (b.kind == kNamed) {
      e.LastTrade = b.numbers.back();
      e.TradeCount = records;
      d.kept += records;
      continue;
    }
    if (b.kind == kFollowed) {
      e.LastTrade = b.numbers.front();
      e.TradeCount = records;
      counted[static_cast<std::size_t>(b.slot)] = records;
      ++d.named;
    }
    const auto [low, high] = std::minmax_element(b.prices.begin(), b.prices.end());
    d.orphans.push_back({b.numbers.back(), records, *low, *high});
  }
  std::sort(d.orphans.begin(), d.orphans.end(), [](const auto& a, const auto& b) { return a.top < b.top; });
  d.want.assign(d.m.Trades.TradeIndex.begin(), d.m.Trades.TradeIndex.end());
  for (int row = 1; row <= n; ++row) {
    TradeIdxRec& w = d.want[static_cast<std::size_t>(row)];
    if (w.LastTrade != -1 && counted[static_cast<std::size_t>(row)] == 0) continue;  // kept
    w.LastTrade = -1;
    w.TradeCount = 0;
    const QuoteRec& q = d.m.QuoteTable[row];
    if (q.High > 0) d.owners.push_back({static_cast<std::size_t>(row), counted[static_cast<std::size_t>(row)], q.Low, q.High});
  }
}

// The rule written plainly: every lost chain compared with every security
// that lost its own; in the order of the chains' newest records, pass after
// pass while a pass gives one back, a chain goes to the one security not yet
// given one that still fits it.  Returns for each owner the chain it gets
// (nullptr: none), and in `passes` the passes that gave one back.
std::vector<const LostChainDay::Chain*> GiveBackByPrice(const LostChainDay& d, int& passes) {
  struct Fit {
    const LostChainDay::Chain* chain;
    std::vector<std::size_t> owners;
    bool done = false;
  };
  std::vector<Fit> fits;
  for (const auto& c : d.orphans) {
    Fit f{&c, {}};
    for (std::size_t k = 0; k < d.owners.size(); ++k)
      if (d.owners[k].low <= c.low && c.high <= d.owners[k].high) f.owners.push_back(k);
    if (!f.owners.empty()) fits.push_back(f);
  }
  std::vector<const LostChainDay::Chain*> given(d.owners.size(), nullptr);
  passes = 0;
  for (bool progress = true; progress;) {
    progress = false;
    for (Fit& f : fits) {
      if (f.done) continue;
      std::erase_if(f.owners, [&](std::size_t k) { return given[k] != nullptr; });
      if (f.owners.size() == 1) {
        given[f.owners.front()] = f.chain;
        progress = true;
      }
      f.done = f.owners.size() <= 1;
    }
    passes += progress ? 1 : 0;
  }
  return given;
}

// What the check gives back by price is what the rule gives, on days that
// need later passes and where two chains are left to one security, of a few
// securities and of hundreds.
TEST(ReconcileTradeChain, GivesLostChainsBackAsComparingEachWithEverySecurityDoes) {
  int daysOfLaterPasses = 0, daysGivingBack = 0, nestedDaysOfManyPasses = 0;
  for (std::uint32_t seed = 1; seed <= 610; ++seed) {
    const bool nested = seed > 600;
    SCOPED_TRACE(testing::Message() << "seed " << seed << (nested ? ", nested" : ""));
    LostChainDay d;
    MakeLostChainDay(seed, nested, d);
    int passes = 0;
    const std::vector<const LostChainDay::Chain*> given = GiveBackByPrice(d, passes);
    std::vector<TradeIdxRec> want = d.want;
    int found = 0, cut = 0;
    std::int64_t kept = d.kept, tradesCut = 0;
    for (std::size_t k = 0; k < d.owners.size(); ++k) {
      if (!given[k]) continue;
      want[d.owners[k].slot] = {want[d.owners[k].slot].Code, given[k]->top, given[k]->records};
      ++found;
      kept += given[k]->records;
      if (d.owners[k].counted > 0) {
        ++cut;
        tradesCut += std::max(d.owners[k].counted - given[k]->records, 0);
      }
    }
    daysOfLaterPasses += passes > 1 ? 1 : 0;
    nestedDaysOfManyPasses += nested && passes > 50 ? 1 : 0;
    daysGivingBack += found > 0 ? 1 : 0;

    const TradeChainCheck r = ReconcileTradeChain(d.m, d.t.root(), true);
    ASSERT_EQ(d.m.Trades.TradeIndex, want);
    EXPECT_EQ(r.Count, d.total);
    EXPECT_EQ(r.ChainsFound, found);
    EXPECT_EQ(r.TradesKept, kept);
    EXPECT_EQ(r.TradesUnowned, d.total - kept);
    EXPECT_EQ(r.ChainsEmptied, d.named - cut);
    EXPECT_EQ(r.ChainsCut, cut);
    EXPECT_EQ(r.TradesCut, tradesCut);
  }
  EXPECT_GT(daysOfLaterPasses, 20);
  EXPECT_GT(daysGivingBack, 300);
  EXPECT_EQ(nestedDaysOfManyPasses, 10);
}

// A believed count of twelve trades with 8 MiB of records behind them that no
// count and no chain of the index reaches: the check reads the twelve and
// what the chains need, not the junk (a file up to its cap holds 33 million
// records), and still tells every record behind the count.
TEST(ReconcileTradeChain, ReadsNoRecordBeyondTheCountAndTheChainsOfTheIndex) {
  if (BytesReadSoFar() < 0) GTEST_SKIP() << "no /proc/self/io";
  ReconcileFixture f;
  std::vector<std::byte> file = f.file;
  file.resize(file.size() + (std::size_t{8} << 20), std::byte{0});
  f.t.write(kTradeFilePath, file);
  const long long before = BytesReadSoFar();
  const TradeChainCheck r = ReconcileTradeChain(f.m, f.t.root(), true);
  const long long took = BytesReadSoFar() - before;
  EXPECT_EQ(r.Count, 12);
  EXPECT_EQ(r.ChainsKept, 3);
  EXPECT_EQ(r.RecordsUncounted, static_cast<std::int64_t>((file.size() - f.file.size()) / kTradeRecSize));
  EXPECT_LT(took, 64 * 1024) << "the check read " << took << " bytes of a file of " << file.size();
}

// A believed count of ten over a file whose index was saved long after it:
// one security's chain runs on to record 3,000, and forty entries (an index
// badly damaged) name records of it beyond the count, besides a chain wholly
// beyond, a chain broken beyond and a record past the file's end.  Each entry
// is followed down to where its chain enters the count: the first one keeps
// the chain cut back to it, the others are emptied as entries naming a kept
// chain; the chain wholly beyond is cut away, the broken one emptied.
TEST(ReconcileTradeChain, EntriesNamingRecordsOfOneChainBeyondTheCountAreEachFollowedDownToIt) {
  constexpr int kNaming = 40;
  constexpr std::int32_t kCount = 10, kLong = 3000;
  TempRoot t;
  Market m;
  m.QuoteTable.Create(kNaming + 10);
  for (int row = 1; row <= kNaming + 3; ++row)
    m.QuoteTable[row] = MakeQuote(600000 + row, MarketCode::kShA, "x", 10000, static_cast<std::int16_t>(row));
  m.QuoteCount = m.SortedCount = kNaming + 3;
  CreateTradeIndexes(m, t.root(), false);
  std::vector<TradeRec> recs;
  for (std::int32_t n = 1; n <= kLong; ++n) {
    TradeRec r = TradeFixture::Trade(n % 100);
    r.PrevTrade = n == 1 ? -1 : n - 1;
    recs.push_back(r);
  }
  // Records 3001..3005: a chain wholly beyond; 3006..3008: a chain whose
  // middle record names a later one.
  for (std::int32_t n = kLong + 1; n <= kLong + 8; ++n) {
    TradeRec r = TradeFixture::Trade(n % 100);
    r.PrevTrade = n == kLong + 1 || n == kLong + 6 ? -1 : n == kLong + 7 ? n + 5 : n - 1;
    recs.push_back(r);
  }
  t.write(kTradeFilePath, EncodeTrades(recs));
  std::int64_t namedCounts = 0;
  for (int row = 1; row <= kNaming; ++row) {
    const std::int32_t named = kLong - 70 * (row - 1);  // the top, then ever further down
    m.Trades.TradeIndex[static_cast<std::size_t>(row)] = {600000 + row, named, named};
    if (row > 1) namedCounts += named;
  }
  m.Trades.TradeIndex[kNaming + 1] = {600000 + kNaming + 1, kLong + 5, 5};
  m.Trades.TradeIndex[kNaming + 2] = {600000 + kNaming + 2, kLong + 8, 3};
  m.Trades.TradeIndex[kNaming + 3] = {600000 + kNaming + 3, kLong + 9, 4};  // past the file's end
  m.Trades.TradeSeq = m.Trades.TradeFlushed = kCount;

  const TradeChainCheck r = ReconcileTradeChain(m, t.root(), true);
  EXPECT_EQ(r.Count, kCount);
  EXPECT_EQ(m.Trades.TradeIndex[1], (TradeIdxRec{600001, kCount, kCount}));
  for (int row = 2; row <= kNaming + 3; ++row)
    EXPECT_EQ(m.Trades.TradeIndex[static_cast<std::size_t>(row)], (TradeIdxRec{600000 + row, -1, 0})) << "row " << row;
  EXPECT_EQ(r.ChainsKept, 1);
  EXPECT_EQ(r.ChainsCut, 2);
  EXPECT_EQ(r.TradesCut, kLong - kCount + 5);
  EXPECT_EQ(r.ChainsEmptied, kNaming - 1 + 2);
  EXPECT_EQ(r.TradesEmptied, namedCounts + 3 + 4);
  EXPECT_EQ(r.ChainsFound, 0);
  EXPECT_EQ(r.TradesUnowned, 0);
}

// The records `recs` as records first..first + size - 1 of the trade file,
// with nothing before them (a hole, read as zeros): a file of any length in
// a few bytes of memory and disk.
void WriteTradesFrom(const TempRoot& t, std::int32_t first, const std::vector<TradeRec>& recs) {
  const auto path = t.root().ResolveForWrite(kTradeFilePath);
  ASSERT_TRUE(path.ok());
  auto f = RecordFile::Open(*path, kTradeRecSize, OpenMode::ReadWriteCreate);
  ASSERT_TRUE(f.ok());
  ASSERT_TRUE(f->WriteAt(static_cast<std::int64_t>(first - 1) * static_cast<std::int64_t>(kTradeRecSize) + 1,
                         EncodeTrades(recs)).ok());
}

// Records first..last of the trade file, read where they lie.
std::vector<std::byte> ReadTradeRecords(const TempRoot& t, std::int32_t first, std::int32_t last) {
  std::vector<std::byte> out(static_cast<std::size_t>(last - first + 1) * kTradeRecSize);
  auto f = RecordFile::Open(t.path(kTradeFilePath), kTradeRecSize, OpenMode::ReadOnly);
  if (!f || !f->ReadAt(static_cast<std::int64_t>(first - 1) * static_cast<std::int64_t>(kTradeRecSize) + 1, out))
    return {};
  return out;
}

// A heavy day: the trade file holds a record more than 512 MiB takes (5,651,272
// records, where the start once stopped reading), and six beyond.  The file is
// a hole but for its last twelve records, the three securities' chains of
// ReconcileFixture moved up to the end.  The start reads it to its end: the
// state file's count is believed, every chain kept whole; the next trade goes
// behind the last record, over none of them, and a later start keeps it too.
TEST(ReconcileTradeChain, AFileJustPastTheOldCapIsReadBackWholeAndTheNextTradeGoesBehindIt) {
  constexpr std::int32_t kOldCapRecords = static_cast<std::int32_t>((std::size_t{512} << 20) / kTradeRecSize);
  const std::int32_t last = kOldCapRecords + 7, base = last - 12;
  ReconcileFixture f;
  std::vector<TradeRec> recs;
  for (std::int32_t n = 1; n <= 12; ++n) {
    TradeRec r = DecodeAt(f.file, n);
    if (r.PrevTrade != -1) r.PrevTrade += base;
    recs.push_back(r);
  }
  WriteTradesFrom(f.t, base + 1, recs);
  for (std::size_t s = 1; s <= 3; ++s) f.c().TradeIndex[s].LastTrade += base;
  f.c().TradeSeq = f.c().TradeFlushed = last;
  const std::array<TradeIdxRec, 3> chains = {f.c().TradeIndex[1], f.c().TradeIndex[2], f.c().TradeIndex[3]};

  const TradeChainCheck r = ReconcileTradeChain(f.m, f.t.root(), true);
  EXPECT_EQ(r.RecordsInFile, last);
  EXPECT_EQ(r.Count, last);
  EXPECT_EQ(f.c().TradeSeq, last);
  EXPECT_EQ(r.ChainsKept, 3);
  EXPECT_EQ(r.TradesKept, 12);
  EXPECT_EQ(r.ChainsCut + r.ChainsEmptied + r.EntriesDamaged, 0);
  EXPECT_EQ(r.RecordsBeyondCap, 0);
  EXPECT_EQ(r.RecordsUncounted, 0);
  EXPECT_EQ(r.TradesUnowned, base);  // the hole: records of no trade
  for (std::size_t s = 1; s <= 3; ++s) EXPECT_EQ(f.c().TradeIndex[s], chains[s - 1]) << "slot " << s;

  const std::vector<std::byte> chainBytes = ReadTradeRecords(f.t, base + 1, last);
  ASSERT_TRUE(AppendTrade(f.m, 2, TradeFixture::Trade(99), f.t.root()));
  ASSERT_TRUE(SaveTrades(f.m, f.t.root()).ok());
  EXPECT_EQ(FileLength(f.t.path(kTradeFilePath)), static_cast<std::int64_t>(last + 1) * static_cast<std::int64_t>(kTradeRecSize));
  EXPECT_EQ(ReadTradeRecords(f.t, base + 1, last), chainBytes) << "the chains' records stay as they were";
  const std::vector<std::byte> added = ReadTradeRecords(f.t, last + 1, last + 1);
  ASSERT_EQ(added.size(), kTradeRecSize);
  EXPECT_EQ(DecodeAt(added, 1).Price, 990);
  EXPECT_EQ(DecodeAt(added, 1).PrevTrade, chains[1].LastTrade);

  // The next start: the new trade is counted and chained behind the others.
  const TradeChainCheck again = ReconcileTradeChain(f.m, f.t.root(), true);
  EXPECT_EQ(again.Count, last + 1);
  EXPECT_EQ(again.TradesKept, 13);
  EXPECT_EQ(f.c().TradeIndex[2], (TradeIdxRec{600000, last + 1, 5}));
  f.m.CurSlot = 2;
  LoadTradeDetail(f.m, 2, f.t.root());
  ASSERT_EQ(f.c().CurTradeCount, 5);
  EXPECT_EQ(f.c().CurTrades[3].Price, recs[10].Price);
  EXPECT_EQ(f.c().CurTrades[4].Price, 990);
}

// Where the day's trades reach the limit of the trade file, the trades after
// them are refused and told, once; what is recorded stays as it was, on file
// and in the ring, and a start reads it back whole.  The open of day starts
// the numbers again.
TEST(AppendTrade, AtTheDaysLimitFurtherTradesAreRefusedToldOnceAndNothingIsWrittenOver) {
  constexpr std::int32_t kLimit = 20;
  TradeFixture f;
  TradeChain& c = f.m.Trades;
  c.RecordLimit = kLimit;
  std::vector<std::int32_t> told;
  TradeHooks hooks;
  hooks.LimitReached = [&told](std::int32_t limit) { told.push_back(limit); };
  for (std::int32_t n = 1; n <= kLimit - 3; ++n) ASSERT_TRUE(AppendTrade(f.m, 2 + n % 2, TradeFixture::Trade(n), f.t.root(), hooks));
  ASSERT_TRUE(SaveTrades(f.m, f.t.root()).ok());
  for (std::int32_t n = kLimit - 2; n <= kLimit; ++n) ASSERT_TRUE(AppendTrade(f.m, 2 + n % 2, TradeFixture::Trade(n), f.t.root(), hooks));
  EXPECT_TRUE(told.empty()) << "the limit's own record is taken";
  const std::array<TradeIdxRec, 2> entries = {c.TradeIndex[2], c.TradeIndex[3]};
  const std::vector<TradeRec> ring(c.TradeRing.begin(), c.TradeRing.begin() + c.TradeRingCount);

  for (std::int32_t n = kLimit + 1; n <= kLimit + 5; ++n)
    EXPECT_FALSE(AppendTrade(f.m, 2 + n % 2, TradeFixture::Trade(n), f.t.root(), hooks)) << n;
  EXPECT_EQ(told, std::vector<std::int32_t>{kLimit});
  EXPECT_EQ(c.TradesRefused, 5);
  EXPECT_EQ(c.TradeSeq, kLimit);
  EXPECT_EQ(c.TradeIndex[2], entries[0]);
  EXPECT_EQ(c.TradeIndex[3], entries[1]);
  ASSERT_EQ(c.TradeRingCount, 3);
  EXPECT_TRUE(std::equal(ring.begin(), ring.end(), c.TradeRing.begin()));

  ASSERT_TRUE(SaveTrades(f.m, f.t.root()).ok());
  const auto file = f.t.read(kTradeFilePath);
  ASSERT_EQ(file.size(), static_cast<std::size_t>(kLimit) * kTradeRecSize);
  for (std::int32_t n = 1; n <= kLimit; ++n) ASSERT_EQ(DecodeAt(file, n).Price, n * 10) << n;

  // A start on that file reads every record: nothing to repair.
  Market next = ThreeSecurityMarket();
  CreateTradeIndexes(next, f.t.root(), false);
  next.Trades.RecordLimit = kLimit;
  next.Trades.TradeSeq = next.Trades.TradeFlushed = kLimit;
  const TradeChainCheck r = ReconcileTradeChain(next, f.t.root(), true);
  EXPECT_EQ(r.Count, kLimit);
  EXPECT_EQ(r.TradesKept, kLimit);
  EXPECT_FALSE(r.repaired());

  // The next day's numbers start at 1; its first refusal is told again.
  ManualClock clock(20260106, 9 * 3600 + 20 * 60.0);
  ASSERT_TRUE(OpenDayReset(f.m, clock, f.t.root()).ok());
  EXPECT_EQ(c.TradesRefused, 0);
  for (std::int32_t n = 1; n <= kLimit; ++n) ASSERT_TRUE(AppendTrade(f.m, 2, TradeFixture::Trade(n), f.t.root(), hooks));
  EXPECT_FALSE(AppendTrade(f.m, 2, TradeFixture::Trade(kLimit + 1), f.t.root(), hooks));
  EXPECT_EQ(told, (std::vector<std::int32_t>{kLimit, kLimit}));
}

TEST(SaveTrades, WritesBehindTheFlushedRecordsAndTheWholeIndex) {
  ChainFixture f;
  const auto before = f.t.read(kTradeFilePath);
  ASSERT_TRUE(SaveTrades(f.m, f.t.root()).ok());
  const auto file = f.t.read(kTradeFilePath);
  ASSERT_EQ(file.size(), 105u * kTradeRecSize);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), file.begin()));
  EXPECT_EQ(DecodeAt(file, 105).PrevTrade, 98);
  EXPECT_EQ(f.m.Trades.TradeFlushed, 105);
  EXPECT_EQ(f.m.Trades.TradeRingCount, 0);
  EXPECT_EQ(f.t.read(kTradeIndexFilePath).size(), 3u * kTradeIdxRecSize);
  // The snapshot save ran with it.
  EXPECT_TRUE(f.t.exists("\\nhq\\hqsnap.bin"));

  // The same walk now reads everything from the file.
  LoadTradeDetail(f.m, 2, f.t.root());
  ASSERT_EQ(f.m.Trades.CurTradeCount, 3);
  EXPECT_EQ(f.m.Trades.CurTrades[2].Price, 1050);
}

// Entries an index file holds beyond the table belong to no row: the save
// writes the table's entries as the whole file, never such junk again.
TEST(SaveTrades, DropsIndexEntriesBeyondTheTable) {
  ChainFixture f;
  std::vector<std::byte> junk(3 * kTradeIdxRecSize + 4000 * kTradeIdxRecSize + 3, std::byte{0x5c});
  f.t.write(kTradeIndexFilePath, junk);
  ASSERT_TRUE(SaveTrades(f.m, f.t.root()).ok());
  const auto idx = f.t.read(kTradeIndexFilePath);
  ASSERT_EQ(idx.size(), static_cast<std::size_t>(f.m.QuoteCount) * kTradeIdxRecSize);
  for (int i = 1; i <= f.m.QuoteCount; ++i)
    EXPECT_EQ(decodeTradeIdxRec(std::span<const std::byte, kTradeIdxRecSize>(idx.data() + (i - 1) * kTradeIdxRecSize,
                                                                             kTradeIdxRecSize)),
              f.m.Trades.TradeIndex[static_cast<std::size_t>(i)]);
}

}  // namespace
}  // namespace trade_file_test
}  // namespace velmo::store
