#pragma once
// The shut-down of the workstation: closing the quote window (its close box,
// 系统退出(&X), or the chart window's exit, which closes the quote window)
// asks for confirmation, writes the day's state to the data files (the exit
// save), closes the receiving driver, says goodbye and ends the program.
//
// Only the first running copy writes anything; every copy closes the driver,
// says goodbye and ends.  Every save step runs whatever the one before it did;
// each file that could not be written is named to the user with the reason,
// who may have the failed steps tried again or go back to the program, which
// then runs on with everything still in memory; nothing else is said about
// the saves.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/recv_driver.h"
#include "platform/status.h"
#include "quotes/view_state.h"
#include "receive/day_job.h"
#include "receive/receive_state.h"
#include "receive/recv_day_merge.h"
#include "store/cond_catalog.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/quote_snapshot.h"

namespace velmo::quotes {

inline constexpr std::string_view kExitQuestion = "您确认退出《澄川》证券投资分析系统吗？";
inline constexpr std::string_view kExitWarning = "您还没有做收盘处理,是否真要退出？\r\n\r\n\r\n";
inline constexpr std::string_view kExitWarningTitle = "未做收盘警告";
inline constexpr std::string_view kFarewell = "谢谢使用Velmo";
// Heads the list of files the exit save could not write.
inline constexpr std::string_view kSaveFailedHead = "下列数据文件未能保存，其内容未写入：";
// Ends that list: Yes tries the failed saves again, No goes back.
inline constexpr std::string_view kSaveRetryQuestion =
    "选择“是”再试一次；选择“否”回到系统，数据仍在内存中，可以稍后再退出。";

enum class ExitQuestion { Plain, CloseWarning };

// Past this PC clock time (hhmm) the exit warns of a day not closed; the
// chart window's close of day marks the day closed past the same time, so a
// close of day run then is never warned of.
inline constexpr std::int32_t kCloseWarningAfter = 1500;

// The plain question when the PC clock (hhmm) is 15:00 or earlier or the day
// has been closed; the close-of-day warning otherwise.
ExitQuestion ExitQuestionFor(std::int32_t clockTime, int dayClosed);
// As the day stands, by the PC's time (hhmm) and date: the warning above, and
// also when the day is opened and unclosed and today is later than its data
// date, whatever the hour: the PC clock is past the close of that day's
// session even when the market clock stayed at its morning's last record (an
// evening after a morning's trading, a Saturday after an opened Friday).
ExitQuestion ExitQuestionFor(std::int32_t clockTime, std::int32_t today, const store::Market& m);

// One file (or group of files written together) the exit save could not write.
struct SaveFailure {
  std::string File;    // as the system names it, "\nhq\twnhq.158"
  std::string Reason;  // the writer's message
  bool operator==(const SaveFailure&) const = default;
};

// One save step: its procedure name and what it does, returning the files it
// could not write (none when all went well).
struct ExitSaveStep {
  std::string Name;
  std::function<std::vector<SaveFailure>()> Run;
};

// The windows and neighbours the shut-down reaches; each does nothing by
// default.
struct ShutdownHooks {
  // Frminit centred, topmost, Label1 hidden and Label2 shown; and its unload.
  std::function<void()> ShowSaveBox = [] {};
  std::function<void()> UnloadSaveBox = [] {};
  // The unload of the start-up form vmMForm, which ends the program.
  std::function<void()> EndProgram = [] {};
};

// Everything the shut-down touches.
struct ShutdownEnv {
  store::Market& market;
  const store::IndicatorTable& indicators;
  const store::IndRuleTable& rules;
  const store::CondCatalog& conditions;
  // The column formats written as the settings' last step (\cfg\XHQFMT.DAT).
  const ViewState& view;
  receive::RecvDayBuffer& recvDay;
  receive::RecvDayState& recvDayState;
  // FirstInstance (StartupState): 1 for the only running copy.  Read when
  // the exit save runs, so the start-up may set it after this is made.
  const int& firstInstance;
  RecvDriver& driver;
  const DataRoot& root;
  Dialogs& dialogs;
  // Timer1 of the status strip: stopped by the exit save, never started again.
  const receive::ReceiveTimerHooks& timer;
  // The big-trade flush at the end of the snapshot save.
  const store::SnapshotHooks& snapshotHooks;
  const ShutdownHooks& hooks;
  // The PC clock the question is asked by; null: ClockTime as the receive
  // tick last kept it and Today as the start or the last index record set it.
  const Clock* clock = nullptr;
};

// The save steps in their order:
//   SaveTodayMinutes   \nhq\twnhq.158 and \nhq\twposi.158;
//   RenewQuoteFiles    \nhq\twcj.128, \nhq\twcj.idx, \nhq\hqsnap.bin,
//                      \cfg\winpara.cfg (and the day's big-trade file);
//   SaveAllSettings    \Velmo.dat, \Velmo.PRA, \Velmo.IND, \Velmo.SEL,
//                      \cfg\winfont.cfg, then \cfg\XHQFMT.DAT;
//   SaveFinanceTable   \vizuzu.ntr, only when FinanceChanged is 1 (then 0
//                      once written);
//   FlushRecvDayFile   the received day lines not yet in their day files.
std::vector<ExitSaveStep> ExitSaveSteps(ShutdownEnv& env);

// FrmHq.ExitSave: nothing when FirstInstance is not 1.  Otherwise: the
// receive timer stopped; the box shown and the event loop run once so it
// paints; every step of `steps` in order; the box unloaded; when a step
// failed, one question naming each file and why (SaveFailureText): Yes runs
// the failed steps again (box shown again) and asks again while any fails,
// any other answer ends the save; ShowTaskbarWindow.  Returns the failures
// left (none when everything was written).
std::vector<SaveFailure> ExitSave(ShutdownEnv& env, const std::vector<ExitSaveStep>& steps);
inline std::vector<SaveFailure> ExitSave(ShutdownEnv& env) { return ExitSave(env, ExitSaveSteps(env)); }

// The text of the failure question: kSaveFailedHead, then one line per
// failure, "file：reason" (the reason as UserFileErrorText shows it, paths
// from `dataRoot`), then kSaveRetryQuestion.
std::string SaveFailureText(const std::vector<SaveFailure>& failures, const fs::path& dataRoot);

// The question (ExitQuestionFor with the PC's time and date and the day's
// state): true on Yes.
// Any other answer changes nothing.  While a day job runs (it lets window
// events in between its securities) there is no question and the answer is
// false, with a beep: that job's files are half written.
bool ConfirmExit(ShutdownEnv& env);

// What follows a Yes: ExitSave, CloseCard (its result ignored), the farewell
// kFarewell (OK only, titled "Velmo"), then EndProgram; returns true.  When
// the exit save left failures (the user chose to go back) the receive timer
// starts again and nothing else happens: returns false, the program runs on.
bool ShutDown(ShutdownEnv& env);

// FrmHq.Form_Unload: ConfirmExit; not confirmed: `cancel` := 1 and nothing
// else; confirmed: ShutDown, and `cancel` := 1 when it went back.
void Form_Unload(ShutdownEnv& env, int& cancel);

// FrmHq.Form_QueryUnload: takes no action.
inline void Form_QueryUnload() {}

}  // namespace velmo::quotes
