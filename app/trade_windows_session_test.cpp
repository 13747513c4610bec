// The trade windows in the running workstation: opened from the chart's
// items and keys, closed by Esc and by the chart's own closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QToolButton>

#include "app/chart_session_test_fixture.h"
#include "platform/forms/title_fit.h"
#include "ticks/big_trades.h"
#include "ticks/forms/frm_end.h"
#include "ticks/forms/frm_jsb.h"
#include "ticks/forms/frm_mx.h"

namespace velmo {
namespace trade_windows_session_test {
namespace {

using testing_support::ChartSession;
using testing_support::OpenChartFromQuoteTable;
using testing_support::ShownWindow;

void Press(QWidget* target, int key) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &e);
  QApplication::processEvents();
}

TEST(TradeWindowsSession, TheChartOpensTheDetailWindowAndEscGoesBackToIt) {
  ChartSession run;
  chart::frmKline* k = OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  k->ActionNamed("Kmenu_Cjmx")->trigger();
  QApplication::processEvents();
  auto* mx = ShownWindow<ticks::FrmMx>();
  ASSERT_NE(mx, nullptr);
  Workstation& ws = run.ws();
  EXPECT_EQ(ws.Windows.ActiveView, store::ActiveViewOf::kTrades);
  EXPECT_EQ(mx->windowTitle().toStdString().rfind("银帆《澄川》[精研版Ver 2.12]-[成交明细]       " + ws.Market.CurCode, 0), 0u);
  EXPECT_FALSE(mx->VSc1->isHidden());
  EXPECT_TRUE(mx->VSc2->isHidden());
  EXPECT_EQ(mx->logic().Trades().Count, ws.Market.Trades.CurTradeCount);
  Press(mx->Pic, Qt::Key_Escape);
  EXPECT_EQ(ws.Windows.ActiveView, store::ActiveViewOf::kChart);
  EXPECT_EQ(ShownWindow<ticks::FrmMx>(), nullptr);
  EXPECT_NE(testing_support::ShownChart(), nullptr);
}

// With the big-trade alert off (the default) today has no big-trade file:
// the toolbar's button 9 says so and opens the window on its date box all
// the same, the way to the days that have one.
TEST(TradeWindowsSession, TodayWithoutBigTradesIsAMessageAndTheWindowOnItsDateBox) {
  ChartSession run;
  chart::frmKline* k = OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(run.ws().Market.Settings.BigTradeAlertOn, 0);
  ASSERT_NE(k->Button(9), nullptr);
  k->Button(9)->click();
  QApplication::processEvents();
  ASSERT_FALSE(run.dialogs.prompts().empty());
  EXPECT_EQ(run.dialogs.prompts().back().text, ticks::kNoBigTradesText);
  auto* jsb = ShownWindow<ticks::FrmJsb>();
  ASSERT_NE(jsb, nullptr);
  EXPECT_EQ(jsb->focusWidget(), jsb->Text1);
  EXPECT_EQ(jsb->windowTitle().toStdString(),
            "《澄川》当日大手笔明细，日期：" + std::to_string(run.ws().Market.DataDate));
}

// Today's big trades not yet written (fewer than a batch) are in the list
// the toolbar's button opens, as End shows them.
TEST(TradeWindowsSession, TodaysBigTradeListHoldsWhatIsPending) {
  ChartSession run;
  chart::frmKline* k = OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  store::Market& m = run.ws().Market;
  store::LoadBigTradeIndex(m, run.tmp.root());
  const ticks::BigTradeEnv env{run.tmp.root(), {}, {}};
  for (int i = 0; i < 3; ++i) ticks::RecordBigTrade(m, m.CurIdx, 30000 + i, 10000, env);
  const std::size_t before = run.dialogs.prompts().size();
  k->ActionNamed("Kmenu_jsbEnd")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(run.dialogs.prompts().size(), before);
  auto* jsb = ShownWindow<ticks::FrmJsb>();
  ASSERT_NE(jsb, nullptr);
  EXPECT_EQ(jsb->windowTitle().toStdString(), "《澄川》当日大手笔明细，日期：" + std::to_string(m.DataDate));
}

TEST(TradeWindowsSession, EndShowsTheSelectedDaysBigTradesUntilTheChartCloses) {
  ChartSession run;
  chart::frmKline* k = OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  store::Market& m = run.ws().Market;
  Press(k->picK, Qt::Key_Left);  // the cursor on the last bar
  const int bar = m.Kline.BarCount;
  ASSERT_GT(bar, 0);
  Press(k->picK, Qt::Key_End);  // no big trades that day: nothing
  EXPECT_EQ(ShownWindow<ticks::FrmEnd>(), nullptr);
  EXPECT_EQ(run.ws().Chart.BigTradeListShown, 0);

  // Thirteen big trades of the security on that day.
  m.DataDate = m.Kline.Bars[static_cast<std::size_t>(bar)].Date;
  store::LoadBigTradeIndex(m, run.tmp.root());
  const ticks::BigTradeEnv env{run.tmp.root(), {}, {}};
  for (int i = 0; i < 13; ++i) ticks::RecordBigTrade(m, m.CurIdx, 30000 + i, 10000, env);
  Press(k->picK, Qt::Key_End);
  auto* end = ShownWindow<ticks::FrmEnd>();
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(run.ws().Chart.BigTradeListShown, 1);
  EXPECT_EQ(end->VSc1->maximum(), 2);
  EXPECT_FALSE(end->VSc1->isHidden());
  EXPECT_EQ(end->windowTitle().toStdString(), "澄川大手笔" + std::to_string(m.DataDate));
  // As designed (2865 x 3780 twips), widened so that a title bar with an
  // icon and three buttons (openbox gives every window them) shows the
  // caption whole; the scroll bar stays at the list's right edge.
  EXPECT_GE(end->width(), 191);
  EXPECT_GE(end->width(), TitleRoomPixels(end->windowTitle()));
  EXPECT_EQ(end->height(), 252);
  EXPECT_EQ(end->Pic1->width(), end->width());
  EXPECT_EQ(end->Pic2->width(), end->width());
  EXPECT_EQ(end->Pic1->width() - end->VSc1->geometry().right() - 1, 4);  // 60 twips, as designed

  // The chart's closing closes it.
  k->close();
  QApplication::processEvents();
  EXPECT_EQ(ShownWindow<ticks::FrmEnd>(), nullptr);
  EXPECT_EQ(run.ws().Chart.BigTradeListShown, 0);
}

}  // namespace
}  // namespace trade_windows_session_test
}  // namespace velmo
