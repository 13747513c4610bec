#pragma once
// The multi-level book (多级买卖盘): the five-level books recorded with every
// trade of the day gathered into one deeper book.  For each bid price at or
// below the live best bid and each ask price at or above the live best ask it
// holds the last volume any recorded book showed at that price.  Withdrawn
// orders are not taken out.
#include <array>
#include <cstdint>
#include <span>

#include "store/quote_rec.h"
#include "store/trade_rec.h"

namespace velmo::ticks {

inline constexpr int kBookLevelMax = 99;
// Rows painted per side.
inline constexpr int kBookRowsPerSide = 40;

struct BookLevel {
  // Thousandths of a yuan: the price for a bid, the negated price for an ask.
  std::int32_t Price = 0;
  std::int32_t Volume = 0;  // hands
  bool operator==(const BookLevel&) const = default;
};

struct OrderBook {
  std::array<BookLevel, kBookLevelMax> BookLevels{};
  int BookCount = 0;
  // Where each signed price stands in BookLevels while it is built, so a
  // price is found without a search over the entries.  Open addressing over
  // a fixed table; no allocation.
  static constexpr int kSlots = 256;
  std::array<std::int32_t, kSlots> SlotPrice{};
  std::array<std::int8_t, kSlots> SlotEntry{};  // -1 empty
};

// Builds BookLevels and BookCount from scratch from the live book `live`
// (levels 1..3 of each side; an empty side is set one thousandth beyond the
// other) and the recorded books of `trades`, oldest first, levels 1..5, the
// bid before the ask of each level.  A bid p is taken when 0 < p <= B1 and not
// B2 < p < B1 nor B3 < p < B2; an ask q when q > 0 and q >= A1 and not
// A1 < q < A2 nor A2 < q < A3.  A price met again takes the new volume; a new
// price finds room among 99 entries, or else the rest of that trade's book is
// skipped.  The entries end sorted by signed price, descending: the bids from
// the highest down, then the asks from the lowest up.
void CalcBybo(OrderBook& book, const store::QuoteRec& live, std::span<const store::TradeRec> trades);

}  // namespace velmo::ticks
