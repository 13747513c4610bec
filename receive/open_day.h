#pragma once
// The open of day (开盘处理): the quote table sorted into its sections, every
// security's day figures, the trade and big-trade indexes and the minute
// store emptied, the market clock and the day flags set, fresh state files,
// the keyboard index rebuilt and each security's volume bases taken from its
// day file.  It runs from the quote and chart windows' menus and, inside a
// receive tick, automatically (ReceiveHooks::AutoOpenDay).
#include <cstdint>
#include <string>

#include "platform/status.h"
#include "receive/day_job.h"
#include "receive/key_index.h"
#include "receive/receive_hooks.h"

namespace velmo::receive {

// The progress box's step texts.
inline constexpr std::string_view kOpenStepInit = "初始化走势．．．．．． ";
inline constexpr std::string_view kOpenStepKeys = "系统码表生成．．．．．． ";
inline constexpr std::string_view kOpenStepVolume = "正在进行量比处理";
inline constexpr std::string_view kOpenQuestion = "确认进行开盘处理吗？";

// What the steps that write files reported; each step runs whatever the one
// before it did.
struct OpenDayReport {
  Status BigTradeFile;  // the delete of the new day's big-trade file
  Status MinuteFlags;   // the emptied minute store's flag file
  Status TradeCounts;   // the state file and trade index counting no trade
  Status SettingsHead;  // \Velmo.dat head fields
  Status KeyIdx;        // \KeyIdx.158
};

// FrmMsg.openfun: the fifteen steps of the open of day, on the box its caller
// has shown on tab 0; unloads the box at the end.  The date and the time are
// taken from the clock once, before anything is reset, so the big-trade file
// deleted, Today, DataDate and the market clock all belong to the day being
// opened (a run that passed midnight never deletes the previous day's file).
// A later day than the data date starts from the data date's closes
// (TakeClosesAsPreviousCloses).
// Sets MarketSeconds, Today, MarketTime = LastMinuteTime (hhmm of the seconds
// rounded half to even), CurMinute 0, DataDate = Today, DayOpened 1,
// DayClosed 0.  The current security stays the one it was, at its new row.
// The renewed quote and trade files and then the settings head are written
// last, after the keyboard index and the volume bases: the head is the open's
// commit point, so a kill inside the open leaves the day unopened on disk.
// The trade file shrinks to nothing here, so the counts go first: the state
// file and the trade index say no trade before the trade file is cut
// (store::SaveEmptiedTradeCounts).
OpenDayReport openfun(DayEnv& env);

// YestVolume := the volume of the last bar of each row's day file (shares),
// AvgVolume5 := the mean volume of the last five bars (all of them when
// fewer), both rounded half to even from Singles, for rows 1..QuoteCount; a
// row without a day file or a bar gets 0 in both.  A part record at the end of
// a file is not a bar.  Progress on oLabItem and oLabCode, one event-loop
// pass per security.
void CalcVolRatio(DayEnv& env);

// Starts reading, on a worker thread, the day files' last bars that the next
// open of day takes the volume bases from, for rows 1..QuoteCount; the open
// then opens no file for a security whose tail was read or kept since.
void PrefetchVolumeBases(store::Market& m, const DataRoot& root);

// A new day's previous close (昨收) is the close of the day the rows hold:
// each row of 1..QuoteCount with a last price takes it as its previous
// close; a row that did not trade that day keeps the one it had.  Without
// it the new day counted its changes from the close of the day before the
// data date until the feed's first quote of each security (and for good
// where the feed starts from the folder's snapshot).
void TakeClosesAsPreviousCloses(store::Market& m);

// The data date's day was opened, never closed, and `today` is later: an
// open now would clear the rows before its bars are written.
bool OldDayUnclosed(const store::Market& m, std::int32_t today);

// What the menus' 开盘处理 says on a Saturday or Sunday, when it opens nothing.
std::string NotATradingDayText(std::int32_t today);

// A day is opened at most once and never after it was closed, by the menus as
// by the automatic open.  What the menus' 开盘处理 says, naming the date and
// its state, where it opens nothing for that reason: today opened already (a
// second open would clear the trades, minutes and big trades recorded since
// the first), today closed (its bars are written; an open would clear the
// rows and trades they came from, and the next close would write the panel
// records again from what came after), or a data date after today (the PC
// clock behind the folder: an open would take the date back and clear a
// later day's figures).  Empty where the open may run.
std::string OpenOfDayRefusal(const store::Market& m, std::int32_t today);

// The menus' 开盘处理: on a day that is no trading day it says so
// (NotATradingDayText) and opens nothing; on a day already opened or closed,
// or on a PC date before the data date (OpenOfDayRefusal), it says so, asks
// nothing and changes nothing; else asks kOpenQuestion (Yes/No, titled "Velmo"); on Yes
// runs the open of day with the receive timer stopped and the box on tab 0,
// redraws the quote table, restarts the timer when it ran and reloads the
// keyboard list.  On an old day left unclosed (OldDayUnclosed) it asks the
// receive loop's question instead (DayOfferQuestion, DayOffer::CloseOldDay):
// Yes closes that day (CloseOldDay, receive/close_day.h) and then opens
// today; No (or any answer but Yes) opens and writes nothing; a close that
// could not write it all says so and opens nothing.  True when it opened (the
// caller sets its check mark); false otherwise and while another day job
// runs.
bool OpenOfDayCommand(DayEnv& env);

// The automatic open of day, run inside a receive tick: the timer is left
// alone (the tick's RecvBusy keeps further ticks out); the box on tab 0, the
// open of day, then the keyboard list.  Does nothing while another day job
// runs.  The caller redraws the quote table.
void AutoOpenDay(DayEnv& env);

// Connects the receive loop's day step (ReceiveHooks::AutoOpenDay) on `env`,
// which must outlive the hooks: RunDayOffer when DueDayOffer finds an offer
// due (once a PC date), else AutoOpenDay.
void ConnectDayProcessing(ReceiveHooks& hooks, DayEnv& env);

}  // namespace velmo::receive
