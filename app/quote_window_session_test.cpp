// The quote window and the windows around it as a user drives them, in the
// workstation as it is wired: the window activated is the front view, the
// keyboard wizard's Enter, the menus from the keyboard with one mark for one
// state, the About box, and the columns a restart shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include "app/chart_session_test_fixture.h"
#include "app/wiring.h"
#include "chart/forms/frm_kline.h"
#include "multistock/forms/frm_dgpk.h"
#include "platform/version.h"
#include "quotes/column_layouts.h"
#include "quotes/forms/frm_hq.h"
#include "quotes/forms/frm_key.h"
#include "quotes/forms/help_menu_qt.h"
#include "receive/quote_intake.h"
#include "store/quote_rows.h"
#include "ticks/forms/frm_mx.h"
#include "ticks/trade_detail.h"

namespace velmo {
namespace quote_window_session_test {
namespace {

using testing_support::ChartSession;
using testing_support::OpenChartFromQuoteTable;
using testing_support::ShownWindow;
namespace AV = store::ActiveViewOf;

// `w` activated as the window manager activates a window the user clicks or
// Alt+Tabs to; true once it is the active window.
bool Activate(QWidget& w) {
  w.activateWindow();
  QApplication::processEvents();
  return QApplication::activeWindow() == &w;
}

// Once the screen keeper is done with `w` after its show: it checks a new
// window again for a while and may fit it to the screen then, and a view
// resized while covered draws its panes afresh, with the quotes of that moment.
void PlaceSettled(const QWidget& w) {
  QElapsedTimer t, still;
  t.start();
  still.start();
  QRect last = w.geometry();
  while (still.elapsed() < 500 && t.elapsed() < 6000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (w.geometry() != last) {
      last = w.geometry();
      still.restart();
    }
  }
}

// A trade of QuoteTable row `row` arriving through the receive path: a new
// last price and more volume.
void Trade(testing_support::DemoSession& run, int row, std::int32_t priceStep) {
  store::QuoteRec rec = run.ws().Market.QuoteTable[row];
  rec.Last += priceStep;
  rec.Volume += 5000;
  rec.Amount += 50000.0f;
  std::uint8_t cls = rec.MarketCode;
  (void)receive::ApplyQuoteRecord(*const_cast<Wiring&>(run.app->Wires()).receiveEnv, rec, cls);
  QApplication::processEvents();
}

// The workstation with the chart opened from the quote table.
struct ChartOpen {
  ChartSession run;
  Workstation& ws = run.ws();
  quotes::FrmHq& hq = run.app->QuoteWindow();
  chart::frmKline* k = OpenChartFromQuoteTable(run);

  // The window of type W that the chart's menu item `item` opens.
  template <class W>
  W* Open(const char* item) {
    k->ActionNamed(item)->trigger();
    QApplication::processEvents();
    return ShownWindow<W>();
  }
};

TEST(QuoteWindowSession, EveryViewWindowTheWindowManagerActivatesIsTheFrontView) {
  ChartOpen t;
  auto& [run, ws, hq, k] = t;
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(Activate(*k));
  ASSERT_EQ(ws.Windows.ActiveView, AV::kChart);
  ASSERT_TRUE(Activate(hq));
  EXPECT_EQ(ws.Windows.ActiveView, AV::kQuoteTable) << "the quote window raised over the chart";
  ASSERT_TRUE(Activate(*k));
  EXPECT_EQ(ws.Windows.ActiveView, AV::kChart);

  // The detail window in each of its views, the chart between them.
  const struct {
    const char* item;
    int view;
  } details[] = {{"Kmenu_Cjmx", AV::kTrades}, {"Kmenu_byse", AV::kBidAsk}, {"Kmenu_Mbyse", AV::kBook}};
  for (const auto& d : details) {
    SCOPED_TRACE(d.item);
    ASSERT_TRUE(Activate(*k));
    auto* mx = t.Open<ticks::FrmMx>(d.item);
    ASSERT_NE(mx, nullptr);
    EXPECT_EQ(ws.Windows.ActiveView, d.view);
    ASSERT_TRUE(Activate(*k));
    EXPECT_EQ(ws.Windows.ActiveView, AV::kChart) << "the chart raised over the detail window";
    ASSERT_TRUE(Activate(hq));
    EXPECT_EQ(ws.Windows.ActiveView, AV::kQuoteTable);
    ASSERT_TRUE(Activate(*mx));
    EXPECT_EQ(ws.Windows.ActiveView, d.view) << "the detail window raised again";
  }
  ShownWindow<ticks::FrmMx>()->close();
  QApplication::processEvents();

  // The multi-stock view opened from the chart, which stays open behind it.
  ASSERT_TRUE(Activate(*k));
  auto* dg = t.Open<multistock::FrmDgpk>("Kmenu_4stock");
  ASSERT_NE(dg, nullptr);
  EXPECT_EQ(ws.Windows.ActiveView, AV::kMultiStock);
  ASSERT_TRUE(Activate(*k));
  EXPECT_EQ(ws.Windows.ActiveView, AV::kChart);
  ASSERT_TRUE(Activate(*dg));
  EXPECT_EQ(ws.Windows.ActiveView, AV::kMultiStock);
}

// The trade list covered by the chart keeps what it drew; raised again, it
// shows at once the trade that came meanwhile.
TEST(QuoteWindowSession, TheDetailListRaisedAgainCatchesUpWithTheTradesOfWhileItWasCovered) {
  ChartOpen t;
  auto& [run, ws, hq, k] = t;
  ASSERT_NE(k, nullptr);
  auto* mx = t.Open<ticks::FrmMx>("Kmenu_Cjmx");
  ASSERT_NE(mx, nullptr);
  ASSERT_TRUE(Activate(*mx));
  Trade(run, ws.Market.CurIdx, 10);
  const int shown = mx->logic().Trades().Count;
  EXPECT_EQ(shown, ws.Market.Trades.CurTradeCount) << "in front, the list follows the feed";

  ASSERT_TRUE(Activate(*k));
  Trade(run, ws.Market.CurIdx, 10);
  ASSERT_GT(ws.Market.Trades.CurTradeCount, shown);
  EXPECT_EQ(mx->logic().Trades().Count, shown) << "covered, the list keeps what it drew";
  ASSERT_TRUE(Activate(*mx));
  EXPECT_EQ(mx->logic().Trades().Count, ws.Market.Trades.CurTradeCount);
}

// The multi-stock view covered by the chart keeps its quote lines; raised
// again, its panes show the quotes of meanwhile at once.
TEST(QuoteWindowSession, TheMultiStockViewRaisedAgainCatchesUpWithItsPanes) {
  ChartOpen t;
  auto& [run, ws, hq, k] = t;
  ASSERT_NE(k, nullptr);
  auto* dg = t.Open<multistock::FrmDgpk>("Kmenu_4stock");
  ASSERT_NE(dg, nullptr);
  PlaceSettled(*dg);
  ASSERT_TRUE(Activate(*k));
  const int row = ws.Market.Panes.PaneQuoteIdx[0];
  ASSERT_GT(row, 0);
  const QString before = dg->Labpr[0]->text();
  Trade(run, row, 250);
  EXPECT_EQ(dg->Labpr[0]->text(), before) << "covered, the pane keeps what it drew";
  ASSERT_TRUE(Activate(*dg));
  EXPECT_NE(dg->Labpr[0]->text(), before);
}

// A view window closed while the user works in another (its closing sets
// the code of the window it would return to) leaves the one in front the
// front view: the multi-stock view closed behind the chart.
TEST(QuoteWindowSession, AViewWindowClosedBehindTheOneInFrontLeavesThatOneTheFrontView) {
  ChartOpen t;
  auto& [run, ws, hq, k] = t;
  ASSERT_NE(k, nullptr);
  auto* dg = t.Open<multistock::FrmDgpk>("Kmenu_4stock");
  ASSERT_NE(dg, nullptr);
  ASSERT_TRUE(Activate(*k));
  ASSERT_EQ(ws.Windows.ActiveView, AV::kChart);
  dg->close();
  QApplication::processEvents();
  EXPECT_EQ(ShownWindow<multistock::FrmDgpk>(), nullptr);
  EXPECT_EQ(QApplication::activeWindow(), k);
  EXPECT_EQ(ws.Windows.ActiveView, AV::kChart);
}

// A list page of the keyboard wizard typed in the multi-stock view brings
// the quote table to the front, over the view that stays open.
TEST(QuoteWindowSession, AListPageOfTheWizardBringsTheQuoteWindowOverTheMultiStockView) {
  ChartOpen t;
  auto& [run, ws, hq, k] = t;
  ASSERT_NE(k, nullptr);
  auto* dg = t.Open<multistock::FrmDgpk>("Kmenu_4stock");
  ASSERT_NE(dg, nullptr);
  ASSERT_TRUE(Activate(*dg));
  QTest::keyClick(dg, Qt::Key_2);
  auto* box = ShownWindow<quotes::FrmKey>();
  ASSERT_NE(box, nullptr);
  box->Txt->setText("20");
  QTest::keyClick(box->Txt, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(ws.Windows.ActiveView, AV::kQuoteTable);
  EXPECT_EQ(QApplication::activeWindow(), &hq);
  EXPECT_NE(ShownWindow<multistock::FrmDgpk>(), nullptr);
}

// Typed 6000, Down into the list, Down to the second line, Enter: the
// highlighted security opens at once, from the quote window and from the
// chart alike.
TEST(QuoteWindowSession, EnterInTheWizardsListOpensTheHighlightedLineAtOnce) {
  for (const bool fromChart : {false, true}) {
    SCOPED_TRACE(fromChart ? "from the chart" : "from the quote window");
    ChartSession run;
    Workstation& ws = run.ws();
    quotes::FrmHq& hq = run.app->QuoteWindow();
    chart::frmKline* k = nullptr;
    QWidget* typedIn = hq.HqPic;
    if (fromChart) {
      k = OpenChartFromQuoteTable(run);
      ASSERT_NE(k, nullptr);
      typedIn = k->picK;
    }
    QTest::keyClick(typedIn, Qt::Key_6);
    auto* box = ShownWindow<quotes::FrmKey>();
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box->Txt, "000");
    ASSERT_GE(box->Lst->count(), 2);
    const std::string second = box->Lst->item(1)->text().left(6).toStdString();
    QTest::keyClick(box->Txt, Qt::Key_Down);
    QTest::keyClick(box->Lst, Qt::Key_Down);
    ASSERT_EQ(box->Lst->currentRow(), 1);
    QTest::keyClick(box->Lst, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ShownWindow<quotes::FrmKey>(), nullptr) << "the box stayed after the first Enter";
    EXPECT_EQ(ws.Market.CurCode, second);
    EXPECT_EQ(ws.Windows.ActiveView, AV::kChart);
    ASSERT_NE(testing_support::ShownChart(), nullptr);
  }
}

// Keys typed fast after the first one reach the window they were typed in
// before the box has the focus: they go into the box in the order typed, and
// Down, Down, Enter among them open the second line, from the quote window
// and from the chart alike.  No event is handled between the keys, as when
// the window manager has not yet given the box the focus.
TEST(QuoteWindowSession, KeysTypedWhileTheWizardOpensGoIntoItsBoxInTheOrderTyped) {
  for (const bool fromChart : {false, true}) {
    SCOPED_TRACE(fromChart ? "from the chart" : "from the quote window");
    ChartSession run;
    Workstation& ws = run.ws();
    QWidget* typedIn = run.app->QuoteWindow().HqPic;
    if (fromChart) {
      chart::frmKline* k = OpenChartFromQuoteTable(run);
      ASSERT_NE(k, nullptr);
      ASSERT_TRUE(Activate(*k));
      typedIn = k->picK;
    }
    const std::vector<receive::KeyEntry> hits = quotes::SearchKeyIndex(ws.Keys, "6000");
    ASSERT_GE(hits.size(), 2u);
    for (Qt::Key key : {Qt::Key_6, Qt::Key_0, Qt::Key_0, Qt::Key_0}) QTest::keyClick(typedIn, key);
    auto* box = ShownWindow<quotes::FrmKey>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Txt->text().toStdString(), "6000");
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) QTest::keyClick(typedIn, key);
    QApplication::processEvents();
    EXPECT_EQ(ShownWindow<quotes::FrmKey>(), nullptr) << "the box stayed open";
    EXPECT_EQ(ws.Market.CurCode, hits[1].Code);
  }
}

// The columns past the table's right edge come in by keys as by the scroll
// bar under the table: Right a column, End the last, Left one back, Home the
// first again.
TEST(QuoteWindowSession, RightLeftHomeAndEndBringInTheColumnsPastTheEdge) {
  ChartSession run;
  quotes::FrmHq& hq = run.app->QuoteWindow();
  const store::Settings& s = run.ws().Market.Settings;
  // A font large enough that the last columns are left out.
  run.ws().Market.Settings.TableFontSize = 20;
  hq.colorset();
  hq.iteminit();
  hq.hqdisp();
  const auto last = [&] { return hq.HqLab[static_cast<std::size_t>(s.LastColumn)]; };
  ASSERT_FALSE(last()->isVisible()) << "every column fits: nothing to bring in";
  ASSERT_EQ(s.FirstColumn, 1);
  QTest::keyClick(hq.HqPic, Qt::Key_Right);
  EXPECT_EQ(s.FirstColumn, 2);
  EXPECT_EQ(hq.HSc1->value(), 2) << "the scroll bar does not follow";
  QTest::keyClick(hq.HqPic, Qt::Key_End);
  EXPECT_EQ(s.FirstColumn, s.LastColumn);
  EXPECT_EQ(hq.HSc1->value(), hq.HSc1->maximum());
  EXPECT_TRUE(last()->isVisible()) << "the last column not brought in";
  QTest::keyClick(hq.HqPic, Qt::Key_Left);
  EXPECT_EQ(s.FirstColumn, s.LastColumn - 1);
  QTest::keyClick(hq.HqPic, Qt::Key_Home);
  EXPECT_EQ(s.FirstColumn, 1);
  EXPECT_EQ(hq.HSc1->value(), 1);
  QTest::keyClick(hq.HqPic, Qt::Key_Left);
  EXPECT_EQ(s.FirstColumn, 1);
}

// Each title of both windows' menu bars has its access key: Alt and the
// letter open that menu.
TEST(QuoteWindowSession, BothWindowsMenusOpenWithAltAndTheirLetter) {
  ChartSession run;
  quotes::FrmHq& hq = run.app->QuoteWindow();
  chart::frmKline* k = OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  for (QMainWindow* w : {static_cast<QMainWindow*>(&hq), static_cast<QMainWindow*>(k)}) {
    ASSERT_TRUE(Activate(*w));
    for (QAction* title : w->menuBar()->actions()) {
      const QString text = title->text();
      SCOPED_TRACE(text.toStdString());
      const qsizetype amp = text.indexOf('&');
      ASSERT_GE(amp, 0) << "no access key";
      ASSERT_LT(amp + 1, text.size());
      const QKeySequence letter(text.at(amp + 1));
      QTest::keyClick(w, static_cast<Qt::Key>(letter[0].key()), Qt::AltModifier);
      QApplication::processEvents();
      EXPECT_EQ(QApplication::activePopupWidget(), title->menu()) << "Alt and its letter did not open it";
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      QApplication::processEvents();
    }
  }
}

// F10, which the table gives no meaning, takes the quote window's keyboard
// to its menus; Alt alone marks the title the keyboard is on, in both windows.
TEST(QuoteWindowSession, TheKeyboardReachesTheMenuBarWithASign) {
  ChartSession run;
  quotes::FrmHq& hq = run.app->QuoteWindow();
  ASSERT_TRUE(Activate(hq));
  QTest::keyClick(hq.HqPic, Qt::Key_F10);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), hq.MhqSys);
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  QApplication::processEvents();

  chart::frmKline* k = OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  for (QMainWindow* w : {static_cast<QMainWindow*>(&hq), static_cast<QMainWindow*>(k)}) {
    SCOPED_TRACE(w->windowTitle().toStdString());
    ASSERT_TRUE(Activate(*w));
    QMenuBar* bar = w->menuBar();
    const QRect first = bar->actionGeometry(bar->actions().first());
    const QImage plain = bar->grab(first).toImage();
    QTest::keyClick(w, Qt::Key_Alt);
    QApplication::processEvents();
    ASSERT_EQ(bar->activeAction(), bar->actions().first()) << "Alt did not give the bar the keys";
    EXPECT_TRUE(bar->grab(first).toImage() != plain) << "nothing shows that the bar has the keys";
    QTest::keyClick(w, Qt::Key_Escape);
    QApplication::processEvents();
  }
}

// Alt gives a window's menu bar the keys; another window activated then
// (a click on it, Alt+Tab) left the quote window's bar holding the focus,
// idle, when the window came back: a plain letter typed into the table opened
// the menu whose access key it is ("T", 统计; only Alt+T should).  The keys
// the idle bar gets are the window's, with the focus, in both windows alike:
// the chart starts its keyboard wizard with the letter.
TEST(QuoteWindowSession, TheMenuBarLeftWithTheFocusGivesTheKeysBackToTheWindow) {
  ChartSession run;
  quotes::FrmHq& hq = run.app->QuoteWindow();
  chart::frmKline* k = OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  const struct {
    QMainWindow* window;
    QMainWindow* other;
    bool letterWizard;  // a letter starts the keyboard wizard there
  } cases[] = {{&hq, k, false}, {k, &hq, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window->windowTitle().toStdString());
    ASSERT_TRUE(Activate(*c.window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), c.window->menuBar()) << "Alt gives the bar the keys";
    ASSERT_TRUE(Activate(*c.other));
    ASSERT_TRUE(Activate(*c.window));
    ASSERT_EQ(c.window->menuBar()->activeAction(), nullptr) << "the bar's keyboard mode ended";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a letter opened a menu";
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    EXPECT_NE(QApplication::focusWidget(), c.window->menuBar()) << "the idle bar kept the focus";
    auto* box = ShownWindow<quotes::FrmKey>();
    EXPECT_EQ(box != nullptr, c.letterWizard);
    if (box) box->close();
    QApplication::processEvents();
  }
}

// The day opened or closed by either window or by the feed shows in the
// 开盘处理 of both windows' 系统 menus as they open.
TEST(QuoteWindowSession, OpenOfDayShowsOneMarkInBothWindows) {
  ChartOpen t;
  auto& [run, ws, hq, k] = t;
  ASSERT_NE(k, nullptr);
  QAction* quoteMark = nullptr;
  for (QAction* a : hq.MhqSys->actions())
    if (a->objectName() == "MhqOpen") quoteMark = a;
  ASSERT_NE(quoteMark, nullptr);
  QAction* chartMark = k->ActionNamed("Kmenu_Init");
  ASSERT_NE(chartMark, nullptr);
  const auto opened = [&](QMainWindow& w, QMenu* menu) {
    EXPECT_TRUE(Activate(w));
    QTest::keyClick(&w, Qt::Key_X, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QApplication::processEvents();
  };
  for (const std::int16_t day : {1, 0, 1}) {
    SCOPED_TRACE(day);
    ws.Market.DayOpened = day;  // as the open of day of the feed, the chart or the quote window leaves it
    opened(hq, hq.MhqSys);
    EXPECT_EQ(quoteMark->isChecked(), day == 1);
    opened(*k, k->MenuNamed("Kmenu_Sys"));
    EXPECT_EQ(chartMark->isChecked(), day == 1);
  }
}

// 关于 from either window: centred over it, naming the captions' version,
// with a 确定 that Enter presses; Esc closes it too.
TEST(QuoteWindowSession, TheAboutBoxStandsOverItsWindowAndClosesFromTheKeyboard) {
  ChartSession run;
  quotes::FrmHq& hq = run.app->QuoteWindow();
  chart::frmKline* k = OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  const struct {
    QMainWindow* from;
    QAction* item;
    Qt::Key closeKey;
  } cases[] = {
      {&hq, hq.findChild<QAction*>("MhqAbout"), Qt::Key_Escape},
      {k, k->ActionNamed("kAbout"), Qt::Key_Return},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from->windowTitle().toStdString());
    ASSERT_NE(c.item, nullptr);
    ASSERT_TRUE(Activate(*c.from));
    c.item->trigger();
    QApplication::processEvents();
    auto* about = ShownWindow<quotes::FrmAbout>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->parentWidget(), c.from);
    const QPoint centre = about->frameGeometry().center(), over = c.from->frameGeometry().center();
    EXPECT_LE(std::abs(centre.x() - over.x()), 1);
    EXPECT_LE(std::abs(centre.y() - over.y()), 1);
    EXPECT_TRUE(about->Label2->text().contains(QString::fromUtf8(kVersionText.data())));
    EXPECT_TRUE(c.from->windowTitle().contains(QString::fromUtf8(kVersionText.data())));
    EXPECT_TRUE(about->CmdOK->isDefault());
    ASSERT_TRUE(Activate(*about));
    QTest::keyClick(about->CmdOK, c.closeKey);
    QApplication::processEvents();
    EXPECT_FALSE(about->isVisible());
  }
}

// A report's columns shown at the exit: the next start shows the plain
// display in the user's layout (格式１, with 今开盘), as its caption says.
TEST(QuoteWindowSession, ARestartAfterAReportShowsTheUserLayoutUnderThePlainCaption) {
  ChartSession run;
  Wiring& w = const_cast<Wiring&>(run.app->Wires());
  w.reports.zhbd(63);  // 深市Ａ股涨跌报道
  QApplication::processEvents();
  const store::Settings& shown = run.ws().Market.Settings;
  std::vector<std::int16_t> report(shown.ColumnField.begin(), shown.ColumnField.begin() + shown.LastColumn + 1);
  ASSERT_EQ(std::find(report.begin(), report.end(), 2), report.end()) << "the report shows 今开盘";
  run.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  run.app->QuoteWindow().close();
  QApplication::processEvents();
  run.app.reset();

  run.app = std::make_unique<WorkstationApp>(
      AppServices{run.tmp.root(), run.clock, run.driver, run.dialogs, run.lock, "/velmo"});
  ASSERT_TRUE(run.app->Start());
  QApplication::processEvents();
  const store::Settings& s = run.ws().Market.Settings;
  const quotes::ColumnFormat& first = run.ws().Quotes.ColumnFormats[0];
  ASSERT_EQ(s.LastColumn, first.LastSlot);
  for (int slot = 0; slot <= s.LastColumn; ++slot)
    EXPECT_EQ(s.ColumnField[static_cast<std::size_t>(slot)], first.Fields[static_cast<std::size_t>(slot)]) << slot;
  EXPECT_EQ(run.app->QuoteWindow().windowTitle().toStdString(), quotes::DefaultCaption());
  EXPECT_EQ(run.app->QuoteWindow().HqLab[2]->text(), QString::fromUtf8("今开盘"));
}

}  // namespace
}  // namespace quote_window_session_test
}  // namespace velmo
