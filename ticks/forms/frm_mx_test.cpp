#include "ticks/forms/frm_mx.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <string>
#include <vector>

#include "platform/forms/qt_colors.h"
#include "platform/vkeys.h"
#include "store/quote_rows.h"
#include "store/quote_test_fixture.h"
#include "store/trade_file.h"

namespace velmo::ticks {
namespace frm_mx_test {
namespace {

using store::testing_support::TempRoot;
using store::testing_support::ThreeSecurityMarket;

constexpr int kShRow = 2;  // 600000, previous close 9900

struct FrmMxTest : ::testing::Test {
  TempRoot t;
  store::Market m = ThreeSecurityMarket(20);
  store::WindowState windows;
  std::vector<int> wizardKeys;
  std::unique_ptr<FrmMx> mx;

  FrmMxTest() {
    store::CreateTradeIndexes(m, t.root(), false);
    store::MakeCurrentRow(m, kShRow);
    m.Trades.CurTradeCount = 0;
  }
  // A trade of the current security through the one way trades are made;
  // a `wide` one trades six-digit hands at a price of three whole digits.
  void Trade(int i, bool wide = false) {
    store::TradeRec r;
    r.Time = static_cast<std::int16_t>(930 + i % 60);
    r.Price = wide ? 123457 : 9900 + 10 * (i % 7) - 30;
    r.Volume = wide ? 307469 : 10 + i;
    r.Side = i % 2 == 0 ? store::kSideBuy : store::kSideSell;
    r.Book = store::BookFromQuote(m.QuoteTable[kShRow]);
    r.Book[2] = i % 3 == 0 ? 0 : r.Book[2];
    ASSERT_TRUE(store::AppendTrade(m, kShRow, r, t.root()));
  }
  void Open(int view) {
    windows.ActiveView = view;
    TradeDetailEnv env{m, windows, t.root()};
    env.OpenKeyWizard = [this](int k) { wizardKeys.push_back(k); };
    mx = std::make_unique<FrmMx>(std::move(env), FrmMxHooks{});
    mx->setAttribute(Qt::WA_DeleteOnClose, false);
    mx->resize(1000, 500);
    mx->frmMxInit();
  }
  QImage Image() { return mx->Pic->canvas().image().copy(); }
  // Opens `view` on five trades, paints two more live (the second with
  // wider figures than any before it when `wider`), and compares the surface
  // with a full repaint of the same page.
  void LiveEqualsFull(int view, bool wider = false) {
    const bool trades = view == store::ActiveViewOf::kTrades;
    for (int i = 0; i < 5; ++i) Trade(i);
    Open(view);
    trades ? mx->DspCjMx() : mx->DspByboMx();
    TradePaging& p = trades ? mx->logic().Trades() : mx->logic().BidAsk();
    ASSERT_GT(p.R, 2);
    const ListColumns before = trades ? mx->logic().TradeColumns() : mx->logic().BidAskColumns();
    Trade(5);
    Trade(6, wider);
    trades ? mx->DyDspmx() : mx->DyDspbybo();
    EXPECT_EQ(p.NextEntry, 7);
    const QImage live = Image();
    trades ? mx->logic().VSc1_Change(p.PageTop) : mx->logic().VSc2_Change(p.PageTop);
    EXPECT_TRUE(Image() == live);
    // The scroll bar follows the count.
    QScrollBar* bar = trades ? mx->VSc1 : mx->VSc2;
    EXPECT_EQ(bar->maximum(), 6);
    EXPECT_EQ(bar->pageStep(), p.R);
    EXPECT_FALSE(bar->isHidden());
    const ListColumns after = trades ? mx->logic().TradeColumns() : mx->logic().BidAskColumns();
    EXPECT_EQ(after.X != before.X, wider);
  }
};

TEST_F(FrmMxTest, ALiveTradeRowEqualsAFullRepaint) { LiveEqualsFull(store::ActiveViewOf::kTrades); }
TEST_F(FrmMxTest, ALiveBidAskRowEqualsAFullRepaint) { LiveEqualsFull(store::ActiveViewOf::kBidAsk); }
// A trade wider than the columns were placed for moves them, and the page is
// as a full repaint draws it.
TEST_F(FrmMxTest, AWiderLiveTradeMovesTheTradeListsColumnsAsAFullRepaintPlacesThem) {
  LiveEqualsFull(store::ActiveViewOf::kTrades, true);
}
TEST_F(FrmMxTest, AWiderLiveTradeMovesTheBidAskListsColumnsAsAFullRepaintPlacesThem) {
  LiveEqualsFull(store::ActiveViewOf::kBidAsk, true);
}


// A list opens on the page holding the newest trade; while the day has
// fewer trades than a page holds, that page starts with its first trade, in
// the trade list and the bid/ask list alike.
TEST_F(FrmMxTest, BothListsShowTheDaysFirstTradeOnTheirFirstPage) {
  for (int i = 0; i < 3; ++i) Trade(i);
  for (const int view : {store::ActiveViewOf::kTrades, store::ActiveViewOf::kBidAsk}) {
    SCOPED_TRACE(view);
    const bool trades = view == store::ActiveViewOf::kTrades;
    Open(view);
    trades ? mx->DspCjMx() : mx->DspByboMx();
    QScrollBar* bar = trades ? mx->VSc1 : mx->VSc2;
    EXPECT_EQ(bar->value(), 0);
    const QImage opened = Image();
    // The same page as the scroll bar at entry 0 paints it.
    bar->setValue(1);
    EXPECT_FALSE(Image() == opened);
    bar->setValue(0);
    EXPECT_TRUE(Image() == opened);
  }
}

// Made smaller once shown (the room above the status strip is less than the
// window asked for): the list is laid out again for the new height, so no
// row is cut at the bottom.
TEST_F(FrmMxTest, AShownListIsLaidOutAgainForANewSize) {
  for (int i = 0; i < 200; ++i) Trade(i);
  Open(store::ActiveViewOf::kTrades);
  mx->show();
  mx->DspCjMx();
  const int rows = mx->logic().RowsPerColumn();
  mx->resize(1000, 300);
  EXPECT_EQ(mx->Pic->height(), 300);
  EXPECT_LT(mx->logic().RowsPerColumn(), rows);
  EXPECT_EQ(mx->VSc1->height(), 300);
}

// Laid out again for a new size (the window manager placing the window
// just after it opened), each list keeps the page a key moved it to, there
// drawn for the new rows as a scroll there draws it; a list still on the page
// it opened on opens again on the newest page for the new rows.  Before, a
// PgUp typed at once after the opening key was undone by the placement.
TEST_F(FrmMxTest, AListPagedBeforeANewSizeKeepsItsPage) {
  for (int i = 0; i < 200; ++i) Trade(i);
  for (const int view : {store::ActiveViewOf::kTrades, store::ActiveViewOf::kBidAsk}) {
    for (const bool paged : {true, false}) {
      SCOPED_TRACE(testing::Message() << "view " << view << (paged ? ", paged" : ""));
      const bool trades = view == store::ActiveViewOf::kTrades;
      Open(view);
      mx->show();
      trades ? mx->DspCjMx() : mx->DspByboMx();
      TradePaging& p = trades ? mx->logic().Trades() : mx->logic().BidAsk();
      ASSERT_GT(p.PageTop, p.R);
      if (paged) mx->Pic_KeyDown(vbKeyPageUp, 0);
      const int top = p.PageTop;
      mx->resize(1000, 300);
      ASSERT_LT(p.R, 20);
      EXPECT_EQ(p.PageTop, paged ? top : OpeningPageTop(p.List, p.R, 200));
      EXPECT_EQ((trades ? mx->VSc1 : mx->VSc2)->value(), p.PageTop);
      const QImage resized = Image();
      trades ? mx->logic().VSc1_Change(p.PageTop) : mx->logic().VSc2_Change(p.PageTop);
      EXPECT_TRUE(Image() == resized) << "not drawn as a scroll to its page draws it";
    }
  }
}

// The last row of every view ends above the surface's bottom edge, whatever
// the window's height: the rows of the trade list and the bid/ask list, and
// of both sub-columns of the book.
TEST_F(FrmMxTest, EveryViewsLastRowEndsAboveTheBottomEdge) {
  for (int i = 0; i < 5; ++i) Trade(i);
  for (const int view : {store::ActiveViewOf::kTrades, store::ActiveViewOf::kBidAsk, store::ActiveViewOf::kBook}) {
    Open(view);
    mx->show();
    for (int height = 300; height <= 1000; height += 3) {
      SCOPED_TRACE(testing::Message() << "view " << view << " height " << height);
      mx->resize(1000, height);
      const Canvas& c = mx->Pic->canvas();
      ASSERT_EQ(c.ScaleHeight(), height);
      const int R = mx->logic().RowsPerColumn();
      EXPECT_LE(1.2 * c.TextHeight("A") * R + c.TextHeight("A"), c.ScaleHeight()) << "R " << R;
    }
  }
}

// A day whose figures are as wide as the lists print them: six-digit hands,
// three whole digits and three places in the prices, a falling price, full
// books.
void WideTrade(store::Market& m, const DataRoot& root, int i) {
  store::TradeRec r;
  r.Time = static_cast<std::int16_t>(1000 + i);
  r.Price = i % 2 == 0 ? 123457 : 9901;
  r.Volume = i % 3 == 0 ? 307469 : 30746;
  r.Side = i % 2 == 0 ? store::kSideBuy : store::kSideSell;
  for (int k = 0; k < 5; ++k) {
    r.Book[static_cast<std::size_t>(k)] = 123451 - 10 * k;
    r.Book[static_cast<std::size_t>(5 + k)] = 99999 - k;
    r.Book[static_cast<std::size_t>(10 + k)] = 123461 + 10 * k;
    r.Book[static_cast<std::size_t>(15 + k)] = 88888 + k;
  }
  ASSERT_TRUE(store::AppendTrade(m, kShRow, r, root));
}

// In the window of a 1024-pixel screen, no value runs into the next column
// of any view: every vertical grid line is whole over the rows, and no text
// lies under the scroll bar.  The lines are found in the picture itself, on
// a row that holds no trade.
TEST_F(FrmMxTest, EveryValueStaysInsideItsColumn) {
  for (int i = 0; i < 6; ++i) WideTrade(m, t.root(), i);
  for (const int view : {store::ActiveViewOf::kTrades, store::ActiveViewOf::kBidAsk, store::ActiveViewOf::kBook}) {
    SCOPED_TRACE(testing::Message() << "view " << view);
    Open(view);
    mx->resize(1024, 700);
    mx->show();
    view == store::ActiveViewOf::kTrades ? mx->DspCjMx()
    : view == store::ActiveViewOf::kBidAsk ? mx->DspByboMx()
                                           : mx->dspByboSum();
    const QImage image = mx->Pic->canvas().image();
    const double th = mx->Pic->canvas().TextHeight("A");
    const int R = mx->logic().RowsPerColumn();
    ASSERT_GT(R, 8);
    const auto isLine = [](QRgb p) {
      const QRgb c = p & 0xFFFFFFu;
      return c == (ToQColor(QBColor(8)).rgb() & 0xFFFFFFu) || c == (ToQColor(QBColor(15)).rgb() & 0xFFFFFFu) ||
             c == (ToQColor(QBColor(7)).rgb() & 0xFFFFFFu);
    };
    // The middle of row 8, which no trade reaches (six trades: the book's
    // five levels a side are its rows 1..5).
    const int empty = static_cast<int>(1.2 * th * 8 + th / 2);
    const int rowsBottom = static_cast<int>(1.2 * th * 7);
    std::vector<int> lines;
    for (int x = 1; x < image.width() - 1; ++x)
      if (isLine(image.pixel(x, empty))) lines.push_back(x);
    ASSERT_GE(lines.size(), 6u);
    for (const int x : lines)
      for (int y = 0; y < rowsBottom; ++y)
        ASSERT_TRUE(isLine(image.pixel(x, y))) << "line at x " << x << " crossed at y " << y;
    const int bar = mx->Pic->width() - mx->VSc2->width();
    for (int x = bar; x < image.width() - 1; ++x)
      for (int y = 0; y < rowsBottom; ++y)
        ASSERT_TRUE((image.pixel(x, y) & 0xFFFFFFu) == 0 || isLine(image.pixel(x, y))) << "text at x " << x;
  }
}

TEST_F(FrmMxTest, TheKeysPageTheListCloseTheWindowAndOpenTheWizard) {
  for (int i = 0; i < 40; ++i) Trade(i);
  Open(store::ActiveViewOf::kBidAsk);
  mx->DspByboMx();
  const int R = mx->logic().RowsPerColumn();
  const int top = mx->VSc2->value();
  mx->Pic_KeyDown(vbKeyPageUp, 0);
  EXPECT_EQ(mx->VSc2->value(), top - R);
  mx->Pic_KeyDown(vbKeyNumpad0 + 7, 0);
  mx->Pic_KeyDown(vbKey0 + 3, 0);
  mx->Pic_KeyDown(vbKey0 + 3, 1);  // with Shift: nothing
  EXPECT_EQ(wizardKeys, (std::vector<int>{vbKey0 + 7, vbKey0 + 3}));
  mx->show();
  mx->Pic_KeyDown(vbKeyEscape, 0);
  EXPECT_FALSE(mx->isVisible());
  EXPECT_EQ(windows.ActiveView, store::ActiveViewOf::kChart);
}

TEST_F(FrmMxTest, TheBookViewHidesBothScrollBarsAndItsCaptionNamesTheSecurity) {
  for (int i = 0; i < 10; ++i) Trade(i);
  Open(store::ActiveViewOf::kBook);
  mx->dspByboSum();
  EXPECT_TRUE(mx->VSc1->isHidden());
  EXPECT_TRUE(mx->VSc2->isHidden());
  EXPECT_GT(mx->logic().BookCount(), 0);
  EXPECT_EQ(mx->windowTitle().toStdString(),
            "银帆《澄川》[精研版Ver 2.12]-[多级买卖盘(不计撤单，仅供参考)]     600000 浦发银行");
}

}  // namespace
}  // namespace frm_mx_test
}  // namespace velmo::ticks
