#include "ticks/forms/frm_mx.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <string>
#include <vector>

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
  // A trade of the current security through the one way trades are made.
  void Trade(int i) {
    store::TradeRec r;
    r.Time = static_cast<std::int16_t>(930 + i % 60);
    r.Price = 9900 + 10 * (i % 7) - 30;
    r.Volume = 10 + i;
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
  // Opens `view` on five trades, paints two more live, and compares the
  // surface with a full repaint of the same page.
  void LiveEqualsFull(int view) {
    const bool trades = view == store::ActiveViewOf::kTrades;
    for (int i = 0; i < 5; ++i) Trade(i);
    Open(view);
    trades ? mx->DspCjMx() : mx->DspByboMx();
    TradePaging& p = trades ? mx->logic().Trades() : mx->logic().BidAsk();
    ASSERT_GT(p.R, 2);
    Trade(5);
    Trade(6);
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
  }
};

TEST_F(FrmMxTest, ALiveTradeRowEqualsAFullRepaint) { LiveEqualsFull(store::ActiveViewOf::kTrades); }
TEST_F(FrmMxTest, ALiveBidAskRowEqualsAFullRepaint) { LiveEqualsFull(store::ActiveViewOf::kBidAsk); }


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
