// The price pane's pointer and the kept drawings in the running workstation:
// a bar selected and the selection taken away again leave the pane as it
// was; a drag zooms; a right drag leaves its box; a kept line, circles and
// levels are drawn again after the chart is closed and opened; the minute
// pane draws with the tools; pan mode from the menu drags the bars.  VELMO_DRAW_PNG_DIR=<folder> keeps a picture of
// the chart window for each step, to look at.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "app/chart_session_test_fixture.h"
#include "app/workstation_app.h"
#include "chart/forms/frm_kline.h"
#include "chart/kline_geometry.h"
#include "chart/kline_pointer.h"
#include "chart/line_file.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "quotes/forms/frm_hq.h"
#include "store/quote_test_fixture.h"
#include "tools/demo_data/demo_market.h"

namespace velmo {
namespace drawing_chart_test {
namespace {

using testing_support::ShownChart;
using Session = testing_support::ChartSession;

chart::frmKline* OpenChart(Session& run) {
  return testing_support::OpenChartFromQuoteTable(run);
}

// The day chart with 120 bars on screen.
chart::frmKline* OpenDayChart(Session& run) {
  run.ws().Market.Settings.CurPeriod = store::ChartPeriod::kDay;
  run.ws().Chart.VisibleBars = 120;
  return OpenChart(run);
}

void Keep(chart::frmKline& k, const std::string& name) {
  if (const char* dir = std::getenv("VELMO_DRAW_PNG_DIR")) {
    QApplication::processEvents();
    EXPECT_TRUE(k.grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png")));
  }
}

void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
void Drag(QWidget* w, Qt::MouseButton button, QPointF from, QPointF to, int moves) {
  Mouse(w, QEvent::MouseButtonPress, button, button, from);
  for (int i = 1; i <= moves; ++i) Mouse(w, QEvent::MouseMove, Qt::NoButton, button, from + (to - from) * i / moves);
  Mouse(w, QEvent::MouseButtonRelease, button, Qt::NoButton, to);
  QApplication::processEvents();
}
void Menu(chart::frmKline& k, const char* item) {
  k.Hooks.MenuClick(item);
  QApplication::processEvents();
}

int Differences(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

QPointF At(const chart::KlineViewState& v, int bar, double y) { return QPointF(chart::BarX(v, bar), y); }

std::int16_t FileCount(Session& run) {
  const store::QuoteRec& r = run.ws().Market.QuoteTable[run.ws().Market.CurIdx];
  const auto path = chart::LineFileSystemPath(r.MarketCode, r.Code);
  if (!path) return -1;
  const auto bytes = ReadWholeFile(run.tmp.root().Resolve(*path));
  return bytes && bytes->size() >= 2 ? chart::DecodeLineFile(*bytes).Lines.Count : -1;
}

TEST(DrawingChart, SelectZoomRangeAndKeptDrawingsInTheRunningChart) {
  Session run(true);
  chart::frmKline* k = OpenDayChart(run);
  ASSERT_NE(k, nullptr);
  chart::KlineViewState& view = run.app->Wires().chartHost->Kline.State;
  QWidget* K = k->picK;
  const int last = view.VisibleRange.LastBar;
  ASSERT_GT(last, 100);

  // A bar selected, the data window over the date strip; the selection
  // taken away leaves the pane exactly as it was.
  const QImage before = k->picK->canvas().image();
  Mouse(K, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, At(view, last - 20, 120));
  Mouse(K, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(view, last - 20, 120));
  Mouse(K, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, At(view, last - 10, 150));
  QApplication::processEvents();
  EXPECT_EQ(view.CursorBar, last - 20);
  EXPECT_TRUE(k->labtm->isVisible());
  EXPECT_GT(Differences(k->picK->canvas().image(), before), 0);
  Keep(*k, "01-selected-bar-and-data-window");
  run.app->Wires().chartHost->Pointer.escline();
  view.CursorBar = -1;
  // Below the title strip, whose average-line values are the selected bar's.
  const int title = static_cast<int>(view.PaneTitleHeight) + 1;
  const auto body = [title](const QImage& i) { return i.copy(0, title, i.width(), i.height() - title); };
  EXPECT_EQ(Differences(body(k->picK->canvas().image()), body(before)), 0);

  // A left drag over the last 31 bars zooms to them.
  Mouse(K, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, At(view, last - 30, 80));
  for (int i = 1; i <= 14; ++i)
    Mouse(K, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(view, last - 30 + 2 * i, 80 + 10 * i));
  Keep(*k, "02-drag-box");
  Mouse(K, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(view, last, 220));
  QApplication::processEvents();
  EXPECT_EQ(view.VisibleRange.LastBar, last);
  EXPECT_EQ(run.ws().Chart.VisibleBars, 31);
  Keep(*k, "03-zoomed");

  // A right drag leaves its box on the pane.
  Drag(K, Qt::RightButton, At(view, view.VisibleRange.FirstBar + 5, 60), At(view, view.VisibleRange.FirstBar + 15, 200), 14);
  EXPECT_EQ(run.ws().Chart.DragBoxMark, -1);
  Keep(*k, "04-range-box");

  // Drawings kept: a trend line, an arc channel, golden-section levels.
  Menu(*k, "Kmenu_LineSave");
  ASSERT_EQ(run.ws().Chart.KeepLinesOn, 1);
  const int f = view.VisibleRange.FirstBar;
  Menu(*k, "Kmenu_LineA1");
  Drag(K, Qt::LeftButton, At(view, f + 3, 250), At(view, f + 20, 90), 6);
  Menu(*k, "Kmenu_LineA3");
  Drag(K, Qt::LeftButton, At(view, f + 18, 150), At(view, f + 22, 110), 6);
  Menu(*k, "Kmenu_LineA7");
  Drag(K, Qt::LeftButton, At(view, f + 8, 60), At(view, f + 9, 260), 6);
  EXPECT_EQ(FileCount(run), 3);
  Keep(*k, "05-drawings");
  Menu(*k, "Kmenu_LineA0");

  // Closed and opened again: the kept drawings are drawn by the full redraw.
  k->close();
  QApplication::processEvents();
  k = OpenChart(run);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(view.VisibleRange.FirstBar, last - 30);
  const QImage with = k->picK->canvas().image();
  Keep(*k, "06-reopened-with-kept-drawings");
  // Without keeping, a full redraw (another period and back; choosing the
  // period shown does nothing) draws none of them.
  run.ws().Chart.KeepLinesOn = 0;
  Menu(*k, "Kmenu_Week");
  Menu(*k, "Kmenu_Daily");
  EXPECT_GT(Differences(with, k->picK->canvas().image()), 100);
  run.ws().Chart.KeepLinesOn = 1;

  // The minute pane: a two-point line and a rising fan, kept for today.
  Menu(*k, "Kmenu_Grac");
  ASSERT_EQ(run.ws().Windows.MinuteChartFlag, -1);
  QWidget* D = k->DynaP;
  Menu(*k, "Kmenu_LineA1");
  Drag(D, Qt::LeftButton, QPointF(D->width() * 0.2, D->height() * 0.7), QPointF(D->width() * 0.5, D->height() * 0.3), 6);
  Menu(*k, "Kmenu_LineA4");
  Mouse(D, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(D->width() * 0.3, D->height() * 0.8));
  Mouse(D, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(D->width() * 0.3, D->height() * 0.8));
  QApplication::processEvents();
  EXPECT_EQ(FileCount(run), 5);
  Keep(*k, "07-minute-line-and-fan");
  Menu(*k, "Kmenu_LineA0");
  Menu(*k, "Kmenu_LineClear");
  EXPECT_EQ(FileCount(run), 0);
  k->close();
}

// 平移画面 from the menu: a left drag moves the bars with the pointer, held at
// the oldest bar; the release redraws with the selected bar's line on both
// panes, so taking the selection away leaves no line behind; the item again
// ends pan mode and a drag no longer moves the bars.
TEST(DrawingChart, PanFromTheMenuDragsTheBarsAndLeavesNoStrayLines) {
  Session run(true);
  chart::frmKline* k = OpenDayChart(run);
  ASSERT_NE(k, nullptr);
  chart::KlineViewState& view = run.app->Wires().chartHost->Kline.State;
  QWidget* K = k->picK;
  const int last = view.VisibleRange.LastBar, first = view.VisibleRange.FirstBar;
  ASSERT_GT(first, 40);

  Menu(*k, "Kmenu_MoveP");
  EXPECT_EQ(run.ws().Windows.PanMode, -1);
  EXPECT_TRUE(run.ws().ChartCommands.Checked("Kmenu_MoveP"));
  EXPECT_TRUE(run.ws().ChartCommands.Pressed(10));

  // Twenty bars to the right: twenty older bars come into view.
  Drag(K, Qt::LeftButton, At(view, first + 40, 200), At(view, first + 60, 200), 10);
  EXPECT_EQ(view.VisibleRange.LastBar, last - 20);
  EXPECT_EQ(view.VisibleRange.FirstBar, first - 20);
  EXPECT_EQ(view.CursorBar, first + 40);
  Keep(*k, "08-panned");

  // The selected bar's line is on both panes: erased, the panes are what a
  // redraw without a selection gives.
  run.app->Wires().chartHost->Pointer.escline();
  view.CursorBar = -1;
  const QImage erasedK = k->picK->canvas().image(), erasedN = k->picN->canvas().image();
  run.app->Wires().chartHost->Kline.Draw();
  EXPECT_EQ(Differences(erasedK, k->picK->canvas().image()), 0);
  EXPECT_EQ(Differences(erasedN, k->picN->canvas().image()), 0);

  // Far to the right: held at the oldest bar, the zoom level kept.
  for (int i = 0; i < 6; ++i)
    Drag(K, Qt::LeftButton, At(view, view.VisibleRange.FirstBar + 2, 200), At(view, view.VisibleRange.LastBar, 200), 4);
  EXPECT_EQ(view.VisibleRange.FirstBar, 1);
  EXPECT_EQ(view.VisibleRange.LastBar, 120);
  Keep(*k, "09-panned-to-the-oldest-bar");

  // Off again: a short drag moves nothing; 画面恢复 goes back to the newest bars.
  Menu(*k, "Kmenu_MoveP");
  EXPECT_EQ(run.ws().Windows.PanMode, 0);
  EXPECT_FALSE(run.ws().ChartCommands.Checked("Kmenu_MoveP"));
  EXPECT_FALSE(run.ws().ChartCommands.Pressed(10));
  Drag(K, Qt::LeftButton, At(view, 30, 200), At(view, 50, 200), 4);
  EXPECT_EQ(view.VisibleRange.FirstBar, 1);
  Menu(*k, "Kmenu_MoveRes");
  EXPECT_EQ(view.VisibleRange.LastBar, last);
  k->close();
}

TEST(DrawingChart, UnwritableLineFileIsToldAndTheDrawingStays) {
  Session run(false);
  std::ofstream(run.tmp.root().root() / "sav") << "a file where the folder should be";
  run.ws().Market.Settings.CurPeriod = store::ChartPeriod::kDay;
  chart::frmKline* k = OpenChart(run);
  ASSERT_NE(k, nullptr);
  chart::KlineViewState& view = run.app->Wires().chartHost->Kline.State;
  Menu(*k, "Kmenu_LineSave");
  Menu(*k, "Kmenu_LineA1");
  const int f = view.VisibleRange.FirstBar;
  Drag(k->picK, Qt::LeftButton, At(view, f + 3, 250), At(view, f + 20, 90), 6);
  ASSERT_FALSE(run.dialogs.prompts().empty());
  EXPECT_NE(run.dialogs.prompts().back().text.find(".lne"), std::string::npos) << run.dialogs.prompts().back().text;
  EXPECT_TRUE(std::filesystem::is_regular_file(run.tmp.root().root() / "sav"));
  k->close();
}

}  // namespace
}  // namespace drawing_chart_test
}  // namespace velmo
