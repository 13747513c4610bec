// The start's load of the day's trades at the trade file's limit: the quote
// window's data loaded on a folder whose trade file holds a record less than
// the limit, as many, or one more, and what the start says of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/record_image.h"
#include "receive/load_notices.h"
#include "receive/quote_window_data.h"
#include "store/cond_catalog.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/quote_snapshot.h"
#include "store/quote_test_fixture.h"
#include "store/state_file.h"
#include "store/trade_file.h"

namespace velmo::receive {
namespace trade_load_test {
namespace {

using store::testing_support::TempRoot;

constexpr int kRows = 120;
constexpr std::int32_t kLimit = 16;

// A folder of 120 rows whose trade file holds `records` trades: record n of
// row 40 (Shanghai 600040) when odd, of row 41 (Shenzhen 000041) when even,
// each at a price inside its own row's day range only; the state file counts
// `counted` of them and the index names each row's newest record among those.
void WriteFolder(const TempRoot& t, std::int32_t records, std::int32_t counted) {
  const std::vector<store::QuoteRec> rows = store::testing_support::SnapshotRows(kRows);
  t.write(store::kSnapshotPath, store::testing_support::FiveLevelFile(rows));
  std::vector<store::TradeRec> recs(static_cast<std::size_t>(records));
  std::vector<store::TradeIdxRec> idx;
  for (const store::QuoteRec& q : rows) idx.push_back({q.Code, -1, 0});
  for (std::int32_t n = 1; n <= records; ++n) {
    store::TradeRec& r = recs[static_cast<std::size_t>(n - 1)];
    const std::size_t row = n % 2 ? 40 : 41;
    r.Price = rows[row - 1].Low + n;
    r.PrevTrade = n <= 2 ? -1 : n - 2;
    if (n <= counted) idx[row - 1] = {rows[row - 1].Code, n, idx[row - 1].TradeCount + 1};
  }
  t.write(store::kTradeFilePath, EncodeRecordImage(recs, store::encodeTradeRec));
  t.write(store::kTradeIndexFilePath, EncodeRecordImage(idx, store::encodeTradeIdxRec));
  store::StateParams p;
  p.SavedCount = kRows;
  p.TradeSeq = p.TradeFlushed = counted;
  ASSERT_TRUE(store::WriteStateFile(t.root(), p).ok());
}

// A start's load with the trade file's limit at kLimit; the start's notices
// of the trades.
struct Loaded {
  store::Market m;
  store::IndicatorTable indicators;
  store::IndRuleTable rules;
  store::CondCatalog conditions;
  QuoteWindowDataReport report;
  std::vector<std::string> tradeNotices;
  explicit Loaded(const TempRoot& t) {
    m.Trades.RecordLimit = kLimit;
    report = LoadQuoteWindowData(m, indicators, rules, conditions, t.root(), {}, {});
    for (const std::string& line : LoadNotices(report, false, t.root()))
      if (line.rfind("分笔成交", 0) == 0) tradeNotices.push_back(line);
  }
};

// On both sides of the limit the start counts every record it can have
// written, says what it left past the limit, and the next save keeps the file
// within it: a record past it is not read, not kept and never written there.
TEST(TradeLoad, TheStartsCountIsRightOnBothSidesOfTheTradeFilesLimit) {
  const std::string beyond = std::string(store::kTradeFilePath) +
                             " 超出本系统所写文件的最大长度（16 笔），其后 1 条记录未读入，保存时不再写入";
  struct Case {
    const char* name;
    std::int32_t records, counted;
    std::int32_t count;  // the trades believed after the load
    std::vector<std::string> notices;
    bool nextTaken;
  } cases[] = {
      {"a record below the limit", kLimit - 1, kLimit - 1, kLimit - 1, {}, true},
      {"at the limit", kLimit, kLimit, kLimit, {}, false},
      {"a record past the limit, counted", kLimit + 1, kLimit + 1, kLimit,
       {"分笔成交按成交文件校正：1 只证券的成交链截回上次保存处（去掉 1 笔）；1 只证券的成交链按成交价找回；" + beyond}, false},
      {"a record past the limit behind the count", kLimit + 1, kLimit, kLimit, {"分笔成交按成交文件校正：" + beyond},
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempRoot t;
    WriteFolder(t, k.records, k.counted);
    Loaded start(t);
    const store::TradeChainCheck& r = start.report.Trades;
    EXPECT_EQ(r.Count, k.count);
    EXPECT_EQ(start.m.Trades.TradeSeq, k.count);
    EXPECT_EQ(r.TradesKept, k.count) << "every trade within the limit is kept in its chain";
    EXPECT_EQ(r.ChainsKept, 2);
    EXPECT_EQ(start.tradeNotices, k.notices);

    std::vector<std::int32_t> told;
    store::TradeHooks hooks;
    hooks.LimitReached = [&told](std::int32_t limit) { told.push_back(limit); };
    store::TradeRec next;
    next.Price = start.m.QuoteTable[40].Last;
    EXPECT_EQ(store::AppendTrade(start.m, 40, next, t.root(), hooks), k.nextTaken);
    EXPECT_EQ(told, k.nextTaken ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{kLimit});
    ASSERT_TRUE(store::SaveTrades(start.m, t.root()).ok());
    const std::int32_t onFile = k.count + (k.nextTaken ? 1 : 0);
    EXPECT_EQ(FileLength(t.path(store::kTradeFilePath)),
              static_cast<std::int64_t>(onFile) * static_cast<std::int64_t>(store::kTradeRecSize));

    // The start after that save finds nothing to tell.
    Loaded again(t);
    EXPECT_EQ(again.report.Trades.Count, onFile);
    EXPECT_EQ(again.report.Trades.TradesKept, onFile);
    EXPECT_EQ(again.tradeNotices, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace trade_load_test
}  // namespace velmo::receive
