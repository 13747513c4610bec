/*
 * Checks which entries paging over a day's trades paints, and in which rows. The paging cases open
 * a list through OpenList, drive it on with LiveRefresh, ScrollList or PageKey, and compare the
 * commands that reach a Recorder with the expected ones. A TradePaging value carries the page top,
 * the next entry and the scroll position from call to call, so the order of the calls matters.
 * Recorder::take empties the record between steps, which ties an expectation to the calls since
 * the last take.
 */
#include "ticks/trade_paging.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace velmo::ticks {
namespace trade_paging_test {
namespace {

// A paint command: entry -1 stands for "clear and grid".
struct Cmd {
  // Entries count from 0, rows from 1; on a two-column page the rows run on into the right column.
  int entry, row;
  bool operator==(const Cmd&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Cmd& c) {
  return c.entry < 0 ? os << "grid" : os << "e" << c.entry << "@" << c.row;
}
constexpr Cmd kGrid{-1, 0};

struct Recorder final : PagingSink {
  std::vector<Cmd> cmds;
  void Grid() override { cmds.push_back(kGrid); }
  void PaintEntry(int e, int r) override { cmds.push_back({e, r}); }
  std::vector<Cmd> take() { return std::exchange(cmds, {}); }
};

TradePaging Paging(TradeList list, int R) { return TradePaging::For(list, R); }

// The opening page starts at (N - 1) div page * page, with a page of 2R entries for kTrades and R
// for kBidAsk: 7 trades at R 2 give 6 div 4 * 4 = 4, so entries 4 to 6 stand in rows 1 to 3.
TEST(TradePaging, ListsOpenOnThePageHoldingTheNewestTrade) {
  struct Case {
    const char* name;
    TradeList list;
    int R, n;
    int pageTop;
    std::vector<Cmd> cmds;
  };
  const Case cases[] = {
      {"no trades: grid and heads only", TradeList::kTrades, 2, 0, 0, {kGrid}},
      {"one trade in row 1", TradeList::kTrades, 2, 1, 0, {kGrid, {0, 1}}},
      {"fewer than a page: from the day's first trade", TradeList::kTrades, 2, 3, 0, {kGrid, {0, 1}, {1, 2}, {2, 3}}},
      {"a full page", TradeList::kTrades, 2, 4, 0, {kGrid, {0, 1}, {1, 2}, {2, 3}, {3, 4}}},
      {"N - 1 a multiple of 2R: the newest alone", TradeList::kTrades, 2, 5, 4, {kGrid, {4, 1}}},
      {"second page", TradeList::kTrades, 2, 7, 4, {kGrid, {4, 1}, {5, 2}, {6, 3}}},
      {"bid/ask list, pages of R", TradeList::kBidAsk, 3, 6, 3, {kGrid, {3, 1}, {4, 2}, {5, 3}}},
      {"bid/ask list, fewer than a page: from the day's first trade", TradeList::kBidAsk, 3, 2, 0, {kGrid, {0, 1}, {1, 2}}},
      {"bid/ask list, N - 1 a multiple of R", TradeList::kBidAsk, 3, 4, 3, {kGrid, {3, 1}}},
      {"bid/ask list, no trades", TradeList::kBidAsk, 3, 0, 0, {kGrid}},
      {"R of 1", TradeList::kBidAsk, 1, 3, 2, {kGrid, {2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TradePaging p = Paging(c.list, c.R);
    Recorder r;
    OpenList(p, c.n, r);
    EXPECT_EQ(p.PageTop, c.pageTop);
    EXPECT_EQ(p.Scroll.Value, c.pageTop);
    // Scroll values are entry numbers from 0, so the maximum is the last entry, and 0 rather than
    // -1 for an empty list.
    EXPECT_EQ(p.Scroll.Max, c.n > 0 ? c.n - 1 : 0);
    EXPECT_EQ(p.NextEntry, c.n);
    EXPECT_EQ(r.cmds, c.cmds);
  }
}

TEST(TradePaging, LiveTradesFillTheLeftColumnThenTheRightThenStartTheNewestPage) {
  TradePaging p = Paging(TradeList::kTrades, 2);
  Recorder r;
  OpenList(p, 3, r);  // page from entry 0: rows 1 to 3 painted
  r.take();
  LiveRefresh(p, 3, r);  // a quote without a new trade
  EXPECT_TRUE(r.take().empty());
  LiveRefresh(p, 4, r);
  EXPECT_EQ(r.take(), (std::vector<Cmd>{{3, 4}}));  // right column, row 2
  LiveRefresh(p, 5, r);  // the page is full: a fresh page from entry 4
  EXPECT_EQ(r.take(), (std::vector<Cmd>{kGrid, {4, 1}}));
  EXPECT_EQ(p.PageTop, 4);
  EXPECT_EQ(p.Scroll.Value, 0);  // the scroll bar is not moved
  EXPECT_EQ(p.Scroll.Max, 4);
}

TEST(TradePaging, AScrolledBackPageIsFullSoTheNextTradeBringsTheListForward) {
  struct Case {
    const char* name;
    TradeList list;
    int R, n, jump;
    std::vector<Cmd> after;
  };
  const Case cases[] = {
      // The trade list's new page from N - 1 = 10: (10 div 4) * 4 = 8.
      {"trade list, one new trade", TradeList::kTrades, 2, 10, 1, {kGrid, {8, 1}, {9, 2}, {10, 3}}},
      // Three trades at once: from N - 1 = 14, page 12.
      {"trade list, three new trades", TradeList::kTrades, 2, 12, 3, {kGrid, {12, 1}, {13, 2}, {14, 3}}},
      // The bid/ask list's new page from N - 1 = 12: (12 div 4) * 4 = 12.
      {"bid/ask list, one new trade", TradeList::kBidAsk, 4, 12, 1, {kGrid, {12, 1}}},
      {"bid/ask list, three new trades", TradeList::kBidAsk, 4, 12, 3, {kGrid, {12, 1}, {13, 2}, {14, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TradePaging p = Paging(c.list, c.R);
    Recorder r;
    OpenList(p, c.n, r);
    // Going back to entry 0 makes a full page, so the refresh below has no free row to append to
    // and must open the newest page.
    ScrollList(p, 0, c.n, r);
    std::vector<Cmd> firstPage{kGrid};
    for (int e = 0; e < p.PageRows(); ++e) firstPage.push_back({e, e + 1});
    // The record still holds what OpenList painted, so only its tail is compared with the first
    // page.
    EXPECT_EQ(std::vector<Cmd>(r.cmds.end() - static_cast<long>(firstPage.size()), r.cmds.end()), firstPage);
    r.take();
    LiveRefresh(p, c.n + c.jump, r);
    EXPECT_EQ(r.take(), c.after);
    EXPECT_EQ(p.Scroll.Value, 0);
  }
}

TEST(TradePaging, WithROfOneTheBidAskListDoesNotFollowTheLiveQuotes) {
  TradePaging p = Paging(TradeList::kBidAsk, 1);
  Recorder r;
  OpenList(p, 3, r);
  r.take();
  // A page of one row is full after opening, yet four more trades neither add a row nor turn the
  // page.
  for (int n = 4; n < 8; ++n) LiveRefresh(p, n, r);
  EXPECT_TRUE(r.cmds.empty());
  // A scroll shows them.
  ScrollList(p, 6, 7, r);
  EXPECT_EQ(r.take(), (std::vector<Cmd>{kGrid, {6, 1}}));
}

TEST(TradePaging, PageKeysStepREntriesAndStopAtBothEnds) {
  TradePaging p = Paging(TradeList::kTrades, 2);
  Recorder r;
  OpenList(p, 9, r);  // page 8, the last entry
  r.take();
  PageKey(p, true, 9, r);  // PgDn on the last entry
  EXPECT_TRUE(r.take().empty());
  EXPECT_EQ(p.PageTop, 8);
  // The step is R, not the page of 2R, so neighbouring pages overlap: from 8 back to 6 keeps entry
  // 8 in view at row 3.
  PageKey(p, false, 9, r);
  EXPECT_EQ(r.take(), (std::vector<Cmd>{kGrid, {6, 1}, {7, 2}, {8, 3}}));
  EXPECT_EQ(p.Scroll.Value, 6);
  for (int i = 0; i < 3; ++i) PageKey(p, false, 9, r);  // 4, 2, 0
  PageKey(p, false, 9, r);  // not below 0
  EXPECT_EQ(p.Scroll.Value, 0);
  r.take();
  PageKey(p, false, 9, r);  // PgUp on entry 0
  EXPECT_TRUE(r.take().empty());
  PageKey(p, true, 9, r);
  EXPECT_EQ(p.Scroll.Value, 2);
  EXPECT_EQ(r.take().front(), kGrid);

  TradePaging empty = Paging(TradeList::kBidAsk, 3);
  OpenList(empty, 0, r);
  r.take();
  PageKey(empty, true, 0, r);
  PageKey(empty, false, 0, r);
  EXPECT_TRUE(r.cmds.empty());
  EXPECT_EQ(empty.Scroll.Value, 0);
}

TEST(TradePaging, AListThatGotShorterStartsAfresh) {
  TradePaging p = Paging(TradeList::kTrades, 2);
  Recorder r;
  OpenList(p, 10, r);
  r.take();
  // The count falls from 10 to 3, below what has been painted, so the list is laid out again from
  // its newest page rather than appended to.
  LiveRefresh(p, 3, r);
  EXPECT_EQ(r.take(), (std::vector<Cmd>{kGrid, {0, 1}, {1, 2}, {2, 3}}));
  EXPECT_EQ(p.Scroll.Max, 2);
  LiveRefresh(p, 4, r);  // and follows the live trades again
  EXPECT_EQ(r.take(), (std::vector<Cmd>{{3, 4}}));
}

// Row k starts at 1.2 * TH * k and is TH high, so R rows end at 1.2 * TH * R + TH. The quotient is
// rounded half to even, then lowered by one where the last row would pass the surface's end.
TEST(TradePaging, RowsPerColumnFollowTheSurfaceEndAboveItsBottomAndAreAtLeastOne) {
  EXPECT_EQ(RowsPerColumnFor(600, 16), 30);  // 600 / 19.2 - 1 = 30.25
  EXPECT_EQ(RowsPerColumnFor(30, 10), 1);    // 30 / 12 - 1 = 1.5, half to 2, whose row ends at 34
  EXPECT_EQ(RowsPerColumnFor(42, 10), 2);    // 2.5 to 2
  EXPECT_EQ(RowsPerColumnFor(45, 10), 2);    // 2.75 to 3 would end at 46
  EXPECT_EQ(RowsPerColumnFor(46, 10), 3);    // ends at 46
  EXPECT_EQ(RowsPerColumnFor(10, 16), 1);
  EXPECT_EQ(RowsPerColumnFor(0, 16), 1);
}

}  // namespace
}  // namespace trade_paging_test
}  // namespace velmo::ticks
