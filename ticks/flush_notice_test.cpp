#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "store/quote_rows.h"
#include "store/quote_test_fixture.h"
#include "store/trade_file.h"
#include "ticks/tick_analysis.h"

namespace velmo::ticks {
namespace flush_notice_test {
namespace {

// A routine flush that cannot write the trade file: the notice names the file
// and the reason, the trades stay in memory, and the retry writes them all.
TEST(FlushNotice, AFailedFlushNamesTheFileAndWhyAndKeepsTheTrades) {
  store::testing_support::TempRoot temp;
  store::Market m;
  m.QuoteTable.Create(200);
  store::InitIndexTable(m);
  for (int row = 40; row <= 100; ++row) {
    m.QuoteTable[row].Code = 600000 + row;
    m.QuoteTable[row].Slot = static_cast<std::int16_t>(row);
  }
  m.QuoteCount = m.SortedCount = 100;
  store::CreateTradeIndexes(m, temp.root(), true);
  m.Trades.TradeIndex.assign(201, store::TradeIdxRec{});
  // The trade file's name taken by a folder.
  const std::filesystem::path tradeFile = temp.path(store::kTradeFilePath);
  std::filesystem::create_directories(tradeFile);

  std::vector<std::string> told;
  auto append = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Status flush = Status::Ok();
      store::TradeRec t;
      t.Price = 10000 + i;
      store::AppendTrade(m, 40 + i % 60, t, temp.root(), {}, &flush);
      if (!flush) told.push_back(TradeFlushFailedLine(flush));
    }
  };
  append(store::kTradeRingSize - 1);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(tradeFile.string()), std::string::npos) << told[0];
  EXPECT_NE(told[0].find(std::strerror(EISDIR)), std::string::npos) << told[0];
  EXPECT_EQ(told[0].rfind(std::string(kTradeFlushFailedText), 0), 0u);
  EXPECT_EQ(m.Trades.TradeFlushed, 0);
  EXPECT_EQ(m.Trades.TradeRingCount, store::kTradeRingSize - 1);

  // The obstacle gone, the next try writes every trade kept.
  std::filesystem::remove(tradeFile);
  append(store::kTradeFlushRetry);
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(m.Trades.TradeFlushed, store::kTradeRingSize - 1 + store::kTradeFlushRetry);
  EXPECT_EQ(std::filesystem::file_size(tradeFile),
            static_cast<std::uintmax_t>(m.Trades.TradeFlushed) * store::kTradeRecSize);
}

}  // namespace
}  // namespace flush_notice_test
}  // namespace velmo::ticks
