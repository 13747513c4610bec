#include "ticks/trade_paging.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace velmo::ticks {
namespace trade_paging_test {
namespace {

// A paint command: entry -1 stands for "clear and grid".
struct Cmd {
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
      {"fewer than a page: from entry 1", TradeList::kTrades, 2, 3, 1, {kGrid, {1, 1}, {2, 2}}},
      {"N - 1 a multiple of 2R: the newest alone", TradeList::kTrades, 2, 5, 4, {kGrid, {4, 1}}},
      {"second page", TradeList::kTrades, 2, 7, 5, {kGrid, {5, 1}, {6, 2}}},
      {"bid/ask list, pages of R", TradeList::kBidAsk, 3, 6, 4, {kGrid, {4, 1}, {5, 2}}},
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
    EXPECT_EQ(p.Scroll.Max, c.n > 0 ? c.n - 1 : 0);
    EXPECT_EQ(p.NextEntry, c.n);
    EXPECT_EQ(r.cmds, c.cmds);
  }
}

TEST(TradePaging, LiveTradesFillTheLeftColumnThenTheRightThenStartTheNewestPage) {
  TradePaging p = Paging(TradeList::kTrades, 2);
  Recorder r;
  OpenList(p, 3, r);  // page from entry 1: rows 1 and 2 painted
  r.take();
  LiveRefresh(p, 3, r);  // a quote without a new trade
  EXPECT_TRUE(r.take().empty());
  LiveRefresh(p, 4, r);
  EXPECT_EQ(r.take(), (std::vector<Cmd>{{3, 3}}));  // right column, row 1
  LiveRefresh(p, 5, r);
  EXPECT_EQ(r.take(), (std::vector<Cmd>{{4, 4}}));
  LiveRefresh(p, 6, r);  // the page is full: a fresh page from entry 5
  EXPECT_EQ(r.take(), (std::vector<Cmd>{kGrid, {5, 1}}));
  EXPECT_EQ(p.PageTop, 5);
  EXPECT_EQ(p.Scroll.Value, 1);  // the scroll bar is not moved
  EXPECT_EQ(p.Scroll.Max, 5);
}

TEST(TradePaging, AScrolledBackPageIsFullSoTheNextTradeBringsTheListForward) {
  struct Case {
    const char* name;
    TradeList list;
    int R, n, jump;
    std::vector<Cmd> after;
  };
  const Case cases[] = {
      // The trade list's new page from N - 1 = 10: ((10 div 4) * 4 + 1) = 9.
      {"trade list, one new trade", TradeList::kTrades, 2, 10, 1, {kGrid, {9, 1}, {10, 2}}},
      // Three trades at once: from N - 1 = 12, page 13.
      {"trade list, three new trades", TradeList::kTrades, 2, 12, 3, {kGrid, {13, 1}, {14, 2}}},
      // The bid/ask list's new page from N = 13: 13, which passes N - 1.
      {"bid/ask list, from N", TradeList::kBidAsk, 4, 12, 1, {kGrid, {12, 1}}},
      {"bid/ask list, three new trades", TradeList::kBidAsk, 4, 12, 3, {kGrid, {13, 1}, {14, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TradePaging p = Paging(c.list, c.R);
    Recorder r;
    OpenList(p, c.n, r);
    ScrollList(p, 0, c.n, r);
    std::vector<Cmd> firstPage{kGrid};
    for (int e = 0; e < p.PageRows(); ++e) firstPage.push_back({e, e + 1});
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
  for (int n = 4; n < 8; ++n) LiveRefresh(p, n, r);
  EXPECT_TRUE(r.cmds.empty());
  // A scroll shows them.
  ScrollList(p, 6, 7, r);
  EXPECT_EQ(r.take(), (std::vector<Cmd>{kGrid, {6, 1}}));
}

TEST(TradePaging, PageKeysStepREntriesAndStopAtBothEnds) {
  TradePaging p = Paging(TradeList::kTrades, 2);
  Recorder r;
  OpenList(p, 10, r);  // page 9
  r.take();
  PageKey(p, true, 10, r);  // PgDn on the last entry
  EXPECT_TRUE(r.take().empty());
  EXPECT_EQ(p.PageTop, 9);
  PageKey(p, false, 10, r);
  EXPECT_EQ(r.take(), (std::vector<Cmd>{kGrid, {7, 1}, {8, 2}, {9, 3}}));
  EXPECT_EQ(p.Scroll.Value, 7);
  for (int i = 0; i < 3; ++i) PageKey(p, false, 10, r);  // 5, 3, 1
  PageKey(p, false, 10, r);  // not below 0
  EXPECT_EQ(p.Scroll.Value, 0);
  r.take();
  PageKey(p, false, 10, r);  // PgUp on entry 0
  EXPECT_TRUE(r.take().empty());
  PageKey(p, true, 10, r);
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
  LiveRefresh(p, 3, r);
  EXPECT_EQ(r.take(), (std::vector<Cmd>{kGrid, {1, 1}, {2, 2}}));
  EXPECT_EQ(p.Scroll.Max, 2);
  LiveRefresh(p, 4, r);  // and follows the live trades again
  EXPECT_EQ(r.take(), (std::vector<Cmd>{{3, 3}}));
}

TEST(TradePaging, RowsPerColumnFollowTheSurfaceAndAreAtLeastOne) {
  EXPECT_EQ(RowsPerColumnFor(600, 16), 30);  // 600 / 19.2 - 1 = 30.25
  EXPECT_EQ(RowsPerColumnFor(30, 10), 2);    // 30 / 12 - 1 = 1.5, half to even
  EXPECT_EQ(RowsPerColumnFor(42, 10), 2);    // 2.5 to 2
  EXPECT_EQ(RowsPerColumnFor(10, 16), 1);
  EXPECT_EQ(RowsPerColumnFor(0, 16), 1);
}

}  // namespace
}  // namespace trade_paging_test
}  // namespace velmo::ticks
