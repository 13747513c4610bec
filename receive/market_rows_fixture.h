#pragma once
// Test helpers shared by the receive fixtures (header only): appending a
// quoted security to a market built in code, and sizing the trade and
// big-trade indexes to its rows.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/market.h"
#include "store/quote_code_index.h"
#include "store/quote_test_fixture.h"

namespace velmo::receive::testing_support {

// A quoted security appended to the sorted rows (before the counts are set);
// returns its 1-based row.
inline int AddQuoteRow(store::Market& market, std::int32_t code, std::uint8_t cls, std::string_view name,
                       std::int32_t last) {
  const int row = market.QuoteCount + 1;
  market.QuoteTable[row] = store::testing_support::MakeQuote(code, cls, name, last, static_cast<std::int16_t>(row));
  market.QuoteCount = row;
  store::RebuildCodeIndex(market);
  return row;
}

// Trade and big-trade indexes with one empty chain per row of the table,
// each rows 1..QuoteCount keyed by its security.
inline void ResizeSideTables(store::Market& market) {
  const auto n = static_cast<std::size_t>(market.QuoteTable.HighestRow()) + 1;
  market.Trades.TradeIndex.assign(n, store::TradeIdxRec{});
  market.BigTrades.BigTradeIndex.assign(n, store::BigTradeIdxRec{});
  for (int row = 1; row <= market.QuoteCount; ++row) {
    const store::QuoteRec& q = market.QuoteTable[row];
    market.Trades.TradeIndex[static_cast<std::size_t>(row)] = {q.Code, -1, 0};
    market.BigTrades.BigTradeIndex[static_cast<std::size_t>(row)] = {q.Code, q.MarketCode, -1, 0};
  }
}

}  // namespace velmo::receive::testing_support
