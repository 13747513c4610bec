/*
 * Checks the list's arithmetic with tables of cases and its painting through a RecordingCanvas,
 * whose recorded operations are inspected instead of pixels. The scroll and click tests need only
 * numbers. The cell and page tests share the account built by FourPostings, so their expected
 * strings, row numbers and counts depend on the order and figures of its postings.
 */
#include "accounts/trade_list.h"

#include <gtest/gtest.h>

#include "accounts/account_test_fixture.h"
#include "platform/palette.h"
#include "platform/recording_canvas.h"

namespace velmo::accounts {
namespace trade_list_test {
namespace {

using namespace testing_support;

TEST(TradeList, PageRowsComeFromThePicturesOwnHeightAndAllFit) {
  const struct {
    const char* name;
    double height, rowHeight;
    int rows;
  } cases[] = {
      {"the trade picture", 289, 19.2, 14},
      {"rounding down", 19.2 * 12.4, 19.2, 11},
      {"rounding up would cut the last row", 19.2 * 12.6, 19.2, 11},
      {"a whole number of bands", 19.2 * 13, 19.2, 12},
      {"lower than a band", 10, 19.2, 0},
      {"no font", 289, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int rows = ListPageRows(c.height, c.rowHeight);
    EXPECT_EQ(rows, c.rows);
    // With no rows the bound need not hold: a picture 10 high is lower than the head band alone.
    if (rows > 0) {
      EXPECT_LE((rows + 1) * c.rowHeight, c.height + 1e-9);
    }
  }
  RecordingCanvas pic(617, 289);
  const ListGeometry g = ListGeometryOf(pic);
  EXPECT_DOUBLE_EQ(g.RowHeight, 1.2 * kFixedTextHeightPixels);
  EXPECT_EQ(g.PageRows, 14);
}

TEST(TradeList, TheScrollBarShowsPastAPageAndEndsWithAnEmptyRow) {
  const int page = 14;
  // For 19 records Max is 19 - 14 + 1 = 6 and the bar opens there; exactly 14 records need no bar.
  const struct {
    int count;
    bool paint, visible;
    int max, large, value;
  } cases[] = {
      {0, false, false, 0, 1, 0},
      {page - 1, true, false, 0, 1, 0},
      {page, true, false, 0, 1, 0},
      {page + 1, true, true, 2, page - 1, 2},
      {page + 5, true, true, 6, page - 1, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const ListScroll s = BringUpList(c.count, page);
    EXPECT_EQ(s.Paint, c.paint);
    EXPECT_EQ(s.Visible, c.visible);
    EXPECT_EQ(s.Max, c.max);
    EXPECT_EQ(s.LargeChange, c.large);
    EXPECT_EQ(s.Value, c.value);
  }
}

TEST(TradeList, AClickSelectsTheBandUnderItUnlessThereIsNothingToSelect) {
  ListGeometry g;
  g.RowHeight = 19.2;
  g.PageRows = 14;
  // Both selected and row are rows on the page. With offset 7, row 14 would be record 21 of 20 and
  // is ignored; with 40 records, band 15 is refused by the page limit alone.
  const struct {
    const char* name;
    double y;
    int offset, count, selected, row;
  } cases[] = {
      {"the head band", 10, 0, 20, 1, 0},
      {"row 3 at its top", 3 * 19.2, 0, 20, 1, 3},
      {"row 3 just above its lower edge", 4 * 19.2 - 0.01, 0, 20, 1, 3},
      {"the row already selected", 3 * 19.2 + 1, 0, 20, 3, 0},
      {"below the last record", 5 * 19.2 + 1, 0, 4, 1, 0},
      {"the bottom row past the end of a scrolled list", 14 * 19.2 + 1, 7, 20, 1, 0},
      {"row 2 of a scrolled list", 2 * 19.2 + 1, 7, 20, 14, 2},
      {"below the page", 15 * 19.2 + 1, 0, 40, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListRowAt(c.y, g, c.offset, c.count, c.selected), c.row);
  }
}

// Records 1..4 are a deposit, a buy, a sell and a second buy, which is then reversed in place.
// EXPECT is used because ASSERT needs a function returning void.
Account FourPostings() {
  const store::Market m = ThreeSecurities();
  Account a;
  // The amount is in fen: 1000000 is 10000.00.
  EXPECT_EQ(ApplyCash(a, kDataDate, 10'000'00), Refusal::None);
  // 1000 at 10.50 plus 0.5% is 10552.50, which takes the balance to -552.50; the posting is still
  // accepted.
  TradeInput buy{20031201, kPufa, false, 10.5f, 0, 1000, 0.5f};
  EXPECT_EQ(ApplyTrade(a, m, buy), Refusal::None);
  // 400 at 11.25 less 0.5% is 4477.50, bringing the balance to 3925.00.
  TradeInput sell{20031202, kPufa, true, 10.0f, 11.25f, 400, 0.5f};
  EXPECT_EQ(ApplyTrade(a, m, sell), Refusal::None);
  EXPECT_EQ(ApplyTrade(a, m, TradeInput{20031203, kWanke, false, 5.0f, 0, 100, 0.3f}), Refusal::None);
  EXPECT_EQ(ApplyReversal(a, 4), Refusal::None);
  return a;
}

TEST(TradeList, CellsOfABuyASellACashMovementAndAReversedRow) {
  const Account a = FourPostings();
  using Cells = std::array<std::string, kTradeColumns>;
  // The reversed buy keeps its price and fee rate but has quantity and amount 0, so its balance
  // equals the sell's.
  const struct {
    const char* name;
    int row;
    Cells cells;
  } cases[] = {
      {"a deposit", 1, {"20031128", "111111", "资金存入", "卖", "0.00", "0", "10000.00", "10000.00", "0.00"}},
      {"a buy", 2, {"20031201", "600000", "浦发银行", "买", "10.50", "1000", "-10552.50", "-552.50", "0.50"}},
      {"a sell", 3, {"20031202", "600000", "浦发银行", "卖", "11.25", "-400", "4477.50", "3925.00", "0.50"}},
      {"a reversed buy", 4, {"20031203", "000002", "万科A   ", "买", "5.00", "0", "0.00", "3925.00", "0.30"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TradeCellTexts(a.TradeTable[static_cast<std::size_t>(c.row)]), c.cells);
  }
  // A code field of four digits and blanks, and one with a leading blank.
  TradeRow r;
  std::copy_n("0001   ", 7, r.Rec.Code.begin());
  EXPECT_EQ(TradeCellTexts(r)[1], "0001  ");
  // A blank in first place stops the digit count at 0, so the digits behind it are not shown.
  std::copy_n(" 600000", 7, r.Rec.Code.begin());
  EXPECT_EQ(TradeCellTexts(r)[1], "      ");
}

TEST(TradeList, ThePageHighlightsTheSelectedRowAndColoursBuysApart) {
  const Account a = FourPostings();
  RecordingCanvas pic(617, 289);
  const ListGeometry g = ListGeometryOf(pic);
  dspjynum(pic, g, a, 1, 2);  // records 2..4 in rows 1..3, row 2 selected
  std::vector<CanvasOp> bands, texts;
  for (const CanvasOp& op : pic.ops()) {
    if (op.kind == CanvasOpKind::FilledBox) bands.push_back(op);
    if (op.kind == CanvasOpKind::Print) texts.push_back(op);
  }
  // Only rows with records get a box; the heads and the rows below record 4 have none.
  ASSERT_EQ(bands.size(), 3u);
  EXPECT_EQ(bands[0].color, QBColor(15));
  EXPECT_EQ(bands[1].color, QBColor(1));
  EXPECT_DOUBLE_EQ(bands[1].y1, 2 * g.RowHeight);
  // The heads and three records make nine prints each, so index 9 is the first cell of row 1 and 9
  // + 8 its fee rate.
  ASSERT_EQ(texts.size(), 4u * kTradeColumns);
  EXPECT_EQ(texts[0].text, "交易日期");
  EXPECT_EQ(texts[kTradeColumns].color, QBColor(3));          // the buy
  EXPECT_EQ(texts[2 * kTradeColumns].color, QBColor(8));      // the sell
  EXPECT_EQ(texts[kTradeColumns + 8].x1, 71 * g.CharWidth);    // the fee column
  EXPECT_DOUBLE_EQ(texts[3 * kTradeColumns].y1, 3 * g.RowHeight);
}

}  // namespace
}  // namespace trade_list_test
}  // namespace velmo::accounts
