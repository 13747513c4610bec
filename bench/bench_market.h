#pragma once
// A market of `securities` Shanghai A-share rows for the benchmarks of the
// day's files: each row quoted, its minute-store slot filled for the whole
// session.  The caller has made the quote table (and its index rows, if any).
#include <cstdint>

#include "store/market.h"
#include "store/minute_store.h"

namespace velmo::bench {

inline void FillQuotesAndMinutes(store::Market& market, int firstRow, int securities) {
  using namespace velmo::store;
  for (int row = firstRow; row <= securities; ++row) {
    QuoteRec& q = market.QuoteTable[row];
    q.Code = 600000 + row;
    q.MarketCode = MarketCode::kShA;
    q.Slot = static_cast<std::int16_t>(row);
    q.PrevClose = 10000;
    q.Last = 10000 + row % 100;
    q.Volume = 1000 * row;
    q.Amount = 1.0e7f;
  }
  market.QuoteCount = market.SortedCount = securities;
  SizeMinuteStore(market.Minutes, static_cast<std::int64_t>(securities) * kMinutesPerSlot);
  for (int row = 1; row <= securities; ++row)
    for (int m = 0; m <= kChartMinutes; ++m)
      StoreMinuteEntry(market.Minutes, row, m, MinuteRec{static_cast<std::int16_t>(m), 10000, 1.0f * m, 2.0f * m});
}

}  // namespace velmo::bench
