#include "receive/index_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/bytes.h"
#include "receive/receive_test_fixture.h"
#include "store/big_trade_file.h"
#include "store/quote_snapshot.h"
#include "store/settings_rec.h"

namespace velmo::receive {
namespace index_records_test {
namespace {

using namespace testing_support;
namespace MC = store::MarketCode;

IndexRec Rec(std::int32_t last, std::int64_t amount, std::int32_t volume = 50000, std::int32_t prevClose = 1490000) {
  IndexRec r;
  r.PrevClose = prevClose;
  r.Open = prevClose + 1000;
  r.High = last + 2000;
  r.Low = last - 3000;
  r.Last = last;
  r.Volume = volume;
  r.Amount = amount;
  return r;
}

void Send(Harness& h, std::string_view code, IndexRec r) {
  HandleIndexRecord(h.env, code, r, GbkName("新指数"));
}

TEST(IndexRecords, CompositeAmountMovesTheMarketClockOnWeekdays) {
  const struct {
    const char* name;
    std::int32_t day;
    const char* code;
    bool moves;
  } cases[] = {
      {"000001 on a Tuesday", Harness::kTuesday, "000001", true},
      {"399001 on a Tuesday", Harness::kTuesday, "399001", true},
      {"000001 on a Saturday", Harness::kSaturday, "000001", false},
      {"000001 on a Sunday", 20260111, "000001", false},
      {"399106 on a Tuesday", Harness::kTuesday, "399106", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.market.DataDate = 20260105;
    h.market.DayOpened = 0;  // neither opened nor closed: the date follows the index
    h.market.MarketSeconds = 1.0f;
    h.clock.Set(c.day, 36123.25);
    Send(h, c.code, Rec(1500000, 123456));
    EXPECT_EQ(h.market.Today, c.day);
    EXPECT_EQ(h.market.DataDate, c.moves ? c.day : 20260105);
    EXPECT_EQ(h.market.MarketSeconds, c.moves ? 36123.25f : 1.0f);
    EXPECT_EQ(h.market.Trades.TradeSeq, 1);  // the amount rose: an index trade either way
  }
}

// The composite index's first amount of a new weekday moves the data date:
// the settings head a restart reads it from is written at once, the big
// trades pending under the old date go to its file, and the recorder
// continues the new date's file from its header's count and chains, not
// from the old day's numbers.
TEST(IndexRecords, ANewDataDateIsLastingAtOnceAndTheBigTradesContinueItsFile) {
  Harness h;
  store::Market& m = h.market;
  store::BigTradeState& bt = m.BigTrades;
  m.DataDate = 20260105;
  m.DayOpened = 0;  // neither opened nor closed: the date follows the index
  bt.BigTradeBase = store::BigTradeBaseFor(m.QuoteTable.HighestRow());
  bt.BigTradeSeq = 9;
  bt.BigTradeFlushed = 7;
  bt.BigTradePendingCount = 2;
  bt.BigTradeIndex[static_cast<std::size_t>(h.rowSh)] = {600000, MC::kShA, 8, 9};

  // The new date's file as an earlier run of the day left it: 600000's big
  // trades 0 and 1.
  const std::int32_t base = bt.BigTradeBase;
  std::vector<std::byte> f(static_cast<std::size_t>(base) + 2 * store::kBigTradeRecSize);
  store::encodeBigTradeHeader({base, 2, m.QuoteCount}, std::span<std::byte>(f).first<store::kBigTradeHeaderSize>());
  for (int i = 1; i <= m.QuoteCount; ++i) {
    const store::QuoteRec& q = m.QuoteTable[i];
    const store::BigTradeIdxRec e = i == h.rowSh ? store::BigTradeIdxRec{600000, MC::kShA, 1, 2}
                                                 : store::BigTradeIdxRec{q.Code, q.MarketCode, -1, 0};
    store::encodeBigTradeIdxRec(
        e, std::span<std::byte>(f).subspan(static_cast<std::size_t>(store::BigTradeEntryOffset(i))).first<store::kBigTradeIdxRecSize>());
  }
  for (int k = 0; k < 2; ++k)
    store::encodeBigTradeRec({k - 1, 931, 10000, store::kBigTradeMarkUp, 50000},
                             std::span<std::byte>(f)
                                 .subspan(static_cast<std::size_t>(store::BigTradeRecordOffset(base, k)))
                                 .first<store::kBigTradeRecSize>());
  h.temp.write(store::BigTradeFilePath(Harness::kTuesday), f);
  // A security appended during the old day, after the sort, with its chain of then.
  const int appended = h.AddRow(600036, MC::kShA, "招商银行", 20000);
  ASSERT_GT(appended, m.SortedCount);
  bt.BigTradeIndex[static_cast<std::size_t>(appended)] = {600036, MC::kShA, 5, 3};

  std::vector<std::int32_t> flushedUnder;
  store::SnapshotHooks snapshot;
  snapshot.FlushBigTrades = [&](store::Market& mm, const DataRoot&) {
    flushedUnder.push_back(mm.DataDate);
    mm.BigTrades.BigTradeFlushed += mm.BigTrades.BigTradePendingCount;
    mm.BigTrades.BigTradePendingCount = 0;
  };
  h.tradeHooks.Snapshot = &snapshot;

  Send(h, "000001", Rec(1500000, 123456));
  EXPECT_EQ(m.DataDate, Harness::kTuesday);
  EXPECT_EQ(flushedUnder, std::vector<std::int32_t>{20260105});
  EXPECT_EQ(bt.BigTradeSeq, 2);
  EXPECT_EQ(bt.BigTradeFlushed, 2);
  EXPECT_EQ(bt.BigTradePendingCount, 0);
  EXPECT_EQ(bt.BigTradeIndex[static_cast<std::size_t>(h.rowSh)], (store::BigTradeIdxRec{600000, MC::kShA, 1, 2}));
  EXPECT_EQ(bt.BigTradeIndex[static_cast<std::size_t>(h.rowSzA)], (store::BigTradeIdxRec{1, MC::kSzA, -1, 0}));
  EXPECT_EQ(bt.BigTradeIndex[static_cast<std::size_t>(appended)], (store::BigTradeIdxRec{600036, MC::kShA, -1, 0}));

  const std::vector<std::byte> head = h.temp.read(store::kSettingsFilePath);
  ASSERT_GE(head.size(), store::kSettingsHeadSize);
  EXPECT_EQ(loadI32(std::span<const std::byte>(head), 499), Harness::kTuesday);
  EXPECT_EQ(loadI16(std::span<const std::byte>(head), 503), 0);  // DayOpened as it stands

  // Later records of the day move nothing more.
  Send(h, "000001", Rec(1500000, 223456));
  EXPECT_EQ(flushedUnder.size(), 1u);
  EXPECT_EQ(bt.BigTradeSeq, 2);
}

// What the move could not write, or mended in the new date's file, is told
// on the events pane; a clean move tells nothing.
TEST(IndexRecords, ANewDataDateTellsAHeadItCouldNotWriteOrAFileItMended) {
  const struct {
    const char* name;
    std::function<void(Harness&)> setUp;
    std::string told;  // the start of the line, "" none
  } cases[] = {
      {"clean", [](Harness&) {}, ""},
      {"settings file not writable",
       [](Harness& h) { std::filesystem::create_directories(h.temp.path(store::kSettingsFilePath)); },
       "\\Velmo.dat 未能写入新的数据日期："},
      {"the new date's file counts more than its chain",
       [](Harness& h) {
         const std::int32_t base = store::BigTradeBaseFor(h.market.QuoteTable.HighestRow());
         std::vector<std::byte> f(static_cast<std::size_t>(base) + store::kBigTradeRecSize);
         store::encodeBigTradeHeader({base, 1, 1}, std::span<std::byte>(f).first<store::kBigTradeHeaderSize>());
         store::encodeBigTradeIdxRec({600000, MC::kShA, 0, 4},
                                     std::span<std::byte>(f).subspan(20).first<store::kBigTradeIdxRecSize>());
         store::encodeBigTradeRec({-1, 931, 10000, store::kBigTradeMarkUp, 50000},
                                  std::span<std::byte>(f).subspan(static_cast<std::size_t>(base)).first<store::kBigTradeRecSize>());
         h.temp.write(store::BigTradeFilePath(Harness::kTuesday), f);
       },
       "\\pak\\20260106.dsb 前后不一致，已按完整部分修复：1 只证券的大手笔笔数已校正"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.market.DataDate = 20260105;
    h.market.DayOpened = 0;  // neither opened nor closed: the date follows the index
    c.setUp(h);
    Send(h, "000001", Rec(1500000, 123456));
    EXPECT_EQ(h.market.DataDate, Harness::kTuesday);
    std::vector<std::string> told;
    for (const StatusLine& l : h.On(StatusPane::kEvents)) told.push_back(l.Text());
    if (c.told.empty()) {
      EXPECT_TRUE(told.empty()) << ::testing::PrintToString(told);
    } else {
      ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
      EXPECT_EQ(told[0].rfind(c.told, 0), 0u) << told[0];
    }
  }
}

TEST(IndexRecords, AClockRecordNeedsALastPrice) {
  Harness h;
  h.market.DataDate = 20260105;
  Send(h, "000001", Rec(0, 123456));
  EXPECT_EQ(h.market.DataDate, 20260105);
}

TEST(IndexRecords, AmountRiseRecordsAnIndexTrade) {
  Harness h;
  h.market.MarketTime = 1015;
  store::QuoteRec& row = h.Row(14);  // 399106
  row.Last = 1490000;
  row.Volume = 40000;
  row.Amount = 100000.0f;
  Send(h, "399106", Rec(1500000, 123456, 50000));
  ASSERT_EQ(h.market.Trades.TradeSeq, 1);
  const store::TradeRec& t = h.market.Trades.TradeRing[0];
  EXPECT_EQ(t.Time, 1015);
  EXPECT_EQ(t.Price, 1500000);
  EXPECT_EQ(t.Volume, 10000);  // lots since the last record
  EXPECT_EQ(t.Side, 1);        // the last price rose
  EXPECT_EQ(t.Book, (std::array<std::int32_t, 20>{}));
  EXPECT_EQ(t.PrevTrade, -1);
  EXPECT_EQ(h.market.Trades.TradeIndex[14], (store::TradeIdxRec{399106, 1, 1}));
  EXPECT_EQ(row.Amount, 123456.0f);
  EXPECT_EQ(row.Volume, 50000);

  // The same amount again, or a smaller one: no trade.
  Send(h, "399106", Rec(1499000, 123456, 50000));
  Send(h, "399106", Rec(1499000, 120000, 50000));
  EXPECT_EQ(h.market.Trades.TradeSeq, 1);
  EXPECT_EQ(row.Amount, 120000.0f);  // still stored when above 0
}

TEST(IndexRecords, LargeAmountsCompareExactly) {
  // 1,677,721,700 yuan: above what a 32-bit float holds exactly in hundreds.
  const std::int64_t amount = 16777217;
  ASSERT_NE(static_cast<double>(static_cast<float>(amount)), static_cast<double>(amount));
  Harness h;
  h.clock.SetSeconds(36000.0);
  Send(h, "000001", Rec(1500000, amount));
  EXPECT_EQ(h.market.Trades.TradeSeq, 1);
  EXPECT_EQ(h.market.MarketSeconds, 36000.0f);

  // The feed repeats the record: the clock stays, no zero-volume trade.
  h.clock.SetSeconds(36005.0);
  Send(h, "000001", Rec(1500000, amount));
  EXPECT_EQ(h.market.Trades.TradeSeq, 1);
  EXPECT_EQ(h.market.MarketSeconds, 36000.0f);

  // One hundred yuan more does count.
  Send(h, "000001", Rec(1500000, amount + 1));
  EXPECT_EQ(h.market.Trades.TradeSeq, 2);
  EXPECT_EQ(h.market.MarketSeconds, 36005.0f);

  // When the row's amount was reset elsewhere (open of day), the row's own
  // value counts again.
  h.Row(1).Amount = 0.0f;
  Send(h, "000001", Rec(1500000, amount + 1));
  EXPECT_EQ(h.market.Trades.TradeSeq, 3);
}

// A restart keeps the row's amount as a float only: the feed's first repeat
// of the record, whose exact amount stands above that float, moved nothing
// and records no trade.
TEST(IndexRecords, ARepeatedRecordAfterARestartRecordsNoTrade) {
  const std::int64_t amount = 16777217;
  Harness h;
  store::QuoteRec& row = h.Row(1);
  row.Last = 1500000;
  row.Volume = 50000;
  row.Amount = static_cast<float>(amount);
  Send(h, "000001", Rec(1500000, amount, 50000));
  EXPECT_EQ(h.market.Trades.TradeSeq, 0);
  Send(h, "000001", Rec(1500000, amount + 300, 50100));
  EXPECT_EQ(h.market.Trades.TradeSeq, 1);
}

TEST(IndexRecords, DirectionAndPrices) {
  Harness h;
  store::QuoteRec& row = h.Row(1);
  row.Last = 1500000;
  row.LastDir = 1;
  Send(h, "000001", Rec(0, 0, 0, 0));
  EXPECT_EQ(row.LastDir, 2);  // a last of 0 counts as a fall
  EXPECT_EQ(row.Last, 1500000);  // but is not stored
  Send(h, "000001", Rec(1500000, 0, 0, 0));
  EXPECT_EQ(row.LastDir, 2);  // equal: unchanged
  Send(h, "000001", Rec(1510000, 0, 0, 1490000));
  EXPECT_EQ(row.LastDir, 1);
  EXPECT_EQ(row.Last, 1510000);
  EXPECT_EQ(row.PrevClose, 1490000);
  EXPECT_EQ(row.MarketCode, 16);
}

TEST(IndexRecords, BreadthByIndex) {
  Harness h;
  // Shanghai A: 600000 (rising, book summed) and a fund 500001 (falling,
  // counted, book not summed) and a share that has not traded yet.
  const int fund = h.AddRow(500001, MC::kShA, "基金", 1000);
  h.Row(fund).Last = h.Row(fund).PrevClose - 10;
  const int quiet = h.AddRow(600005, MC::kShA, "未成交", 5000);
  h.Row(quiet).Last = 0;
  // Shanghai B: two shares; Shenzhen B: 200002 (rising in the fixture).
  const int shB1 = h.AddRow(900901, MC::kShB, "B1", 500);
  const int shB2 = h.AddRow(900902, MC::kShB, "B2", 600);
  h.Row(shB2).Last = h.Row(shB2).PrevClose;
  // Growth board: in no section.
  h.AddRow(300001, MC::kGrowth, "创业", 3000);
  (void)shB1;

  const struct {
    const char* code;
    int row;
    std::int32_t bid, ask;
    int rising, falling, unchanged;
  } cases[] = {
      {"000001", 1, 510, 1010, 1, 1, 1},      // Shanghai A: only 600005 summed (600000 is not above 600000)
      {"000003", 3, 1020, 2020, 1, 0, 1},     // Shanghai B
      {"399001", 11, 510, 1010, 1, 0, 0},     // Shenzhen A: 000001
      {"399305", 39, 510, 1010, 1, 0, 0},     // Shenzhen A too
      {"399003", 13, 510, 1010, 1, 0, 0},     // Shenzhen B
      {"399108", 16, 510, 1010, 1, 0, 0},     // Shenzhen B
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Send(h, c.code, Rec(1500000, 1000));
    const store::QuoteRec& r = h.Row(c.row);
    EXPECT_EQ(r.InnerVol, c.bid);
    EXPECT_EQ(r.OuterVol, c.ask);
    EXPECT_EQ(r.Strength, c.rising);
    EXPECT_EQ(r.AskVol[1], c.falling);
    EXPECT_EQ(r.AskVol[2], c.unchanged);
  }
}

TEST(IndexRecords, CountBreadthSectionsAndLimits) {
  Harness h;
  CountBreadth(h.market, h.state, 20);  // no such section: zeros
  EXPECT_EQ(h.state.BreadthBidSum, 0);
  EXPECT_EQ(h.state.BreadthRising, 0);
  // A book that would take the sum past the 32-bit range is left out.
  h.Row(h.rowSzB).BidVol = {2000000000, 0, 0, 0, 0};
  const int second = h.AddRow(200003, MC::kSzB, "B3", 500);
  h.Row(second).BidVol = {2000000000, 0, 0, 0, 0};
  CountBreadth(h.market, h.state, 34);
  EXPECT_EQ(h.state.BreadthBidSum, 2000000000);
  EXPECT_EQ(h.state.BreadthRising, 2);
}

TEST(IndexRecords, OtherIndexRowsGetTheBreadthAsItStands) {
  Harness h;
  h.state.BreadthRising = 7;
  h.state.BreadthBidSum = 99;
  const int row = h.AddRow(12, MC::kIndex, "其他", 1000000);  // code 12: no section
  Send(h, "000012", Rec(1500000, 1000));
  EXPECT_EQ(h.Row(row).Strength, 7);
  EXPECT_EQ(h.Row(row).InnerVol, 99);
}

// The automatic open runs at the composite index's record that moves the
// market clock, by the time that record set: after 09:21 and within the
// session, on a later trading day than the closed one (day_state_test.cpp
// has the whole table).
TEST(IndexRecords, AutomaticOpenOfDay) {
  const struct {
    const char* name;
    double clock;
    const char* code;
    int dayOpened, dayClosed;
    std::int32_t day;
    bool runs;
  } cases[] = {
      {"09:21 is too early", 9 * 3600 + 21 * 60, "000001", 0, 1, Harness::kTuesday, false},
      {"09:22", 9 * 3600 + 22 * 60, "000001", 0, 1, Harness::kTuesday, true},
      {"14:27", 14 * 3600 + 27 * 60, "000001", 0, 1, Harness::kTuesday, true},
      {"14:28, after lunch", 14 * 3600 + 28 * 60, "000001", 0, 1, Harness::kTuesday, true},
      {"15:01 is after the session", 15 * 3600 + 60, "000001", 0, 1, Harness::kTuesday, false},
      {"an index that moves no clock", 36000, "000002", 0, 1, Harness::kTuesday, false},
      {"already opened", 36000, "000001", 1, 1, Harness::kTuesday, false},
      {"last day never closed", 36000, "000001", 0, 0, Harness::kTuesday, false},
      {"Saturday", 36000, "000001", 0, 1, Harness::kSaturday, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    int opens = 0;
    h.hooks.AutoOpenDay = [&](store::Market& m) {
      ++opens;
      m.DayOpened = 1;
      m.DayClosed = 0;
      m.DataDate = m.Today;
    };
    h.market.DataDate = 20260105;  // the day closed, a Monday
    h.market.MarketTime = 1000;    // a time in the window, as a tick derived it
    h.market.DayOpened = c.dayOpened;
    h.market.DayClosed = c.dayClosed;
    h.clock.Set(c.day, c.clock);
    Send(h, c.code, Rec(1500000, 1000));
    Send(h, c.code, Rec(1500000, 2000));  // at most once a day
    EXPECT_EQ(opens, c.runs ? 1 : 0);
    EXPECT_EQ(h.view.Calls, c.runs ? std::vector<std::string>{"hqdisp"} : std::vector<std::string>{});
  }
}

TEST(IndexRecords, IndexWithoutARowIsListedThenAppended) {
  Harness h;
  const store::Market before = h.market;
  for (int i = 1; i <= 5; ++i) Send(h, "399999", Rec(1500000, 1000 * i));
  EXPECT_EQ(h.market.QuoteCount, before.QuoteCount);  // five sightings: only listed
  ASSERT_EQ(h.market.PendingIndexCount, 1);
  EXPECT_EQ(h.market.PendingIndexList[1].PendingIndexCode, 399999);
  EXPECT_EQ(h.market.PendingIndexList[1].PendingIndexSightings, 5);

  Send(h, "399999", Rec(1500000, 6000));
  const int row = before.QuoteCount + 1;
  ASSERT_EQ(h.market.QuoteCount, row);
  store::QuoteRec expected;
  expected.Code = 399999;
  expected.MarketCode = 16;
  expected.Slot = static_cast<std::int16_t>(row);
  expected.Name = GbkName("新指数");
  EXPECT_EQ(h.Row(row), expected);
  EXPECT_EQ(h.market.IndexCount, 39);  // row 40 still holds its security
  for (int r = 1; r <= before.QuoteCount; ++r) EXPECT_EQ(h.Row(r), before.QuoteTable[r]) << r;
  EXPECT_EQ(h.market.Trades.TradeIndex[static_cast<std::size_t>(row)], (store::TradeIdxRec{399999, -1, 0}));
  EXPECT_EQ(h.market.BigTrades.BigTradeIndex[static_cast<std::size_t>(row)],
            (store::BigTradeIdxRec{399999, 16, -1, 0}));

  // Its next record finds the row and fills it.
  Send(h, "399999", Rec(1500000, 7000));
  EXPECT_EQ(h.Row(row).Last, 1500000);
  EXPECT_EQ(h.Row(row).Amount, 7000.0f);
  EXPECT_EQ(h.market.QuoteCount, row);
}

TEST(IndexRecords, NewIndexFollowingTheIndexRowsCountsAsOne) {
  Harness h;
  h.market.QuoteCount = h.market.IndexCount;  // a table of indices only
  for (int i = 1; i <= 6; ++i) Send(h, "399998", Rec(1500000, 1000 * i));
  EXPECT_EQ(h.market.QuoteCount, 40);
  EXPECT_EQ(h.market.IndexCount, 40);
  EXPECT_EQ(h.Row(40).Code, 399998);
}

TEST(IndexRecords, PendingListHoldsNineCodes) {
  Harness h;
  for (int code = 399990; code < 400000; ++code) Send(h, store::CodeText(code), Rec(1500000, 1000));
  EXPECT_EQ(h.market.PendingIndexCount, 9);
  for (int i = 1; i <= 9; ++i) EXPECT_NE(h.market.PendingIndexList[static_cast<std::size_t>(i)].PendingIndexCode, 399999);
}

TEST(IndexRecords, StatusStripLines) {
  Harness h;
  h.Row(1).Amount = 0;
  Send(h, "000001", Rec(1234567, 345678900, 1000, 1222227));
  auto sh = h.On(StatusPane::kShanghai);
  ASSERT_EQ(sh.size(), 1u);
  ASSERT_EQ(sh[0].Segments.size(), 3u);
  EXPECT_EQ(sh[0].Segments[0], (std::pair<int, std::string>{15, "沪"}));
  EXPECT_EQ(sh[0].Segments[1], (std::pair<int, std::string>{12, "1234.57↑+12.34 "}));
  EXPECT_EQ(sh[0].Segments[2], (std::pair<int, std::string>{14, "345.68"}));  // hundred millions of yuan

  Send(h, "399001", Rec(3000000, 0, 1000, 3012346));
  auto sz = h.On(StatusPane::kShenzhen);
  ASSERT_EQ(sz.size(), 1u);
  ASSERT_EQ(sz[0].Segments.size(), 2u);  // no amount
  EXPECT_EQ(sz[0].Segments[0].second, "深");
  EXPECT_EQ(sz[0].Segments[1], (std::pair<int, std::string>{10, "3000.00↓-12.35 "}));

  // Wide screens: the time; the progress pane: the row's name.
  EXPECT_EQ(h.On(StatusPane::kTime).back().Text(), "10:00:00");
  EXPECT_EQ(h.On(StatusPane::kProgress).back().Text(), "深证成指");
  h.state.ScreenClass = 1;
  Send(h, "000002", Rec(1500000, 0));
  EXPECT_EQ(h.On(StatusPane::kDate).back().Text(), "创 2026-01-06 10:00:00");
  EXPECT_TRUE(h.On(StatusPane::kShanghai).size() == 1u);  // 000002 has no line of its own
}

TEST(IndexRecords, IndexStripAndChartRefresh) {
  Harness h;
  h.windows.ActiveView = 1;
  h.view.Strip = {11, 1, 2, 1};
  Send(h, "000001", Rec(1500000, 1000));
  EXPECT_EQ(h.view.Calls, (std::vector<std::string>{"ZsOneDsp(1)"}));

  const struct {
    const char* name;
    std::uint8_t curMarket;
    bool sameAsShown;
    int minuteFlag;
    std::vector<std::string> calls;
  } cases[] = {
      {"K-line chart of the index", 16, false, 0, {"RefreshKline"}},
      {"minute chart of the Shenzhen market view", 32, false, -1, {"UpdateMinuteChart"}},
      {"volume and last as shown", 16, true, 0, {}},
      {"a Shenzhen share with that number", 33, false, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness g;
    g.windows.ActiveView = 2;
    g.windows.MinuteChartFlag = c.minuteFlag;
    g.market.CurCode = "399001";
    g.market.CurMarket = c.curMarket;
    IndexRec r = Rec(1500000, 1000, 777);
    if (c.sameAsShown) {
      g.market.CurQuote.Volume = 777;
      g.market.CurQuote.Last = 1500000;
    }
    HandleIndexRecord(g.env, "399001", r, kNewIndexNameGbk);
    EXPECT_EQ(g.view.Calls, c.calls);
  }
}

}  // namespace
}  // namespace index_records_test
}  // namespace velmo::receive
