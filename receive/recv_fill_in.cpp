#include "receive/recv_fill_in.h"

#include "platform/events.h"

namespace velmo::receive {

void SetRecvMinute(store::Market& m, RecvDriver& driver, bool on) {
  m.Settings.RecvMinuteOn = static_cast<std::uint8_t>(on ? 1 : 0);
  driver.SetRcvMin(on ? 1 : 0);
}

Status SetRecvDayMode(store::Market& m, RecvDriver& driver, RecvDayParts day, const DataRoot& root, int mode) {
  if (mode < 0 || mode > 2) mode = 0;
  m.Settings.RecvDayMode = static_cast<std::int16_t>(mode);
  driver.SetRcvDay(mode != 0 ? 1 : 0);
  if (mode != 0) return Status::Ok();
  // No more day lines will come: what the buffer and the journal hold goes to
  // the day files now, before a close of day or another writer touches them.
  return FlushRecvDayFile(day.buffer, day.state, root);
}

CloseDayOutcome CloseOfDayWithDayLines(DayEnv& env, RecvDayParts day, std::int32_t closeAfterHhmm) {
  // Day lines still in memory reach their files before the close of day
  // merges today's bar into the same files.
  if (!JobRunning::Active()) FlushRecvDayFile(day.buffer, day.state, env.root);
  return CloseOfDayCommand(env, closeAfterHhmm);
}

}  // namespace velmo::receive
