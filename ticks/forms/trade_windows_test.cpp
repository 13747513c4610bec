#include "ticks/forms/trade_windows.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "store/bars.h"
#include "store/quote_test_fixture.h"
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

TEST(TradeWindows, ADateWithoutBigTradesSaysSoAndStillShowsTheList) {
  Rig r;
  r.w.ShowBigTradeList(20240105);
  ASSERT_EQ(r.dialogs.prompts().size(), 1u);
  EXPECT_EQ(r.dialogs.prompts()[0].text, ticks::kNoBigTradesText);
  ASSERT_NE(r.w.Jsb(), nullptr);
  EXPECT_TRUE(r.w.Jsb()->isVisible());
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
