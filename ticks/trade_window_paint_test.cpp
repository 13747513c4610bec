/*
 * Paints single rows and whole lists on a RecordingCanvas and checks the text, place and colour of
 * the recorded prints. Trade builds a record with a partly filled book, WidthsOf runs such records
 * through WidenFor, and the widths give the columns passed to the row painters. Expected positions
 * are multiples of the recording surface's font metrics, and the values are short enough to leave
 * the columns at their designed places. Prints keeps the painting order, so several checks read
 * the cells by index.
 */
#include "ticks/trade_window_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/recording_canvas.h"
#include "store/quote_test_fixture.h"

namespace velmo::ticks {
namespace trade_window_paint_test {
namespace {

using store::testing_support::ThreeSecurityMarket;

// Drops lines and other operations but keeps the order, so index 0 is the first cell painted.
std::vector<CanvasOp> Prints(const RecordingCanvas& c) {
  std::vector<CanvasOp> out;
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Print) out.push_back(op);
  return out;
}

// Returns the first match as a pointer into `ops`, which must outlive it; the callers therefore
// hold the list in a variable.
const CanvasOp* PrintOf(const std::vector<CanvasOp>& ops, std::string_view text) {
  for (const CanvasOp& op : ops)
    if (op.text == text) return &op;
  return nullptr;
}

constexpr TradeColors kColors{RGB(255, 0, 255), RGB(255, 255, 255), RGB(0, 255, 0), RGB(0, 255, 255), 0};
// The recording surface's metrics: "A" 7 wide and 16 high, "时" 14 wide.
constexpr double kTH = 16, kAW = 7, kZW = 14;

// Prices sit from Book[0] and Book[10] on, each side's volumes five places further. The third bid
// has a volume but no price, which the bid/ask case relies on.
store::TradeRec Trade(std::int32_t price, std::uint8_t side) {
  store::TradeRec t;
  t.Time = 931;
  t.Price = price;
  t.Volume = 25;
  t.Side = side;
  t.Book[0] = price - 10;  // bid 1
  t.Book[5] = 11;
  t.Book[1] = price - 20;
  t.Book[6] = 12;
  t.Book[2] = 0;  // no third bid
  t.Book[7] = 13;
  t.Book[10] = price + 10;  // ask 1
  t.Book[15] = 21;
  return t;
}

// The columns as the day's trades `trades` need them.
TradeTextWidths WidthsOf(std::initializer_list<store::TradeRec> trades, std::int32_t prevClose, bool index = false) {
  TradeTextWidths w;
  for (const store::TradeRec& t : trades) WidenFor(w, t, prevClose, index);
  return w;
}

TEST(TradeWindowPaint, ATradeRowIsColouredByPriceAndSideAndLeavesEmptyBookCellsEmpty) {
  RecordingCanvas c(800, 400);
  const ListColumns cols = TradeListColumns(c, WidthsOf({Trade(10000, store::kSideBuy)}, 10000));
  PaintTradeRow(c, Trade(10000, store::kSideBuy), 3, 2, 10000, false, kColors, cols);  // right column, row 1
  const auto ops = Prints(c);
  ASSERT_EQ(ops.size(), 6u);
  EXPECT_EQ(ops[0].text, "0931");
  EXPECT_EQ(ops[0].x1, 400 + kAW);
  EXPECT_EQ(ops[0].y1, 1.2 * kTH);
  EXPECT_EQ(ops[0].color, QBColor(7));
  EXPECT_EQ(ops[1].text, "10.00");
  EXPECT_EQ(ops[1].color, kColors.Flat);  // equal to the previous close
  EXPECT_EQ(ops[2].text, "0.00");
  EXPECT_EQ(ops[5].text, "25");
  EXPECT_EQ(ops[5].color, QBColor(12));  // buy-initiated

  c.clear();
  store::TradeRec t = Trade(9990, store::kSideSell);
  // Without a bid the painter skips that cell, so the ask moves up to index 3 and the volume to
  // index 4, while their places on the surface stay.
  t.Book[0] = 0;
  PaintTradeRow(c, t, 1, 2, 10000, true, kColors, TradeListColumns(c, WidthsOf({t}, 10000, true)));
  const auto index = Prints(c);
  ASSERT_EQ(index.size(), 5u);  // no bid price
  EXPECT_EQ(index[1].text, "9.99");
  EXPECT_EQ(index[1].color, kColors.Down);
  EXPECT_EQ(index[2].text, "-0.01");
  EXPECT_EQ(index[3].text, "10.00");  // the ask, two decimals for an index
  EXPECT_EQ(index[3].x1, 17 * kZW);
  EXPECT_EQ(index[4].color, QBColor(10));
}

TEST(TradeWindowPaint, ABidAskRowShowsTheVolumeOfAnEmptyLevel) {
  RecordingCanvas c(1000, 400);
  PaintBidAskRow(c, Trade(10010, store::kSideBuy), 2, 10000, kColors,
                 BidAskColumns(c, WidthsOf({Trade(10010, store::kSideBuy)}, 10000)));
  const auto ops = Prints(c);
  EXPECT_EQ(ops[0].text, "0931");
  // The volume is painted before the price, so index 1 is column 2 of the list.
  EXPECT_EQ(ops[1].text, "25");
  EXPECT_EQ(ops[1].x1, 7.5 * kZW);
  EXPECT_EQ(ops[2].text, "10.01");
  EXPECT_EQ(ops[2].color, kColors.Up);
  // The third bid: no price at 23.5 ZW, its volume at 27 ZW.
  EXPECT_FALSE(std::any_of(ops.begin(), ops.end(), [](const CanvasOp& o) { return o.x1 == 23.5 * kZW; }));
  const auto vol3 = std::find_if(ops.begin(), ops.end(), [](const CanvasOp& o) { return o.x1 == 27 * kZW; });
  ASSERT_NE(vol3, ops.end());
  EXPECT_EQ(vol3->text, "13");
  EXPECT_EQ(vol3->y1, 2 * 1.2 * kTH);
}

TEST(TradeWindowPaint, TheBookShowsFortyRowsASideNearestTheMarketFirst) {
  OrderBook b;
  // Bids fall from 10.00 and asks, stored with negative prices, rise from 10.01; 45 levels a side
  // are five more than may be shown.
  for (int i = 0; i < 45; ++i) b.BookLevels[static_cast<std::size_t>(b.BookCount++)] = {10000 - 10 * i, i};
  for (int i = 0; i < 45; ++i) b.BookLevels[static_cast<std::size_t>(b.BookCount++)] = {-(10010 + 10 * i), i};
  RecordingCanvas c(1200, 1000);
  const int R = 30;
  // Columns are sized from a trade, not from the book, so this one carries a price and a volume as
  // long as the longest painted.
  store::TradeRec widest = Trade(10450, store::kSideBuy);
  widest.Book[5] = 44;
  ByboSumDsp(c, b, R, BookColumns(c, WidthsOf({widest}, 10000)));
  const auto ops = Prints(c);
  // With R 30 the two sub-columns hold 60 rows a side, so it is the limit of 40 that cuts.
  EXPECT_EQ(ops.size(), 2u * 40u * 3u);
  // Bid row 01 in the right half, first sub-column.
  const CanvasOp* bid1 = PrintOf(ops, "10.00");
  ASSERT_NE(bid1, nullptr);
  EXPECT_EQ(bid1->x1, 600 + 4 * kZW);
  EXPECT_EQ(bid1->y1, 1.2 * kTH);
  EXPECT_EQ(bid1->color, QBColor(10));
  // Ask row 31 in the left half's second sub-column, at its row 1.
  const CanvasOp* ask31 = PrintOf(ops, "10.31");
  ASSERT_NE(ask31, nullptr);
  EXPECT_EQ(ask31->x1, 17 * kZW);
  EXPECT_EQ(ask31->y1, 1.2 * kTH);
  EXPECT_EQ(ask31->color, QBColor(12));
  EXPECT_EQ(PrintOf(ops, "10.41"), nullptr);  // the 41st ask
}

TEST(TradeWindowPaint, TheBigTradeListHeadsEachSecurityOnEveryPage) {
  const store::Market m = ThreeSecurityMarket(20);
  BigTradeListState list;
  for (int i = 0; i < 5; ++i) {
    const std::uint8_t mark = i % 2 == 0 ? store::kBigTradeMarkUp : store::kBigTradeMarkDown;
    // Entries 0 to 2 belong to the security in table row 2, entries 3 and 4 to row 3; the marks
    // alternate, starting with up.
    list.BigTradeList.push_back({{-1, static_cast<std::int16_t>(1000 + i), 10050, mark, 50000}, i < 3 ? 2 : 3});
  }
  list.Count = 5;
  RecordingCanvas c(600, 600);
  // Only the security code is printed one character in from the left, so its x picks out the
  // headings.
  auto codes = [&] {
    std::vector<std::string> out;
    for (const CanvasOp& op : Prints(c))
      if (op.x1 == kAW) out.push_back(op.text);
    return out;
  };
  DispBigTradeList(c, m, list, 0, 3, kColors);  // p = 3: four rows
  EXPECT_EQ(codes(), (std::vector<std::string>{"600000", "000001"}));
  EXPECT_EQ(std::count_if(c.ops().begin(), c.ops().end(), [](const CanvasOp& o) { return o.x1 == 20 * kAW; }), 4);
  const auto ops = Prints(c);
  const CanvasOp* name = PrintOf(ops, "浦发银行");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->color, QBColor(11));
  const CanvasOp* time = PrintOf(ops, "1001");
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->color, kColors.Title);
  // 1001 is in the second row: one step of 1.2 heights plus the eighth of a height left free at
  // the top.
  EXPECT_EQ(time->y1, 1.2 * kTH + kTH / 8);
  const CanvasOp* down = PrintOf(ops, "10.05↓");
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->color, kColors.Down);

  c.clear();
  DispBigTradeList(c, m, list, 1, 3, kColors);  // the second page starts inside 600000
  EXPECT_EQ(codes(), (std::vector<std::string>{"600000", "000001"}));
}

TEST(TradeWindowPaint, TheDayListShowsTwelveRowsUpInTheRisingColourDownInBlack) {
  store::BigTradeState bt;
  for (int i = 0; i < 13; ++i)
    bt.DayBigTrades.push_back({-1, static_cast<std::int16_t>(1400 - i), 10050,
                               i == 0 ? store::kBigTradeMarkUp : store::kBigTradeMarkDown, 20000 + i});
  bt.DayBigTradeCount = 13;
  RecordingCanvas c(200, 300);
  DspDayBigTrades(c, bt, 0, kColors.Up);
  auto ops = Prints(c);
  // Twelve rows of three prints; the thirteenth trade finds no row.
  EXPECT_EQ(ops.size(), 36u);
  EXPECT_EQ(ops[0].text, "1400");
  EXPECT_EQ(ops[0].color, kColors.Up);
  EXPECT_DOUBLE_EQ(ops[0].y1, 0.3 * kTH);
  EXPECT_EQ(ops[1].text, "10.05↑");
  EXPECT_EQ(ops[1].x1, 7 * kAW);
  EXPECT_EQ(ops[5].text, "20001");
  EXPECT_EQ(ops[5].color, vbBlack);
  c.clear();
  // Starting at entry 2, eleven trades remain and the twelfth row stays blank.
  DspDayBigTrades(c, bt, DayBigTradeScrollMax(13), kColors.Up);  // the last 11
  ops = Prints(c);
  EXPECT_EQ(ops.size(), 33u);
  EXPECT_EQ(ops.back().text, "20012");
}

}  // namespace
}  // namespace trade_window_paint_test
}  // namespace velmo::ticks
