/*
 * Drives the quote window's system and help menus by triggering their real QActions, then checks
 * the marks, message boxes and opened windows that result. SysMenu wires a day harness and a fake
 * driver into the menu's environment and adds the command rows before a test triggers anything.
 * The help menu test works on a temporary data root, scripted dialogs and a launcher whose two
 * functions are replaced, so no outside viewer is started.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "quotes/forms/help_menu_qt.h"
#include "quotes/forms/system_menu_qt.h"
#include "receive/day_test_fixture.h"
#include "receive/status_bar.h"

namespace velmo::quotes {
namespace system_menu_qt_test {
namespace {

using receive::testing_support::DayHarness;

// The system menu over a day harness, its items bound.
struct SysMenu {
  DayHarness h;
  FakeRecvDriver driver;
  receive::RecvDayBuffer recvDay;
  receive::RecvDayState recvDayState;
  QuoteViewHooks view;
  // The environment is built from the members above it, so they must stay declared before it.
  SystemMenuEnv env{h.env, driver, recvDay, recvDayState, view};
  QMenu menu;
  CommandTable table;
  CommandMenus menus{table};
  int closes = 0;
  // The menu takes this object as its child, so nothing here deletes it. The callback counts in
  // closes, which is declared earlier and so is already 0 when the constructor runs.
  MhqSysMenu* sys = new MhqSysMenu(&menu, menus, env, [this] { ++closes; });
  SysMenu() { sys->AddCommands(table, "quotes"); }
};

TEST(MhqSysMenu, ItemsInOrderWithMarksTheLogicLeaves) {
  SysMenu f;
  DayHarness& h = f.h;
  FakeRecvDriver& driver = f.driver;
  QMenu& menu = f.menu;
  MhqSysMenu* sys = f.sys;
  // A reference, not a copy, so the check at the end sees the count after kMenuExit has been
  // triggered.
  const int& closes = f.closes;

  QStringList names, captions;
  for (QAction* a : menu.actions()) {
    names << a->objectName();
    captions << a->text();
  }
  EXPECT_EQ(names, QStringList({"MhqOpen", "mHqMinAdd", "mHqDayAdd", "mHqJsbOpen", "mHqCodeAdd", "MhqClose",
                                "MhqshowStar", "MhqStopStk", "MhqClear", "MhqNewsClose", "kMenuExit"}));
  EXPECT_EQ(captions.last(), QString::fromUtf8("系统退出(&X)"));

  SystemMenuChecks at;
  at.MhqNewsClose = true;
  // Marks the day as open directly in the market, without running the opening; the declined
  // MhqOpen below has to show this flag.
  h.market.DayOpened = 1;
  sys->SetChecks(at);
  EXPECT_TRUE(sys->MhqOpen->isChecked());
  EXPECT_TRUE(sys->MhqNewsClose->isChecked());

  sys->mHqMinAdd->trigger();
  EXPECT_TRUE(sys->mHqMinAdd->isChecked());
  EXPECT_EQ(driver.rcvMin, 1);
  // No to the open question: the mark shows the day flag, not the flip.
  sys->MhqOpen->trigger();
  // Qt flips a checkable action before its handler runs, so a mark that is still set means the
  // logic put it back.
  EXPECT_TRUE(sys->MhqOpen->isChecked());
  // SetChecks only set the mark, so the switch behind it is set by hand to agree; the trigger must
  // then clear both.
  h.market.Settings.EveningNewsOff = 1;
  sys->MhqNewsClose->trigger();
  EXPECT_FALSE(sys->MhqNewsClose->isChecked());
  EXPECT_EQ(h.market.Settings.EveningNewsOff, 0);
  sys->kMenuExit->trigger();
  EXPECT_EQ(closes, 1);
}

// 收盘处理 run to its end says so on the status strip, with the date it
// closed; declined, it says nothing.
TEST(MhqSysMenu, ACloseOfDayRunToItsEndSaysSoOnTheStrip) {
  SysMenu f;
  DayHarness& h = f.h;
  MhqSysMenu* sys = f.sys;
  std::vector<std::string> said;
  h.hooks.SayDone = [&said](std::string_view line) { said.emplace_back(line); };
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::No);
  sys->MhqClose->trigger();
  EXPECT_TRUE(said.empty());
  // Yes lets the close go ahead; the two No answers are for the questions after it and do not keep
  // the run from reaching its end.
  for (MsgBoxAnswer a : {MsgBoxAnswer::Yes, MsgBoxAnswer::No, MsgBoxAnswer::No}) h.dialogs.AnswerMsgBox(a);
  sys->MhqClose->trigger();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], std::string(receive::kCloseOfDayDoneText) + receive::FormatStripDate(h.market.DataDate));
}

TEST(MhqhelpMenu, HelpFileAndTheOneAboutBox) {
  store::testing_support::TempRoot temp;
  ReportHooks reports;
  WindowRegistry windows;
  reports.Windows = &windows;
  std::vector<std::string> opened;
  // The inner function copies form because it runs long after this call's parameter is gone;
  // opened is shared by reference.
  const auto opener = [&](std::string form) { return [&opened, form] { opened.push_back(form); }; };
  int locks = 0;
  HelpMenuHooks hooks;
  hooks.SeaName = [&] { ++locks; };
  QMenu help, statistics;
  ScriptedDialogs dialogs;
  CommandTable table;
  CommandMenus menus(table);
  auto* m = new MhqhelpMenu(&help, &statistics, menus, temp.root(), reports, dialogs, hooks);
  m->AddCommands(table, "quotes");
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
  std::string installed;
  // Reads installed at call time, so the test can "install" a viewer later by assigning it; empty
  // means none found.
  m->Launcher.Find = [&](const std::vector<std::string>& c) { return c.front() == "xdg-open" ? installed : ""; };
  Status startResult = Status::Ok();
  m->Launcher.Start = [&](const std::string& p, const std::vector<std::string>& a) {
    started.push_back({p, a});
    return startResult;
  };
  const std::string file = temp.path("\\hlp\\Velmo.chm").string();

  // Each failure is said, naming the file, and starts nothing.
  m->NsHelp->trigger();
  temp.write("\\hlp\\Velmo.chm", std::vector<std::byte>(4, std::byte{1}));
  m->NsHelp->trigger();  // no viewer installed
  installed = "/usr/bin/xdg-open";
  startResult = Status::Error("exec failed");
  m->NsHelp->trigger();
  ASSERT_EQ(dialogs.prompts().size(), 3u);
  EXPECT_EQ(dialogs.prompts()[0], (DialogPrompt{DialogKind::MsgBox, "没有帮助文件 " + file, "系统帮助", ""}));
  EXPECT_EQ(dialogs.prompts()[1].text, "没有可以打开帮助文件的程序（xdg-open、kde-open、gnome-open）：" + file);
  EXPECT_EQ(dialogs.prompts()[2].text, "帮助文件打不开：" + file + "（exec failed）");
  // The recorder also noted the failed start, so it is emptied to leave only the successful one to
  // count.
  started.clear();
  startResult = Status::Ok();
  m->NsHelp->trigger();
  EXPECT_EQ(dialogs.prompts().size(), 3u);  // started: no message
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].first, "/usr/bin/xdg-open");
  EXPECT_EQ(started[0].second, std::vector<std::string>{temp.path("\\hlp\\Velmo.chm").string()});

  m->MhqAbout->trigger();
  FrmAbout* about = m->About();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->windowTitle(), QString::fromUtf8("关于  Velmo"));
  m->MhqAbout->trigger();
  EXPECT_EQ(m->About(), about) << "one box, brought to the front";
  delete about;

  // The windows of 信息搜索 and 综合选股分析 are not there: both disabled
  // until the windows' part says they are, asked when a menu opens.
  ASSERT_NE(m->Mhq_Select, nullptr);
  EXPECT_FALSE(m->Search->isEnabled());
  EXPECT_FALSE(m->Mhq_Select->isEnabled());
  windows.Add("FrmSrh", "reports", opener("FrmSrh"));
  // Opening either menu refreshes both items: the statistics menu updates Search here, and the
  // help menu updates Mhq_Select below.
  Q_EMIT statistics.aboutToShow();
  EXPECT_TRUE(m->Search->isEnabled());
  EXPECT_FALSE(m->Mhq_Select->isEnabled());
  windows.Add("FrmSx", "selection", opener("FrmSx"));
  Q_EMIT help.aboutToShow();
  EXPECT_TRUE(m->Mhq_Select->isEnabled());

  m->Search->trigger();
  m->Mhq_Select->trigger();
  EXPECT_EQ(opened, (std::vector<std::string>{"FrmSrh", "FrmSx"}));
  m->SeaName->trigger();
  EXPECT_EQ(locks, 1);
}

}  // namespace
}  // namespace system_menu_qt_test
}  // namespace velmo::quotes
