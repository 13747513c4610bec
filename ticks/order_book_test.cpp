/*
 * Checks CalcBybo against hand-worked books and against Reference, a plain rebuild of the same
 * rules without hash slots. Live and Book make the input, and Levels cuts the result to its
 * BookCount entries so that vectors can be compared. The cases cover the choice of prices by the
 * live levels, the full table, and generated days on which the two builds must agree entry by
 * entry.
 */
#include "ticks/order_book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace velmo::ticks {
namespace order_book_test {
namespace {

using store::QuoteRec;
using store::TradeRec;

QuoteRec Live(std::array<std::int32_t, 3> bids, std::array<std::int32_t, 3> asks) {
  QuoteRec q;
  for (std::size_t k = 0; k < 3; ++k) {
    q.BidPrice[k] = bids[k];
    q.AskPrice[k] = asks[k];
  }
  return q;
}

// A recorded book: bid prices and volumes, ask prices and volumes, levels 1..n.
TradeRec Book(std::vector<std::int32_t> bids, std::vector<std::int32_t> asks, std::int32_t volume = 7) {
  TradeRec t;
  // Bid prices go to 0..4 and their volumes to 5..9, so a sixth bid would overwrite the first
  // volume.
  for (std::size_t k = 0; k < bids.size(); ++k) {
    t.Book[k] = bids[k];
    t.Book[5 + k] = volume;
  }
  for (std::size_t k = 0; k < asks.size(); ++k) {
    t.Book[10 + k] = asks[k];
    t.Book[15 + k] = volume;
  }
  return t;
}

std::vector<BookLevel> Levels(const OrderBook& b) {
  return {b.BookLevels.begin(), b.BookLevels.begin() + b.BookCount};
}

// The scan as written: a linear search over the entries for every price
// taken, then the sort.
std::vector<BookLevel> Reference(const QuoteRec& live, const std::vector<TradeRec>& trades) {
  std::int32_t b1 = live.BidPrice[0], b2 = live.BidPrice[1], b3 = live.BidPrice[2];
  std::int32_t a1 = live.AskPrice[0], a2 = live.AskPrice[1], a3 = live.AskPrice[2];
  // Only one of these two can apply: ask 0 with bid 10000 gives ask 10001, while both at 0 stay 0.
  if (a1 == 0 && b1 > 0) a1 = b1 + 1;
  if (b1 == 0 && a1 > 0) b1 = a1 - 1;
  std::vector<BookLevel> out;
  auto take = [&](std::int32_t price, std::int32_t volume) {
    for (BookLevel& l : out) {
      if (l.Price == price) {
        l.Volume = volume;
        return true;
      }
    }
    // A known price has already returned above, so a full table refuses new prices only.
    if (out.size() == 99) return false;
    out.push_back({price, volume});
    return true;
  };
  for (const TradeRec& t : trades) {
    bool cut = false;
    for (int k = 0; k < 5 && !cut; ++k) {
      const std::int32_t p = t.Book[k], v = t.Book[5 + k], q = t.Book[10 + k], w = t.Book[15 + k];
      if (p > 0 && p <= b1 && !(b2 < p && p < b1) && !(b3 < p && p < b2)) cut = !take(p, v);
      if (cut) break;
      if (q > 0 && q >= a1 && !(a1 < q && q < a2) && !(a2 < q && q < a3)) cut = !take(-q, w);
    }
  }
  std::sort(out.begin(), out.end(), [](const BookLevel& x, const BookLevel& y) { return x.Price > y.Price; });
  return out;
}

// A live level of 0 acts differently on the two sides. With bids 10000, 0, 0 the gap below the
// first bid runs down to 0 and drops 9990. With asks 10010, 10020, 0 the test 10020 < q < 0 can
// never hold, so 10090 is taken, while 10015 is still dropped between the first two asks.
TEST(OrderBook, TheLiveLevelsDecideWhichRecordedPricesAreTaken) {
  struct Case {
    const char* name;
    QuoteRec live;
    std::vector<TradeRec> trades;
    std::vector<BookLevel> want;
  };
  const Case cases[] = {
      {"no trades", Live({10000, 9990, 9980}, {10010, 10020, 10030}), {}, {}},
      {"an empty live book: no bids, every ask",
       Live({0, 0, 0}, {0, 0, 0}),
       {Book({10000, 9990}, {10010, 10500})},
       {{-10010, 7}, {-10500, 7}}},
      {"one live bid level: that price only",
       Live({10000, 0, 0}, {10010, 10020, 10030}),
       {Book({10000, 9990, 9980}, {})},
       {{10000, 7}}},
      {"two live bid levels: those two",
       Live({10000, 9990, 0}, {10010, 10020, 10030}),
       {Book({10000, 9990, 9980}, {})},
       {{10000, 7}, {9990, 7}}},
      {"a price between the first two bids is dropped",
       Live({10000, 9990, 9980}, {10010, 10020, 10030}),
       {Book({9995, 9990, 9970}, {})},
       {{9990, 7}, {9970, 7}}},
      {"no live third ask: every ask from the second on",
       Live({10000, 9990, 9980}, {10010, 10020, 0}),
       {Book({}, {10010, 10015, 10020, 10090})},
       {{-10010, 7}, {-10020, 7}, {-10090, 7}}},
      {"no live ask: one thousandth above the bid",
       Live({10000, 9990, 9980}, {0, 0, 0}),
       {Book({}, {10000, 10001, 10040})},
       {{-10001, 7}, {-10040, 7}}},
      {"no live bid: one thousandth below the ask",
       Live({0, 0, 0}, {10010, 10020, 10030}),
       {Book({10009, 10008}, {})},
       {{10009, 7}}},
      {"one price on both sides: an entry each",
       Live({10000, 9990, 9980}, {10000, 10010, 10020}),
       {Book({10000}, {}, 3), Book({}, {10000}, 5)},
       {{10000, 3}, {-10000, 5}}},
      {"the latest book showing a price gives its volume",
       Live({10000, 9990, 9980}, {10010, 10020, 10030}),
       {Book({10000}, {}, 3), Book({9990}, {}, 4), Book({10000}, {}, 9)},
       {{10000, 9}, {9990, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderBook b;
    CalcBybo(b, c.live, c.trades);
    EXPECT_EQ(Levels(b), c.want);
  }
}

TEST(OrderBook, AFullTableCutsShortTheBookThatBringsAFurtherPrice) {
  // The live bids stand far above the recorded ones, so the 99 prices from 100000 to 100098 lie
  // below the third bid, pass the filter and fill the table exactly.
  const QuoteRec live = Live({200000, 199999, 199998}, {300000, 300001, 300002});
  std::vector<TradeRec> trades;
  for (int i = 0; i < 99; ++i) trades.push_back(Book({100000 + i}, {}, 1));
  // A new price at level 1: the known price behind it keeps its volume, and
  // so does the ask of the same level.
  trades.push_back(Book({150000, 100000}, {300000}, 8));
  // A known price is still updated.
  trades.push_back(Book({100001}, {}, 6));
  OrderBook b;
  CalcBybo(b, live, trades);
  ASSERT_EQ(b.BookCount, 99);
  // Sorted descending, the price 100000 + i ends at index 98 - i, so 100001 is entry 97.
  EXPECT_EQ(b.BookLevels[0], (BookLevel{100098, 1}));
  EXPECT_EQ(b.BookLevels[97], (BookLevel{100001, 6}));
  EXPECT_EQ(b.BookLevels[98], (BookLevel{100000, 1}));
  EXPECT_EQ(Levels(b), Reference(live, trades));
}

TEST(OrderBook, TheBuildEqualsThePlainScanOverGeneratedDays) {
  // A fixed seed lets a failing day come back on a further run with the same standard library.
  std::mt19937 rng(62);
  for (int day = 0; day < 200; ++day) {
    SCOPED_TRACE(day);
    auto price = [&](int spread) { return static_cast<std::int32_t>(10000 + 10 * std::uniform_int_distribution(-spread, spread)(rng)); };
    // A spread of 12 gives at most 25 prices a side, 50 entries in all, so only the days at 80,
    // with up to 161 a side, can fill the table.
    const int spread = day % 3 == 0 ? 80 : 12;  // some days bring more than 99 prices
    QuoteRec live;
    for (int k = 0; k < 3; ++k) {
      // About one level in five is empty, and neighbouring levels can tie or change order, for
      // example 9980 before 9990, so the filter also meets live books that are not sorted.
      live.BidPrice[static_cast<std::size_t>(k)] = rng() % 5 == 0 ? 0 : 10000 - 10 * k - 10 * static_cast<int>(rng() % 3);
      live.AskPrice[static_cast<std::size_t>(k)] = rng() % 5 == 0 ? 0 : 10010 + 10 * k + 10 * static_cast<int>(rng() % 3);
    }
    std::vector<TradeRec> trades(std::uniform_int_distribution(0, 400)(rng));
    for (TradeRec& t : trades)
      for (int k = 0; k < 5; ++k) {
        // An empty level may stand before filled ones; both builds must pass over it and go on.
        t.Book[static_cast<std::size_t>(k)] = rng() % 7 == 0 ? 0 : price(spread);
        t.Book[static_cast<std::size_t>(5 + k)] = static_cast<std::int32_t>(rng() % 1000);
        t.Book[static_cast<std::size_t>(10 + k)] = rng() % 7 == 0 ? 0 : price(spread);
        t.Book[static_cast<std::size_t>(15 + k)] = static_cast<std::int32_t>(rng() % 1000);
      }
    OrderBook b;
    CalcBybo(b, live, trades);
    EXPECT_EQ(Levels(b), Reference(live, trades));
  }
}

}  // namespace
}  // namespace order_book_test
}  // namespace velmo::ticks
