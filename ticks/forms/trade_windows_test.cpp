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
#include "platform/forms/qt_colors.h"
#include "ticks/forms/frm_jsb.h"
#include "ticks/trade_window_paint.h"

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

// Pixels of `color` in the band of the list's first row.
int FirstRowPixels(ticks::FrmJsb& jsb, VbColor color) {
  const QImage image = jsb.Pic->canvas().image();
  const Canvas& c = jsb.Pic->canvas();
  const int bottom = std::min(image.height(), static_cast<int>(c.ToPixels(1.2 * c.TextHeight("金"))));
  const QRgb want = ToQColor(color).rgb() & 0xFFFFFFu;
  int n = 0;
  for (int y = 0; y < bottom; ++y)
    for (int x = 0; x < image.width() - jsb.VSc->width(); ++x) n += (image.pixel(x, y) & 0xFFFFFFu) == want;
  return n;
}

// A date without big trades says so and still opens the window on its date
// box, the way to other days; a date without any asked there says so in the
// list and keeps the window, its caption on the date asked for.
TEST(TradeWindows, ADateWithoutBigTradesSaysSoAndOpensTheWindowOnItsDateBox) {
  Rig r;
  const VbColor title = ticks::TradeColorsOf(r.m.Settings).Title;
  r.w.ShowBigTradeList(20240105);
  ASSERT_EQ(r.dialogs.prompts().size(), 1u);
  EXPECT_EQ(r.dialogs.prompts()[0].text, ticks::kNoBigTradesText);
  ticks::FrmJsb* jsb = r.w.Jsb();
  ASSERT_NE(jsb, nullptr);
  EXPECT_TRUE(jsb->isVisible());
  EXPECT_EQ(jsb->focusWidget(), jsb->Text1);
  EXPECT_EQ(jsb->VSc->maximum(), 0);
  EXPECT_GT(FirstRowPixels(*jsb, title), 0);

  QTest::keyClicks(jsb->Text1, "20240104");
  QTest::keyClick(jsb->Text1, Qt::Key_Return);
  EXPECT_EQ(r.dialogs.prompts().size(), 1u);
  EXPECT_TRUE(jsb->isVisible());
  EXPECT_EQ(jsb->windowTitle().toStdString(), "《澄川》当日大手笔明细，日期：20240104");
  EXPECT_GT(FirstRowPixels(*jsb, title), 0);
  EXPECT_EQ(jsb->focusWidget(), jsb->Text1);
}

// Today's big trades that are still pending (fewer than a batch, no save
// yet) are in the list, as the day's list has them.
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
