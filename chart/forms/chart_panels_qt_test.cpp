/*
 * Opens a chart window with its panels and sends key presses to the days box, checking that the
 * window's key hook stays silent while the box edits its text, turns down a bad entry and takes a
 * good one. Queued window work is let through by Flush before its results are checked.
 */
#include "chart/forms/chart_panels_qt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "chart/chart_panels.h"
#include "chart/chart_tools_test_fixture.h"
#include "chart/forms/chart_window_qt.h"

namespace velmo::chart {
namespace chart_panels_qt_test {
namespace {

void Flush() { QCoreApplication::processEvents(); }

// The press is handled before this returns, so checks can follow at once; no release is sent.
void Press(QWidget* to, Qt::Key key, const QString& text) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(to, &down);
}

// Keys typed into a panel's box are the box's: "." and "-" never reach the
// chart's own keys (period, zoom), and Enter confirms the box.
TEST(ChartPanelsQt, TheDaysBoxKeepsItsKeysAndEnterConfirmsIt) {
  testing_support::ToolsFixture fx;
  ChartWindowHost host{fx.ChartFixture::Env()};
  host.ShowChartMode(0);
  host.Show();
  Flush();
  frmKline* w = host.Window();
  ASSERT_NE(w, nullptr);
  std::vector<int> keys;
  // Replaces the handler the host installed: a key that gets past the box is recorded here and
  // goes no further.
  w->Hooks.KeyDown = [&](int code, int) { keys.push_back(code); };
  // Not deleted here, since the window destroys it.
  auto* panels = new ChartPanelsQt(*w, fx.Env());
  const ToolsEnv t = fx.Env();
  Kmenu_NClock_Click(t, *w, *panels);
  Flush();
  EXPECT_TRUE(w->PicOX->isVisible());
  EXPECT_FALSE(w->Picscale->isVisible());
  auto* box = w->PicOX->findChildren<QLineEdit*>().value(0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QStringLiteral("15"));
  box->clear();
  box->setFocus();
  QApplication::setActiveWindow(w);
  Flush();
  if (QApplication::focusWidget() != box) GTEST_SKIP() << "no focus on this platform";
  // Cleared so that the 1 checked below comes from the typing.
  fx.Windows.ChartTextEditing = 0;
  Press(box, Qt::Key_Period, ".");
  Press(box, Qt::Key_Minus, "-");
  Press(box, Qt::Key_2, "2");
  Press(box, Qt::Key_9, "9");  // past the three characters the box takes
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(box->text(), QStringLiteral(".-2"));
  EXPECT_EQ(fx.Windows.ChartTextEditing, 1);
  Press(box, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(fx.Chart.NClockDays, 15);  // no number above 1: unchanged
  EXPECT_EQ(fx.Windows.ChartTextEditing, 0);
  // A valid entry replaces the 15 that ".-2" left standing.
  box->setText(QStringLiteral("20"));
  box->setFocus();
  Press(box, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(fx.Chart.NClockDays, 20);
  EXPECT_EQ(fx.Calls.back(), "DrawNClock 20");
}

}  // namespace
}  // namespace chart_panels_qt_test
}  // namespace velmo::chart
