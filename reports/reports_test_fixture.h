#pragma once
// Test helper of the reports (header only): a small market whose rows each
// have a minute slot of their own in an empty minute store.
#include <cstdint>

#include "quotes/quotes_test_fixture.h"
#include "quotes/view_state.h"
#include "store/market.h"
#include "store/minute_store.h"

namespace velmo::reports::testing_support {

// quotes' SmallMarket (rows 1, 2 indices, then shCount Shanghai A and szCount
// Shenzhen A shares); row r has slot r.
struct MinuteMarket {
  quotes::testing_support::SmallMarket s;
  store::Market& m = s.m;
  quotes::ViewState v;

  MinuteMarket(int shCount, int szCount) : s(shCount, szCount) {
    SizeMinuteStore(m.Minutes, static_cast<std::int64_t>(m.QuoteCount) * store::kMinutesPerSlot);
    for (int row = 1; row <= m.QuoteCount; ++row) m.QuoteTable[row].Slot = static_cast<std::int16_t>(row);
  }
  // Row r's minute `minute` recorded with this price and cumulative volume.
  void record(int r, int minute, std::int32_t price = 10000, float volume = 1.0f) {
    store::StoreMinuteEntry(m.Minutes, r, minute, store::MinuteRec{static_cast<std::int16_t>(minute), price, volume, 0});
  }
  float key(int position) const { return v.RowKeys[static_cast<std::size_t>(position)]; }
};

}  // namespace velmo::reports::testing_support
