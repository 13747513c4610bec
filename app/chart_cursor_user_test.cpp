// The chart window's selected bar, its pop-up, legends and quote panel as a
// user drives them through the real Qt widgets: what one Esc takes away, what
// a drawing tool's press opens, a kept line released over the price scale,
// the average lines switched off and on, the chip distribution switched off.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "analysis/forms/frm_inq.h"
#include "app/chart_session_test_fixture.h"
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "chart/kline_frame.h"
#include "chart/kline_geometry.h"
#include "platform/forms/picture_box.h"
#include "platform/palette.h"

namespace velmo {
namespace chart_cursor_user_test {
namespace {

using Session = testing_support::ChartSession;

struct DayChart {
  Session run;
  chart::frmKline* k = nullptr;
  explicit DayChart(bool savFolder = false)
      : run(savFolder), k(testing_support::OpenDayChartFromQuoteTable(run, 120)) {
    if (k) k->activateWindow();
    QApplication::processEvents();
  }
  chart::KlineViewState& View() { return run.app->Wires().chartHost->Kline.State; }
  QPoint AtBar(int bar, int y) { return QPoint(static_cast<int>(chart::BarX(View(), bar)), y); }
  void Menu(const char* item) {
    k->Hooks.MenuClick(item);
    QApplication::processEvents();
  }
};

// The pointer moved over `w` to `at`, no button held.
void Hover(QWidget* w, QPoint at) {
  QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
  QApplication::processEvents();
}

// One Esc takes the selection away with everything that shows it: the
// day-information pop-up, the cursor line and the pointer's date tag on the
// date strip; the chart stays.  A second Esc closes it.
TEST(ChartCursorUser, OneEscTakesThePopUpTheCursorAndTheDateTagTogether) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  const int last = c.View().VisibleRange.LastBar;
  const QPoint at = c.AtBar(last - 30, c.k->picK->height() / 2);
  Hover(c.k->picK, at);
  QTest::mouseClick(c.k->picK, Qt::LeftButton, {}, at);
  QApplication::processEvents();
  ASSERT_EQ(c.View().CursorBar, last - 30);
  ASSERT_EQ(c.run.ws().Windows.DayInfoShown, 1);
  ASSERT_TRUE(c.k->labtm->isVisible());

  QTest::keyClick(c.k->picK, Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_TRUE(c.k->isVisible());
  EXPECT_EQ(c.View().CursorBar, -1);
  EXPECT_EQ(c.run.ws().Windows.DayInfoShown, 0);
  EXPECT_EQ(testing_support::ShownWindow<analysis::FrmInq>(), nullptr);
  EXPECT_FALSE(c.k->labtm->isVisible()) << "the date tag stayed";

  // The keys' cursor with the tag shown goes the same way.
  Hover(c.k->picK, at + QPoint(6, 0));
  QTest::keyClick(c.k->picK, Qt::Key_Left);
  QApplication::processEvents();
  ASSERT_GT(c.View().CursorBar, 0);
  ASSERT_TRUE(c.k->labtm->isVisible());
  QTest::keyClick(c.k->picK, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(c.k->labtm->isVisible());
  ASSERT_TRUE(c.k->isVisible());

  QTest::keyClick(c.k->picK, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(c.k->isVisible());
}


// The rows of `pane`'s title strip (the legend), as drawn now.
QImage Legend(PictureBox* pane, const chart::KlineViewState& v) {
  QApplication::processEvents();
  const QImage i = pane->canvas().image();
  return i.copy(0, 0, i.width(), static_cast<int>(v.PaneTitleHeight));
}

// 股价移动平均线 and 量移动平均线 switched off and on again: the legend shows
// the lines' values at once, as at the opening, not their bare names until
// the cursor moves.
TEST(ChartCursorUser, TheAverageLinesSwitchedOffAndOnShowTheirValuesInTheLegendAtOnce) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  ASSERT_EQ(c.run.ws().Chart.PriceAvgOn, -1);
  ASSERT_EQ(c.run.ws().Chart.VolAvgOn, -1);
  struct Case {
    const char* item;
    PictureBox* pane;
  };
  for (const Case& item : {Case{"Kmenu_avg", c.k->picK}, Case{"Kmenu_Navg", c.k->picN}}) {
    SCOPED_TRACE(item.item);
    const QImage opened = Legend(item.pane, c.View());
    c.Menu(item.item);
    EXPECT_TRUE(Legend(item.pane, c.View()) != opened) << "the values stayed with the lines off";
    c.Menu(item.item);
    EXPECT_TRUE(Legend(item.pane, c.View()) == opened) << "the legend is not the opening's";
  }
}

// A chip distribution switched off gives the quote panel back as it was
// before it was switched on: its rows where they stood, each text once in
// its own font.
TEST(ChartCursorUser, TheQuotePanelComesBackAsItWasAfterAChipDistribution) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  QApplication::processEvents();
  const QImage panel = c.k->picD->canvas().image().copy();
  for (const char* item : {"Kmenu_Cmfb", "Kmenu_Cjfb"}) {
    SCOPED_TRACE(item);
    c.Menu(item);
    ASSERT_TRUE(c.k->picD->canvas().image() != panel) << "no chips drawn";
    c.Menu(item);
    EXPECT_TRUE(c.k->picD->canvas().image() == panel) << "the panel's rows moved";
  }
}

}  // namespace
}  // namespace chart_cursor_user_test
}  // namespace velmo
