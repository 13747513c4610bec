#pragma once
// The day state a start reads from the settings head (\Velmo.dat's data date
// and day flags), judged whole before any day rule uses it.  The day rules
// (receive/day_state.h) know three states: opened (DayOpened 1, DayClosed
// 0), closed (0, 1) and neither (0, 0), each of a data date no later than
// today.  A head that is missing, too short to hold its fields, or holds a
// date that is no calendar date, a flag outside 0/1, both flags set or a date
// after today leaves the day in no state those rules cover: the new day's
// quotes and trades would go into the old day's rows and files unsaid.  Such
// a head is set aside and the state taken from what the folder's own files
// hold of the day:
//   - the date the rows hold: the quote snapshot's (saved with the rows at
//     every trade-file save), else the head's when that one is a date no
//     later than today, else none (neither: the first index record dates
//     the rows, as in a new folder);
//   - closed where every security that traded on that date (a last price and
//     a volume in its row) has that date's bar in its day file;
//   - opened and unclosed where one of them has none: the close of day was
//     not run or not finished, and offering it keeps the day's figures.
//   When no security traded on the date, nothing of it can be lost: a date
//   before today is closed (the next trading day opens by itself), today's
//   is opened (its trades are still to come and its close with them).
// The start and the tools that read a folder's date (velmo-select, the data
// tool's import) judge it with JudgeDayState.
#include <cstdint>

#include "platform/data_root.h"
#include "store/settings_rec.h"

namespace velmo::store {

struct Market;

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

// What is wrong with a head, the first that applies in this order.
enum class DayHeadFault {
  None,
  Missing,         // no settings file, or one that cannot be read
  Short,           // the file ends before the day flags (byte 509)
  BadDate,         // the data date is no calendar date (a zeroed head: 0)
  OpenedFlag,      // DayOpened neither 0 nor 1
  ClosedFlag,      // DayClosed neither 0 nor 1
  BothFlags,       // opened and closed at once
  DateAfterToday,  // a day that has not come yet by the PC's date
};

// `today` 0: the PC's date is not known, a date is not compared with it.
DayHeadFault JudgeDayHead(const DayHead& head, std::int32_t today);

// The day state the rules go by.
struct JudgedDayState {
  DayHeadFault Fault = DayHeadFault::None;  // None: the head's own state
  DayHead Head;
  std::int32_t Today = 0;  // as judged with
  enum class DateFrom { Head, Snapshot, None };
  DateFrom From = DateFrom::Head;
  std::int32_t DataDate = 0;
  int DayOpened = 0;
  int DayClosed = 0;
  // Set aside a head: securities that traded on DataDate, and those of them
  // whose day file lacks its bar.
  int TradedRows = 0;
  int RowsWithoutBar = 0;
};

// The head's state when it is whole; else the state the folder's files give
// (the header comment).  `m` holds the rows as the snapshot loaded them;
// `snapshotDate` is the snapshot header's data date (0 when it has none).
// Reads the day files' last bars only when the head is set aside.
JudgedDayState JudgeDayState(const Market& m, const DataRoot& root, const DayHead& head,
                             std::int32_t snapshotDate, std::int32_t today);

// The judged state into the market: DataDate and the two flags; a day judged
// closed also gets the market clock a close leaves (15:00), so no tick reads
// a time of its session from the set-aside head.  Nothing when the head was
// whole.
void ApplyDayState(Market& m, const JudgedDayState& s);

// For a tool that reads a folder it does not run: the settings, the state
// file and the snapshot's rows loaded into `m` as a start loads them, the
// head judged and the judged state applied.
JudgedDayState LoadFolderDayState(Market& m, const DataRoot& root, std::int32_t today);

}  // namespace velmo::store
