#include "receive/close_day.h"

#include <cstdio>
#include <string>
#include <tuple>

#include "platform/clock.h"
#include "platform/file_error_text.h"
#include "receive/day_state.h"
#include "receive/status_bar.h"
#include "store/settings_rec.h"
#include "store/trade_file.h"

namespace velmo::receive {

namespace {

std::string dateText(std::int32_t d) {
  char s[16];
  std::snprintf(s, sizeof s, "%08d", static_cast<int>(d));
  return s;
}

void take(std::vector<CloseFailure>& into, CloseStepReport&& rep) {
  for (CloseFailure& f : rep.Failures) into.push_back(std::move(f));
}

// The day's trades go to their file first, with the trade index, the quote
// rows, the state file that counts them and, through the snapshot's hook,
// every big trade held: the day is on disk once it is closed, and a kill
// before the exit loses nothing of it.  A failed write keeps what it could
// not write in memory for the next flush, as the receive tick's do.
void saveTrades(DayEnv& env, std::vector<CloseFailure>& failures) {
  if (Status st = store::SaveTrades(env.market, env.root, &env.snapshotHooks); !st)
    failures.push_back({store::kTradeFilePath, st.message()});
}

// The day marked closed, but only once all of it is on file: a day with a
// file left unwritten stays unclosed, so the next start (or the user) runs
// its close again.  When the head itself cannot be written the flags and
// the clock stay as they were in memory too, agreeing with the disk.
bool markClosedWhenComplete(DayEnv& env, std::vector<CloseFailure>& failures) {
  if (!failures.empty()) return false;
  store::Market& m = env.market;
  const auto before = std::tuple(m.DayOpened, m.DayClosed, m.MarketSeconds, m.MarketTime, m.LastMinuteTime);
  const Status head = MarkDayClosed(m, env.root);
  if (head) return true;
  std::tie(m.DayOpened, m.DayClosed, m.MarketSeconds, m.MarketTime, m.LastMinuteTime) = before;
  failures.push_back({std::string(store::kSettingsFilePath), head.message()});
  return false;
}

void tellFailures(DayEnv& env, const CloseDayOutcome& out, bool leftUnclosed, bool openWithheld) {
  if (out.Complete()) return;
  const std::int32_t date = env.market.DataDate;
  env.dialogs.MsgBox(CloseFailureText(date, out.Failures, env.root.root(), leftUnclosed, openWithheld),
                     MsgBoxButtons::OK, "Velmo");
  env.hooks.SayDone(std::string(kCloseUnfinishedText) + FormatStripDate(date) + "，" +
                    std::to_string(out.Failures.size()) + " 个文件未能写入");
}

}  // namespace

void CloseStepReport::Fail(std::string file, const Status& why) {
  ++Failed;
  Failures.push_back({std::move(file), why.message()});
}

std::string CloseFailureText(std::int32_t dataDate, const std::vector<CloseFailure>& failures,
                             const fs::path& dataRoot, bool leftUnclosed, bool openWithheld) {
  std::string text(kCloseFailedHead);
  for (std::size_t k = 0; k < failures.size() && k < kCloseFailuresNamed; ++k) {
    const CloseFailure& f = failures[k];
    const std::string why = UserFileErrorText(f.Reason, dataRoot);
    text += "\r\n" + (why.find(f.File) != std::string::npos ? why : f.File + "：" + why);
  }
  if (failures.size() > kCloseFailuresNamed)
    text += "\r\n……另有 " + std::to_string(failures.size() - kCloseFailuresNamed) + " 个文件未能写入";
  text += "\r\n\r\n";
  if (leftUnclosed) text += "日期 " + dateText(dataDate) + " 没有标记为已收盘。";
  if (openWithheld) text += "今天的开盘处理没有进行，表中仍是 " + dateText(dataDate) + " 的数据。";
  if (leftUnclosed || openWithheld) text += "\r\n";
  text += kCloseRedoAdvice;
  return text;
}

CloseDayOutcome CloseOfDayCommand(DayEnv& env, std::int32_t closeAfterHhmm) {
  CloseDayOutcome out;
  if (JobRunning::Active()) return out;
  store::Market& m = env.market;
  const std::string question = std::string(kCloseQuestion) + "\r\n\r\n日期：" + dateText(m.DataDate);
  if (!IsYes(env.dialogs.MsgBox(question, MsgBoxButtons::YesNo, "Velmo"))) return out;
  out.Ran = true;

  DayJobScope job(env, MsgTab::CloseDay, /*stopTimer=*/true);
  saveTrades(env, out.Failures);
  take(out.Failures, CloseDayK(env));
  if (IsYes(env.dialogs.MsgBox(kPakQuestion, MsgBoxButtons::YesNo, "Velmo"))) {
    out.PakSaved = true;
    take(out.Failures, ClosePak(env));
  }
  if (IsYes(env.dialogs.MsgBox(kMinuteQuestion, MsgBoxButtons::YesNo, "Velmo"))) {
    out.MinutesSaved = true;
    take(out.Failures, CloseMinK(env));
  }
  // A data date before today's date is past its close of trading whatever
  // the clock shows (the close of a day left unclosed, run the next morning).
  const bool earlierDay = m.DataDate > 0 && m.DataDate < env.clock.Today();
  const bool closing = HhmmFromSeconds(env.clock.Seconds()) > closeAfterHhmm || earlierDay;
  // The market clock at 15:00 and the head written: no automatic open of
  // the same day can follow, in this run or after a restart.
  if (closing) out.DayClosed = markClosedWhenComplete(env, out.Failures);
  job.Finish();
  tellFailures(env, out, /*leftUnclosed=*/closing, /*openWithheld=*/false);
  if (env.hooks.hqdisp) env.hooks.hqdisp();
  return out;
}

CloseDayOutcome CloseOldDay(DayEnv& env, bool stopTimer) {
  CloseDayOutcome out;
  if (JobRunning::Active()) return out;
  out.Ran = out.PakSaved = out.MinutesSaved = true;
  {
    DayJobScope job(env, MsgTab::CloseDay, stopTimer);
    saveTrades(env, out.Failures);
    take(out.Failures, CloseDayK(env));
    take(out.Failures, ClosePak(env));
    take(out.Failures, CloseMinK(env));
    out.DayClosed = markClosedWhenComplete(env, out.Failures);
  }
  tellFailures(env, out, /*leftUnclosed=*/true, /*openWithheld=*/true);
  return out;
}

}  // namespace velmo::receive
