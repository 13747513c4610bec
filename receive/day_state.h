#pragma once
// The day's state across starts, exits and the calendar: the data date, the
// day flags DayOpened and DayClosed, and the market clock.  Several steps move
// them (the index records, the automatic open, the close, a restart's
// restore of the settings head); each step asks the one rule here that
// concerns it, so that every order of starts, exits, kills and closes keeps
// three promises:
//   - a trading day is opened at most once and never after it was closed;
//   - the figures of one day are never taken for another's (the date of a day
//     whose figures the rows hold moves only with the open that clears them);
//   - where the automatic open is withheld on a new trading day, the user is
//     told before its quotes reach the old day's rows, and offered the step
//     that sets it right.
//
// The states the flags take, with DataDate the day the rows hold:
//   opened   DayOpened 1, DayClosed 0: DataDate's trading is being recorded;
//   closed   DayOpened 0, DayClosed 1: DataDate's bars are written; the next
//            trading day opens by itself;
//   neither  both 0 (a new folder, a day no open has run for): nothing to
//            keep apart, the index records move the date as they come.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/status.h"
#include "store/day_head.h"

namespace velmo::receive {

struct DayEnv;

// The market clock a close of day leaves: 15:00:00.
inline constexpr float kClosedMarketSeconds = 15.0f * 3600.0f;

// A weekday, Monday to Friday (the calendar knows no holidays).
using store::IsTradingDay;

// The 开盘处理 mark: the day opened is today's.
bool TodayOpened(const store::Market& m);

// Whether a composite index moving the market clock on a weekday moves the
// data date to today as well: only while the day is neither opened nor
// closed.  An opened day's date stays until its close (its bars are not
// written yet), a closed day's until the open of the next (the rows still
// hold its figures).
bool DataDateFollowsIndex(const store::Market& m);

// The automatic open of day is due at an index record that moved the market
// clock to `liveHhmm` (the PC clock of that record, never a time restored from
// the settings): the data date's day is closed, today is a later trading day,
// and the record lies after 09:21 and within the session (up to 15:00).  A
// start in the afternoon thus opens the new day at once; only after 15:00 is
// the open withheld (DueDayOffer then tells).  Because the date of a closed
// day moves only with the open, a day once closed is never opened again, and
// one opened is not opened twice.
bool AutoOpenDue(const store::Market& m, int liveHhmm);

// Whether the quotes of a new trading day are held off the rows: the data
// date's day is opened (its bars not written) or closed, today is a later
// trading day, and today's open has not run yet.  While held, the receive
// tick takes in no quote, minute or trade of a security, and index records
// move the market clock only (so the automatic open still comes when due),
// never a row: the rows keep the data date's figures whole, and no bar dated
// the data date can take another day's.  Only the open of today ends it.
bool NewDayHeldOff(const store::Market& m, std::int32_t today);

// The events pane's line while the new day is held off (UTF-8): what lets
// today's quotes in comes first, short enough for the pane of a 1024-pixel
// screen, then the two days in brackets (the pane's tooltip shows the line
// whole).  A closed data date waits for the open of today; an unclosed one for
// its close and then the open (the menus' 开盘处理 offers that close first).
inline constexpr std::string_view kHeldOffUntilOpen = "开盘处理后接收今天的行情";
inline constexpr std::string_view kHeldOffUntilCloseAndOpen = "收盘处理、开盘处理后接收今天的行情";
std::string NewDayHeldOffNotice(const store::Market& m, std::int32_t today);

// The PC's date `today` is earlier than the data date: the clock was set
// back, or is wrong.  The folder's day is not undone by it: nothing of the
// feed is taken in while it stands (FeedHeldOff), no index record moves the
// data date back, and no open of day runs, so nothing saved changes the
// day's state.  No data date (0) is behind no clock.
bool ClockBehindDataDate(std::int32_t dataDate, std::int32_t today);

// What the start and the events pane say while the clock is behind (UTF-8):
// what to set right first, short enough for the events pane of a 1024-pixel
// screen, then the two dates in brackets (the pane's tooltip shows the line
// whole while the clock stays behind).
inline constexpr std::string_view kClockBehindToDo = "电脑时钟有误，请改对电脑的日期";
std::string ClockBehindNotice(std::int32_t dataDate, std::int32_t today);

// Whether the receive tick takes in nothing of the feed's securities (no
// quote, minute or trade): the new trading day is held off (NewDayHeldOff);
// or the data date's day is closed, whatever the hour or the weekday (its
// rows hold its final figures, which the next open takes over: a quote of
// the same evening or of a weekend recorded trades under the closed day);
// or the PC clock is behind the data date (ClockBehindDataDate).  Index
// records then move only the market clock, and that only where the
// automatic open of a new trading day may come (NewDayHeldOff).
bool FeedHeldOff(const store::Market& m, std::int32_t today);

// What the receive tick offers the user before it takes in a packet (through
// the day step hook, ReceiveHooks::AutoOpenDay; receive/open_day.h connects it).
enum class DayOffer {
  None,
  // The data date's day was opened and never closed, and today is a later
  // trading day: its bars are not written, and today's quotes would be merged
  // into its rows.  Offered: its close of day, then the open of today.
  CloseOldDay,
  // The data date's day is closed, today is a later trading day, and the PC
  // clock is past the session: no automatic open comes.  Offered: the open of
  // today.
  OpenLate,
};
DayOffer DueDayOffer(const store::Market& m, std::int32_t today, int clockHhmm);

// The question of an offer (UTF-8), naming the data date and today.
std::string DayOfferQuestion(DayOffer offer, std::int32_t dataDate, std::int32_t today);

// The close of day marking the day closed: DayClosed 1, DayOpened 0, and the
// market clock at 15:00 (MarketSeconds, MarketTime and LastMinuteTime), so no
// tick derives a time of the session from it again; the settings head is
// written at once, so a kill or a restart keeps the day closed.
Status MarkDayClosed(store::Market& m, const DataRoot& root);

// Runs an offer inside a receive tick: asks DayOfferQuestion (Yes/No, titled
// "Velmo"); on Yes, CloseOldDay runs the close of the old day (day bars,
// panel records, 5-minute bars) and marks it closed, then opens today when
// the clock is past 09:21 (before that the automatic open follows as after
// any close), or, when the close could not write it all, says so and opens
// nothing (receive/close_day.h: CloseOldDay); OpenLate opens today.  The receive timer is left alone, as for
// the automatic open.  No: nothing changes.  True on Yes.
bool RunDayOffer(DayEnv& env, DayOffer offer);

}  // namespace velmo::receive
