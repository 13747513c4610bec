#include "ticks/forms/trade_windows.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "store/bars.h"
#include "store/quote_test_fixture.h"
#include "store/big_trade_file.h"
#include "store/trade_file.h"
#include "ticks/big_trades.h"
#include "ticks/forms/frm_jsb.h"

namespace trade_windows_test {
namespace {

using namespace velmo;
using store::testing_support::TempRoot;
using store::testing_support::ThreeSecurityMarket;

struct Rig {
  TempRoot t;
  store::Market m = ThreeSecurityMarket(20);
  store::WindowState windows;
  store::ChartState chart;
  ScriptedDialogs dialogs;
  ticks::TradeWindows w{{m, windows, chart, t.root(), dialogs}, {}};
};

TEST(TradeWindows, ADateWithoutBigTradesSaysSoAndOpensNoEmptyWindow) {
  Rig r;
  r.w.ShowBigTradeList(20240105);
  ASSERT_EQ(r.dialogs.prompts().size(), 1u);
  EXPECT_EQ(r.dialogs.prompts()[0].text, ticks::kNoBigTradesText);
  EXPECT_TRUE(r.w.Jsb() == nullptr || !r.w.Jsb()->isVisible());
}

// Today's big trades that are still pending (fewer than a batch, no save
// yet) are in the list, as the day's list has them; the window's own date
// box then asks for a day without any: it says so and stays on that date.
TEST(TradeWindows, TodaysListHoldsThePendingBigTrades) {
  Rig r;
  store::CreateTradeIndexes(r.m, r.t.root(), false);
  r.m.DataDate = 20031128;
  r.m.MarketTime = 1030;
  store::LoadBigTradeIndex(r.m, r.t.root());
  const ticks::BigTradeEnv env{r.t.root(), {}, {}};
  ticks::RecordBigTrade(r.m, 2, 50000, 10050, env);
  ticks::RecordBigTrade(r.m, 3, 100000, 11990, env);
  ASSERT_EQ(r.m.BigTrades.BigTradePendingCount, 2);
  r.w.ShowBigTradeList(20031128);
  EXPECT_TRUE(r.dialogs.prompts().empty());
  ticks::FrmJsb* jsb = r.w.Jsb();
  ASSERT_NE(jsb, nullptr);
  EXPECT_TRUE(jsb->isVisible());
  EXPECT_EQ(r.m.BigTrades.BigTradePendingCount, 0);
  jsb->Text1->setFocus();
  jsb->Text1->setText("20031127");
  QTest::keyClick(jsb->Text1, Qt::Key_Return);
  ASSERT_EQ(r.dialogs.prompts().size(), 1u);
  EXPECT_TRUE(jsb->isVisible());
  EXPECT_TRUE(jsb->windowTitle().endsWith("20031127"));
}

// The day's list is asked for bar positions of the chart only; a day without
// big trades opens no window either.
TEST(TradeWindows, TheDaysListOpensForNoPositionOutsideTheBarsNorForADayWithoutBigTrades) {
  Rig r;
  store::MakeBarArray(r.m.Kline.Bars, 3);
  r.m.Kline.Bars[2].Date = 20240105;
  r.m.Kline.BarCount = 2;
  r.m.CurIdx = 2;
  for (int bar : {-1, 0, 2, 3, 4}) {
    SCOPED_TRACE(bar);
    r.w.ShowDayBigTrades(bar);
    EXPECT_EQ(r.w.End(), nullptr);
    EXPECT_FALSE(r.w.BigTradeListLoaded());
    EXPECT_EQ(r.chart.BigTradeListShown, 0);
  }
  EXPECT_TRUE(r.dialogs.prompts().empty());
}

}  // namespace
}  // namespace trade_windows_test
