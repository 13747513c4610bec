/*
 * Checks leaving the program from the exit question to the final EndProgram call. Tests build an
 * ExitHarness, set the market state and the scripted answer, then call ConfirmExit, ExitSave,
 * ShutDown or Form_Unload on its env. The fake timer, the driver and the box hooks write into one
 * shared log, so the order of steps can be compared as a list of names. The remaining checks read
 * the prompts shown and the files left under a temporary data root. The last test also holds a
 * background trade flush at a gate to show that the save waits for it.
 */
#include "quotes/exit_save.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "receive/day_test_fixture.h"
#include "store/finance_table.h"
#include "store/minute_store.h"
#include "store/state_file.h"
#include "store/step_gate_fixture.h"
#include "store/trade_file.h"
#include "store/trade_flush.h"

namespace velmo::quotes {
namespace exit_save_test {
namespace {

using receive::testing_support::DayHarness;

// A driver that notes its CloseCard in the shared log.
class LoggingDriver final : public RecvDriver {
 public:
  // Keeps a reference, so the log has to outlive the driver.
  explicit LoggingDriver(std::vector<std::string>& log) : log_(log) {}
  std::int16_t InitCard(std::uint8_t) override { return 1; }
  std::int32_t GetData(std::span<std::byte>, std::int32_t) override { return 0; }
  std::int16_t SetRcvMin(std::int32_t) override { return 1; }
  std::int16_t SetRcvDay(std::int32_t) override { return 1; }
  std::int16_t CloseCard() override {
    log_.push_back("CloseCard");
    return 1;
  }

 private:
  std::vector<std::string>& log_;
};

// A complete exit environment over temporary files and fakes. Member order matters: log refers
// into h, driver takes log, and env is built from everything declared before it. The hooks capture
// this, so a harness must stay where it was built and not be copied.
struct ExitHarness {
  DayHarness h;
  std::vector<std::string>& log = h.progress.Calls;  // shared with the fake timer
  store::IndRuleTable rules;
  store::CondCatalog conditions;
  ViewState view;
  receive::RecvDayBuffer recvDay;
  receive::RecvDayState recvDayState;
  LoggingDriver driver{log};
  ShutdownHooks hooks;
  // Changing this after construction still takes effect, because env refers to it; the second-copy
  // test depends on that.
  int firstInstance = 1;
  ShutdownEnv env{h.market, h.indicators, rules,       conditions, view, recvDay, recvDayState, firstInstance,
                  driver,   h.temp.root(), h.dialogs, h.timer.Hooks, h.snapshotHooks, hooks};

  // The hooks are filled in after env was built, which works because env refers to hooks. The
  // timer starts out running so that a test can tell a stopped one from one that was left alone.
  ExitHarness() {
    hooks.ShowSaveBox = [this] { log.push_back("ShowSaveBox"); };
    hooks.UnloadSaveBox = [this] { log.push_back("UnloadSaveBox"); };
    hooks.EndProgram = [this] { log.push_back("EndProgram"); };
    h.timer.Running = true;
  }
  // Files under the data root, relative paths.
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(h.temp.root().root()))
      if (e.is_regular_file()) out.push_back(fs::relative(e.path(), h.temp.root().root()).generic_string());
    // Directory iteration has no fixed order, so the list is sorted to make comparisons stable.
    std::sort(out.begin(), out.end());
    return out;
  }
  // The steps, each noting its name in the log before it runs.
  std::vector<ExitSaveStep> LoggedSteps() {
    // Wraps the real steps instead of replacing them, so files are still written. The captures
    // copy the old name and Run before Run is assigned, so the wrapper calls the original function
    // and not itself.
    std::vector<ExitSaveStep> steps = ExitSaveSteps(env);
    for (ExitSaveStep& s : steps)
      s.Run = [this, name = s.Name, run = s.Run] {
        log.push_back(name);
        return run();
      };
    return steps;
  }
};

// The limit is exclusive: 1500 still gets the plain question and 1501 the warning. Each case
// checks the bare decision and then the prompt that ConfirmExit builds from it, so the two cannot
// drift apart.
TEST(ExitSave, TheQuestionWarnsOnlyAfter1500WithoutCloseOfDay) {
  struct Case {
    const char* name;
    std::int32_t clock;
    int dayClosed;
    ExitQuestion want;
  };
  const Case cases[] = {
      {"morning", 930, 0, ExitQuestion::Plain},
      {"15:00", 1500, 0, ExitQuestion::Plain},
      {"15:01 not closed", 1501, 0, ExitQuestion::CloseWarning},
      {"evening not closed", 2200, 0, ExitQuestion::CloseWarning},
      {"evening closed", 2200, 1, ExitQuestion::Plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExitQuestionFor(c.clock, c.dayClosed), c.want);
    ExitHarness t;
    t.h.market.ClockTime = c.clock;
    t.h.market.DayClosed = c.dayClosed;
    EXPECT_FALSE(ConfirmExit(t.env));  // unanswered: No
    // Exactly one prompt: the warning takes the place of the plain question and is not asked in
    // addition to it.
    ASSERT_EQ(t.h.dialogs.prompts().size(), 1u);
    const DialogPrompt& p = t.h.dialogs.prompts()[0];
    EXPECT_EQ(p.text, c.want == ExitQuestion::Plain ? kExitQuestion : kExitWarning);
    EXPECT_EQ(p.title, c.want == ExitQuestion::Plain ? "Velmo" : kExitWarningTitle);
  }
}

// By the PC's clock and date: a day opened and never closed is past its
// session's close on every later day, whatever the hour, so the exit warns
// of it there too; the market clock standing at the day's last record does
// not make the evening or the weekend a session.
TEST(ExitSave, TheQuestionWarnsOfAnOpenedDayOnEveryLaterDay) {
  constexpr std::int32_t kWednesday = 20261216, kSaturday = 20261219, kMonday = 20261221;
  constexpr std::int32_t kFriday = 20261218;
  struct Case {
    const char* name;
    std::int32_t dataDate;
    int opened, closed;
    std::int32_t today;
    double seconds;
    ExitQuestion want;
  };
  const Case cases[] = {
      {"Wednesday 19:00 after its morning", kWednesday, 1, 0, kWednesday, 19 * 3600.0, ExitQuestion::CloseWarning},
      {"Wednesday 11:00 in its morning", kWednesday, 1, 0, kWednesday, 11 * 3600.0, ExitQuestion::Plain},
      {"Saturday 10:00 after an opened Friday", kFriday, 1, 0, kSaturday, 10 * 3600.0, ExitQuestion::CloseWarning},
      {"Monday 09:00 after an opened Friday", kFriday, 1, 0, kMonday, 9 * 3600.0, ExitQuestion::CloseWarning},
      {"Saturday 10:00 after a closed Friday", kFriday, 0, 1, kSaturday, 10 * 3600.0, ExitQuestion::Plain},
      {"Saturday 10:00, Friday never opened", kFriday, 0, 0, kSaturday, 10 * 3600.0, ExitQuestion::Plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExitHarness t;
    store::Market& m = t.h.market;
    m.DataDate = m.Today = c.dataDate;  // as the start of the data date's own day left it
    m.DayOpened = c.opened;
    m.DayClosed = c.closed;
    // At 1130 the market's own clock is before the 1500 limit in every case, so a warning here can
    // only come from the clock given to env below.
    m.ClockTime = 1130;  // the tick's clock as the morning left it
    m.MarketTime = 1130;
    // The time is in seconds since midnight: 19 * 3600 = 68400 is 19:00. The Saturday and Monday
    // cases lie before 15:00, so their warnings depend on the date being later than the data date.
    t.h.clock.Set(c.today, c.seconds);
    t.env.clock = &t.h.clock;
    EXPECT_FALSE(ConfirmExit(t.env));  // unanswered: No
    ASSERT_EQ(t.h.dialogs.prompts().size(), 1u);
    const DialogPrompt& p = t.h.dialogs.prompts()[0];
    EXPECT_EQ(p.text, c.want == ExitQuestion::Plain ? kExitQuestion : kExitWarning);
    EXPECT_EQ(p.title, c.want == ExitQuestion::Plain ? "Velmo" : kExitWarningTitle);
  }
}

// A refused exit has to leave no trace: cancel becomes 1 to keep the window, and neither the
// timer, the files nor the log may change. The state chosen is 1600 with the day not closed, so it
// is the warning that gets answered with No.
TEST(ExitSave, NoKeepsEverythingRunningAndSavesNothing) {
  ExitHarness t;
  t.h.market.ClockTime = 1600;
  t.h.market.DayClosed = 0;
  t.h.dialogs.AnswerMsgBox(MsgBoxAnswer::No);
  int cancel = 0;
  Form_Unload(t.env, cancel);
  EXPECT_EQ(cancel, 1);
  EXPECT_TRUE(t.Files().empty());
  EXPECT_TRUE(t.h.timer.Running);
  EXPECT_TRUE(t.log.empty());
  EXPECT_EQ(t.h.dialogs.prompts().size(), 1u);
}

TEST(ExitSave, YesSavesInOrderThenClosesTheDriverSaysGoodbyeAndEnds) {
  ExitHarness t;
  t.h.market.ClockTime = 1400;
  // Without this flag the finance step writes nothing, and vizuzu.ntr would be missing from the
  // file list at the end.
  t.h.market.FinanceChanged = 1;
  t.h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  EXPECT_TRUE(ConfirmExit(t.env));
  // This first save runs the logged steps to show their order. ShutDown then does its own save
  // with the plain steps, so the log holds two runs one after the other.
  EXPECT_TRUE(ExitSave(t.env, t.LoggedSteps()).empty());
  ShutDown(t.env);  // the real saves again, then the end
  // The first eight entries belong to the logged run: the timer stops before anything is written,
  // and the box encloses all five steps.
  const std::vector<std::string> head(t.log.begin(), t.log.begin() + 8);
  EXPECT_EQ(head, (std::vector<std::string>{"Timer.Stop", "ShowSaveBox", "SaveTodayMinutes", "RenewQuoteFiles",
                                            "SaveAllSettings", "SaveFinanceTable", "FlushRecvDayFile",
                                            "UnloadSaveBox"}));
  // The end of the log belongs to ShutDown: the box is gone before the driver closes, and
  // EndProgram comes last.
  const std::vector<std::string> tail(t.log.end() - 3, t.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"UnloadSaveBox", "CloseCard", "EndProgram"}));
  EXPECT_FALSE(t.h.timer.Running) << "never started again";
  const auto& prompts = t.h.dialogs.prompts();
  // One question and one farewell; a failed save would have added a message of its own.
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[1].text, kFarewell);
  EXPECT_EQ(prompts[1].title, "Velmo");
  for (const char* f : {"Velmo.dat", "Velmo.PRA", "cfg/winfont.cfg", "cfg/XHQFMT.DAT",
                        "cfg/winpara.cfg", "nhq/hqsnap.bin", "nhq/twcj.idx", "nhq/twnhq.158", "nhq/twposi.158",
                        "vizuzu.ntr"}) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(fs::exists(t.h.temp.root().root() / f));
  }
}

// With firstInstance 0 the exit skips the save altogether, so no file appears and the timer is not
// stopped. The driver is still closed, the farewell shown and the program ended, and cancel stays
// 0 so the window may go.
TEST(ExitSave, ASecondCopySavesNothingButStillEnds) {
  ExitHarness t;
  t.firstInstance = 0;
  t.h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  int cancel = 0;
  Form_Unload(t.env, cancel);
  EXPECT_EQ(cancel, 0);
  EXPECT_TRUE(t.Files().empty());
  EXPECT_TRUE(t.h.timer.Running);
  EXPECT_EQ(t.log, (std::vector<std::string>{"CloseCard", "EndProgram"}));
  EXPECT_EQ(t.h.dialogs.prompts().back().text, kFarewell);
}

TEST(ExitSave, TheFinanceCacheIsWrittenOnlyWhenChanged) {
  for (int changed : {0, 1}) {
    SCOPED_TRACE(changed);
    ExitHarness t;
    // A recognisable filler stands in the file, so both an unwanted rewrite and a skipped one show
    // up as a difference in content.
    const std::vector<std::byte> old(17, std::byte{0x5A});
    t.h.temp.write("\\vizuzu.ntr", old);
    t.h.market.FinanceChanged = changed;
    EXPECT_TRUE(ExitSave(t.env).empty());
    if (changed) {
      EXPECT_NE(t.h.temp.read("\\vizuzu.ntr"), old);
      // A successful write clears the flag, so the next save leaves the file alone until the table
      // changes again.
      EXPECT_EQ(t.h.market.FinanceChanged, 0);
    } else {
      EXPECT_EQ(t.h.temp.read("\\vizuzu.ntr"), old);
    }
  }
}

// One failing step must not stop the later ones. Three targets in three different steps are
// blocked, and the failures come back in step order: quote files, settings, finance.
TEST(ExitSave, AFailedWriteIsToldByFileAndNotCountedAsSaved) {
  ExitHarness t;
  t.h.market.FinanceChanged = 1;
  // Folders where the files should be: nothing can replace them.
  fs::create_directories(t.h.temp.root().root() / "nhq" / "twnhq.158");
  fs::create_directories(t.h.temp.root().root() / "vizuzu.ntr");
  fs::create_directories(t.h.temp.root().root() / "cfg" / "winfont.cfg");
  const std::vector<SaveFailure> failures = ExitSave(t.env);
  std::vector<std::string> files;
  for (const SaveFailure& f : failures) files.push_back(f.File);
  ASSERT_EQ(files.size(), 3u);
  // The two files are reported as one entry, although only the first of them is blocked here.
  EXPECT_EQ(files[0], "\\nhq\\twnhq.158, \\nhq\\twposi.158");
  EXPECT_NE(files[1].find("\\cfg\\winfont.cfg"), std::string::npos);
  EXPECT_NE(failures[1].Reason.find("winfont.cfg"), std::string::npos) << failures[1].Reason;
  EXPECT_EQ(files[2], "\\vizuzu.ntr");
  // The flag survives the failure, so a later save still sees the finance table as unsaved.
  EXPECT_EQ(t.h.market.FinanceChanged, 1);
  // The others were written all the same.
  EXPECT_TRUE(t.h.temp.exists("\\nhq\\hqsnap.bin"));
  EXPECT_TRUE(t.h.temp.exists("\\Velmo.dat"));
  // One message, after the box is gone, naming every file.
  ASSERT_EQ(t.h.dialogs.prompts().size(), 1u);
  const std::string& text = t.h.dialogs.prompts()[0].text;
  EXPECT_EQ(text, SaveFailureText(failures, t.h.temp.root().root()));
  // The message names files relative to the data root and must not show the absolute path of the
  // root.
  EXPECT_EQ(text.find(t.h.temp.root().root().string()), std::string::npos) << text;
  // rfind with position 0 can match only at the start, so this tests that the text begins with the
  // heading.
  EXPECT_EQ(text.rfind(kSaveFailedHead, 0), 0u);
  for (const std::string& f : files) EXPECT_NE(text.find(f), std::string::npos);
  EXPECT_EQ(t.log.back(), "UnloadSaveBox");
}

TEST(ExitSave, TheQuoteFilesReportEachFile) {
  ExitHarness t;
  fs::create_directories(t.h.temp.root().root() / "cfg" / "winpara.cfg");
  // Index 1 is RenewQuoteFiles, run alone so that the single failure can come from no other step.
  const std::vector<SaveFailure> failures = ExitSave(t.env, {ExitSaveSteps(t.env)[1]});
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].File, "\\cfg\\winpara.cfg");
  EXPECT_TRUE(t.h.temp.exists("\\nhq\\hqsnap.bin"));
}

// Trades keep arriving while a flush is held half way, and the exit save then has to bring all of
// them to disk. The second pass also makes that flush fail, so its trades have to be written by
// the save itself.
TEST(ExitSave, WaitsForTheTradeFlushInFlightAndSavesEveryTradeEvenWhenThatFlushFailed) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the flush in flight fails" : "the flush in flight succeeds");
    ExitHarness t;
    store::testing_support::StepGate gate;
    gate.Install();
    gate.armed = fails;
    gate.failPoint = FilePoint::Write;
    gate.failFile = "twcj.128";
    store::TradeFlushWriter writer(t.h.temp.root(), t.h.market);
    const auto trade = [&](std::int32_t n) {
      store::TradeRec r;
      // The price carries the trade's number, which lets the file check detect a lost, repeated or
      // misplaced record.
      r.Price = n;
      ASSERT_TRUE(store::AppendTrade(t.h.market, t.h.rowSh, r, t.h.temp.root()));
    };
    // The gate must be closed before the first append, or the flush could finish before the test
    // gets to look at it.
    gate.Close();
    for (std::int32_t n = 1; n <= store::kTradeRingSize - 1; ++n) trade(n);
    ASSERT_TRUE(writer.InFlight());
    // Waits until the writer really stands at the gate, so that the trades added next arrive
    // during the flush.
    gate.WaitReached();
    for (std::int32_t n = store::kTradeRingSize; n <= 8100; ++n) trade(n);

    // The gate is opened from another thread because ExitSave waits for the flush; opening it
    // after the call would never happen.
    std::thread opener = gate.OpenSoon();
    EXPECT_TRUE(ExitSave(t.env).empty());
    opener.join();
    EXPECT_EQ(gate.WriterStepAfterOwn(), "");

    const auto file = t.h.temp.read(store::kTradeFilePath);
    // An exact size rules out trades written twice, once by the flush and again by the save.
    ASSERT_EQ(file.size(), 8100u * store::kTradeRecSize);
    for (std::int32_t n = 1; n <= 8100; ++n)
      ASSERT_EQ(store::decodeTradeRec(std::span<const std::byte>(file).subspan(static_cast<std::size_t>(n - 1) * store::kTradeRecSize).first<store::kTradeRecSize>()).Price,
                n);
    // Reads the saved state into a fresh Market, so the sequence number checked comes from disk
    // and agrees with the 8100 records.
    store::Market saved;
    ASSERT_TRUE(store::readCfg(saved, t.h.temp.root()).ok());
    EXPECT_EQ(saved.Trades.TradeSeq, 8100);
  }
}

}  // namespace
}  // namespace exit_save_test
}  // namespace velmo::quotes
