/*
 * Drives the chart's system-menu commands against fakes and checks what each one leaves behind:
 * switches, active view, timer, dialogs and started programs. SystemHarness puts the day code and
 * the chart on one market, so a change made by either side is seen by the other. Answers to
 * dialogs are queued before a command runs and are used up in order. Running a command by its item
 * name through ChartSystemCommand tests its row too; the functions are called directly where their
 * return value matters.
 */
#include "chart/chart_system_menu.h"

#include <gtest/gtest.h>

#include "chart/chart_switches.h"
#include "chart/chart_test_fixture.h"
#include "platform/recv_driver.h"
#include "quotes/exit_save.h"
#include "quotes/system_menu.h"
#include "receive/day_test_fixture.h"

namespace velmo::chart {
namespace chart_system_menu_test {
namespace {

using receive::testing_support::CountingPump;
using receive::testing_support::DayHarness;
using testing_support::ChartFixture;

// A chart over the day harness's market, with the launcher recording what it
// is asked to start.
struct SystemHarness {
  DayHarness h;
  ChartFixture f;
  FakeRecvDriver driver;
  receive::RecvDayBuffer recvDay;
  receive::RecvDayState recvDayState;
  quotes::ProgramLauncher launcher;
  // One entry for each attempt, program and arguments joined by "|", so the tests can see where
  // one argument ends and the next begins.
  std::vector<std::string> started;
  // The programs this pretended system has; empty by default, so no accessory is found unless a
  // test names one.
  std::vector<std::string> installed;
  Status startResult = Status::Ok();
  int closes = 0;
  // Members are initialised in the order they are declared, so e and s have to stay below the
  // fixtures they are built from.
  ChartEnv e{{h.market, f.Indicators, f.Windows, f.Chart, f.Commands, f.ScreenClass, f.Seams}, f.Kline};
  // Keeps references to e, the day environment, the driver and the launcher of this same object. A
  // copied harness would still work on the original's parts, so each test builds its own in place.
  ChartSystemEnv s{e, h.env, driver, {recvDay, recvDayState}, launcher};

  SystemHarness() {
    launcher.Find = [this](const std::vector<std::string>& candidates) {
      // The order of the candidates decides, not that of `installed`, which lets a test check the
      // preference in the accessory table.
      for (const std::string& c : candidates)
        for (const std::string& i : installed)
          if (c == i) return c;
      // An empty string means that nothing was found, which is what StartAccessory tests for.
      return std::string();
    };
    launcher.Start = [this](const std::string& program, const std::vector<std::string>& args) {
      std::string line = program;
      for (const std::string& a : args) line += "|" + a;
      // Recorded before the result is returned, so attempts that fail are listed too.
      started.push_back(line);
      return startResult;
    };
    s.CloseChart = [this] { ++closes; };
    // Every test begins with the chart in front; a command that should leave the view alone can
    // then be checked against kChart.
    f.Windows.ActiveView = store::ActiveViewOf::kChart;
  }
  void Answer(std::initializer_list<MsgBoxAnswer> answers) {
    for (MsgBoxAnswer a : answers) h.dialogs.AnswerMsgBox(a);
  }
  // Sets the time of day in seconds: At(15, 30) gives 54000 + 1800 = 55800.
  void At(int hh, int mm) { h.clock.SetSeconds(hh * 3600.0 + mm * 60.0); }
};

// Runs each of the three day commands once with the receive timer running and once with it
// stopped, and expects the timer to end as it began.
TEST(ChartSystemMenu, DayCommandsLeaveAStoppedTimerStopped) {
  const struct Case {
    const char* name;
    const char* item;
    // One answer for each question the command asks. The close of day asks three: whether to run
    // at all, then about the panel data, then about the minute data.
    std::initializer_list<MsgBoxAnswer> answers;
    bool running;
  } cases[] = {
      {"open, running", "Kmenu_Init", {MsgBoxAnswer::Yes}, true},
      {"open, stopped", "Kmenu_Init", {MsgBoxAnswer::Yes}, false},
      {"close, running", "Kmenu_Close", {MsgBoxAnswer::Yes, MsgBoxAnswer::No, MsgBoxAnswer::No}, true},
      {"close, stopped", "Kmenu_Close", {MsgBoxAnswer::Yes, MsgBoxAnswer::No, MsgBoxAnswer::No}, false},
      {"finance, running", "Kmenu_cFgx", {MsgBoxAnswer::Yes}, true},
      {"finance, stopped", "Kmenu_cFgx", {MsgBoxAnswer::Yes}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SystemHarness t;
    CountingPump pump;
    t.h.timer.Running = c.running;
    t.Answer(c.answers);
    // Proves only that the item has a row; whether the command did its work is shown by the checks
    // that follow.
    ASSERT_TRUE(ChartSystemCommand(t.s, c.item));
    EXPECT_EQ(t.h.timer.Running, c.running);
    const auto n = [&](const char* call) { return std::count(t.h.progress.Calls.begin(), t.h.progress.Calls.end(), call); };
    // Comparing the final state alone would miss a needless stop and restart, so the calls are
    // counted: one of each for a running timer, none for a stopped one.
    EXPECT_EQ(n("Timer.Stop"), c.running ? 1 : 0);
    EXPECT_EQ(n("Timer.Start"), c.running ? 1 : 0);
    EXPECT_EQ(n("Show"), 1);
    EXPECT_EQ(t.h.progress.Shown, false);
    // Nothing left in the queue shows that every expected question was really asked.
    EXPECT_EQ(t.h.dialogs.pendingAnswers(), 0u);
  }
}

TEST(ChartSystemMenu, OpenOfDayKeepsTheChartInFrontWithItsMark) {
  SystemHarness t;
  t.Answer({MsgBoxAnswer::Yes});
  EXPECT_TRUE(Kmenu_Init_Click(t.s));
  EXPECT_EQ(t.h.market.DayOpened, 1);
  EXPECT_EQ(t.f.Windows.ActiveView, store::ActiveViewOf::kChart);
  EXPECT_EQ(t.closes, 0);
  // This is the mark stored in the command state, which the command leaves alone. The mark on show
  // comes from DayOpened through SwitchMarkReader, so it needs no write here.
  EXPECT_FALSE(t.f.Commands.Checked("Kmenu_Init"));
  EXPECT_EQ(t.h.Redraws, 1);
}

TEST(ChartSystemMenu, CloseOfDayAsksStepByStepAndEndsInTheQuoteTable) {
  SystemHarness t;
  CountingPump pump;
  // Half past three is past the warning time, so the close of day also marks the day as closed, as
  // checked at the end.
  t.At(15, 30);
  // A date unlike any default, so that the question's text proves it names the market's data date.
  t.h.market.DataDate = 19990101;
  t.h.market.DayOpened = 1;
  t.h.market.DayClosed = 0;
  t.Answer({MsgBoxAnswer::Yes, MsgBoxAnswer::No, MsgBoxAnswer::No});
  const receive::CloseDayOutcome out = Kmenu_Close_Click(t.s);
  ASSERT_TRUE(out.Ran);
  const auto& p = t.h.dialogs.prompts();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].text, "确认进行收盘处理吗？\r\n\r\n日期：19990101");
  EXPECT_EQ(p[0].title, "Velmo");
  // No to the panel question: the day bars are written all the same, and the
  // minute question still comes.
  EXPECT_EQ(p[2].text, "确认进行分时保存吗？");
  EXPECT_TRUE(t.h.temp.exists(t.h.DayPath(t.h.Row(t.h.rowSh))));
  // The No to the second question is what keeps the panel file from being written.
  EXPECT_FALSE(t.h.temp.exists("\\pak\\600000.pak"));
  EXPECT_EQ(t.f.Windows.ActiveView, store::ActiveViewOf::kQuoteTable);
  // The chart must be closed exactly once, and the table redrawn once, after a close of day that
  // ran.
  EXPECT_EQ(t.closes, 1);
  EXPECT_EQ(std::count(t.f.Calls.begin(), t.f.Calls.end(), "hqdisp"), 1);
  EXPECT_EQ(t.h.market.DayClosed, 1);
  EXPECT_EQ(t.h.market.DayOpened, 0);
}

TEST(ChartSystemMenu, NoToTheCloseQuestionChangesNothing) {
  SystemHarness t;
  t.At(15, 30);
  t.h.market.DayOpened = 1;
  t.h.market.DayClosed = 0;
  t.h.timer.Running = true;
  t.Answer({MsgBoxAnswer::No});
  EXPECT_FALSE(Kmenu_Close_Click(t.s).Ran);
  // No to the first question ends it: the panel and minute questions must not come up.
  EXPECT_EQ(t.h.dialogs.prompts().size(), 1u);
  EXPECT_EQ(t.f.Windows.ActiveView, store::ActiveViewOf::kChart);
  EXPECT_EQ(t.closes, 0);
  // The timer was running and no job began, so it must still be running.
  EXPECT_TRUE(t.h.timer.Running);
  EXPECT_FALSE(t.h.temp.exists(t.h.DayPath(t.h.Row(t.h.rowSh))));
  EXPECT_EQ(t.h.market.DayOpened, 1);
}

// The exit warns of a day not closed after 15:00; a close of day from the
// chart marks the day closed after the same time, so no close of day run
// before exit is warned of.
TEST(ChartSystemMenu, CloseOfDayAndTheExitWarningShareOneThreshold) {
  const struct Case {
    const char* name;
    int hh, mm;
    bool closed;
  } cases[] = {{"15:00", 15, 0, false}, {"15:01", 15, 1, true}, {"15:02", 15, 2, true}, {"15:03", 15, 3, true}};
  // The limit is exclusive. A close of day at 15:00 runs but leaves the day flags as they were,
  // while one at 15:01 sets DayClosed and clears DayOpened.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SystemHarness t;
    t.At(c.hh, c.mm);
    // Moves the clock to the market's data date and keeps the time set just before.
    t.h.clock.Set(t.h.market.DataDate, t.h.clock.Seconds());  // the data date's own day
    t.h.market.DayOpened = 1;
    t.h.market.DayClosed = 0;
    t.Answer({MsgBoxAnswer::Yes, MsgBoxAnswer::No, MsgBoxAnswer::No});
    ASSERT_TRUE(Kmenu_Close_Click(t.s).Ran);
    EXPECT_EQ(t.h.market.DayClosed == 1, c.closed);
    EXPECT_EQ(t.h.market.DayOpened == 0, c.closed);
    // The time is passed as hour times 100 plus minute, so 15:01 becomes 1501. At 15:00 the day is
    // not marked closed, yet the question is still the plain one because the warning has not
    // started.
    EXPECT_EQ(quotes::ExitQuestionFor(c.hh * 100 + c.mm, t.h.market.DayClosed), quotes::ExitQuestion::Plain);
  }
}

TEST(ChartSystemMenu, DayCommandsAreTurnedAwayWhileADayJobRuns) {
  SystemHarness t;
  t.At(15, 30);
  // Stands for another day job and counts as running for as long as this object lives, here to the
  // end of the test.
  JobRunning other;
  for (const char* item : {"Kmenu_Init", "Kmenu_Close", "Kmenu_cFgx"}) {
    SCOPED_TRACE(item);
    ChartSystemCommand(t.s, item);
  }
  // No answers are queued; the commands have to turn back before they ask anything.
  EXPECT_TRUE(t.h.dialogs.prompts().empty());
  EXPECT_EQ(t.closes, 0);
  EXPECT_EQ(t.f.Windows.ActiveView, store::ActiveViewOf::kChart);
}

TEST(ChartSystemMenu, FillInSwitchesExcludeEachOtherAndTellTheDriver) {
  SystemHarness t;
  // Reads the marks from the switches, as the window does, because the fill-in commands do not
  // write them to the command state.
  const auto marks = [&] {
    return std::pair{SwitchMarkReader(t.e, "Kmenu_AddKDayNOver")(), SwitchMarkReader(t.e, "Kmenu_AddKDayOver")()};
  };
  // Neither 0 nor 1, so the checks below can only pass if the driver was really told.
  t.driver.rcvDay = -1;
  ChartSystemCommand(t.s, "Kmenu_AddKDayOver");
  EXPECT_EQ(t.h.market.Settings.RecvDayMode, 2);
  // The driver learns only that day lines are wanted, so modes 1 and 2 both send 1; which of the
  // two it is stays in RecvDayMode.
  EXPECT_EQ(t.driver.rcvDay, 1);
  EXPECT_EQ(marks(), std::pair(false, true));
  // Mode 1 differs from the current 2, so the click switches over directly without passing through
  // off.
  ChartSystemCommand(t.s, "Kmenu_AddKDayNOver");  // the other mark goes
  EXPECT_EQ(t.h.market.Settings.RecvDayMode, 1);
  EXPECT_EQ(t.driver.rcvDay, 1);
  EXPECT_EQ(marks(), std::pair(true, false));
  // Now the item's own mode is the current one, so the click stores 0 and the driver gets 0.
  ChartSystemCommand(t.s, "Kmenu_AddKDayNOver");  // clearing the marked one: off
  EXPECT_EQ(t.h.market.Settings.RecvDayMode, 0);
  EXPECT_EQ(t.driver.rcvDay, 0);
  EXPECT_EQ(marks(), std::pair(false, false));

  t.driver.rcvMin = -1;
  ChartSystemCommand(t.s, "Kmenu_AddMin");
  EXPECT_EQ(t.h.market.Settings.RecvMinuteOn, 1);
  EXPECT_EQ(t.driver.rcvMin, 1);
  EXPECT_TRUE(SwitchMarkReader(t.e, "Kmenu_AddMin")());
  ChartSystemCommand(t.s, "Kmenu_AddMin");
  EXPECT_EQ(t.h.market.Settings.RecvMinuteOn, 0);
  EXPECT_EQ(t.driver.rcvMin, 0);
  EXPECT_FALSE(SwitchMarkReader(t.e, "Kmenu_AddMin")());
}

// The quote window's 系统 menu turns the same switches: with both windows
// open, each window's marks say what the other set, and a click turns off
// what the other turned on.
TEST(ChartSystemMenu, TheFillInMarksOfBothWindowsAgree) {
  SystemHarness t;
  quotes::QuoteViewHooks view;
  // Both menus share the driver, the receive buffers and the market with its settings; without
  // that the two windows could not agree.
  quotes::SystemMenuEnv quote{t.h.env, t.driver, t.recvDay, t.recvDayState, view};
  const store::Settings& s = t.h.market.Settings;
  // The readers are made once, before any click. Each later check passes only if they look at the
  // switch again when called.
  const std::function<bool()> minute = SwitchMarkReader(t.e, "Kmenu_AddMin");
  const std::function<bool()> keep = SwitchMarkReader(t.e, "Kmenu_AddKDayNOver");
  const std::function<bool()> replace = SwitchMarkReader(t.e, "Kmenu_AddKDayOver");

  quotes::mHqMinAdd_Click(quote);
  EXPECT_TRUE(minute());
  ChartSystemCommand(t.s, "Kmenu_AddMin");
  EXPECT_EQ(s.RecvMinuteOn, 0);
  EXPECT_FALSE(quotes::MinuteFillInMarked(s));

  quotes::mHqDayAdd_Click(quote);
  EXPECT_TRUE(keep());
  EXPECT_FALSE(replace());
  ChartSystemCommand(t.s, "Kmenu_AddKDayNOver");
  EXPECT_EQ(s.RecvDayMode, 0);
  EXPECT_FALSE(quotes::DayFillInMarked(s));

  ChartSystemCommand(t.s, "Kmenu_AddKDayOver");
  // The quote window has a single mark for day fill-in, and it shows for mode 2 as well as for
  // mode 1.
  EXPECT_TRUE(quotes::DayFillInMarked(s));
  // From mode 2 this click goes to 0, not to mode 1: the quote window's item turns off whichever
  // mode is on.
  quotes::mHqDayAdd_Click(quote);
  EXPECT_EQ(s.RecvDayMode, 0);
  EXPECT_FALSE(keep() || replace());
  EXPECT_EQ(t.driver.rcvDay, 0);
}

TEST(ChartSystemMenu, TheRemoteOrderLineStartsWithoutAShell) {
  const struct Case {
    const char* name;
    const char* line;
    // The expected entries in the harness's joined form. `wt;|rm|-rf|x` is one program named `wt;`
    // with three arguments, so the semicolon separates nothing, and the quoted path keeps its
    // blank inside one word.
    std::vector<std::string> started;
  } cases[] = {
      {"program and arguments", "wt.exe -u 1", {"wt.exe|-u|1"}},
      {"quoted path", "\"/opt/order desk/wt\" --fast", {"/opt/order desk/wt|--fast"}},
      {"shell syntax is only text", "wt; rm -rf x", {"wt;|rm|-rf|x"}},
      {"empty line", "", {}},
      {"blanks only", "   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SystemHarness t;
    t.h.market.Settings.OrderCommand = c.line;
    ChartSystemCommand(t.s, "kMenu_Wt");
    EXPECT_EQ(t.started, c.started);
  }
}

TEST(ChartSystemMenu, AProgramThatCannotStartChangesNothing) {
  SystemHarness t;
  t.startResult = Status::Error("no such file");
  t.h.market.Settings.OrderCommand = "missing-order-program";
  // The last of the calculator's candidates, so the search has to go through the whole list. The
  // other four accessories find nothing.
  t.installed = {"xcalc"};
  // Copies taken before the commands run, for comparing afterwards.
  const ChartCommandState marks = t.f.Commands;
  const store::Settings before = t.h.market.Settings;
  for (const char* item : {"kMenu_Wt", "Kmenu_Calc", "Kmenu_NotePad", "kmenu_freecell", "kmenu_winmine", "kmenu_sol"})
    EXPECT_TRUE(ChartSystemCommand(t.s, item)) << item;
  // Only the remote-order program and the one installed accessory were tried.
  EXPECT_EQ(t.started, (std::vector<std::string>{"missing-order-program", "xcalc"}));
  EXPECT_EQ(t.f.Commands, marks);
  EXPECT_EQ(t.h.market.Settings.OrderCommand, before.OrderCommand);
  EXPECT_EQ(t.f.Windows.ActiveView, store::ActiveViewOf::kChart);

  // Each accessory says why it did not come up, naming what was looked for;
  // the remote-order line is the user's own and stays quiet.
  const std::vector<DialogPrompt>& told = t.h.dialogs.prompts();
  // Six items were run but only five boxes are expected, one for each accessory; the remote-order
  // line fails without a message.
  ASSERT_EQ(told.size(), 5u);
  // A program that was found but did not start is named together with the launcher's error. One
  // that was not found gets the other text, listing all that was looked for.
  EXPECT_EQ(told[0], (DialogPrompt{DialogKind::MsgBox, "计算器打不开：xcalc（no such file）", "计算器", ""}));
  EXPECT_EQ(told[1], (DialogPrompt{DialogKind::MsgBox,
                                   "没有找到记事本程序（gnome-text-editor、gedit、mousepad、kwrite）", "记事本", ""}));
  EXPECT_EQ(told[3].title, "扫雷");
  // Three names and no trailing separator: the empty fourth place in the table has been dropped.
  EXPECT_EQ(told[3].text, "没有找到扫雷程序（gnome-mines、kmines、xdemineur）");

  // The help file is the system's own: its absence is said.
  EXPECT_TRUE(ChartSystemCommand(t.s, "NsHelp"));
  // `told` refers to the dialog's own list, so the box for the missing help file appears in it as
  // the sixth.
  ASSERT_EQ(told.size(), 6u);
  EXPECT_EQ(told[5].title, "系统帮助");
  // Still the two earlier attempts: without its file the help command starts no program.
  EXPECT_EQ(t.started.size(), 2u);
}

TEST(ChartSystemMenu, AnInstalledAccessoryStartsWithoutAWord) {
  SystemHarness t;
  t.installed = {"gedit", "mousepad"};
  EXPECT_TRUE(ChartSystemCommand(t.s, "Kmenu_NotePad"));
  // Both installed programs are candidates, and gedit is listed before mousepad, so it alone is
  // started.
  EXPECT_EQ(t.started, (std::vector<std::string>{"gedit"}));
  EXPECT_TRUE(t.h.dialogs.prompts().empty());
}

TEST(ChartSystemMenu, AnItemWhoseWindowIsNotThereIsDisabled) {
  SystemHarness t;
  WindowRegistry windows;
  // One form from each of the two window tables is registered, and the items checked as disabled
  // also come from both, so neither table can be left out unnoticed.
  windows.Add("FrmMag1", "formula", [] {});
  windows.Add("FrmF10", "reports", [] {});
  t.f.Seams.Windows.Registry = &windows;
  ShowWindowItemsAvailable(t.f.Commands, t.f.Seams.Windows);
  for (const char* item : {"kmenu_winm", "Kmenu_StockSelect", "Kmenu_FBSel", "Search", "Kmenu_4stock"})
    EXPECT_FALSE(t.f.Commands.Enabled(item)) << item;
  // Kmenu_Init and NsHelp open no form from the tables, so they must stay enabled whatever is
  // registered.
  for (const char* item : {"Kmenu_Manag", "Kmenu_NewsRead", "Kmenu_Init", "NsHelp"})
    EXPECT_TRUE(t.f.Commands.Enabled(item)) << item;
}

TEST(ChartSystemMenu, AWindowItemsRowAsksTheRegistryEachTime) {
  WindowRegistry windows;
  WindowSeam seam;
  seam.Registry = &windows;
  const std::function<bool()> news = WindowItemReader(seam, "Kmenu_NewsRead");
  const std::function<bool()> about = WindowItemReader(seam, "kAbout");
  // Both readers exist although neither window is registered yet. An empty reader means that the
  // item opens no window, not that its window is absent.
  ASSERT_TRUE(news && about);
  EXPECT_FALSE(news());
  windows.Add("FrmF10", "reports", [] {});
  // The reader was made before the form was added, so a true here proves that the registry is
  // asked at each call.
  EXPECT_TRUE(news());
  EXPECT_FALSE(about());
  EXPECT_FALSE(WindowItemReader(seam, "Kmenu_Init")) << "an item that opens no window reads nothing";
}

TEST(ChartSystemMenu, WindowItemsOpenTheirWindowsOrNothing) {
  SystemHarness t;
  std::vector<std::string> opened;
  WindowRegistry windows;
  for (const char* form : {"FrmF10", "FrmTarn", "FrmSele", "FrmMag1", "FrmYj", "FrmSrh"})
    windows.Add(form, "test", [&opened, form] { opened.emplace_back(form); });
  t.f.Seams.Windows.Registry = &windows;
  // Starts at a value other than 0, so that the reset done by Kmenu_NewsRead can be seen.
  t.f.Windows.NewsCategory = 2;
  for (const char* item : {"Kmenu_NewsRead", "kmenu_winm", "Kmenu_StockSelect", "Kmenu_Manag", "Kmenu_FBSel", "Search"})
    ChartSystemCommand(t.s, item);
  EXPECT_EQ(opened, (std::vector<std::string>{"FrmF10", "FrmTarn", "FrmSele", "FrmMag1", "FrmYj", "FrmSrh"}));
  EXPECT_EQ(t.f.Windows.NewsCategory, 0);
  // 多股走势 hands the live refresh over only to a view that opened.
  ChartSystemCommand(t.s, "Kmenu_4stock");
  // FrmDgpk is not registered yet, so the view switched for the attempt must have been put back.
  EXPECT_EQ(t.f.Windows.ActiveView, store::ActiveViewOf::kChart);
  windows.Add("FrmDgpk", "multistock", [&opened] { opened.emplace_back("FrmDgpk"); });
  ChartSystemCommand(t.s, "Kmenu_4stock");
  EXPECT_EQ(t.f.Windows.ActiveView, store::ActiveViewOf::kMultiStock);
  // An item that belongs to another part of the chart's menus has no row here, and false tells the
  // caller so.
  EXPECT_FALSE(ChartSystemCommand(t.s, "Kmenu_avg"));
}

}  // namespace
}  // namespace chart_system_menu_test
}  // namespace velmo::chart
