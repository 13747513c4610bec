#include "chart/forms/frm_kline.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include "chart/chart_test_fixture.h"
#include "chart/chart_window.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/kline_frame.h"
#include "chart/kline_window.h"
#include "platform/forms/picture_box.h"
#include "platform/rounding.h"
#include "platform/vkeys.h"

namespace velmo::chart {
namespace frm_kline_test {
namespace {

void Flush() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Chart : testing_support::ChartFixture {
  ChartEnv env = Env();
  ChartWindowHost host{env};
};

// The chart window shown in its K-line mode.
frmKline* Shown(Chart& c) {
  c.host.ShowChartMode(0);
  c.host.Show();
  Flush();
  return c.host.Window();
}

// The whole pixels a layout box stands for: edges halves to even.
QRect Pixels(const PaneBox& b) {
  const int l = RoundHalfEven(b.Left), t = RoundHalfEven(b.Top);
  return QRect(l, t, RoundHalfEven(static_cast<double>(b.Left) + b.Width) - l,
               RoundHalfEven(static_cast<double>(b.Top) + b.Height) - t);
}

TEST(FrmKline, OpensWithEveryPaneWhereTheLayoutPutsIt) {
  Chart c;
  c.Market.Settings.IndicatorWindows = 1;
  c.host.ShowChartMode(0);
  c.host.Show();
  Flush();
  frmKline* w = c.host.Window();
  ASSERT_NE(w, nullptr);
  // The load's caption, then the K-line view's own after its first redraw.
  EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("银帆《澄川》[精研版Ver 2.12]-[技术分析]")));
  EXPECT_EQ(w->windowTitle().toStdString(), KlineCaption(KlineSecurityOf(c.Market)));
  const ChartGeometry& g = w->Geometry();
  struct Pane {
    const char* name;
    QWidget* widget;
    const PaneBox& box;
    bool shown;
  } panes[] = {
      {"picK", w->picK, g.picK, true},         {"picN", w->picN, g.picN, true},
      {"picA(0)", w->picA[0], g.picA[0], true}, {"picA(1)", w->picA[1], g.picA[1], true},
      {"picA(2)", w->picA[2], g.picA[2], false}, {"picD", w->picD, g.picD, true},
      {"picJ", w->picJ, g.picJ, true},         {"Picscale", w->Picscale, g.Picscale, true},
      {"DynaP", w->DynaP, g.DynaP, false},
  };
  for (const Pane& p : panes) {
    SCOPED_TRACE(p.name);
    if (p.shown) {
      EXPECT_EQ(p.widget->geometry(), Pixels(p.box));
    }
    EXPECT_EQ(p.widget->isVisible(), p.shown);
  }
  // The stack has no gaps and the quote panel stands at the price pane's right.
  EXPECT_EQ(w->picN->y(), w->picK->geometry().bottom() + 1);
  EXPECT_EQ(w->picA[0]->y(), w->picN->geometry().bottom() + 1);
  EXPECT_EQ(w->picD->x(), w->picK->geometry().right() + 1);
  EXPECT_EQ(w->picK->x(), w->Toolb->width());
  // Each pane's surface is the pane's size.
  EXPECT_EQ(w->picA[1]->canvas().PixelWidth(), w->picA[1]->width());
  EXPECT_EQ(w->picA[1]->canvas().PixelHeight(), w->picA[1]->height());
  EXPECT_EQ(c.Windows.ChartWindowShown, 1);
}

// A trend line drawn with the mouse near the price pane's right edge stops
// where the price scale's column begins: that column keeps every pixel.
TEST(FrmKline, ATrendLineStaysOffThePriceScaleColumn) {
  Chart c;
  frmKline* w = Shown(c);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QtCanvas& K = w->picK->canvas();
  const int right = static_cast<int>(PricePlotRight(K));
  ASSERT_GT(right, 100);
  ASSERT_LT(right, K.PixelWidth());
  auto column = [&] { return K.image().copy(right, 0, K.PixelWidth() - right, K.PixelHeight()); };
  const QImage plotBefore = K.image().copy(0, 0, right, K.PixelHeight());
  const QImage before = column();
  c.ChartFixture::Chart.DrawTool = 1;
  QTest::mousePress(w->picK, Qt::LeftButton, {}, QPoint(right - 80, 120));
  QTest::mouseMove(w->picK, QPoint(right - 40, 90));
  QTest::mouseRelease(w->picK, Qt::LeftButton, {}, QPoint(right - 40, 90));
  Flush();
  EXPECT_NE(K.image().copy(0, 0, right, K.PixelHeight()), plotBefore) << "the line is drawn";
  const QImage after = column();
  ASSERT_EQ(after.size(), before.size());
  int changed = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) changed += after.pixel(x, y) != before.pixel(x, y);
  EXPECT_EQ(changed, 0);
}

TEST(FrmKline, EveryToolbarButtonIsReachableOnAShortWindow) {
  Chart c;
  frmKline* w = Shown(c);
  ASSERT_NE(w, nullptr);
  const int width = w->Toolb->width();
  c.Windows.ChartDrawn = 1;  // a resize lays the window out again
  for (int height : {900, 640, 520}) {
    SCOPED_TRACE(height);
    w->resize(w->width(), height);
    Flush();
    ASSERT_LE(w->Toolb->sizeHint().height(), w->Toolb->height());
    for (QToolButton* b : w->Toolb->findChildren<QToolButton*>()) {
      if (b->objectName() == QStringLiteral("qt_toolbar_ext_button")) {
        EXPECT_FALSE(b->isVisible());
        continue;
      }
      EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
      EXPECT_LE(b->geometry().bottom(), w->Toolb->height());
    }
    // The layout measured the toolbar's width: it stays.
    EXPECT_EQ(w->Toolb->width(), width);
    EXPECT_EQ(w->picK->x(), width);
  }
}

TEST(FrmKline, AToolbarButtonFollowsItsMenuTwinsEnabledState) {
  Chart c;
  frmKline& w = c.host.Touch();
  ChartCommandState& cmd = c.env.commands();
  cmd.SetEnabled("Kmenu_NewsRead", false);  // 信息浏览: button 24
  cmd.SetEnabled("Kmenu_4stock", true);     // 多股走势: button 3
  w.ShowCommandState(cmd);
  EXPECT_FALSE(w.Button(24)->isEnabled());
  EXPECT_TRUE(w.Button(3)->isEnabled());
  cmd.SetEnabled("Kmenu_NewsRead", true);
  cmd.SetEnabled("Kmenu_4stock", false);
  w.ShowCommandState(cmd);
  EXPECT_TRUE(w.Button(24)->isEnabled());
  EXPECT_FALSE(w.Button(3)->isEnabled());
  // A button without a twin stays as it is.
  EXPECT_TRUE(w.Button(7)->isEnabled());
}

TEST(FrmKline, MenusShowTheCommandState) {
  Chart c;
  frmKline& w = c.host.Touch();
  EXPECT_EQ(w.menuBar()->actions().size(), 8);
  EXPECT_TRUE(w.ActionNamed("Kmenu_avg")->isChecked());
  EXPECT_FALSE(w.ActionNamed("Kmenu_Boll")->isChecked());
  EXPECT_FALSE(w.ActionNamed("Kmenu_ZqdD")->isEnabled());
  EXPECT_EQ(w.ActionNamed("KmenuTop")->shortcut(), QKeySequence(Qt::Key_F9));
  QMenu* pop = w.MenuNamed("kmenu_pop");
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->actions().size(), 1 + c.Indicators.IndicatorLast + 1);
  EXPECT_FALSE(w.ActionNamed("KmPop(0)")->isVisible());
  EXPECT_EQ(w.ActionNamed("KmPop(1)")->text().size(), 22);
  // A click of an item reaches the command hook and the mark stays the
  // model's until a command sets it.
  std::vector<std::string> clicks;
  w.Hooks.MenuClick = [&](const std::string& item) { clicks.push_back(item); };
  w.ActionNamed("Kmenu_Boll")->trigger();
  EXPECT_EQ(clicks, (std::vector<std::string>{"Kmenu_Boll"}));
  EXPECT_FALSE(w.ActionNamed("Kmenu_Boll")->isChecked());
  EXPECT_TRUE(w.Button(4)->isChecked());
}

TEST(FrmKline, CloseRunsTheUnloadAndDestroysTheWindow) {
  Chart c;
  c.Windows.ActiveView = 2;
  c.host.ShowChartMode(0);
  c.host.Show();
  Flush();
  c.host.frmClose();
  Flush();
  EXPECT_EQ(c.host.Window(), nullptr);
  EXPECT_EQ(c.Windows.ActiveView, 1);
  EXPECT_EQ(c.Calls.back(), "hqdisp");
  // Closing a closed chart does nothing; the next opening loads it anew.
  c.host.frmClose();
  c.host.ShowChartMode(-1);
  ASSERT_NE(c.host.Window(), nullptr);
  EXPECT_TRUE(c.host.Window()->DynaP->isVisibleTo(c.host.Window()));
}

TEST(FrmKline, AnInputBoxWithTheFocusTakesEveryKeyButEsc) {
  Chart c;
  c.host.Show();
  Flush();
  frmKline* w = c.host.Window();
  std::vector<int> keys;
  w->Hooks.KeyDown = [&](int code, int) { keys.push_back(code); };
  auto* box = new QLineEdit(w->PicOX);
  w->RegisterInputBox(box);
  auto press = [](QWidget* to, Qt::Key key, const QString& text) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &e);
  };
  // Without the box focused, the window sees the key.
  press(w->picK, Qt::Key_Period, ".");
  EXPECT_EQ(keys, (std::vector<int>{190}));
  w->PicOX->show();
  box->show();
  box->setFocus();
  QApplication::setActiveWindow(w);
  Flush();
  if (QApplication::focusWidget() != box) GTEST_SKIP() << "no focus on this platform";
  keys.clear();
  press(box, Qt::Key_Period, ".");
  press(box, Qt::Key_Minus, "-");
  press(box, Qt::Key_5, "5");
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(box->text(), QStringLiteral(".-5"));
  press(box, Qt::Key_Escape, QString(QChar(27)));
  EXPECT_EQ(keys, (std::vector<int>{vbKeyEscape}));
}

}  // namespace
}  // namespace frm_kline_test
}  // namespace velmo::chart
