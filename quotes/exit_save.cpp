#include "quotes/exit_save.h"

#include <utility>

#include "platform/events.h"
#include "platform/file_error_text.h"
#include "quotes/column_format_file.h"
#include "quotes/column_layouts.h"
#include "receive/startup.h"
#include "store/finance_table.h"
#include "store/minute_store.h"
#include "store/settings_file.h"
#include "store/state_file.h"
#include "store/trade_file.h"
#include "store/trade_flush.h"

namespace velmo::quotes {

namespace {

void noteFailure(std::vector<SaveFailure>& out, std::string_view file, const Status& s) {
  if (!s.ok()) out.push_back({std::string(file), s.message()});
}

}  // namespace

ExitQuestion ExitQuestionFor(std::int32_t clockTime, int dayClosed) {
  return clockTime <= kCloseWarningAfter || dayClosed != 0 ? ExitQuestion::Plain : ExitQuestion::CloseWarning;
}

ExitQuestion ExitQuestionFor(std::int32_t clockTime, std::int32_t today, const store::Market& m) {
  if (ExitQuestionFor(clockTime, m.DayClosed) == ExitQuestion::CloseWarning) return ExitQuestion::CloseWarning;
  const bool unclosed = m.DayOpened == 1 && m.DayClosed == 0;
  return unclosed && IsValidDate(m.DataDate) && today > m.DataDate ? ExitQuestion::CloseWarning : ExitQuestion::Plain;
}

std::vector<ExitSaveStep> ExitSaveSteps(ShutdownEnv& env) {
  std::vector<ExitSaveStep> steps;
  steps.push_back({"SaveTodayMinutes", [&env] {
                     std::vector<SaveFailure> f;
                     noteFailure(f, std::string(store::kMinuteFilePath) + ", " + store::kMinuteFlagFilePath,
                                 store::SaveTodayMinutes(env.market.Minutes, env.root));
                     return f;
                   }});
  steps.push_back({"RenewQuoteFiles", [&env] {
                     std::vector<SaveFailure> f;
                     const store::TradeSaveReport r = store::RenewQuoteFiles(env.market, env.root, env.snapshotHooks);
                     noteFailure(f, store::kTradeFilePath, r.TradeFile);
                     noteFailure(f, store::kTradeIndexFilePath, r.TradeIndexFile);
                     noteFailure(f, store::kSnapshotPath, r.Snapshot);
                     noteFailure(f, store::kStateFilePath, r.StateFile);
                     return f;
                   }});
  steps.push_back({"SaveAllSettings", [&env] {
                     std::vector<SaveFailure> f;
                     // The column formats are the settings' last step; their
                     // outcome is kept here, the settings hook has no result.
                     Status formats;
                     store::SettingsHooks hooks;
                     hooks.SaveHqFmt = [&] { formats = SaveHqFmt(env.view.ColumnFormats, env.root, env.view.ColumnFormatsSaveWhole); };
                     // The next start's table shows the plain display with
                     // the columns saved here: the user's layout, not a
                     // report's that stands on screen now.  The window keeps
                     // its columns should the exit not go on.
                     store::Settings shown = ColumnsToSave(env.view, env.market.Settings);
                     std::swap(shown, env.market.Settings);
                     const Status settings = store::SaveAllSettings(env.market, env.indicators, env.rules,
                                                                    env.conditions, env.root, hooks);
                     std::swap(shown, env.market.Settings);
                     // The message names each of these files that failed.
                     noteFailure(f, "\\Velmo.dat, \\Velmo.PRA, \\Velmo.IND, \\Velmo.SEL, \\cfg\\winfont.cfg",
                                 settings);
                     noteFailure(f, kColumnFormatFilePath, formats);
                     return f;
                   }});
  steps.push_back({"SaveFinanceTable", [&env] {
                     std::vector<SaveFailure> f;
                     if (env.market.FinanceChanged != 1) return f;
                     const Status s = store::SaveFinanceTable(env.market, env.root);
                     if (s.ok()) env.market.FinanceChanged = 0;
                     noteFailure(f, store::kFinanceCachePath, s);
                     return f;
                   }});
  steps.push_back({"FlushRecvDayFile", [&env] {
                     std::vector<SaveFailure> f;
                     // The message names the day file that failed.
                     noteFailure(f, "\\day\\", receive::FlushRecvDayFile(env.recvDay, env.recvDayState, env.root));
                     return f;
                   }});
  return steps;
}

std::string SaveFailureText(const std::vector<SaveFailure>& failures, const fs::path& dataRoot) {
  std::string text(kSaveFailedHead);
  for (const SaveFailure& f : failures) text += "\r\n" + f.File + "：" + UserFileErrorText(f.Reason, dataRoot);
  text += "\r\n\r\n";
  text += kSaveRetryQuestion;
  return text;
}

std::vector<SaveFailure> ExitSave(ShutdownEnv& env, const std::vector<ExitSaveStep>& steps) {
  std::vector<SaveFailure> failures;
  if (env.firstInstance != 1) return failures;
  if (env.timer.Stop) env.timer.Stop();
  // The routine flush in flight ends first; should it have failed, its records
  // are still in the ring and this save writes them.
  (void)store::FinishTradeFlush(env.market);
  std::vector<const ExitSaveStep*> toRun;
  for (const ExitSaveStep& step : steps)
    if (step.Run) toRun.push_back(&step);
  while (!toRun.empty()) {
    if (env.hooks.ShowSaveBox) env.hooks.ShowSaveBox();
    DoEvents();
    failures.clear();
    std::vector<const ExitSaveStep*> failed;
    for (const ExitSaveStep* step : toRun) {
      std::vector<SaveFailure> f = step->Run();
      if (!f.empty()) failed.push_back(step);
      failures.insert(failures.end(), f.begin(), f.end());
    }
    if (env.hooks.UnloadSaveBox) env.hooks.UnloadSaveBox();
    if (failures.empty()) break;
    // Nothing is lost yet: the data is still in memory.  The failed steps
    // are safe to repeat (each writes its files whole again).
    if (!IsYes(env.dialogs.MsgBox(SaveFailureText(failures, env.root.root()), MsgBoxButtons::YesNo, "Velmo"))) break;
    toRun = std::move(failed);
  }
  receive::ShowTaskbarWindow(env.market.Settings);
  return failures;
}

bool ConfirmExit(ShutdownEnv& env) {
  if (JobRunning::Active()) {
    Beep();
    return false;
  }
  const store::Market& m = env.market;
  const std::int32_t clockTime = env.clock ? HhmmFromSeconds(env.clock->Seconds()) : m.ClockTime;
  const std::int32_t today = env.clock ? env.clock->Today() : m.Today;
  const MsgBoxAnswer answer = ExitQuestionFor(clockTime, today, m) == ExitQuestion::Plain
                                  ? env.dialogs.MsgBox(kExitQuestion, MsgBoxButtons::YesNo, "Velmo")
                                  : env.dialogs.MsgBox(kExitWarning, MsgBoxButtons::YesNo, kExitWarningTitle);
  return IsYes(answer);
}

bool ShutDown(ShutdownEnv& env) {
  if (!ExitSave(env).empty()) {
    // Back to the program: it receives again and may be closed later.
    if (env.timer.Start) env.timer.Start();
    return false;
  }
  env.driver.CloseCard();
  env.dialogs.MsgBox(kFarewell, MsgBoxButtons::OK, "Velmo");
  if (env.hooks.EndProgram) env.hooks.EndProgram();
  return true;
}

void Form_Unload(ShutdownEnv& env, int& cancel) {
  if (!ConfirmExit(env)) {
    cancel = 1;
    return;
  }
  if (!ShutDown(env)) cancel = 1;
}

}  // namespace velmo::quotes
