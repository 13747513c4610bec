#pragma once
// Today's minute store: one MinuteRec per security per minute of the trading
// day, with one "recorded today" flag byte per entry, and the clock routines
// that turn an hhmm time into a minute of the trading day and back.
//
// MinuteRec, 14 bytes on file, little-endian, packed (record k of
// \nhq\twnhq.158 at byte offset 14 * (k - 1), no header):
//
//   offset size type     field        meaning
//   0      2    int16    MinuteIndex  minute of the trading day, 0..244 (0 = 09:30, 240 = 15:00)
//   2      4    int32    Price        last price, thousandths of a yuan
//   6      4    float32  CumVolume    day volume at that minute, as QuoteRec.Volume holds it
//                                     (shares; an index series carries its amount here)
//   10     4    float32  CumAmount    day amount at that minute (yuan; QuoteRec.Amount)
//
// \nhq\twposi.158: MinuteSlots + 1 bytes, no header; byte k (1-based) is the
// flag of store position k: 1 recorded today, 0 nothing valid.
//
// Store positions are 1-based.  Every security owns 245 consecutive positions,
// one per minute index 0..244, chosen by its QuoteRec.Slot:
//   position(slot s, minute m) = (s - 1) * 245 + m + 1.
// The trading day uses minutes 0..240; 241..244 exist only because received
// minute packets may carry them.  Position MinuteSlots + 1 exists in memory and
// in the flag file but nothing writes its entry and the minute file lacks it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/status.h"

namespace velmo::store {

struct Market;

inline constexpr std::size_t kMinuteRecSize = 14;
inline constexpr int kMinutesPerSlot = 245;  // minute indices 0..244 per security
inline constexpr int kChartMinutes = 240;    // last minute of the trading day (15:00)
// Slot is a 16-bit field, so no position beyond this can ever be addressed; a
// minute file longer than this (a damaged one) is read only this far.
inline constexpr std::int32_t kMaxMinuteSlots = 32767 * kMinutesPerSlot;

inline constexpr const char* kMinuteFilePath = "\\nhq\\twnhq.158";
inline constexpr const char* kMinuteFlagFilePath = "\\nhq\\twposi.158";

struct MinuteRec {
  std::int16_t MinuteIndex = 0;
  std::int32_t Price = 0;     // thousandths of a yuan
  float CumVolume = 0.0f;     // shares (index rows: the amount)
  float CumAmount = 0.0f;     // yuan
  bool operator==(const MinuteRec&) const = default;
};

void encodeMinuteRec(const MinuteRec& r, std::span<std::byte, kMinuteRecSize> out);
MinuteRec decodeMinuteRec(std::span<const std::byte, kMinuteRecSize> in);

// The whole store.  Entries and Flags are indexed by store position directly:
// both hold positions 0..MinuteSlots + 1 (position 0 is never used).
struct MinuteStore {
  std::vector<MinuteRec> Entries;
  std::vector<std::uint8_t> Flags;
  std::int32_t MinuteSlots = 0;        // store positions in use
  std::int32_t MinuteSaveCounter = 1;  // MinuteTick calls since the last periodic save
  // The current security's series for the minute chart, one position per minute
  // index 0..245 (filled by LoadMinuteLine / LoadMinuteSeries up to CurMinute;
  // positions above keep what an earlier load left).
  std::array<MinuteRec, kMinutesPerSlot + 1> MinuteLine{};
};

// Store position of minute `minute` of slot `slot` (may lie outside the store).
constexpr std::int64_t MinutePosition(std::int32_t slot, std::int32_t minute) {
  return static_cast<std::int64_t>(slot - 1) * kMinutesPerSlot + minute + 1;
}
// True when `pos` is a writable position: 1..MinuteSlots.
inline bool MinutePositionInStore(const MinuteStore& s, std::int64_t pos) {
  return pos >= 1 && pos <= s.MinuteSlots &&
         pos < static_cast<std::int64_t>(s.Entries.size()) &&
         pos < static_cast<std::int64_t>(s.Flags.size());
}

// Makes the store empty with `slots` positions in use (all entries and flags 0).
// A negative count gives 0; a count above kMaxMinuteSlots is cut to it.
void SizeMinuteStore(MinuteStore& s, std::int64_t slots);

// Writes one entry and sets its flag, as MinuteTick and the minute-packet
// parser both do.  Minutes outside 0..244 and positions outside 1..MinuteSlots
// are skipped (returns false); nothing else is touched.
bool StoreMinuteEntry(MinuteStore& s, std::int32_t slot, std::int32_t minute, const MinuteRec& r);

// The entry of (slot, minute) when its position exists and is flagged recorded;
// nullptr otherwise.
const MinuteRec* RecordedMinute(const MinuteStore& s, std::int32_t slot, std::int32_t minute);

// The last minute of the trading day (0..240) recorded for slot `slot`, or -1
// when none is (nothing recorded yet, or a slot beyond the store).  The day's
// minutes are what the store recorded: a clock that ran on past them without
// a minute recorded (an exit, a start after the session, a close marking the
// day at 15:00) adds none.
int LastRecordedMinute(const MinuteStore& s, std::int32_t slot);

// The last minute of the trading day (0..240) recorded for any slot, or -1
// when the store holds none.
int DayLastRecordedMinute(const MinuteStore& s);

// ---- Minute files ---------------------------------------------------------

struct MinuteLoadReport {
  bool fromFile = false;      // false: the store was sized empty from quoteCount
  std::int32_t slots = 0;     // MinuteSlots after the load
  bool partialTail = false;   // the minute file ended in part of a record (left zero, unflagged)
  bool cutToMaximum = false;  // the minute file was longer than any slot can address
  std::int64_t flagBytesMissing = 0;  // flags not in the flag file (left 0)
  std::int64_t zeroRecordsUnflagged = 0;  // flagged records of nothing but zeros, taken as not recorded
  // Flagged records whose minute index is not that of their position (bytes
  // no save wrote), taken as not recorded.
  std::int64_t recordsMisplaced = 0;
  // A file of fewer bytes than one record: nothing of it is taken, and the
  // store is sized from the table as for a missing file.
  std::int64_t bytesWithoutRecord = 0;
  // Whole records of the minute file past the slots the quote table uses: no
  // security's, not read (and so not saved again).
  std::int64_t recordsBeyondTable = 0;
  // Bytes of the flag file past the store's MinuteSlots + 1 flags: not read.
  std::int64_t flagBytesBeyond = 0;
};

// Loads both files (one bulk read each).  A missing or empty minute file gives
// an empty store sized quoteCount * 245.  The slot count of a loaded store comes
// from the file's length (records rounded half to even), not from quoteCount,
// but never exceeds `slotsInUse` * 245 when slotsInUse is 1 or more (the
// highest slot a row of the quote table holds): records past every row's
// minutes are no security's, and a save must not write them back.
MinuteLoadReport LoadTodayMinutes(MinuteStore& s, std::int32_t quoteCount, const DataRoot& root,
                                  std::int32_t slotsInUse = 0);

// The highest slot any row 1..QuoteCount holds, or QuoteCount when higher:
// the minute store's slots the quote table uses.
std::int32_t MinuteSlotsInUse(const Market& m);

// Writes positions 1..MinuteSlots to the minute file and the MinuteSlots + 1
// flags to the flag file, one bulk write each.  Each file is replaced whole and
// atomically, so neither ever holds bytes beyond the store that wrote it (stale
// flags of a larger earlier store would otherwise read as recorded today).
// A failure is reported; the store in memory is unchanged either way.
Status SaveTodayMinutes(const MinuteStore& s, const DataRoot& root);

// Open of day: an empty store sized quoteCount * 245 and an all-zero flag file
// of MinuteSlots + 1 bytes.  The minute file is not written: the zero flags
// mark its old records as not recorded.
Status ResetMinuteStore(MinuteStore& s, std::int32_t quoteCount, const DataRoot& root);

// ---- Trading-day clock ----------------------------------------------------

// Morning open, morning close, afternoon open, afternoon close as hhmm, as
// Market::SessionTimes holds them.
using SessionTimeArray = std::array<std::int16_t, 4>;

// Minute of the trading day, 0..240, of an hhmm time: 09:30 and earlier 0,
// 11:30 through the lunch break and 13:00 itself 120, 13:01 121, 15:00 and
// later 240.  The one-argument form uses the fixed sessions 09:30-11:30 and
// 13:00-15:00 (those the start-up always sets).
std::int16_t TimeToMinuteIndex(std::int32_t hhmm, const SessionTimeArray& sessions);
std::int16_t TimeToMinuteIndex(std::int32_t hhmm);

// hhmm of minute m of the trading day by the fixed table (below 30: 930 + m,
// ..., 240 and above: 1500).  Does not read the session times.  Negative m
// gives 930.
std::int16_t MinIdxToTime(std::int32_t m);

// -1 when hhmm lies in a session (bounds included), else 0.
std::int16_t SessionFlag(std::int32_t hhmm, const SessionTimeArray& sessions);

// ---- Procedures on the market (store/market.h) ---------------------------

// Sets InSession from `hhmm` and the market's session times.
void CheckSession(Market& m, std::int32_t hhmm);

// Records every quote row's current minute (price, or previous close before the
// first trade; day volume; day amount) at the minute of the PC clock, and every
// tenth call saves the store.  Rows whose positions lie outside the store are
// skipped.  Returns the status of the periodic save (Ok when none was due).
Status MinuteTick(Market& m, const Clock& clock, const DataRoot& root);

// Today := the PC date (yyyymmdd).
void GetToday(Market& m, const Clock& clock);

}  // namespace velmo::store
