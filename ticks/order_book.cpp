/*
 * Gathers the recorded five-level books into one table of signed prices, filtered by the live
 * levels. CalcBybo empties the table, walks the trades in order and hands each accepted price to
 * Take, which overwrites a known price or appends a new one through the hash slots. The slots hold
 * entry positions as they were before the final sort, so nothing may be added after it.
 */
#include "ticks/order_book.h"

#include <algorithm>

namespace velmo::ticks {

namespace {

struct LiveLevels {
  std::int32_t B1, B2, B3, A1, A2, A3;
};

LiveLevels LiveOf(const store::QuoteRec& q) {
  LiveLevels l{q.BidPrice[0], q.BidPrice[1], q.BidPrice[2], q.AskPrice[0], q.AskPrice[1], q.AskPrice[2]};
  if (l.A1 == 0 && l.B1 > 0) l.A1 = l.B1 + 1;
  if (l.B1 == 0 && l.A1 > 0) l.B1 = l.A1 - 1;
  return l;
}

std::uint32_t SlotOf(std::int32_t price) {
  auto h = static_cast<std::uint32_t>(price) * 2654435761u;
  return (h >> 24) & (OrderBook::kSlots - 1);
}

// Sets the volume of `price`, adding it when there is room; false when the
// table is full and the price is new.
bool Take(OrderBook& b, std::int32_t price, std::int32_t volume) {
  std::uint32_t s = SlotOf(price);
  // At most 99 of the 256 slots are filled, so the probe always meets an empty one.
  while (b.SlotEntry[s] >= 0) {
    if (b.SlotPrice[s] == price) {
      b.BookLevels[static_cast<std::size_t>(b.SlotEntry[s])].Volume = volume;
      return true;
    }
    s = (s + 1) & (OrderBook::kSlots - 1);
  }
  if (b.BookCount >= kBookLevelMax) return false;
  b.SlotPrice[s] = price;
  b.SlotEntry[s] = static_cast<std::int8_t>(b.BookCount);
  b.BookLevels[static_cast<std::size_t>(b.BookCount++)] = {price, volume};
  return true;
}

}  // namespace

void CalcBybo(OrderBook& book, const store::QuoteRec& live, std::span<const store::TradeRec> trades) {
  const LiveLevels l = LiveOf(live);
  book.BookCount = 0;
  // SlotPrice may keep old prices: a slot counts only once its entry is 0 or more.
  book.SlotEntry.fill(-1);
  for (const store::TradeRec& t : trades) {
    for (int k = 0; k < 5; ++k) {
      const std::int32_t p = t.Book[static_cast<std::size_t>(k)];
      const std::int32_t v = t.Book[static_cast<std::size_t>(5 + k)];
      const std::int32_t q = t.Book[static_cast<std::size_t>(10 + k)];
      const std::int32_t w = t.Book[static_cast<std::size_t>(15 + k)];
      // With live bids 10000, 9990, 9980 a recorded 9995 is dropped and 9970 taken. The break
      // leaves only this trade's book, as later trades may still update known prices.
      if (p > 0 && p <= l.B1 && !(l.B2 < p && p < l.B1) && !(l.B3 < p && p < l.B2) && !Take(book, p, v)) break;
      if (q > 0 && q >= l.A1 && !(l.A1 < q && q < l.A2) && !(l.A2 < q && q < l.A3) && !Take(book, -q, w)) break;
    }
  }
  std::sort(book.BookLevels.begin(), book.BookLevels.begin() + book.BookCount,
            [](const BookLevel& a, const BookLevel& b) { return a.Price > b.Price; });
}

}  // namespace velmo::ticks
