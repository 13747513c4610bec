#include "ticks/big_trades.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/clock.h"
#include "store/big_trade_file.h"
#include "store/data_date.h"
#include "store/open_day_reset.h"
#include "store/quote_snapshot.h"
#include "store/quote_test_fixture.h"
#include "store/trade_file.h"

namespace velmo::ticks {
namespace big_trades_test {
namespace {

using store::BigTradeIdxRec;
using store::BigTradeRec;
using store::testing_support::BytesReadSoFar;
using store::testing_support::FromHex;
using store::testing_support::TempRoot;
using store::testing_support::ThreeSecurityMarket;

constexpr int kIndexRow = 1;  // 000001, class 16 (Shanghai)
constexpr int kShRow = 2;     // 600000 浦发银行, class 17, last 10000
constexpr int kSzRow = 3;     // 000001 平安银行, class 33 (Shenzhen), last 12000
constexpr const char* kFile = "\\pak\\20031128.dsb";

struct Notice {
  std::uint8_t color;
  std::string line;
  bool operator==(const Notice&) const = default;
};

// The three-security market on 2003-11-28 at 10:30, its big-trade index laid
// out without a file: BigTradeBase 11 * (20 + 2) + 20 = 262.
struct BigFixture {
  TempRoot t;
  store::Market m = ThreeSecurityMarket(20);
  int beeps = 0;
  std::vector<Notice> notices;
  BigTradeEnv env{t.root(), [this] { ++beeps; },
                  [this](std::uint8_t c, std::string_view l) { notices.push_back({c, std::string(l)}); }};

  BigFixture() {
    store::CreateTradeIndexes(m, t.root(), false);
    m.DataDate = 20031128;
    m.MarketTime = 1030;
    store::LoadBigTradeIndex(m, t.root());
  }
  store::BigTradeState& bt() { return m.BigTrades; }
  void Current(int row) {
    m.CurIdx = row;
    m.CurMarket = m.QuoteTable[row].MarketCode;
    m.CurCode = FormatPicture(m.QuoteTable[row].Code, "000000");
  }
  std::vector<std::byte> Bytes(std::size_t from, std::size_t n) const {
    const auto f = t.read(kFile);
    if (f.size() < from + n) return {};
    return {f.begin() + static_cast<std::ptrdiff_t>(from), f.begin() + static_cast<std::ptrdiff_t>(from + n)};
  }
  // The three big trades of the fixture file: 600000 up, 000001 (Shenzhen)
  // down, 600000 at the previous last price.
  void RecordThree() {
    RecordBigTrade(m, kShRow, 50000, 10050, env);
    RecordBigTrade(m, kSzRow, 100000, 11990, env);
    RecordBigTrade(m, kShRow, 60000, 10000, env);
  }
};

struct BigTrades : ::testing::Test, BigFixture {};

TEST_F(BigTrades, RecordBigTradeFillsThePendingEntryChainsItAndAnnouncesIt) {
  struct Case {
    const char* name;
    int row;
    std::int32_t previousLast, previousCount;  // the row's entry before the trade
    std::int32_t price, volume;
    std::uint8_t mark, color;
    const char* line;
  } cases[] = {
      {"first of the day, up", kShRow, -1, 0, 12345, 50000, 24, 12, "600000浦发银行12.345↑  500"},
      {"at the previous last price: up", kShRow, 3, 1, 10000, 60000, 24, 12, "600000浦发银行10.00↑  600"},
      {"below it: down", kSzRow, 7, 4, 11990, 100000, 25, 11, "000001平安银行11.99↓  1000"},
      {"half a hand to the even neighbour", kSzRow, -1, 0, 12010, 20050, 24, 12, "000001平安银行12.01↑  200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BigFixture f;
    f.bt().BigTradeSeq = f.bt().BigTradeFlushed = 9;
    f.bt().BigTradeIndex[static_cast<std::size_t>(c.row)].Last = c.previousLast;
    f.bt().BigTradeIndex[static_cast<std::size_t>(c.row)].Count = c.previousCount;
    EXPECT_TRUE(RecordBigTrade(f.m, c.row, c.volume, c.price, f.env));
    EXPECT_EQ(f.beeps, 2);
    EXPECT_EQ(f.bt().BigTradePendingCount, 1);
    EXPECT_EQ(f.bt().BigTradePending[0], (BigTradeRec{c.previousLast, 1030, c.price, c.mark, c.volume}));
    const BigTradeIdxRec& e = f.bt().BigTradeIndex[static_cast<std::size_t>(c.row)];
    EXPECT_EQ(e.Last, 9);
    EXPECT_EQ(e.Count, c.previousCount + 1);
    EXPECT_EQ(f.bt().BigTradeSeq, 10);
    EXPECT_EQ(f.bt().BigTradeFlushed, 9);
    EXPECT_EQ(f.notices, (std::vector<Notice>{{c.color, c.line}}));
    EXPECT_EQ(f.m.QuoteTable[c.row].BigTradeCount, 0);  // the tick analysis counts it in the row
  }
}

// A big trade carries the time of the clock when its quote came in, as hhmm
// and at most the close, whatever the market clock holds: one brought back
// from the settings, or one an index record set seconds before the open.
TEST(BigTradeTimes, ABigTradeCarriesTheClocksTimeOfItsQuote) {
  const struct Case {
    const char* name;
    std::int32_t marketTime;  // as the market clock stands
    double clock;             // seconds past midnight when the quote comes in
    std::int16_t time;        // the big trade's
  } cases[] = {
      {"started at 10:00 on the day after, the settings' 15:00 restored", 1500, 10 * 3600.0 + 4, 1000},
      {"overnight into the morning, the day before's 10:00 standing", 1000, 9 * 3600.0 + 45 * 60 + 30, 945},
      {"the market clock's 09:29 from an index record before the open", 929, 9.5 * 3600 + 1, 930},
      {"half a second to the next minute rounds up", 1000, 10 * 3600.0 + 59.5, 1001},
      {"after the close, at most 15:00", 1500, 15 * 3600.0 + 40, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BigFixture f;
    const ManualClock clock(20031128, c.clock);
    f.env.QuoteClock = &clock;
    f.m.MarketTime = c.marketTime;
    EXPECT_EQ(BigTradeTime(f.m, f.env), c.time);
    ASSERT_TRUE(RecordBigTrade(f.m, kShRow, 50000, 10050, f.env));
    EXPECT_EQ(f.bt().BigTradePending[0].Time, c.time);
  }
}

TEST_F(BigTrades, FlushWritesHeaderEntriesAndRecordsByteForByte) {
  RecordThree();
  ASSERT_TRUE(FlushBigTrades(m, t.root()));
  EXPECT_EQ(bt().BigTradePendingCount, 0);
  EXPECT_EQ(bt().BigTradeFlushed, 3);
  EXPECT_EQ(t.read(kFile).size(), 262u + 3 * 15);
  EXPECT_EQ(Bytes(0, 20), FromHex("0601000003000000030000000000000000000000"));
  EXPECT_EQ(Bytes(20, 33), FromHex("0100000010ffffffff0000"    // 000001 Shanghai: none
                                   "c027090011020000000200"   // 600000: last 2, count 2
                                   "0100000021010000000100"));  // 000001 Shenzhen: last 1, count 1
  EXPECT_EQ(Bytes(53, 262 - 53), std::vector<std::byte>(262 - 53));
  EXPECT_EQ(Bytes(262, 45), FromHex("ffffffff0604422700001850c30000"
                                    "ffffffff0604d62e000019a0860100"
                                    "000000000604102700001860ea0000"));

  // A second write appends the new record and rewrites header and entries.
  m.MarketTime = 1031;
  RecordBigTrade(m, kSzRow, 30000, 12010, env);
  ASSERT_TRUE(FlushBigTrades(m, t.root()));
  EXPECT_EQ(t.read(kFile).size(), 262u + 4 * 15);
  EXPECT_EQ(Bytes(0, 10), FromHex("06010000040000000300"));
  EXPECT_EQ(Bytes(42, 11), FromHex("0100000021030000000200"));
  EXPECT_EQ(Bytes(262, 45), FromHex("ffffffff0604422700001850c30000"
                                    "ffffffff0604d62e000019a0860100"
                                    "000000000604102700001860ea0000"));
  EXPECT_EQ(Bytes(307, 15), FromHex("010000000704ea2e00001830750000"));
}

TEST_F(BigTrades, TheTwoHundredthPendingWritesAtOnceAndChainsHoldOverSeveralFlushes) {
  for (int k = 0; k < 450; ++k) {
    const int row = k % 3 == 0 ? kSzRow : kShRow;
    RecordBigTrade(m, row, 30000 + k, 10000 + k, env);
    if (k == 199) {
      EXPECT_EQ(bt().BigTradePendingCount, 0);
      EXPECT_EQ(Bytes(4, 4), FromHex("c8000000"));  // 200 = BigTradeSeq
    }
  }
  EXPECT_EQ(bt().BigTradePendingCount, 50);
  EXPECT_EQ(bt().BigTradeFlushed, 400);

  // The snapshot save of a trade-file save writes the rest.
  store::SnapshotHooks hooks;
  hooks.FlushBigTrades = [](store::Market& mk, const DataRoot& r) { (void)FlushBigTrades(mk, r); };
  (void)store::SaveTrades(m, t.root(), &hooks);
  EXPECT_EQ(bt().BigTradePendingCount, 0);
  EXPECT_EQ(bt().BigTradeFlushed, 450);
  EXPECT_EQ(Bytes(4, 4), FromHex("c2010000"));

  // Every record k at BigTradeBase + 15 k; each chain walks its own trades.
  for (int k : {0, 199, 200, 449}) {
    const auto b = Bytes(262 + 15 * static_cast<std::size_t>(k), 15);
    ASSERT_EQ(b.size(), 15u);
    EXPECT_EQ(store::decodeBigTradeRec(std::span<const std::byte, 15>(b.data(), 15)).Volume, 30000 + k) << k;
  }
  Current(kSzRow);
  LoadDayBigTrades(m, 20031128, t.root());
  ASSERT_EQ(bt().DayBigTradeCount, 150);
  for (int i = 0; i < 150; ++i) EXPECT_EQ(bt().DayBigTrades[static_cast<std::size_t>(i)].Volume, 30000 + 447 - 3 * i);
  Current(kShRow);
  LoadDayBigTrades(m, 20031128, t.root());
  EXPECT_EQ(bt().DayBigTradeCount, 300);
  EXPECT_EQ(bt().BigTradeIndex[kShRow].Count, 300);
}

TEST_F(BigTrades, AFailedFlushKeepsThePendingAndWritesThemLaterAtTheSameOffsets) {
  RecordThree();
  ASSERT_TRUE(FlushBigTrades(m, t.root()));
  // The folder cannot be written: a file stands in its place.
  const auto pak = t.path("\\pak");
  std::filesystem::rename(pak, pak.string() + ".away");
  t.write("\\pak", {std::byte{1}});

  for (int k = 0; k < 205; ++k) RecordBigTrade(m, kShRow, 30000 + k, 10000, env);
  EXPECT_EQ(bt().BigTradePendingCount, 205);  // the write at 200 failed
  EXPECT_EQ(bt().BigTradeFlushed, 3);
  EXPECT_EQ(bt().BigTradeSeq, 208);
  EXPECT_GE(bt().BigTradePending.size(), 401u);  // room for the next batch, reserved once
  const BigTradeRec* room = bt().BigTradePending.data();
  for (int k = 205; k < 390; ++k) RecordBigTrade(m, kShRow, 30000 + k, 10000, env);
  EXPECT_EQ(bt().BigTradePending.data(), room);
  EXPECT_FALSE(FlushBigTrades(m, t.root()));
  EXPECT_EQ(bt().BigTradePendingCount, 390);

  std::filesystem::remove(pak);
  std::filesystem::rename(pak.string() + ".away", pak);
  ASSERT_TRUE(FlushBigTrades(m, t.root()));
  EXPECT_EQ(bt().BigTradePendingCount, 0);
  EXPECT_EQ(bt().BigTradeFlushed, 393);
  EXPECT_EQ(t.read(kFile).size(), 262u + 393 * 15);
  EXPECT_EQ(Bytes(4, 4), FromHex("89010000"));
  EXPECT_EQ(Bytes(262, 45), FromHex("ffffffff0604422700001850c30000"
                                    "ffffffff0604d62e000019a0860100"
                                    "000000000604102700001860ea0000"));
  const auto b = Bytes(262 + 15 * 3, 15);
  EXPECT_EQ(store::decodeBigTradeRec(std::span<const std::byte, 15>(b.data(), 15)),
            (BigTradeRec{2, 1030, 10000, 24, 30000}));
}

TEST_F(BigTrades, ABigTradeThatCannotBeKeptIsAnnouncedButNeitherNumberedNorLinked) {
  // An index area of two entries: row 3's entry would overwrite record 0.
  bt().BigTradeBase = store::BigTradeBaseFor(0);
  EXPECT_FALSE(RecordBigTrade(m, kSzRow, 100000, 11990, env));
  EXPECT_EQ(bt().BigTradeSeq, 0);
  EXPECT_EQ(bt().BigTradePendingCount, 0);
  EXPECT_EQ(bt().BigTradeIndex[kSzRow], (BigTradeIdxRec{1, 33, -1, 0}));
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(beeps, 2);
  EXPECT_TRUE(RecordBigTrade(m, kShRow, 100000, 11990, env));

  // The pending list at its largest.
  bt().BigTradePending.resize(store::kBigTradePendingMax);
  bt().BigTradePendingCount = store::kBigTradePendingMax;
  EXPECT_FALSE(RecordBigTrade(m, kShRow, 100000, 11990, env));
  EXPECT_EQ(bt().BigTradeSeq, 1);
  EXPECT_EQ(bt().BigTradeIndex[kShRow].Count, 1);

  // A row outside the table is neither kept nor announced.
  EXPECT_FALSE(RecordBigTrade(m, 99, 100000, 11990, env));
  EXPECT_EQ(notices.size(), 3u);
}

TEST_F(BigTrades, TodaysLoadWritesThePendingFirstNewestAtTheHead) {
  RecordThree();
  Current(kShRow);
  LoadDayBigTrades(m, 20031128, t.root());
  EXPECT_EQ(bt().BigTradePendingCount, 0);
  ASSERT_EQ(bt().DayBigTradeCount, 2);
  EXPECT_EQ(bt().DayBigTrades[0], (BigTradeRec{0, 1030, 10000, 24, 60000}));
  EXPECT_EQ(bt().DayBigTrades[1], (BigTradeRec{-1, 1030, 10050, 24, 50000}));
  EXPECT_GE(bt().DayBigTrades.size(), 2u + 13);

  // Shanghai 000001 and Shenzhen 000001 are told apart by the exchange.
  Current(kSzRow);
  LoadDayBigTrades(m, 20031128, t.root());
  ASSERT_EQ(bt().DayBigTradeCount, 1);
  EXPECT_EQ(bt().DayBigTrades[0].Price, 11990);
  Current(kIndexRow);
  LoadDayBigTrades(m, 20031128, t.root());
  EXPECT_EQ(bt().DayBigTradeCount, 0);
  // Another Shanghai class with that code finds the Shanghai entry (none).
  m.CurIdx = 0;
  m.CurMarket = 18;
  m.CurCode = "000001";
  LoadDayBigTrades(m, 20031128, t.root());
  EXPECT_EQ(bt().DayBigTradeCount, 0);

  // A date without a file.
  Current(kShRow);
  LoadDayBigTrades(m, 20031127, t.root());
  EXPECT_EQ(bt().DayBigTradeCount, 0);

  // A chain longer than its entry's count is read up to the count.
  auto img = t.read(kFile);
  img[20 + 11 + 9] = std::byte{1};
  t.write(kFile, img);
  LoadDayBigTrades(m, 20031128, t.root());
  ASSERT_EQ(bt().DayBigTradeCount, 1);
  EXPECT_EQ(bt().DayBigTrades[0].Volume, 60000);
}

// The list opens once per security shown: it reads the header, the entries
// and that security's chain where they lie, not the whole day's file, which
// may hold millions of other securities' records (or be a damaged file as
// long as the cap).
TEST_F(BigTrades, ADaysListReadsOnlyTheSecuritysChainNotTheWholeFile) {
  if (BytesReadSoFar() < 0) GTEST_SKIP() << "no /proc/self/io";
  RecordThree();
  ASSERT_TRUE(FlushBigTrades(m, t.root()));
  auto img = t.read(kFile);
  img.resize(img.size() + (std::size_t{8} << 20), std::byte{0});  // 8 MiB of records of no chain
  t.write(kFile, img);
  Current(kShRow);
  const long long before = BytesReadSoFar();
  LoadDayBigTrades(m, 20031128, t.root());
  const long long took = BytesReadSoFar() - before;
  ASSERT_EQ(bt().DayBigTradeCount, 2);
  EXPECT_EQ(bt().DayBigTrades[0].Volume, 60000);
  EXPECT_EQ(bt().DayBigTrades[1].Volume, 50000);
  EXPECT_LT(took, 64 * 1024) << "the list read " << took << " bytes of a file of " << img.size();
}

// The first start on a new trading day: quotes of the new day arrive before
// the market clock has moved DataDate.  Their big trades wait and go into the
// new day's file; the closed day's file never grows.
TEST(BigTradesOfANewDay, WaitForTheirDateAndNeverGrowTheClosedDaysFile) {
  constexpr std::int32_t kNewDay = 20031201;  // the Monday after 2003-11-28
  constexpr const char* kNewFile = "\\pak\\20031201.dsb";
  struct Case {
    const char* name;
    bool openOfDay;  // the open of day follows the move (a start before 14:28)
  };
  for (const Case c : {Case{"the date moves in the afternoon", false}, Case{"the open of day follows", true}}) {
    SCOPED_TRACE(c.name);
    BigFixture f;
    f.m.Today = 20031128;
    f.RecordThree();
    ASSERT_TRUE(FlushBigTrades(f.m, f.t.root()));
    const std::vector<std::byte> closedDay = f.t.read(kFile);

    f.m.Today = kNewDay;
    f.m.MarketTime = 1435;
    EXPECT_TRUE(RecordBigTrade(f.m, kShRow, 70000, 10100, f.env));
    EXPECT_TRUE(RecordBigTrade(f.m, kSzRow, 80000, 11900, f.env));
    EXPECT_EQ(f.notices.size(), 5u) << "each is announced when it happens";
    EXPECT_EQ(f.bt().BigTradePendingCount, 0);
    EXPECT_EQ(f.bt().BigTradeSeq, 3);
    // A flush (the trade ring's, the exit's) before the date moves writes none of them.
    ASSERT_TRUE(FlushBigTrades(f.m, f.t.root()));
    EXPECT_EQ(f.t.read(kFile), closedDay);

    const store::SnapshotHooks hooks{[](store::Market& m, const DataRoot& r) { (void)FlushBigTrades(m, r); }};
    ASSERT_TRUE(store::MoveDataDate(f.m, kNewDay, f.t.root(), &hooks).moved);
    if (c.openOfDay) {
      const ManualClock clock(kNewDay, 9 * 3600 + 25 * 60);
      ASSERT_TRUE(store::OpenDayReset(f.m, clock, f.t.root()));
    }
    // What the next save flushes starts the new day's file with them.
    ASSERT_TRUE(store::BigTradesWaiting(f.bt()));
    ASSERT_TRUE(FlushBigTrades(f.m, f.t.root()));
    EXPECT_EQ(f.t.read(kFile), closedDay);
    EXPECT_EQ(f.bt().BigTradeSeq, 2);
    EXPECT_FALSE(store::BigTradesWaiting(f.bt()));
    f.Current(kShRow);
    LoadDayBigTrades(f.m, kNewDay, f.t.root());
    ASSERT_EQ(f.bt().DayBigTradeCount, 1);
    EXPECT_EQ(f.bt().DayBigTrades[0], (BigTradeRec{-1, 1435, 10100, 24, 70000}));
    f.Current(kSzRow);
    LoadDayBigTrades(f.m, kNewDay, f.t.root());
    ASSERT_EQ(f.bt().DayBigTradeCount, 1);
    EXPECT_EQ(f.bt().DayBigTrades[0], (BigTradeRec{-1, 1435, 11900, 25, 80000}));
    EXPECT_EQ(f.t.read(kNewFile).size(), static_cast<std::size_t>(f.bt().BigTradeBase) + 2 * 15);

    // Once the date is the clock's, a big trade is numbered after them at once.
    EXPECT_TRUE(RecordBigTrade(f.m, kShRow, 90000, 10200, f.env));
    EXPECT_EQ(f.bt().BigTradePendingCount, 1);
    EXPECT_EQ(f.bt().BigTradeIndex[kShRow].Last, 2);
  }
}

// On a day the market clock never moves the date to (no weekday), a big trade
// can only be DataDate's: it is recorded as always.
TEST_F(BigTrades, OnADayWithoutTradingABigTradeIsDataDates) {
  m.Today = 20031129;  // the Saturday after DataDate
  EXPECT_TRUE(RecordBigTrade(m, kShRow, 70000, 10100, env));
  EXPECT_EQ(bt().BigTradePendingCount, 1);
  EXPECT_TRUE(bt().BigTradeHeld.empty());
}

TEST_F(BigTrades, ADamagedFileOfAnyLengthLoadsWithoutACrash) {
  RecordThree();
  ASSERT_TRUE(FlushBigTrades(m, t.root()));
  Current(kShRow);
  const auto good = t.read(kFile);
  const auto patched = [&good](std::size_t at, const char* hex) {
    auto img = good;
    const auto b = FromHex(hex);
    std::copy(b.begin(), b.end(), img.begin() + static_cast<std::ptrdiff_t>(at));
    return img;
  };
  struct Case {
    const char* name;
    std::vector<std::byte> image;
    std::int32_t count;
  } cases[] = {
      {"entry count beyond the file", patched(8, "ff7f"), 2},
      {"big-trade count beyond the file", patched(4, "ffffff7f"), 2},
      {"a chain that loops", patched(262 + 30, "02000000"), 1},
      {"a chain pointing past the end", patched(31 + 5, "e8030000"), 0},
      {"a count beyond the chain", patched(31 + 9, "ff7f"), 2},
      {"a header base inside the entry area", patched(0, "1e000000"), 0},
      {"a negative base", patched(0, "ffffffff"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.write(kFile, c.image);
    LoadDayBigTrades(m, 20031128, t.root());
    EXPECT_EQ(bt().DayBigTradeCount, c.count);
  }
  for (std::size_t len = 0; len <= good.size(); ++len) {
    t.writeFast(kFile, std::span(good).first(len));
    LoadDayBigTrades(m, 20031128, t.root());
    // 600000's newest record is the file's last.
    EXPECT_EQ(bt().DayBigTradeCount, len == good.size() ? 2 : 0) << len;
  }
}

}  // namespace
}  // namespace big_trades_test
}  // namespace velmo::ticks
