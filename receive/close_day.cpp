#include "receive/close_day.h"

#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "store/big_trade_file.h"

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
  // The day's big trades go to their file first, however few: after the
  // close none of them waits in memory for the exit or the next open.
  if (store::BigTradesWaiting(m.BigTrades) && env.snapshotHooks.FlushBigTrades)
    env.snapshotHooks.FlushBigTrades(m, env.root);
  CloseDayK(env);
  if (IsYes(env.dialogs.MsgBox(kPakQuestion, MsgBoxButtons::YesNo, "Velmo"))) {
    out.PakSaved = true;
    ClosePak(env);
  }
  if (IsYes(env.dialogs.MsgBox(kMinuteQuestion, MsgBoxButtons::YesNo, "Velmo"))) {
    out.MinutesSaved = true;
    CloseMinK(env);
  }
  if (HhmmFromSeconds(env.clock.Seconds()) > closeAfterHhmm) {
    m.MarketTime = 1500;
    m.DayClosed = 1;
    m.DayOpened = 0;
    out.DayClosed = true;
  }
  job.Finish();
  if (env.hooks.hqdisp) env.hooks.hqdisp();
  return out;
}

}  // namespace velmo::receive
