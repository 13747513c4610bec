#pragma once
// The shared loading and writing of the three definition files (\Velmo.PRA,
// \Velmo.IND, \Velmo.SEL): files of fixed-length records that store no count;
// record n + 1 holds table entry n, and the last entry in use is kept in the
// settings file.
//
// Loading one table:
//   1. A last index of 80 or more enlarges the table to entries 0 to last + 10
//      so that every index 0..last is inside it.  The entries it held are kept
//      (the built-in ones above all: a record the file does not reach must not
//      leave a blank where a built-in indicator or rule stood).
//   2. Record i + 1 is read into entry i for i = 0..last.  An entry whose record
//      lies beyond the end of the file keeps what it held; a negative last index
//      reads nothing; a missing file reads nothing (it is not created).
//   3. A record of zero bytes alone (no save writes one: its text is padded
//      with blanks) is damage and leaves the entry as it was.  Each other
//      record read is checked by the table's own rule: a field that would
//      index a table out of range keeps the entry's earlier value; a record the
//      rule refuses whole (counted in RecordsRefused) leaves the entry as it was.
// A last index above kDefinitionLastMax (the settings loader never lets one
// through) is a failed step: nothing is read and the table stays as it was.
// Writing: entries 0..last as records 1..last + 1, in place; the file is never
// shortened, so records behind the last index stay as they were, as far as the
// table's room reaches: records past any index the table can hold, a part
// record and bytes past the file's cap are no save's, and a save does not
// write them back.  A file its load found damaged (FoundDamage) is written
// whole instead, entries 0..last and nothing behind them: records the load
// never read of a file that holds bytes no save wrote are no more a save's
// than the damage the load told, and the file stays told at each start until
// such a save has replaced it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/file_caps.h"
#include "platform/record_file.h"
#include "platform/status.h"

namespace velmo::store {

// Room the quote window's load gives a table, and the last index from which a
// load re-creates it larger.
inline constexpr int kDefinitionRecreateFrom = 80;
inline constexpr int kDefinitionRecreateSpare = 10;
// The largest last index a table takes: its room, last + 10 entries past it,
// must still be counted by a 16-bit index (the settings file's last indices
// are 16-bit).  -1 (an empty table) is the smallest.
inline constexpr int kDefinitionLastMax = 32767 - kDefinitionRecreateSpare;

// What a load did.
struct DefinitionLoadReport {
  Status status;              // a file that exists but cannot be read
  bool Recreated = false;     // step 1 ran: the table was enlarged, its entries kept
  int RecordsRead = 0;        // entries replaced from the file
  int RecordsBeyondEnd = 0;   // entries 0..last the file does not reach: kept
  int RecordsRefused = 0;     // records the table's check refused whole: the entry kept what it held
  int RecordsZeroed = 0;      // of those refused, records of nothing but zero bytes (damage)
  std::vector<std::string> Rejected;  // fields out of range: kept their earlier value
  int PasswordsMigrated = 0;  // indicator table only: clear-text passwords hashed
  // Indicator table only: password fields of damage (bytes no one typed, or
  // text in a record damaged otherwise): a protected record with one is not
  // taken, an open one loses the field.
  int PasswordsDamaged = 0;
  int PasswordRecordsRefused = 0;  // of those, the protected records not taken
  int LastCutFrom = -2;       // the last index as given, when it was cut to the entries that exist
  // Bytes no save writes, not read: past the file's cap, and a part record
  // at the end (within the cap).
  std::int64_t BytesBeyondCap = 0;
  int PartRecordBytes = 0;

  // The file holds bytes no save wrote (what the start tells as damage, not
  // blank records a table leaves empty nor a last index past the file).
  bool FoundDamage() const {
    return BytesBeyondCap > 0 || PartRecordBytes > 0 || RecordsZeroed > 0 || !Rejected.empty() ||
           PasswordsDamaged > 0;
  }
};

namespace detail {

// "entry 12: placement 9", the line a check adds to DefinitionLoadReport::Rejected.
inline std::string RejectedField(int entry, const char* field, long value) {
  std::string s("entry ");
  s += std::to_string(entry);
  s += ": ";
  s += field;
  s += ' ';
  s += std::to_string(value);
  return s;
}

// Steps 1 to 3 with `decode` and the table's `check(entry index, decoded
// record, earlier entry, report)`, which settles the fields out of range and
// refuses a whole record by adding 1 to report.RecordsRefused.
template <typename T, std::size_t N, typename Decode, typename Check>
DefinitionLoadReport LoadDefinitionRecords(std::vector<T>& entries, int& last,
                                           const DataRoot& root, std::string_view path, const FileCap& cap,
                                           Decode decode, Check check) {
  DefinitionLoadReport rep;
  const auto heldBefore = static_cast<std::int64_t>(entries.size());
  if (last > kDefinitionLastMax) {
    rep.status = Status::Error(
        std::string("last index ").append(std::to_string(last)).append(" out of range for ").append(path));
    return rep;
  }
  if (last >= kDefinitionRecreateFrom) {
    const std::size_t room = static_cast<std::size_t>(last) + 1 + kDefinitionRecreateSpare;
    if (entries.size() < room) entries.resize(room);  // never smaller: nothing is dropped
    rep.Recreated = true;
  } else if (last >= 0 && entries.size() < static_cast<std::size_t>(last) + 1) {
    entries.resize(static_cast<std::size_t>(last) + 1);  // never index past the table
  }
  const int tableLast = last;
  // A last index (from the settings file) past both the file's records and
  // the entries the table held before names entries that exist nowhere: it
  // is cut to what exists once the file is read, so the exit save does not
  // write the blank entries back as a file of thousands of records.
  const auto cutLast = [&](std::int64_t records) {
    const int existing = static_cast<int>(std::max<std::int64_t>(records, heldBefore)) - 1;
    if (tableLast > existing) {
      rep.LastCutFrom = tableLast;
      last = existing;
    }
  };
  if (last < 0) return rep;
  const fs::path file = root.Resolve(path);
  if (!FileExists(file)) {
    rep.RecordsBeyondEnd = last + 1;
    cutLast(0);
    return rep;
  }
  CapRead met;
  auto data = ReadWholeFile(file, cap, &met);
  if (!data) {
    rep.status = data.status();
    return rep;
  }
  rep.BytesBeyondCap = static_cast<std::int64_t>(met.Beyond);
  if (met.Beyond == 0) rep.PartRecordBytes = static_cast<int>(data->size() % N);
  const std::size_t whole = data->size() / N;
  for (int i = 0; i <= last; ++i) {
    if (static_cast<std::size_t>(i) >= whole) {
      ++rep.RecordsBeyondEnd;
      continue;
    }
    std::span<const std::byte, N> rec(data->data() + static_cast<std::size_t>(i) * N, N);
    if (std::all_of(rec.begin(), rec.end(), [](std::byte b) { return b == std::byte{0}; })) {
      // Never written by a save (text fields are blank-padded): damage.
      ++rep.RecordsZeroed;
      ++rep.RecordsRefused;
      continue;
    }
    T value = decode(rec);
    const int refused = rep.RecordsRefused;
    check(i, value, entries[static_cast<std::size_t>(i)], rep);
    if (rep.RecordsRefused != refused) continue;
    entries[static_cast<std::size_t>(i)] = std::move(value);
    ++rep.RecordsRead;
  }
  cutLast(static_cast<std::int64_t>(whole));
  return rep;
}

// Entries 0..last as records 1..last + 1, in place, one positioned write;
// `whole` (the load found the file damaged): those records alone.
template <typename T, std::size_t N, typename Encode>
Status SaveDefinitionRecords(const std::vector<T>& entries, int last, const DataRoot& root,
                             std::string_view path, const FileCap& cap, bool whole, Encode encode) {
  if (last < 0) return Status::Ok();
  const std::size_t n = static_cast<std::size_t>(last) + 1;
  if (n > entries.size()) return Status::Error(std::string("last index beyond the table for ").append(path));
  auto file = root.ResolveForWrite(path);
  if (!file) return file.status();
  std::vector<std::byte> buf(n * N);
  for (std::size_t i = 0; i < n; ++i) encode(entries[i], std::span<std::byte, N>(buf.data() + i * N, N));
  if (whole) return RewriteFile(*file, buf);
  // As a write in place that never shortens, but whole and atomic, and
  // keeping no record past the table's room (no index reaches it).
  const std::size_t room = std::min(cap.Bytes, std::max(entries.size(), n) * N);
  return RewriteFileKeepingTail(*file, buf, FileCap{room, cap.Beyond});
}

}  // namespace detail

}  // namespace velmo::store
