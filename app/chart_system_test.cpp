// The chart window's system and indicator commands in the running
// workstation: a close of day from the chart ends in the quote table, the
// chart's commands are turned away while a day job runs, FrmTech sets the
// current indicator window, and the indicator list follows the table.
#include <QApplication>
#include <QListWidget>
#include <gtest/gtest.h>

#include <memory>

#include "app/chart_session_test_fixture.h"
#include "app/demo_session.h"
#include "app/wiring.h"
#include "app/workstation_app.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "chart/forms/frm_tech.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/forms/list_click_test_support.h"
#include "platform/events.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "quotes/forms/frm_hq.h"
#include "store/quote_test_fixture.h"
#include "tools/demo_data/demo_market.h"

namespace velmo {
namespace chart_system_test {
namespace {

// Each test builds its own Session, so settings changed in one don't reach the other, and opens
// the chart from the quote table before sending it commands. Commands go straight through the
// window's Hooks by item name or button number, and results are read from the shared Workstation
// state and the scripted dialogs' prompt list.
constexpr std::int32_t kDataDate = 20260102;

struct Session : testing_support::DemoSession {
  // The clock starts at 15:10 (15 * 3600 + 10 * 60 = 54600 seconds), on one year of day bars and
  // two days of 5-minute bars.
  Session() : DemoSession(kDataDate, 15 * 3600.0 + 10 * 60, 1, 2) {}
  chart::frmKline* OpenChart() {
    return testing_support::OpenChartFromQuoteTable(*this);
  }
};

chart::FrmTech* OpenTech() { return testing_support::ShownWindow<chart::FrmTech>(); }

TEST(ChartSystem, CommandsWaitWhileADayJobRunsAndCloseOfDayEndsInTheTable) {
  Session run;
  chart::frmKline* k = run.OpenChart();
  ASSERT_NE(k, nullptr);
  Workstation& ws = run.ws();
  ws.Market.Settings.BigTradeAlertOn = 0;
  {
    // The job lasts only for this block; its end must come before the same commands are tried
    // again below.
    JobRunning job;  // a day job pumping events
    k->Hooks.MenuClick("Kmenu_Jsb");
    k->Hooks.MenuClick("Kmenu_Close");
    k->Hooks.ButtonClick(2);
  }
  EXPECT_EQ(ws.Market.Settings.BigTradeAlertOn, 0);
  EXPECT_TRUE(run.dialogs.prompts().empty());
  // The same item now turns 0 into 1, which shows that the job held it back earlier.
  k->Hooks.MenuClick("Kmenu_Jsb");
  EXPECT_EQ(ws.Market.Settings.BigTradeAlertOn, 1);

  // Answers are queued before the command because its prompts take them while it runs: Yes to the
  // first, No to the next two.
  run.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  run.dialogs.AnswerMsgBox(MsgBoxAnswer::No);
  run.dialogs.AnswerMsgBox(MsgBoxAnswer::No);
  k->Hooks.MenuClick("Kmenu_Close");
  QApplication::processEvents();
  EXPECT_EQ(run.dialogs.prompts().size(), 3u);
  EXPECT_EQ(ws.Windows.ActiveView, store::ActiveViewOf::kQuoteTable);
  EXPECT_EQ(ws.Market.DayClosed, 1);
  EXPECT_EQ(run.app->Wires().chartHost->Window(), nullptr);
}

TEST(ChartSystem, FrmTechSetsTheCurrentIndicatorWindow) {
  Session run;
  chart::frmKline* k = run.OpenChart();
  ASSERT_NE(k, nullptr);
  Workstation& ws = run.ws();
  // Pane 2 is made current before the form opens; the last check reads PaneIndicator at the same
  // index.
  ws.Chart.CurPane = 2;
  k->Hooks.MenuClick("Kmenu_paraSel");
  QApplication::processEvents();
  chart::FrmTech* t = OpenTech();
  ASSERT_NE(t, nullptr);
  ASSERT_GT(t->List1->count(), 20);
  const std::string code = ws.Indicators.Entries[7].Code;
  int row = -1;
  // The space after the code keeps a short code from matching a longer one that starts alike; row
  // stays -1 when nothing matches.
  for (int i = 0; i < t->List1->count(); ++i)
    if (t->List1->item(i)->text().toStdString().starts_with(code + " ")) row = i;
  ASSERT_GE(row, 0);
  ASSERT_TRUE(::velmo::testing_support::ClickListRow(*t->List1, row));
  t->OkCmd_Click();
  QApplication::processEvents();
  EXPECT_EQ(ws.Market.Settings.PaneIndicator[2], ws.Indicators.Entries[7].Id);
  EXPECT_EQ(OpenTech(), nullptr);
  k->close();
}

}  // namespace
}  // namespace chart_system_test
}  // namespace velmo
