#pragma once
// Test helpers for the bar loaders (header only, used by the *_test.cpp files
// of the bar code): day bars made in code, bar files written under a fresh
// data folder, and a market whose current security is set.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/record_file.h"
#include "store/bar_rec.h"
#include "store/day_file.h"
#include "store/market.h"
#include "store/quote_test_fixture.h"

namespace velmo::store::testing_support {

// A day bar around `close` (yuan) with a given volume and average.
inline BarRec DayBar(std::int32_t date, float close, std::int32_t volume = 100000, float average = 0) {
  BarRec b;
  b.Date = date;
  b.Open = close - 0.25f;
  b.High = close + 0.5f;
  b.Low = close - 0.5f;
  b.Close = close;
  b.Average = average != 0 ? average : close;
  b.Volume = volume;
  return b;
}

inline std::vector<std::byte> BarImage(std::span<const BarRec> bars) {
  std::vector<std::byte> out(bars.size() * kBarRecSize);
  for (std::size_t i = 0; i < bars.size(); ++i)
    encodeBarRec(bars[i], std::span(out).subspan(i * kBarRecSize).first<kBarRecSize>());
  return out;
}

inline void WriteBars(const TempRoot& t, std::string_view systemPath, std::span<const BarRec> bars) {
  t.write(systemPath, BarImage(bars));
}

// Makes row `row` the current security, as every caller of the loaders does.
inline void SetCurrent(Market& m, int row) {
  const QuoteRec& r = m.QuoteTable[row];
  m.CurIdx = row;
  m.CurMarket = r.MarketCode;
  m.CurCode = CodeText(r.Code);
  m.CurSlot = r.Slot;
}

// The three-security market (index 000001 at row 1, 600000 at row 2, the
// Shenzhen share 000001 at row 3) plus the Shenzhen index 399001 at row 4,
// with DataDate set and 600000 current.
inline Market BarMarket(std::int32_t dataDate = 20031128) {
  Market m = ThreeSecurityMarket();
  m.QuoteTable[4] = MakeQuote(399001, MarketCode::kIndex, "深证成指", 3500000, 4);
  m.QuoteCount = m.SortedCount = 4;
  m.IndexCount = 1;
  m.DataDate = dataDate;
  SetCurrent(m, 2);
  return m;
}

}  // namespace velmo::store::testing_support
