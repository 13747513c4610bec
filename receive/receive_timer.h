#pragma once
// The receive tick, run by the status strip's 3 ms timer: the driver polled
// (again while a poll comes back full, see kRecvPollsPerTick), the market time from MarketSeconds, and one minute of every
// security into the minute store whenever a new market minute begins.
#include "receive/receive_state.h"

#include <string_view>

namespace velmo::receive {

// The strip's line when a periodic save of the minute store fails, before the
// reason.
inline constexpr std::string_view kMinuteSaveFailedText = "分时数据未能写入";

// A tick that starts while another still runs (an automatic open of day lets
// window events run inside a tick) returns at once.  Steps, in order:
//   0. When DueDayOffer finds a new trading day that no automatic open takes
//      over (the old day unclosed, or a start after the session):
//      hooks.AutoOpenDay, the day step, which offers it (once a day), before
//      any packet is taken in.
//   1. A routine trade flush the writer thread has ended is taken back
//      (hooks.TradeFlushFailed on a failure); then RcvDispatch, again while
//      a poll is full (a backlog taken in within the tick).
//   2. MarketTime = MarketSeconds as hhmm (rounded to the second, half to
//      even); InSession from it; then MarketTime is clamped to 1500.
//   3. In session, at the first tick of a new market minute: LastMinuteTime =
//      MarketTime and MinuteTick (a failed periodic save told on the
//      events pane).  Out of session, on a day whose data are
//      today's, LastMinuteTime follows the market time without a minute.
//      From 15:00 on LastMinuteTime is 1500.  None of this while the day is
//      held off (NewDayHeldOff, with the PC's date): the held day's minute
//      store, flags and LastMinuteTime stay as its own session left them.
//      After a minute recorded, or LastMinuteTime moved into another minute
//      index, the chart in front UpdateMinuteChart (the minute view) or
//      RefreshKline (5- to 120-minute bars).
//   4. ClockTime = the PC clock as hhmm.  Outside the sessions by it, big
//      trades pending are written (tradeHooks.Snapshot's FlushBigTrades),
//      once for each new one.
//   5. When step 1 handled packets: hooks.PacketsHandled.
void Timer1_Timer(ReceiveEnv& env);

}  // namespace velmo::receive
