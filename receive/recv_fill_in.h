#pragma once
// The fill-in receiving switches and the close of day as both windows' system
// menus run them: the quote window's items and the chart window's items set
// the same switches through these, each keeping its own check marks.
#include <cstdint>

#include "platform/data_root.h"
#include "platform/recv_driver.h"
#include "platform/status.h"
#include "receive/close_day.h"
#include "receive/day_job.h"
#include "receive/receive_state.h"
#include "receive/recv_day_merge.h"

namespace velmo::receive {

// Minute fill-in: RecvMinuteOn := 1 or 0, then SetRcvMin(1 or 0).  The
// driver's answer is not looked at.
void SetRecvMinute(store::Market& m, RecvDriver& driver, bool on);

// The received day lines and where they go, as the day switch and the close
// of day need them.
struct RecvDayParts {
  RecvDayBuffer& buffer;
  RecvDayState& state;
};

// Day fill-in: RecvDayMode := mode (0 off, 1 add without replacing, 2
// replace), then SetRcvDay(1 for a mode, 0 for off).  Switching off writes the
// day lines received so far (FlushRecvDayFile); a failed write keeps them for
// the next flush and is returned.  A mode outside 0..2 counts as 0.
Status SetRecvDayMode(store::Market& m, RecvDriver& driver, RecvDayParts day, const DataRoot& root, int mode);

// 收盘处理 from either window: the day lines still in memory reach their files
// first (unless another day job runs, which turns the close away anyway),
// then CloseOfDayCommand with `closeAfterHhmm`.
CloseDayOutcome CloseOfDayWithDayLines(DayEnv& env, RecvDayParts day, std::int32_t closeAfterHhmm);

}  // namespace velmo::receive
