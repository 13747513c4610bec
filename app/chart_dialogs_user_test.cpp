// The chart window's dialogs and items as a user drives them through the real
// Qt widgets: the focus, the menu's own actions, the keys.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/chart_session_test_fixture.h"
#include "app/indication_test_fixture.h"
#include "app/wiring.h"
#include "chart/forms/chart_panels_qt.h"
#include "chart/forms/frm_cyc.h"
#include "chart/forms/frm_kline.h"
#include "indicators/buy_sell_marks.h"
#include "receive/receive_test_fixture.h"
#include "ticks/pak_session.h"

namespace velmo {
namespace chart_dialogs_user_test {
namespace {

using Session = testing_support::ChartSession;

struct DayChart {
  Session run;
  chart::frmKline* k = nullptr;
  explicit DayChart(testing_support::ChartDay day = testing_support::ChartDay::kClosed) : run(false, day) {
    run.ws().Market.Settings.CurPeriod = store::ChartPeriod::kDay;
    run.ws().Chart.VisibleBars = 200;
    k = testing_support::OpenChartFromQuoteTable(run);
  }
  QImage Price() {
    QApplication::processEvents();
    return k->picK->canvas().image().copy();
  }
};

// Opens the menu bar's menu `menu` with a click on its title and clicks
// `item` in it, as a user does.
bool ClickMenuItem(chart::frmKline& k, const char* menu, QAction& item) {
  QMenu* m = k.MenuNamed(menu);
  if (!m) return false;
  QMenuBar* bar = k.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(m->menuAction()).center());
  QApplication::processEvents();
  if (!m->isVisible()) return false;
  QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(&item).center());
  QApplication::processEvents();
  return !m->isVisible();
}

int RuleOf(const Workstation& ws, int id) {
  for (int i = 0; i <= ws.IndRules.IndRuleLast; ++i)
    if (ws.IndRules.Entries[static_cast<std::size_t>(i)].Id == id) return i;
  return -1;
}

analysis::FrmInd* OpenIndication(chart::frmKline& k) {
  k.ActionNamed("Kmenu_BuySelInd")->trigger();
  QApplication::processEvents();
  return testing_support::IndicationDialog();
}

// Every pixel of the picture is its background.
bool Blank(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != image.pixel(0, 0)) return false;
  return true;
}

TEST(ChartDialogsUser, TheIndicationListTakingTheFocusChoosesNoRuleAndEscIsAbandon) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  Workstation& ws = c.run.ws();
  const int kdj = RuleOf(ws, 1);
  ASSERT_GT(kdj, 0);
  analysis::FrmInd* ind = OpenIndication(*c.k);
  ASSERT_NE(ind, nullptr);
  ASSERT_TRUE(testing_support::ChooseRule(*ind, "KDJ"));
  QTest::mouseClick(ind->OkCmd, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(ws.Chart.IndicationRuleNo, kdj);
  // Each later opening: the list takes the focus (by the dialog's own
  // activation, then by Tab), which makes its first line current.
  for (const char* leave : {"OkCmd", "Esc"}) {
    SCOPED_TRACE(leave);
    if (ws.Chart.IndicationSwitch == -1) c.k->ActionNamed("Kmenu_BuySelInd")->trigger();
    ind = OpenIndication(*c.k);
    ASSERT_NE(ind, nullptr);
    QApplication::setActiveWindow(ind);
    ind->OkCmd->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(ind->OkCmd, Qt::Key_Tab, Qt::ShiftModifier);
    ind->List1->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(ind->List1->hasFocus());
    EXPECT_EQ(ind->List1->currentRow(), -1);  // no line chosen, none shown as chosen
    for (QFrame* f : ind->Frame) EXPECT_FALSE(f->isVisibleTo(ind));
    EXPECT_TRUE(Blank(ind->Pic1->canvas().image()));
    if (leave == std::string("OkCmd")) {
      QTest::mouseClick(ind->OkCmd, Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_EQ(ws.Chart.IndicationSwitch, -1);
    } else {
      QTest::keyClick(ind->List1, Qt::Key_Escape);
      QApplication::processEvents();
      EXPECT_EQ(ws.Chart.IndicationSwitch, 0);  // 放弃 after the marks came off
    }
    EXPECT_EQ(testing_support::IndicationDialog(), nullptr);
    EXPECT_EQ(ws.Chart.IndicationRuleNo, kdj);
  }
  // The arrow keys are the user's choice.
  ind = OpenIndication(*c.k);
  ASSERT_NE(ind, nullptr);
  ind->List1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(ind->List1, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(ind->List1->currentRow(), 0);
  EXPECT_FALSE(Blank(ind->Pic1->canvas().image()));
  EXPECT_TRUE(ind->Frame[0]->isVisibleTo(ind));
  ind->EscCmd->click();
}

// The ink columns of one row of a list's picture: true where a pixel is far
// from the background.
std::vector<bool> InkColumns(const QImage& image, const QRect& row) {
  std::vector<bool> ink(static_cast<std::size_t>(image.width()), false);
  const QRgb back = image.pixel(image.width() - 3, row.center().y());
  for (int y = row.top(); y <= row.bottom(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) + 80 < qGray(back)) ink[static_cast<std::size_t>(x)] = true;
  return ink;
}

TEST(ChartDialogsUser, TheIndicationListsCodesAndNamesStandInTwoColumns) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  analysis::FrmInd* ind = OpenIndication(*c.k);
  ASSERT_NE(ind, nullptr);
  QApplication::processEvents();
  const QImage image = ind->List1->viewport()->grab().toImage();
  if (const char* dir = std::getenv("VELMO_CHART_DIALOGS_PNG_DIR"))
    ind->grab().save(QString::fromStdString(std::string(dir) + "/indication-list.png"));
  const int gap = 2 * ind->List1->fontMetrics().horizontalAdvance(QLatin1Char('A')) - 2;
  int least = 1 << 20, most = -1, rows = 0;
  for (int i = 0; i < ind->List1->count(); ++i) {
    const QRect r = ind->List1->visualItemRect(ind->List1->item(i));
    if (r.bottom() >= image.height()) break;
    const std::vector<bool> ink = InkColumns(image, r);
    // The name starts at the first ink after the first run of `gap` blank
    // columns that follows the code's ink.
    int x = 0;
    while (x < static_cast<int>(ink.size()) && !ink[static_cast<std::size_t>(x)]) ++x;
    int blank = 0;
    for (; x < static_cast<int>(ink.size()); ++x) {
      if (ink[static_cast<std::size_t>(x)]) {
        if (blank >= gap) break;
        blank = 0;
      } else {
        ++blank;
      }
    }
    ASSERT_LT(x, static_cast<int>(ink.size())) << i;
    least = std::min(least, x);
    most = std::max(most, x);
    ++rows;
  }
  EXPECT_GE(rows, 8);
  EXPECT_LE(most - least, 2) << least << ".." << most;  // a glyph's own side bearing
  ind->EscCmd->click();
}

TEST(ChartDialogsUser, AConfirmedRuleMarksItsBarsOrSaysItMarksNoneInView) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  Workstation& ws = c.run.ws();
  const int bias = RuleOf(ws, 5);
  ASSERT_GE(bias, 0);
  for (const float level : {8.0f, 1.0f}) {
    SCOPED_TRACE(level);
    if (ws.Chart.IndicationSwitch == -1) c.k->ActionNamed("Kmenu_BuySelInd")->trigger();
    const QImage before = c.Price();
    analysis::FrmInd* ind = OpenIndication(*c.k);
    ASSERT_NE(ind, nullptr);
    ASSERT_TRUE(testing_support::ChooseRule(*ind, "BIAS"));
    for (int box : {4, 5}) {
      ind->Text[static_cast<std::size_t>(box)]->selectAll();
      QTest::keyClicks(ind->Text[static_cast<std::size_t>(box)],
                       QString::number(static_cast<int>(box == 4 ? level : level + 2)));
    }
    const std::size_t said = c.run.dialogs.prompts().size();
    QTest::mouseClick(ind->OkCmd, Qt::LeftButton);
    const QImage after = c.Price();
    const store::IndRule& r = ws.IndRules.Entries[static_cast<std::size_t>(bias)];
    EXPECT_EQ(r.Param5, level);
    const indicators::ChartView view = indicators::ChartViewOf(ws.Market, c.run.app->Wires().klineView);
    const bool marks =
        !indicators::BuySellMarks(bias, view, ws.Indicators, ws.IndRules, ws.Chart.PaneLineValues).empty();
    // The arrows: buy in colour 13, sell in colour 10.
    using testing_support::PixelsOf;
    EXPECT_EQ(marks, PixelsOf(after, 13) + PixelsOf(after, 10) > PixelsOf(before, 13) + PixelsOf(before, 10));
    EXPECT_EQ(marks, after != before);
    EXPECT_EQ(c.run.dialogs.prompts().size(), said + (marks ? 0 : 1));
    if (!marks && c.run.dialogs.prompts().size() > said) {
      EXPECT_EQ(c.run.dialogs.prompts().back().text, analysis::kIndicationNoMarksText);
    }
    EXPECT_EQ(marks, level == 1.0f);  // the demo's prices: no bias of 8% in view, many of 1%
  }
}

TEST(ChartDialogsUser, EachOverlayItemOfTheMenuTogglesWithItsMark) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  const QImage plain = c.Price();
  for (const char* item : {"Kmenu_CBavg", "Kmenu_RsiAdd", "Kmenu_SARAdd", "Kmenu_Boll", "Kmenu_tarn",
                           "Kmenu_Endavg", "Kmenu_JCfx", "kmenu_price", "Kmenu_Cyc", "Kmenu_PoBu", "Kmenu_QuXi",
                           "Kmenu_Life", "Kmenu_Fsl", "Kmenu_Xiol"}) {
    SCOPED_TRACE(item);
    QAction* a = c.k->ActionNamed(item);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(ClickMenuItem(*c.k, "Kdaymenu2", *a));
    EXPECT_NE(c.Price(), plain);
    EXPECT_TRUE(a->isChecked());
    ASSERT_TRUE(ClickMenuItem(*c.k, "Kdaymenu2", *a));
    EXPECT_EQ(c.Price(), plain);
    EXPECT_FALSE(a->isChecked());
  }
  // The items whose marks follow a switch without a picture of their own to
  // compare (the averages are on from the start, the signals mark bars on
  // some securities only): two clicks bring the mark back where it was.
  for (const char* item : {"Kmenu_avg", "Kmenu_Navg", "KbuysellSet1", "KmenuTop", "Kmenu_Cmfb", "Kmenu_Cjfb"}) {
    SCOPED_TRACE(item);
    QAction* a = c.k->ActionNamed(item);
    ASSERT_NE(a, nullptr);
    const bool was = a->isChecked();
    ASSERT_TRUE(ClickMenuItem(*c.k, "Kdaymenu2", *a));
    EXPECT_EQ(a->isChecked(), !was);
    ASSERT_TRUE(ClickMenuItem(*c.k, "Kdaymenu2", *a));
    EXPECT_EQ(a->isChecked(), was);
  }
}

TEST(ChartDialogsUser, TheCounterClockwiseCurveStaysInsideItsPanelAndEscClosesIt) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  Workstation& ws = c.run.ws();
  c.k->ActionNamed("Kmenu_NClock")->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(c.k->PicOX->isVisible());
  // The focus is on the panel's 确认.
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_TRUE(c.k->PicOX->isAncestorOf(QApplication::focusWidget()));
  // As opened, and after the side list (Ctrl+E) has moved the panes.
  for (const char* when : {"opened", "side-list"}) {
    SCOPED_TRACE(when);
    if (when == std::string("side-list")) {
      QTest::keyClick(c.k->picK, Qt::Key_E, Qt::ControlModifier);
      QApplication::processEvents();
      ASSERT_EQ(ws.Chart.SideListOn, 1);
    }
    const QRect panel = c.k->PicOX->geometry(), volume = c.k->picN->geometry();
    EXPECT_EQ(panel.left(), volume.left());
    EXPECT_EQ(panel.right(), volume.right());
    EXPECT_FALSE(panel.intersects(c.k->picD->geometry()));
    const QImage image = c.k->PicOX->canvas().image();
    if (const char* dir = std::getenv("VELMO_CHART_DIALOGS_PNG_DIR"))
      c.k->grab().save(QString::fromStdString(std::string(dir) + "/nclock-" + when + ".png"));
    // The curve, its ticks and the texts at its ends leave the panel's last
    // columns black: none of them runs on past the edge.
    const QRgb black = image.pixel(image.width() / 2, image.height() - 1);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = image.width() - 3; x < image.width(); ++x) inked += image.pixel(x, y) != black;
    EXPECT_EQ(inked, 0);
    int curve = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = image.width() / 2; x < image.width(); ++x) curve += image.pixel(x, y) != black;
    EXPECT_GT(curve, 100);
  }
  // Esc with the focus in the panel (its 确认 clicked) is its 关闭.
  for (QPushButton* b : c.k->PicOX->findChildren<QPushButton*>())
    if (b->text() == QString::fromUtf8("确认") && b->isVisible()) b->setFocus(Qt::MouseFocusReason);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  ASSERT_TRUE(c.k->PicOX->isAncestorOf(focus));
  QTest::keyClick(focus, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(c.k->PicOX->isVisible());
  EXPECT_EQ(ws.Chart.NClockOn, 0);
  EXPECT_TRUE(c.k->isVisible());
}

TEST(ChartDialogsUser, ThePanelTrackerBoxHoldsEveryLineOfItsDay) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  Workstation& ws = c.run.ws();
  // The visible day with big trades (so the box prints its big-trade line)
  // and the largest strength.
  ticks::PakSession pak(ws.Market, c.run.tmp.root());
  const ticks::PakTable& table = pak.Shared();
  const chart::KlineView& kline = c.run.app->Wires().chartHost->Kline;
  const int last = kline.State.VisibleRange.LastBar;
  int target = 0;
  std::int64_t strongest = -1;
  for (int bar = last - 1; bar >= last - 30; --bar) {
    const int n = ticks::PanelTrackRecord(table, pak.BarDate(bar));
    if (n == 0) continue;
    const store::PakRec& r = table.Entry(n);
    if (r.BigTradeCount >= ticks::kTrackBigTrades && std::llabs(r.Strength) > strongest) {
      strongest = std::llabs(r.Strength);
      target = bar;
    }
  }
  ASSERT_GT(target, 0);
  // Button 18 on, then the cursor to the day: the box follows it.
  QTest::mouseClick(c.k->Button(18), Qt::LeftButton);
  for (int bar = last + 1; bar > target; --bar) QTest::keyClick(c.k->picK, Qt::Key_Left);
  QApplication::processEvents();
  ASSERT_EQ(kline.State.CursorBar, target);
  ASSERT_FALSE(c.k->PakPic->isHidden());
  const QImage box = c.k->PakPic->canvas().image();
  if (const char* dir = std::getenv("VELMO_CHART_DIALOGS_PNG_DIR"))
    c.k->grab().save(QString::fromStdString(std::string(dir) + "/tracker.png"));
  EXPECT_GT(testing_support::PixelsOf(box, 11), 0);  // 大手笔N笔, in light cyan
  // Nothing printed runs into the box's last rows or columns.
  const QRgb white = box.pixel(box.width() - 1, box.height() - 1);
  int cut = 0;
  for (int y = 0; y < box.height(); ++y)
    for (int x = 0; x < box.width(); ++x)
      if ((x >= box.width() - 2 || y >= box.height() - 2) && box.pixel(x, y) != white) ++cut;
  EXPECT_EQ(cut, 0);
  const QRect d = c.k->picD->geometry(), placed = c.k->PakPic->geometry();
  EXPECT_EQ(placed.top(), d.top() + 1);
  EXPECT_EQ(placed.right(), d.right() - 1);
}

// The items of 分析周期 that show a check mark, as the menu shows them when
// it opens.
std::vector<std::string> CheckedPeriodItems(chart::frmKline& k) {
  QMenu* m = k.MenuNamed("Kmenu_date");
  std::vector<std::string> on;
  if (!m) return on;
  Q_EMIT m->aboutToShow();
  for (QAction* a : m->actions())
    if (a->isCheckable() && a->isChecked()) on.push_back(a->text().toStdString());
  return on;
}

TEST(ChartDialogsUser, TheDemosPeriodCycleStepsByTheKeysAndTheMenuMarksThePeriodShown) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  Workstation& ws = c.run.ws();
  namespace P = store::ChartPeriod;
  using V = std::vector<std::string>;
  EXPECT_EQ(CheckedPeriodItems(*c.k), V{"日K线分析"});
  const struct {
    Qt::Key key;
    std::int16_t period;
    const char* marked;
  } steps[] = {{Qt::Key_Period, P::kWeek, "周K线分析"},   {Qt::Key_Period, P::kMonth, "月K线分析"},
               {Qt::Key_Period, P::kMin5, "5分钟K线"},    {Qt::Key_Period, P::kMin15, "15分钟K线"},
               {Qt::Key_Period, P::kMin30, "30分钟K线"},  {Qt::Key_Period, P::kMin60, "60分钟K线"},
               {Qt::Key_Period, P::kDay, "日K线分析"},    {Qt::Key_Comma, P::kMin60, "60分钟K线"},
               {Qt::Key_Comma, P::kMin30, "30分钟K线"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.marked);
    QTest::keyClick(c.k->picK, s.key);
    QApplication::processEvents();
    EXPECT_EQ(ws.Market.Settings.CurPeriod, s.period);
    EXPECT_EQ(CheckedPeriodItems(*c.k), V{s.marked});
  }
  // The minute view: only 分时图 is marked.
  c.k->ActionNamed("Kmenu_min2kchg")->trigger();
  QApplication::processEvents();
  ASSERT_EQ(ws.Windows.MinuteChartFlag, -1);
  EXPECT_EQ(CheckedPeriodItems(*c.k), V{"分时图"});
}

TEST(ChartDialogsUser, ThePeriodCycleEditorStandsOverTheChartAndEscIsItsCancel) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  Workstation& ws = c.run.ws();
  const auto cycle = ws.Market.Settings.PeriodCycle;
  QTest::keyClick(c.k->picK, Qt::Key_F8, Qt::ShiftModifier);
  QApplication::processEvents();
  auto* cyc = testing_support::ShownWindow<chart::FrmCyc>();
  ASSERT_NE(cyc, nullptr);
  // With no place of its own it stands centred over the chart that opened it.
  EXPECT_LE((cyc->frameGeometry().center() - c.k->frameGeometry().center()).manhattanLength(), 2);
  cyc->Combo1_Click(12);  // an entry added, then dropped
  ASSERT_EQ(cyc->List1->count(), 8);
  cyc->List1->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(cyc->List1, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(testing_support::ShownWindow<chart::FrmCyc>(), nullptr);
  EXPECT_EQ(ws.Market.Settings.PeriodCycle, cycle);
}

// Esc takes the cursor away and the titles read the last bar again, as they
// did before the cursor came, not the bar let go.
TEST(ChartDialogsUser, EscTakingTheCursorAwayTitlesTheLastBarAgain) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  const auto titles = [&c] {
    const QImage pane = c.Price();
    return pane.copy(0, 0, pane.width(), 12);  // the first title line
  };
  const QImage last = titles();
  QTest::keyClick(c.k->picK, Qt::Key_Left);  // the cursor on the last bar
  EXPECT_EQ(titles(), last);
  QTest::keyClick(c.k->picK, Qt::Key_Left);
  QTest::keyClick(c.k->picK, Qt::Key_Left);
  ASSERT_NE(titles(), last);  // two bars back reads other values
  QTest::keyClick(c.k->picK, Qt::Key_Escape);
  ASSERT_TRUE(c.k->isVisible());
  EXPECT_EQ(titles(), last);
}

// The minute tip is yellow text on the window-text colour (black), as the
// chart's panes are: on a light grey its lines could hardly be read.
TEST(ChartDialogsUser, TheMinuteTipIsYellowOnBlack) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  c.k->ActionNamed("Kmenu_min2kchg")->trigger();
  QApplication::processEvents();
  ASSERT_EQ(c.run.ws().Windows.MinuteChartFlag, -1);
  QTest::keyClick(c.k->DynaP, Qt::Key_Left);
  QApplication::processEvents();
  ASSERT_TRUE(c.k->gPic->isVisible());
  const QImage tip = c.k->gPic->canvas().image();
  ASSERT_FALSE(tip.isNull());
  EXPECT_EQ(tip.pixel(1, 1) & 0xFFFFFFu, 0u);
  EXPECT_GT(testing_support::PixelsOf(tip, 14), 20);
  EXPECT_GT(testing_support::PixelsOf(tip, 0), tip.width() * tip.height() / 2);
}

// Esc with the focus in the frame of the spiral forecast (its list clicked)
// or of the hexagram panel is the frame's 关闭, as in the other panel: it
// closes the frame, not the chart window, and the window stays.
TEST(ChartDialogsUser, EscInTheSpiralOrHexagramFrameIsItsClose) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  Workstation& ws = c.run.ws();
  for (const char* item : {"Kmenu_Roll", "Kmenu_yffb"}) {
    SCOPED_TRACE(item);
    c.k->Hooks.MenuClick(item);
    QApplication::processEvents();
    ASSERT_TRUE(c.k->FrmeRoll->isVisible());
    c.k->activateWindow();
    QWidget* focus = nullptr;
    for (QWidget* w : c.k->FrmeRoll->findChildren<QWidget*>())
      if (w->isVisible() && w->focusPolicy() != Qt::NoFocus && qobject_cast<QListWidget*>(w)) focus = w;
    if (focus == nullptr)
      for (QPushButton* b : c.k->FrmeRoll->findChildren<QPushButton*>())
        if (b->isVisible()) focus = b;
    ASSERT_NE(focus, nullptr);
    focus->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(c.k->FrmeRoll->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(c.k->FrmeRoll->isVisible());
    EXPECT_TRUE(c.k->isVisible());
    EXPECT_EQ(ws.Windows.ChartWindowShown, 1);
  }
}

// One cursor line, whether a click or the keys put it there: a bar clicked
// on the price pane, then Left, leaves only the new bar's line (the clicked
// bar's went with the step), and Esc then takes that one away, so the panes
// are as they were before the click.
TEST(ChartDialogsUser, AClickedBarsCursorLineGoesWithTheKeysStepAndWithEsc) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  QApplication::processEvents();
  const QImage volumeBefore = c.k->picN->canvas().image().copy();
  const QImage priceBefore = c.k->picK->canvas().image().copy();
  const int x = c.k->picK->width() / 2;
  // The pointer comes over the pane (the data window follows it) and clicks.
  QTest::mouseMove(c.k->picK, QPoint(x - 20, c.k->picK->height() / 2));
  QTest::mouseMove(c.k->picK, QPoint(x, c.k->picK->height() / 2));
  QTest::mouseClick(c.k->picK, Qt::LeftButton, {}, QPoint(x, c.k->picK->height() / 2));
  QTest::mouseMove(c.k->picK, QPoint(x + 3, c.k->picK->height() / 2));
  QApplication::processEvents();
  const std::int16_t clicked = c.run.app->Wires().chartHost->Kline.State.CursorBar;
  ASSERT_GT(clicked, 0);
  const QImage afterClick = c.k->picN->canvas().image().copy();
  ASSERT_NE(afterClick, volumeBefore);
  // The columns the clicked bar's line took, below the legend's row (whose
  // values follow the selected bar).
  const int below = afterClick.height() / 3;
  std::vector<int> lineColumns;
  for (int cx = 0; cx < afterClick.width(); ++cx)
    for (int cy = below; cy < afterClick.height(); ++cy)
      if (afterClick.pixel(cx, cy) != volumeBefore.pixel(cx, cy)) {
        lineColumns.push_back(cx);
        break;
      }
  ASSERT_FALSE(lineColumns.empty());

  c.k->activateWindow();
  QTest::keyClick(c.k->picK, Qt::Key_Left);
  QApplication::processEvents();
  ASSERT_EQ(c.run.app->Wires().chartHost->Kline.State.CursorBar, clicked - 1);
  const QImage afterLeft = c.k->picN->canvas().image();
  for (int cx : lineColumns)
    for (int cy = below; cy < afterLeft.height(); ++cy)
      ASSERT_EQ(afterLeft.pixel(cx, cy), volumeBefore.pixel(cx, cy)) << "column " << cx << " row " << cy;

  QTest::keyClick(c.k->picK, Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_TRUE(c.k->isVisible());
  EXPECT_EQ(c.run.app->Wires().chartHost->Kline.State.CursorBar, -1);
  const auto unchanged = [&] {
    for (const auto& [now, before] : {std::pair{c.k->picN->canvas().image(), volumeBefore},
                                       std::pair{c.k->picK->canvas().image(), priceBefore}})
      EXPECT_EQ(now.copy(0, below, now.width(), now.height() - below),
                before.copy(0, below, before.width(), before.height() - below));
  };
  unchanged();

  // A click and Esc at once: the line goes with the day information.
  QTest::mouseClick(c.k->picK, Qt::LeftButton, {}, QPoint(x, c.k->picK->height() / 2));
  QApplication::processEvents();
  ASSERT_EQ(c.run.ws().Windows.DayInfoShown, 1);
  c.k->activateWindow();
  QTest::keyClick(c.k->picK, Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_TRUE(c.k->isVisible());
  EXPECT_EQ(c.run.app->Wires().chartHost->Kline.State.CursorBar, -1);
  unchanged();
}

// A quote of the shown security paints the last bar again in place: the
// clicked bar's line stays on the panes, once (it was drawn over itself and
// so went at every other quote).
TEST(ChartDialogsUser, AClickedBarsCursorLineStaysThroughALiveQuote) {
  DayChart c(testing_support::ChartDay::kOpened);
  ASSERT_NE(c.k, nullptr);
  store::Market& m = c.run.ws().Market;
  QApplication::processEvents();
  const QImage before = c.k->picN->canvas().image().copy();
  const int x = c.k->picK->width() / 2;
  QTest::mouseClick(c.k->picK, Qt::LeftButton, {}, QPoint(x, c.k->picK->height() / 2));
  QApplication::processEvents();
  ASSERT_GT(c.run.app->Wires().chartHost->Kline.State.CursorBar, 0);
  // The clicked bar's line: the columns of the volume pane below its legend
  // that differ from the picture before the click.
  const int below = before.height() / 3;
  const auto lineColumns = [&](const QImage& now) {
    int columns = 0;
    for (int cx = 0; cx < x + 8 && cx < now.width(); ++cx)
      for (int cy = below; cy < now.height(); ++cy)
        if (cx > x - 8 && now.pixel(cx, cy) != before.pixel(cx, cy)) {
          ++columns;
          break;
        }
    return columns;
  };
  const int drawn = lineColumns(c.k->picN->canvas().image());
  ASSERT_GT(drawn, 0);
  for (int tick = 0; tick < 2; ++tick) {
    SCOPED_TRACE(tick);
    const store::QuoteRec q = m.QuoteTable[m.CurIdx];
    // The day's own high and low: the bar stays within the scale, so it is
    // painted again in place.
    receive::QuotePacket p = receive::testing_support::Quote(
        receive::PacketType::kQuoteSh, m.CurCode, static_cast<float>(q.Last) / 1000.0f,
        static_cast<float>(q.Volume) / 100.0f + 1.0f, q.Amount + 1000.0f);
    const store::BarRec& bar = m.Kline.Bars[static_cast<std::size_t>(m.Kline.BarCount)];
    p.Open = bar.Open;
    p.High = bar.High;
    p.Low = bar.Low;
    c.run.driver.Queue(receive::testing_support::Bytes(p));
    c.run.app->ReceiveTick();
    QApplication::processEvents();
    ASSERT_GT(m.QuoteTable[m.CurIdx].Volume, q.Volume);
    EXPECT_EQ(lineColumns(c.k->picN->canvas().image()), drawn);
  }
}

// Esc with the focus in a box of the quick parameter panel is its 放弃: the
// panel goes and the chart window stays (it closed the window).
TEST(ChartDialogsUser, EscInTheQuickParameterPanelIsItsCancel) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  c.run.ws().Chart.CurPane = 1;
  c.k->Hooks.MenuClick("RightChgPara");
  QApplication::processEvents();
  ASSERT_TRUE(c.k->FrmeChg->isVisible());
  c.k->activateWindow();
  QLineEdit* box = c.k->FrmeChg->findChild<QLineEdit*>(QStringLiteral("pTxt1"));
  ASSERT_NE(box, nullptr);
  box->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(box->hasFocus());
  const QPointer<chart::frmKline> window = c.k;
  QTest::keyClick(box, Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_FALSE(window.isNull());
  ASSERT_TRUE(window->isVisible());
  EXPECT_FALSE(window->FrmeChg->isVisible());
  EXPECT_EQ(c.run.ws().Windows.ChartTextEditing, 0);
}

}  // namespace
}  // namespace chart_dialogs_user_test
}  // namespace velmo
