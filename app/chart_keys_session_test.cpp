// The chart window's keys and period and pane menus in the running
// workstation: a security opened from the quote table, the periods stepped
// with the menu, F5 and the cycle keys, zoom with "+" and "-", paging, the
// cursor stepped with Left and Right, securities stepped with Page Up and
// Page Down, the window count changed.  VELMO_KEYS_PNG_DIR=<folder> keeps a
// picture of the chart window for each state, to look at.
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/wiring.h"
#include "app/workstation_app.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_cyc.h"
#include "chart/forms/frm_kline.h"
#include "chart/pane_menus.h"
#include "minute/minute_view.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "quotes/forms/frm_hq.h"
#include "store/quote_test_fixture.h"
#include "tools/demo_data/demo_market.h"

namespace velmo {
namespace chart_keys_session_test {
namespace {

constexpr std::int32_t kDataDate = 20260102;

struct Session {
  store::testing_support::TempRoot tmp;
  FakeRecvDriver driver;
  ScriptedDialogs dialogs;
  ManualClock clock{kDataDate, 10 * 3600.0 + 30 * 60};
  SingleInstanceLock lock;
  std::unique_ptr<WorkstationApp> app;

  Session() {
    demo::DemoOptions o;
    o.Securities = demo::kDemoMinSecurities;
    o.DayYears = 2;
    o.FiveMinuteDays = 10;
    o.DataDate = kDataDate;
    const Status st = demo::WriteDemoFolder(tmp.root().root(), demo::MakeDemoMarket(o));
    EXPECT_TRUE(st.ok()) << st.message();
    app = std::make_unique<WorkstationApp>(AppServices{tmp.root(), clock, driver, dialogs, lock, "/velmo"});
    EXPECT_TRUE(app->Start());
    QApplication::processEvents();
  }
  Workstation& ws() { return app->State(); }
};

chart::frmKline* ShownChart() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* k = dynamic_cast<chart::frmKline*>(w); k && k->isVisible()) return k;
  return nullptr;
}

void Press(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent e(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(target, &e);
  QApplication::processEvents();
}

void Keep(chart::frmKline& k, const std::string& name) {
  if (const char* dir = std::getenv("VELMO_KEYS_PNG_DIR")) {
    QApplication::processEvents();
    EXPECT_TRUE(k.grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png")));
  }
}

TEST(ChartKeysSession, PeriodsZoomPagingCursorStocksAndWindowCount) {
  Session run;
  Workstation& ws = run.ws();
  store::Market& m = ws.Market;
  m.Settings.CurPeriod = store::ChartPeriod::kDay;
  m.Settings.IndicatorWindows = 1;
  Press(run.app->QuoteWindow().HqPic, Qt::Key_Return);
  chart::frmKline* k = ShownChart();
  ASSERT_NE(k, nullptr);
  ASSERT_GT(m.Kline.BarCount, 200);
  Keep(*k, "01-day");

  // Periods by the menu, F5 there and back, the cycle keys.
  k->ActionNamed("Kmenu_Week")->trigger();
  EXPECT_EQ(m.Settings.CurPeriod, store::ChartPeriod::kWeek);
  Keep(*k, "02-week");
  k->ActionNamed("Kmenu_min2kchg")->trigger();  // F5
  EXPECT_EQ(ws.Windows.MinuteChartFlag, -1);
  Keep(*k, "03-minute-by-F5");
  k->ActionNamed("Kmenu_min2kchg")->trigger();
  EXPECT_EQ(ws.Windows.MinuteChartFlag, 0);
  m.Settings.PeriodCycle = {0, 1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0};
  Press(k->picK, Qt::Key_Period, Qt::NoModifier, ".");
  EXPECT_EQ(m.Settings.CurPeriod, store::ChartPeriod::kMonth);
  Keep(*k, "04-month-by-cycle");
  Press(k->picK, Qt::Key_Comma, Qt::NoModifier, ",");
  Press(k->picK, Qt::Key_Comma, Qt::NoModifier, ",");
  EXPECT_EQ(m.Settings.CurPeriod, store::ChartPeriod::kDay);
  k->ActionNamed("Kmenu_5minute")->trigger();
  Keep(*k, "05-5minute");
  k->ActionNamed("Kmenu_Daily")->trigger();

  // Zoom: 96 bars, "-" gives 64, "+" twice 128.
  ws.Chart.VisibleBars = 96;
  Press(k->picK, Qt::Key_Minus, Qt::NoModifier, "-");
  EXPECT_EQ(ws.Chart.VisibleBars, 64);
  Keep(*k, "06-zoom-64");
  Press(k->picK, Qt::Key_Plus, Qt::ShiftModifier, "+");
  Press(k->picK, Qt::Key_Plus, Qt::KeypadModifier, "+");
  EXPECT_EQ(ws.Chart.VisibleBars, 128);
  Keep(*k, "07-zoom-128");

  // Paging left twice and right once; the cursor stepped at the edge.
  Press(k->picK, Qt::Key_Left, Qt::ControlModifier);
  Press(k->picK, Qt::Key_Left, Qt::ControlModifier);
  Keep(*k, "08-paged-left");
  Press(k->picK, Qt::Key_Right, Qt::ControlModifier);
  Press(k->picK, Qt::Key_Left);  // no bar selected: the last visible bar
  Keep(*k, "09-cursor-at-last-visible");
  Press(k->picK, Qt::Key_Right);  // at the edge: one bar on, the cursor with it
  Keep(*k, "10-cursor-scrolled-right");

  // Another security with Page Down, and back.
  const int first = m.CurIdx;
  Press(k->picK, Qt::Key_PageDown);
  EXPECT_NE(m.CurIdx, first);
  Keep(*k, "11-next-security");
  Press(k->picK, Qt::Key_PageUp);
  EXPECT_EQ(m.CurIdx, first);

  // Three indicator windows, then none.
  k->ActionNamed("KdayPra3")->trigger();
  EXPECT_EQ(m.Settings.IndicatorWindows, 2);
  EXPECT_TRUE(k->picA[2]->isVisible());
  Keep(*k, "12-three-windows");
  k->ActionNamed("KdayPra5")->trigger();
  EXPECT_FALSE(k->picA[0]->isVisible());
  Keep(*k, "13-no-window");
  k->ActionNamed("KdayPra2")->trigger();

  // The side list on (Ctrl+E's item): a click on its third line opens the
  // entry shown there.
  k->ActionNamed("KdayPraSel")->trigger();
  EXPECT_EQ(ws.Chart.SideListOn, 1);
  ASSERT_TRUE(k->selPic->isVisible());
  ASSERT_GE(ws.Quotes.ShownCount, 4);
  const double line = k->selPic->canvas().TextHeight("A") * 1.3;
  const QPointF at(10, 3 * line + 2);
  QMouseEvent release(QEvent::MouseButtonRelease, at, k->selPic->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(k->selPic, &release);
  QApplication::processEvents();
  const int row = chart::SideListRowAt(3 * line + 2, k->selPic->canvas().TextHeight("A"));
  EXPECT_EQ(m.CurIdx, ws.Quotes.ShownList[static_cast<std::size_t>(ws.Quotes.ShownTop + row)]);
  Keep(*k, "14-side-list");
  k->ActionNamed("KdayPraSel")->trigger();

  // The period-cycle editor over the chart: the order as it stands.
  k->ActionNamed("Kmenu_datechg")->trigger();
  QApplication::processEvents();
  chart::FrmCyc* cyc = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* c = dynamic_cast<chart::FrmCyc*>(w); c && c->isVisible()) cyc = c;
  ASSERT_NE(cyc, nullptr);
  EXPECT_EQ(cyc->List1->count(), 3);
  k->ActionNamed("Kmenu_datechg")->trigger();  // open already: the same form
  EXPECT_EQ(cyc->Combo1->count(), 13);
  if (const char* dir = std::getenv("VELMO_KEYS_PNG_DIR")) {
    EXPECT_TRUE(cyc->grab().save(QString::fromStdString(std::string(dir) + "/15-period-cycle-editor.png")));
  }
  cyc->Cmd_DateCansel_Click();
  // Esc without a selection closes the window.
  Press(k->picK, Qt::Key_Escape);
  EXPECT_EQ(ShownChart(), nullptr);
}


// A mouse press and release on `w` at its middle, through the application,
// so the focus moves as a user's click moves it.
void ClickOn(QWidget* w) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, at, w->mapToGlobal(at), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  QApplication::processEvents();
}

// A key as the keyboard sends it: to whatever has the focus in the chart.
void Type(chart::frmKline& k, int key, const QString& text = {}) {
  QWidget* to = QApplication::focusWidget();
  Press(to && to->window() == &k ? to : &k, key, Qt::NoModifier, text);
}

TEST(ChartKeysSession, KeysReachTheirViewWhateverWasClickedBefore) {
  Session run;
  Workstation& ws = run.ws();
  ws.Market.Settings.IndicatorWindows = 1;
  const minute::MinuteViewState& minute = run.app->Wires().chartHost->Minute.State;
  Press(run.app->QuoteWindow().HqPic, Qt::Key_Return);
  chart::frmKline* k = ShownChart();
  ASSERT_NE(k, nullptr);
  QApplication::setActiveWindow(k);

  // The K-line view: every pane clicked, the indicator window stepped.
  for (QWidget* w : std::initializer_list<QWidget*>{k->picK, k->picN, k->picA[0], k->picJ, k->picD, k->selPic})
    if (w->isVisible()) ClickOn(w);
  ClickOn(k->picA[0]);
  const std::int16_t shown = ws.Market.Settings.PaneIndicator[static_cast<std::size_t>(ws.Chart.CurPane)];
  Type(*k, Qt::Key_BracketRight, "]");
  EXPECT_NE(ws.Market.Settings.PaneIndicator[static_cast<std::size_t>(ws.Chart.CurPane)], shown);
  Type(*k, Qt::Key_BracketLeft, "[");
  EXPECT_EQ(ws.Market.Settings.PaneIndicator[static_cast<std::size_t>(ws.Chart.CurPane)], shown);

  const auto minuteKeys = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_NE(ws.Windows.MinuteChartFlag, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{k->DynaP, k->DynaN, k->picJ, k->picD})
      if (w->isVisible()) ClickOn(w);
    Type(*k, Qt::Key_Left);
    EXPECT_GE(minute.MinuteCursor, 0) << "Left in the minute view";
    const std::int16_t at = minute.MinuteCursor;
    Type(*k, Qt::Key_Left);
    EXPECT_EQ(minute.MinuteCursor, at - 1);
    Type(*k, Qt::Key_Right);
    EXPECT_EQ(minute.MinuteCursor, at);
    Type(*k, Qt::Key_Escape);  // the cursor goes, the chart stays
    EXPECT_EQ(minute.MinuteCursor, -1);
    EXPECT_EQ(ShownChart(), k);
    Type(*k, Qt::Key_Left);  // and comes back
    EXPECT_GE(minute.MinuteCursor, 0);
    Type(*k, Qt::Key_Escape);
  };

  // The minute view after those clicks.
  Type(*k, Qt::Key_F5);
  minuteKeys("after the K-line view's clicks");

  // The chart closed and opened again, still in the minute view.
  k->close();
  QApplication::processEvents();
  Press(run.app->QuoteWindow().HqPic, Qt::Key_Return);
  k = ShownChart();
  ASSERT_NE(k, nullptr);
  QApplication::setActiveWindow(k);
  if (ws.Windows.MinuteChartFlag == 0) Type(*k, Qt::Key_F5);
  minuteKeys("after reopening");
  // Esc with no cursor closes the window; opened again for the K-line view.
  Type(*k, Qt::Key_Escape);
  EXPECT_EQ(ShownChart(), nullptr);
  Press(run.app->QuoteWindow().HqPic, Qt::Key_Return);
  k = ShownChart();
  ASSERT_NE(k, nullptr);
  QApplication::setActiveWindow(k);

  // And back in the K-line view the cursor keys still step the bar.
  Type(*k, Qt::Key_F5);
  ASSERT_EQ(ws.Windows.MinuteChartFlag, 0);
  ClickOn(k->picA[0]);
  Type(*k, Qt::Key_Left);
  EXPECT_GT(run.app->Wires().chartHost->Kline.State.CursorBar, 0);
  Type(*k, Qt::Key_Escape);
  Type(*k, Qt::Key_Escape);
  EXPECT_EQ(ShownChart(), nullptr);
}

// The menu bar's keyboard navigation (Alt) while the F10 text has the focus,
// the text then taken away (toolbar button 11): the bar cannot give the
// focus back to the text, and the keys still reach the chart, Esc as well
// as PageDown: the next Esc closes the window.
TEST(ChartKeysSession, EscStillClosesTheChartAfterTheMenuBarsNavigationLostItsWidget) {
  Session run;
  Workstation& ws = run.ws();
  Press(run.app->QuoteWindow().HqPic, Qt::Key_Return);
  chart::frmKline* k = ShownChart();
  ASSERT_NE(k, nullptr);
  QApplication::setActiveWindow(k);
  Type(*k, Qt::Key_F10);
  ASSERT_EQ(ws.Chart.TextViewOn, 1);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(focus, Qt::Key_Alt);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), k->menuBar()) << "the bar navigates";
  QTest::mouseClick(k->Button(11), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(ws.Chart.TextViewOn, 0);
  Type(*k, Qt::Key_Escape);  // ends the bar's navigation
  const int current = ws.Market.CurIdx;
  Type(*k, Qt::Key_PageDown);
  EXPECT_NE(ws.Market.CurIdx, current);
  Type(*k, Qt::Key_Escape);
  EXPECT_EQ(ShownChart(), nullptr);
}

}  // namespace
}  // namespace chart_keys_session_test
}  // namespace velmo
