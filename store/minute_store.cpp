/*
 * Keeps a price, volume and amount record per security and minute of the day in flat arrays, moves
 * them to and from two files, and converts clock times to minute indices. A tick turns the clock
 * into a minute, offers one entry per quote row to StoreMinuteEntry, and now and then saves the
 * whole store. Loading runs the other way: the minute file's length sets the store's size, the
 * flag file says which entries count, and flags that contradict their records are cleared. Sizing
 * must come before storing, since an entry is accepted only at a position inside the sized store.
 */
#include "store/minute_store.h"

#include <algorithm>

#include "platform/bytes.h"
#include "platform/file_caps.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "store/market.h"

namespace velmo::store {

// Ties the separate size limit to the slot and record constants: changing 32767 slots, 245 minutes
// or 14 bytes without changing the limit stops the build.
static_assert(caps::kMinuteStore.Bytes == static_cast<std::size_t>(kMaxMinuteSlots) * kMinuteRecSize);

// The fields are written one by one at fixed offsets because the struct in memory may hold padding
// after its 2-byte first field, while the file has none.
void encodeMinuteRec(const MinuteRec& r, std::span<std::byte, kMinuteRecSize> out) {
  storeI16(out, 0, r.MinuteIndex);
  storeI32(out, 2, r.Price);
  storeF32(out, 6, r.CumVolume);
  storeF32(out, 10, r.CumAmount);
}

MinuteRec decodeMinuteRec(std::span<const std::byte, kMinuteRecSize> in) {
  MinuteRec r;
  r.MinuteIndex = loadI16(in, 0);
  r.Price = loadI32(in, 2);
  r.CumVolume = loadF32(in, 6);
  r.CumAmount = loadF32(in, 10);
  return r;
}

void SizeMinuteStore(MinuteStore& s, std::int64_t slots) {
  slots = std::clamp<std::int64_t>(slots, 0, kMaxMinuteSlots);
  s.MinuteSlots = static_cast<std::int32_t>(slots);
  // Positions 0..MinuteSlots + 1; assign() reuses the old allocation when it fits.
  s.Entries.assign(static_cast<std::size_t>(slots) + 2, MinuteRec{});
  s.Flags.assign(static_cast<std::size_t>(slots) + 2, 0);
}

bool StoreMinuteEntry(MinuteStore& s, std::int32_t slot, std::int32_t minute, const MinuteRec& r) {
  // The minute is checked before the position is worked out because a bad one can land on a valid
  // position: slot 1, minute 245 gives 246, which is slot 2's minute 0.
  if (minute < 0 || minute >= kMinutesPerSlot) return false;
  const std::int64_t pos = MinutePosition(slot, minute);
  if (!MinutePositionInStore(s, pos)) return false;
  s.Entries[static_cast<std::size_t>(pos)] = r;
  s.Flags[static_cast<std::size_t>(pos)] = 1;
  return true;
}

const MinuteRec* RecordedMinute(const MinuteStore& s, std::int32_t slot, std::int32_t minute) {
  if (minute < 0 || minute >= kMinutesPerSlot) return nullptr;
  const std::int64_t pos = MinutePosition(slot, minute);
  if (!MinutePositionInStore(s, pos)) return nullptr;
  if (s.Flags[static_cast<std::size_t>(pos)] != 1) return nullptr;
  // The pointer goes straight into Entries, so it is dead once SizeMinuteStore or a load refills
  // the vector.
  return &s.Entries[static_cast<std::size_t>(pos)];
}

int LastRecordedMinute(const MinuteStore& s, std::int32_t slot) {
  for (int minute = kChartMinutes; minute >= 0; --minute)
    if (RecordedMinute(s, slot, minute) != nullptr) return minute;
  return -1;
}

int DayLastRecordedMinute(const MinuteStore& s) {
  const std::int64_t end = std::min<std::int64_t>(s.MinuteSlots, static_cast<std::int64_t>(s.Flags.size()) - 1);
  int last = -1;
  for (std::int64_t pos = 1; pos <= end; ++pos) {
    if (s.Flags[static_cast<std::size_t>(pos)] != 1) continue;
    // Takes the minute back out of MinutePosition: position 246 gives 245 % 245 = 0, position 731
    // gives 730 % 245 = 240.
    const int minute = static_cast<int>((pos - 1) % kMinutesPerSlot);
    if (minute <= kChartMinutes) last = std::max(last, minute);
  }
  return last;
}

MinuteLoadReport LoadTodayMinutes(MinuteStore& s, std::int32_t quoteCount, const DataRoot& root,
                                  std::int32_t slotsInUse) {
  MinuteLoadReport rep;
  auto sizeFromTable = [&] {
    SizeMinuteStore(s, static_cast<std::int64_t>(std::max(quoteCount, 0)) * kMinutesPerSlot);
    rep.slots = s.MinuteSlots;
  };

  auto file = RecordFile::Open(root.Resolve(kMinuteFilePath), kMinuteRecSize, OpenMode::ReadOnly);
  const std::int64_t length = file ? file->Length() : -1;
  if (length < static_cast<std::int64_t>(kMinuteRecSize)) {
    rep.bytesWithoutRecord = std::max<std::int64_t>(length, 0);
    sizeFromTable();
    return rep;
  }
  std::int64_t slots = RecordCountFromLength(length, kMinuteRecSize);
  if (slots > kMaxMinuteSlots) {
    slots = kMaxMinuteSlots;
    rep.cutToMaximum = true;
  }
  // Runs after the cut to the maximum so that the lower limit wins. With 3 slots in use the limit
  // is 735: a file of 1000 whole records gives slots = 735 and 265 records beyond the table.
  if (const std::int64_t held = static_cast<std::int64_t>(slotsInUse) * kMinutesPerSlot; slotsInUse > 0 && slots > held) {
    rep.recordsBeyondTable = length / static_cast<std::int64_t>(kMinuteRecSize) - held;
    rep.cutToMaximum = false;  // told as records past the table
    slots = held;
  }
  // The whole records in reads of about a megabyte, each decoded straight
  // into the store: a second copy of the file in memory would add its whole
  // size to the program's peak (69 MB for 20,000 securities).  A damaged tail
  // shorter than a record is read separately below only to know it is there.
  const std::int64_t whole = std::min<std::int64_t>(length / kMinuteRecSize, slots);
  constexpr std::int64_t kChunkRecords = 65536;
  std::vector<std::byte> buf(static_cast<std::size_t>(std::min(whole, kChunkRecords)) * kMinuteRecSize);
  bool readable = true;
  // Sized before the reads, since the loop writes entries by index; zeroing here also leaves the
  // position of a part record as MinuteRec{}.
  SizeMinuteStore(s, slots);
  for (std::int64_t first = 1; readable && first <= whole; first += kChunkRecords) {
    const std::int64_t n = std::min(kChunkRecords, whole - first + 1);
    const std::span<std::byte> chunk = std::span(buf).first(static_cast<std::size_t>(n) * kMinuteRecSize);
    // ReadAt counts bytes from 1, so record 1 is at byte 1 and record 65537 at 65536 * 14 + 1 =
    // 917505.
    if (!file->ReadAt((first - 1) * static_cast<std::int64_t>(kMinuteRecSize) + 1, chunk)) {
      readable = false;
      break;
    }
    for (std::int64_t k = 0; k < n; ++k)
      s.Entries[static_cast<std::size_t>(first + k)] = decodeMinuteRec(
          std::span<const std::byte, kMinuteRecSize>(chunk.data() + static_cast<std::size_t>(k) * kMinuteRecSize,
                                                     kMinuteRecSize));
  }
  file->Close();
  if (!readable) {
    // Sizing again wipes the chunks already decoded, so a failed read does not leave half a day in
    // the store.
    sizeFromTable();
    return rep;
  }

  rep.fromFile = true;
  rep.slots = s.MinuteSlots;
  rep.partialTail =
      length % static_cast<std::int64_t>(kMinuteRecSize) != 0 && !rep.cutToMaximum && rep.recordsBeyondTable == 0;
  // The slot count is rounded while the record count is cut down, so they can differ by one: 22
  // bytes make 2 slots but 1 whole record, 18 bytes make 1 and 1.
  const bool partSlot = whole < slots;

  // Flags: as many bytes as the array holds from position 1; a missing or short
  // flag file leaves the rest 0.
  const std::size_t want = static_cast<std::size_t>(s.MinuteSlots) + 1;
  std::size_t got = 0;
  auto flagFile = RecordFile::Open(root.Resolve(kMinuteFlagFilePath), 1, OpenMode::ReadOnly);
  if (flagFile) {
    const std::int64_t flen = flagFile->Length();
    got = static_cast<std::size_t>(std::clamp<std::int64_t>(flen, 0, static_cast<std::int64_t>(want)));
    rep.flagBytesBeyond = std::max<std::int64_t>(flen - static_cast<std::int64_t>(want), 0);
    if (got > 0 && !flagFile->ReadAt(1, std::as_writable_bytes(std::span(s.Flags.data() + 1, got))))
      got = 0;
  }
  rep.flagBytesMissing = static_cast<std::int64_t>(want - got);
  // The position of a part record holds nothing valid whatever its flag says.
  if (partSlot) s.Flags[static_cast<std::size_t>(s.MinuteSlots)] = 0;
  // A recorded minute always carries its minute index; a flagged record of
  // nothing but zeros past a slot's first is damage (a zero-filled file), and
  // one of another index too (bytes no save wrote), so each counts as not
  // recorded rather than as a price.
  for (std::int32_t pos = 1; pos <= s.MinuteSlots; ++pos) {
    const auto at = static_cast<std::size_t>(pos);
    if (s.Flags[at] == 0) continue;
    const std::int32_t minute = (pos - 1) % kMinutesPerSlot;
    // An all-zero record at minute 0 passes both tests and keeps its flag, since 0 is the index
    // expected there.
    if (minute != 0 && s.Entries[at] == MinuteRec{}) {
      ++rep.zeroRecordsUnflagged;
    } else if (s.Entries[at].MinuteIndex != minute) {
      ++rep.recordsMisplaced;
    } else {
      continue;
    }
    s.Flags[at] = 0;
  }
  return rep;
}

std::int32_t MinuteSlotsInUse(const Market& m) {
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires; a
  // negative QuoteCount gives no rows.
  const int rows = std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0));
  std::int32_t held = rows;
  // Rows may hold slots above the row count: 3 rows with slots 1, 2 and 7 give 7, so a load keeps
  // slot 7's minutes.
  for (int row = 1; row <= rows; ++row) held = std::max<std::int32_t>(held, m.QuoteTable[row].Slot);
  return held;
}

Status SaveTodayMinutes(const MinuteStore& s, const DataRoot& root) {
  const auto slots = static_cast<std::size_t>(std::max(s.MinuteSlots, 0));
  // Entries must reach position MinuteSlots but Flags one further, because the flag file includes
  // position MinuteSlots + 1. A default store, with empty vectors, is refused here.
  if (s.Entries.size() < slots + 1 || s.Flags.size() < slots + 2)
    return Status::Error("minute store smaller than its slot count");
  std::vector<std::byte> buf(slots * kMinuteRecSize);
  for (std::size_t k = 1; k <= slots; ++k)
    encodeMinuteRec(s.Entries[k],
                    std::span<std::byte, kMinuteRecSize>(buf.data() + (k - 1) * kMinuteRecSize, kMinuteRecSize));
  Status result = Status::Ok();
  if (auto path = root.ResolveForWrite(kMinuteFilePath); !path) {
    result = path.status();
  } else if (Status st = RewriteFile(*path, buf); !st) {
    result = st;
  }
  // The flags are written even when the minute file failed, as each step goes on.
  const auto flags = std::as_bytes(std::span(s.Flags.data() + 1, slots + 1));
  if (auto path = root.ResolveForWrite(kMinuteFlagFilePath); !path) {
    // Only the first failure is kept, so an error from the minute file is not hidden by a later
    // one.
    if (result) result = path.status();
  } else if (Status st = RewriteFile(*path, flags); !st) {
    if (result) result = st;
  }
  return result;
}

Status ResetMinuteStore(MinuteStore& s, std::int32_t quoteCount, const DataRoot& root) {
  SizeMinuteStore(s, static_cast<std::int64_t>(std::max(quoteCount, 0)) * kMinutesPerSlot);
  auto path = root.ResolveForWrite(kMinuteFlagFilePath);
  if (!path) return path.status();
  return RewriteFile(*path, std::as_bytes(std::span(s.Flags.data() + 1, static_cast<std::size_t>(s.MinuteSlots) + 1)));
}

namespace {
constexpr SessionTimeArray kFixedSessions{930, 1130, 1300, 1500};
constexpr std::int32_t minutesOf(std::int32_t hhmm) { return (hhmm / 100) * 60 + hhmm % 100; }
}  // namespace

std::int16_t TimeToMinuteIndex(std::int32_t t, const SessionTimeArray& s) {
  std::int32_t e;
  // Times outside the sessions are first moved to a session bound, so 12:15 is treated as 1130.
  if (t >= s[1] && t < s[2]) e = s[1];
  else if (t <= s[0]) e = s[0];
  else if (t >= s[3]) e = s[3];
  else e = t;
  std::int32_t idx = 0;
  // With the fixed sessions 1405 gives 845 - 780 + 690 - 570 = 185: the afternoon's 65 minutes on
  // top of the morning's 120.
  if (e >= s[0] && e <= s[1])
    idx = minutesOf(e) - minutesOf(s[0]);
  else if (e >= s[2] && e <= s[3])
    idx = minutesOf(e) - minutesOf(s[2]) + minutesOf(s[1]) - minutesOf(s[0]);
  return static_cast<std::int16_t>(std::clamp(idx, 0, kChartMinutes));
}

std::int16_t TimeToMinuteIndex(std::int32_t t) { return TimeToMinuteIndex(t, kFixedSessions); }

std::int16_t MinIdxToTime(std::int32_t m) {
  std::int32_t t;
  // Each branch starts at an hour or session change so that the sum stays within minute 59: 89
  // gives 1000 + 59 = 1059 and 90 starts at 1100. Minute 120 stays 1130, so 1300 is never
  // returned.
  if (m < 0) t = 930;
  else if (m < 30) t = 930 + m;
  else if (m < 90) t = 1000 + (m - 30);
  else if (m <= 120) t = 1100 + (m - 90);
  else if (m < 180) t = 1300 + (m - 120);
  else if (m < 240) t = 1400 + (m - 180);
  else t = 1500;
  return static_cast<std::int16_t>(t);
}

std::int16_t SessionFlag(std::int32_t t, const SessionTimeArray& s) {
  return ((t >= s[0] && t <= s[1]) || (t >= s[2] && t <= s[3])) ? -1 : 0;
}

void CheckSession(Market& m, std::int32_t hhmm) { m.InSession = SessionFlag(hhmm, m.SessionTimes); }

Status MinuteTick(Market& m, const Clock& clock, const DataRoot& root) {
  // The PC clock decides the minute, not the market clock.
  m.ClockTime = HhmmFromSeconds(clock.Seconds());
  const std::int32_t minute = TimeToMinuteIndex(m.ClockTime, m.SessionTimes);
  if (minute > 0) m.ElapsedMinutes = minute;  // at 09:30 and before it keeps its value

  MinuteStore& s = m.Minutes;
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int row = 1; row <= last; ++row) {
    const QuoteRec& q = m.QuoteTable[row];
    MinuteRec r;
    r.MinuteIndex = static_cast<std::int16_t>(minute);
    r.Price = PriceReceived(q.Last) ? q.Last : q.PrevClose;  // no trade yet today: the previous close
    r.CumVolume = static_cast<float>(q.Volume);
    r.CumAmount = q.Amount;
    // Ticks within one minute overwrite the same entry, so the last one stands; with the fixed
    // sessions the whole lunch break lands on minute 120 and all after the close on 240.
    StoreMinuteEntry(s, q.Slot, minute, r);  // positions outside the store are skipped
  }

  ++s.MinuteSaveCounter;
  // The counter starts at 1 and is raised before the test, so the tenth call makes it 11, saves
  // and puts it back to 1. It is put back before the save runs, so a failed save is tried again
  // only ten calls later.
  if (s.MinuteSaveCounter > 10) {
    s.MinuteSaveCounter = 1;
    return SaveTodayMinutes(s, root);
  }
  return Status::Ok();
}

void GetToday(Market& m, const Clock& clock) { m.Today = clock.Today(); }

}  // namespace velmo::store
