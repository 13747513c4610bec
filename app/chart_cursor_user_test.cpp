// The chart window's selected bar, its pop-up, legends and quote panel as a
// user drives them through the real Qt widgets: what one Esc takes away, what
// a drawing tool's press opens, a kept line released over the price scale,
// the average lines switched off and on, the chip distribution switched off.
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/day_info/day_rows.h"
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

void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A left drag from `from` to `to` in a few moves.
void Drag(QWidget* w, QPointF from, QPointF to) {
  Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
  for (int i = 1; i <= 6; ++i) Mouse(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, from + (to - from) * i / 6);
  Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
  QApplication::processEvents();
}

// The pointer moved over `w` to `at`, no button held.
void Hover(QWidget* w, QPoint at) {
  Mouse(w, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPointF(at));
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

  // The closed chart window is destroyed: it is watched, not touched.
  const QPointer<chart::frmKline> window = c.k;
  QTest::keyClick(c.k->picK, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(window.isNull() || !window->isVisible());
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

// A drawing tool's press selects the bar its figure starts on, but opens no
// day-information pop-up: the pop-up would name the press's day while the
// pointer's tag names the release's.  One already open follows the cursor.
TEST(ChartCursorUser, ADrawingToolsPressOpensNoDayPopUp) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  const int last = c.View().VisibleRange.LastBar;
  c.Menu("Kmenu_LineA1");
  Drag(c.k->picK, c.AtBar(last - 40, 250), c.AtBar(last - 20, 120));
  EXPECT_EQ(c.View().CursorBar, last - 40);
  EXPECT_EQ(c.run.ws().Windows.DayInfoShown, 0);
  EXPECT_EQ(testing_support::ShownWindow<analysis::FrmInq>(), nullptr);

  // Open (by the keys), it is refilled for the press's bar.
  QTest::keyClick(c.k->picK, Qt::Key_Left);
  QApplication::processEvents();
  auto* inq = testing_support::ShownWindow<analysis::FrmInq>();
  ASSERT_NE(inq, nullptr);
  Drag(c.k->picK, c.AtBar(last - 30, 200), c.AtBar(last - 10, 150));
  EXPECT_EQ(c.View().CursorBar, last - 30);
  const store::BarSet& bars = c.run.ws().Market.Kline;
  EXPECT_EQ(inq->ValueText(0), analysis::DateText(bars.Bars[static_cast<std::size_t>(last - 30)].Date));
  QTest::keyClick(c.k->picK, Qt::Key_Escape);

  // Without a tool the press opens it, as before.
  c.Menu("Kmenu_LineA0");
  QTest::mouseClick(c.k->picK, Qt::LeftButton, {}, c.AtBar(last - 5, 200));
  QApplication::processEvents();
  EXPECT_EQ(c.run.ws().Windows.DayInfoShown, 1);
}

// Rows of the pane's colour-7 pixels (the kept lines' colour) in column x.
std::vector<int> LineRows(const QImage& pane, int x) {
  const VbColor c = ResolveVbColor(QBColor(7));
  const QRgb rgb = static_cast<QRgb>(RedOf(c) << 16 | GreenOf(c) << 8 | BlueOf(c));
  std::vector<int> rows;
  for (int y = 0; y < pane.height(); ++y)
    if ((pane.pixel(x, y) & 0xFFFFFFu) == rgb) rows.push_back(y);
  return rows;
}

// A kept trend line released over the price scale's column is kept where it
// is drawn, its end on the pane: closed and opened again, the chart draws
// the line the user saw, not one turned about its first point.
TEST(ChartCursorUser, AKeptLineReleasedOverThePriceScaleComesBackAsItWasDrawn) {
  DayChart c(true);
  ASSERT_NE(c.k, nullptr);
  c.Menu("Kmenu_LineSave");
  ASSERT_EQ(c.run.ws().Chart.KeepLinesOn, 1);
  c.Menu("Kmenu_LineA1");
  const int last = c.View().VisibleRange.LastBar;
  const QPointF from = c.AtBar(last - 60, 250);
  const double plotRight = chart::PricePlotRight(c.k->picK->canvas());
  const QPointF to(plotRight + 12, 120);
  ASSERT_LT(to.x(), c.k->picK->width());
  ASSERT_GT(to.x(), chart::BarX(c.View(), last) + 8) << "the release is not right of the last bar";
  Drag(c.k->picK, from, to);
  c.Menu("Kmenu_LineA0");
  const double slope = (to.y() - from.y()) / (to.x() - from.x());

  c.k->close();
  QApplication::processEvents();
  c.k = testing_support::OpenChartFromQuoteTable(c.run);
  ASSERT_NE(c.k, nullptr);
  QApplication::processEvents();
  ASSERT_EQ(c.View().VisibleRange.LastBar, last);
  const QImage pane = c.k->picK->canvas().image();
  // At the last bar and halfway to it, the drawn line's height.
  for (const int x : {static_cast<int>(chart::BarX(c.View(), last)), static_cast<int>(chart::BarX(c.View(), last - 30))}) {
    SCOPED_TRACE(x);
    const double want = from.y() + (x - from.x()) * slope;
    const std::vector<int> rows = LineRows(pane, x);
    bool near = false;
    for (int y : rows) near = near || std::abs(y - want) <= 2;
    EXPECT_TRUE(near) << "no line near y " << want << " (" << rows.size() << " rows of its colour)";
  }
}

// 经典 → 银帆dedi opens the hexagram panel on the last visible bar, a bar
// selected before or not, and from then on it follows the selected bar.
TEST(ChartCursorUser, TheHexagramPanelOpensOnTheLastVisibleBarAndFollowsAClickedBar) {
  DayChart c;
  ASSERT_NE(c.k, nullptr);
  const store::BarSet& bars = c.run.ws().Market.Kline;
  const auto dateOf = [&](int bar) { return std::to_string(bars.Bars[static_cast<std::size_t>(bar)].Date); };
  const auto shownDate = [&] {
    for (const QLabel* l : c.k->FrmeRoll->findChildren<QLabel*>())
      if (l->text().startsWith(QString::fromUtf8("日期："))) return l->text().mid(3).trimmed().toStdString();
    return std::string();
  };
  const int last = c.View().VisibleRange.LastBar;
  QTest::mouseClick(c.k->picK, Qt::LeftButton, {}, c.AtBar(last - 40, 200));
  QApplication::processEvents();
  ASSERT_EQ(c.View().CursorBar, last - 40);
  c.Menu("Kmenu_yffb");
  ASSERT_TRUE(c.k->FrmeRoll->isVisible());
  EXPECT_EQ(shownDate(), dateOf(last));
  QTest::mouseClick(c.k->picK, Qt::LeftButton, {}, c.AtBar(last - 25, 200));
  QApplication::processEvents();
  EXPECT_EQ(shownDate(), dateOf(last - 25));
  QTest::keyClick(c.k->picK, Qt::Key_Left);
  QApplication::processEvents();
  EXPECT_EQ(shownDate(), dateOf(last - 26));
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
