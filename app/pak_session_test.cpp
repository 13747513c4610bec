// The panel analysis in the running workstation on the demo folder: the
// panel window from the chart's 盘口 menu, reopened in another form while
// open; the tracker box following the cursor; the panel indicators in an
// indicator window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <cstdlib>

#include "app/chart_session_test_fixture.h"
#include "ticks/forms/frm_pak.h"

namespace velmo {
namespace pak_session_test {
namespace {

using testing_support::ChartSession;
using testing_support::OpenChartFromQuoteTable;
using testing_support::ShownWindow;

// A picture of `w` as <name>.png in $VELMO_PAK_PNG_DIR, when set.
void KeepPicture(QWidget& w, const std::string& name) {
  if (const char* dir = std::getenv("VELMO_PAK_PNG_DIR")) {
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png")));
  }
}

void PressKey(QWidget* target, int key) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &e);
  QApplication::processEvents();
}

TEST(PakSession, ThePanelWindowOpensInEachFormAndRefillsWhenOpenedAgain) {
  ChartSession run;
  run.ws().Market.Settings.CurPeriod = store::ChartPeriod::kDay;
  chart::frmKline* k = OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  k->ActionNamed("Kmenu_PAK")->trigger();
  QApplication::processEvents();
  auto* pak = ShownWindow<ticks::FrmPak>();
  ASSERT_NE(pak, nullptr);
  EXPECT_EQ(pak->PakMode, 2);
  EXPECT_EQ(pak->Label3->text().toStdString(), "大手笔笔数");
  // The demo's panel history from the first visible day on, newest first.
  ASSERT_GT(pak->List1->count(), 10);
  EXPECT_EQ(pak->List1->item(0)->text().toStdString().substr(0, 8),
            std::to_string(pak->Pak.Entry(pak->Pak.PakCount).Date));
  EXPECT_TRUE(pak->Pak.Holds(run.ws().Market.CurMarket, run.ws().Market.CurCode));
  k->ActionNamed("Kmenu_GZqd")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(pak->PakMode, 0);
  EXPECT_EQ(pak->Label3->text().toStdString(), "多空阵列");
  EXPECT_NE(pak->List1->item(1)->text().toStdString().find("第"), std::string::npos);
  KeepPicture(*pak, "pak-strength");
  k->ActionNamed("Kmenu_Ball")->trigger();
  QApplication::processEvents();
  KeepPicture(*pak, "pak-positions");
  pak->Command4_Click();
  pak->CmdClOk_Click();
  EXPECT_NE(pak->clLab->text().toStdString().find("手，"), std::string::npos);
  KeepPicture(*pak, "pak-statistics");
  k->ActionNamed("Kmenu_PAK")->trigger();
  QApplication::processEvents();
  KeepPicture(*pak, "pak-big-trades");
}

TEST(PakSession, ThePanelIndicatorsDrawInIndicatorWindowsOfTheDayChart) {
  ChartSession run;
  Workstation& ws = run.ws();
  ws.Market.Settings.CurPeriod = store::ChartPeriod::kDay;
  chart::frmKline* k = OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  // The largest of line `line` in the first indicator window, showing `id`.
  const auto drawn = [&](int id, int line) {
    ws.Market.Settings.PaneIndicator[1] = static_cast<std::int16_t>(id);
    // The full redraw of the day chart, through another period.
    k->Hooks.MenuClick("Kmenu_Week");
    QApplication::processEvents();
    k->Hooks.MenuClick("Kmenu_Daily");
    QApplication::processEvents();
    float most = 0;
    for (int p = 1; p <= ws.Chart.PaneLineValues.PositionLast(); ++p)
      most = std::max(most, ws.Chart.PaneLineValues.Get(line, 1, p));
    return most;
  };
  EXPECT_GT(drawn(35, 2), 0);  // the demo's panel history
  testing_support::KeepChartPicture(*k, "VELMO_PAK_PNG_DIR", "pak-yzqd");
  EXPECT_GT(drawn(36, 3), 0);
  testing_support::KeepChartPicture(*k, "VELMO_PAK_PNG_DIR", "pak-yyds");
}

TEST(PakSession, TheTrackerBoxFollowsTheCursorOverTheQuotePanel) {
  ChartSession run;
  run.ws().Market.Settings.CurPeriod = store::ChartPeriod::kDay;
  chart::frmKline* k = OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  PressKey(k->picK, Qt::Key_Left);  // the cursor on today's bar
  k->ActionNamed("Kmenu_Pakopen")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(run.ws().Market.Settings.PanelTrackOn, -1);
  ASSERT_FALSE(k->PakPic->isHidden());
  const QRect d = k->picD->geometry(), box = k->PakPic->geometry();
  EXPECT_EQ(box.top(), d.top() + 1);
  EXPECT_EQ(box.right(), d.right() - 1);
  KeepPicture(*k, "pak-tracker-today");
  PressKey(k->picK, Qt::Key_Left);  // the day before
  EXPECT_FALSE(k->PakPic->isHidden());
  KeepPicture(*k, "pak-tracker-yesterday");
  for (int i = 0; i < 5; ++i) PressKey(k->picK, Qt::Key_Left);
  KeepPicture(*k, "pak-tracker-week-before");
  k->ActionNamed("Kmenu_Pakopen")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(k->PakPic->isHidden());
}

}  // namespace
}  // namespace pak_session_test
}  // namespace velmo
