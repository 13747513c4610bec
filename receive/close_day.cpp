#include "receive/close_day.h"

#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "receive/day_state.h"
#include "store/trade_file.h"

namespace velmo::receive {

CloseDayOutcome CloseOfDayCommand(DayEnv& env, std::int32_t closeAfterHhmm) {
  CloseDayOutcome out;
  if (JobRunning::Active()) return out;
  store::Market& m = env.market;
  char date[16];
  std::snprintf(date, sizeof date, "%08d", static_cast<int>(m.DataDate));
  const std::string question = std::string(kCloseQuestion) + "\r\n\r\n日期：" + date;
  if (!IsYes(env.dialogs.MsgBox(question, MsgBoxButtons::YesNo, "Velmo"))) return out;
  out.Ran = true;

  DayJobScope job(env, MsgTab::CloseDay, /*stopTimer=*/true);
  // The day's trades go to their file first, with the trade index, the
  // quote rows, the state file that counts them and, through the snapshot's
  // hook, every big trade held: the day is on disk once it is closed, and a
  // kill before the exit loses nothing of it.  A failed write keeps what it
  // could not write in memory for the next flush, as the receive tick's do.
  (void)store::SaveTrades(m, env.root, &env.snapshotHooks);
  CloseDayK(env);
  if (IsYes(env.dialogs.MsgBox(kPakQuestion, MsgBoxButtons::YesNo, "Velmo"))) {
    out.PakSaved = true;
    ClosePak(env);
  }
  if (IsYes(env.dialogs.MsgBox(kMinuteQuestion, MsgBoxButtons::YesNo, "Velmo"))) {
    out.MinutesSaved = true;
    CloseMinK(env);
  }
  // A data date before today's date is past its close of trading whatever
  // the clock shows (the close of a day left unclosed, run the next morning).
  const bool earlierDay = m.DataDate > 0 && m.DataDate < env.clock.Today();
  if (HhmmFromSeconds(env.clock.Seconds()) > closeAfterHhmm || earlierDay) {
    // The market clock at 15:00 and the head written: no automatic open of
    // the same day can follow, in this run or after a restart.
    (void)MarkDayClosed(m, env.root);
    out.DayClosed = true;
  }
  job.Finish();
  if (env.hooks.hqdisp) env.hooks.hqdisp();
  return out;
}

}  // namespace velmo::receive
