#pragma once
// The day state a start reads from the settings head (\Velmo.dat's data date
// and day flags), judged whole and against the folder before any day rule
// uses it.  The day rules (receive/day_state.h) know three states: opened
// (DayOpened 1, DayClosed 0), closed (0, 1) and neither (0, 0).  The head is
// one source of the day among several, each saved by another step: the quote
// snapshot carries the date of the rows it holds (written with them in one
// save set), and the day files show whether that date's bars are written.  A
// head is believed only where it agrees with them; otherwise the new day's
// quotes and trades would go into the old day's rows and files unsaid, or a
// close would write one day's figures under another's date.
//
// A head is set aside when it is missing, too short to hold its fields, or
// holds a date that is no calendar date, a flag outside 0/1 or both flags
// set; and when it reads whole but disagrees with the folder:
//   - its date is not the snapshot's (when the snapshot has one);
//   - its date is no trading day (a Saturday or a Sunday);
//   - closed, but a security that traded on the date (a last price and a
//     volume in its row) has no bar of it in its day file;
//   - opened on a day before today, but every security that traded has its
//     bar of the date with the row's day volume (the close is on file);
//   - neither, but the rows hold the date's trading (the next trading
//     day's first index record would move the date under its figures, or
//     its close would write them again).
// A head's date after today is no fault of the head: the PC clock is behind
// the folder (receive/day_state.h, ClockBehindDataDate).
//
// A head set aside gives way to what the folder's own files hold of the day:
//   - the date the rows hold: the snapshot's when it is a trading day, else
//     the head's when the file reaches it and it is a trading day, else none
//     (neither: the first index record dates the rows, as in a new folder);
//   - closed where every security that traded on that date has that date's
//     bar in its day file;
//   - opened and unclosed where one of them has none: the close of day was
//     not run or not finished, and offering it keeps the day's figures.
//   When no security traded on the date, nothing of it can be lost: a date
//   before today is closed (the next trading day opens by itself), today's
//   (or a later one) is opened (its trades are still to come and its close
//   with them).
// The start, the feed and the tools that read a folder's date (velmo-select,
// the data tool's import) judge it with JudgeDayState.
#include <cstdint>

#include "platform/data_root.h"
#include "store/settings_rec.h"

namespace velmo::store {

struct Market;

// A weekday, Monday to Friday (the calendar knows no holidays).
bool IsTradingDay(std::int32_t yyyymmdd);

// The head as the settings load found it.
struct DayHead {
  std::int64_t FileSize = -1;  // the file's length; -1 when there is none (or it cannot be read)
  std::int32_t DataDate = 0;
  int DayOpened = 0;
  int DayClosed = 0;
  // The file reaches the data date (bytes 500..503).
  bool DateInFile() const { return FileSize >= 503; }
};

// The head as a settings load left it in `m`: the values it read, and those
// it did not reach as they stood.
DayHead DayHeadAsLoaded(const Market& m, const SettingsLoadReport& settings);

// Why a head is set aside, the first that applies in this order.
enum class DayHeadFault {
  None,
  Missing,      // no settings file, or one that cannot be read
  Short,        // the file ends before the day flags (byte 509)
  BadDate,      // the data date is no calendar date (a zeroed head: 0)
  OpenedFlag,   // DayOpened neither 0 nor 1
  ClosedFlag,   // DayClosed neither 0 nor 1
  BothFlags,    // opened and closed at once
  // Whole, but not the folder's day:
  OtherDateThanRows,   // not the snapshot's date
  NoTradingDay,        // a Saturday or a Sunday
  ClosedBarsMissing,   // closed, a traded security lacks the date's bar
  NeitherWithTrading,  // neither, the rows hold the date's trading
};

// The day state the rules go by.
struct JudgedDayState {
  DayHeadFault Fault = DayHeadFault::None;  // None: the head's own state
  DayHead Head;
  std::int32_t Today = 0;  // as judged with
  std::int32_t SnapshotDate = 0;  // as judged with
  enum class DateFrom { Head, Snapshot, None };
  DateFrom From = DateFrom::Head;
  std::int32_t DataDate = 0;
  int DayOpened = 0;
  int DayClosed = 0;
  // Securities that traded on DataDate, and those of them whose day file
  // lacks its bar (counted where the rules needed the day files).
  int TradedRows = 0;
  int RowsWithoutBar = 0;
};

// The head's state when it is whole and agrees with the folder; else the
// state the folder's files give (the header comment).  `m` holds the rows as
// the snapshot loaded them; `snapshotDate` is the snapshot header's data date
// (0 when it has none); `today` the PC's date (0: not known, no date is
// compared with it).  Reads the day files' last bars of the traded securities
// unless the head is of an opened day no earlier than today.
JudgedDayState JudgeDayState(const Market& m, const DataRoot& root, const DayHead& head,
                             std::int32_t snapshotDate, std::int32_t today);

// The judged state into the market: DataDate and the two flags; a day judged
// closed also gets the market clock a close leaves (15:00), so no tick reads
// a time of its session from the set-aside head.  Nothing when the head was
// believed.
void ApplyDayState(Market& m, const JudgedDayState& s);

// The one rule after a settings load: the head as the load left it in `m`,
// judged (JudgeDayState) and the judged state applied (ApplyDayState).
JudgedDayState SettleDayState(Market& m, const DataRoot& root, const SettingsLoadReport& settings,
                              std::int32_t snapshotDate, std::int32_t today);

// For a tool that reads a folder it does not run: the settings, the state
// file and the snapshot's rows loaded into `m` as a start loads them, and the
// day state settled.
JudgedDayState LoadFolderDayState(Market& m, const DataRoot& root, std::int32_t today);

}  // namespace velmo::store
