#pragma once
// The pinyin-initial table \NPY.TBL: which letter the pinyin of a double-byte
// GBK character begins with, for the initials of security names in the
// keyboard index.  The workstation only reads it; the demo-data builder writes
// one (WritePinyinInitialTable).
//
// PinyinRec, 3 bytes, no header, record n (1-based) at byte (n - 1) * 3:
//
//   offset  size  type   field   meaning
//   0       2     int16  Code    the character as lead byte * 256 + trail byte,
//                                little-endian (so byte 0 holds the trail byte
//                                and byte 1 the lead byte); negative, as every
//                                lead byte is 0x81 or above
//   2       1     uint8  Letter  the ASCII letter its pinyin begins with
//
// Records are looked up by code; when a code stands in more than one record
// the first one counts.  The record count is the length / 3 rounded half to
// even; a part record at the end is not decoded.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"

namespace velmo::store {

inline constexpr std::string_view kPinyinTablePath = "\\NPY.TBL";
inline constexpr std::size_t kPinyinRecSize = 3;

struct PinyinRec {
  std::int16_t Code = 0;
  char Letter = 0;
  bool operator==(const PinyinRec&) const = default;
};

void encodePinyinRec(const PinyinRec& r, std::span<std::byte, kPinyinRecSize> out);
PinyinRec decodePinyinRec(std::span<const std::byte, kPinyinRecSize> in);

// The code of a double-byte character as the table keys it.
constexpr std::int16_t PinyinCode(std::uint8_t lead, std::uint8_t trail) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lead << 8 | trail));
}

// The table as loaded, with a direct lookup by code.
class PinyinTable {
 public:
  PinyinTable() = default;
  explicit PinyinTable(std::span<const PinyinRec> records);

  // The letter of the first record with this code, 0 when none.
  char Find(std::int16_t code) const {
    return letters_.empty() ? 0 : letters_[static_cast<std::uint16_t>(code)];
  }
  std::size_t size() const { return count_; }

 private:
  std::vector<char> letters_;  // 65536 entries once a record is in
  std::size_t count_ = 0;
};

struct PinyinLoadReport {
  Status status;                 // an error when the file is missing or unreadable
  std::int64_t Records = 0;      // whole records read
  std::int64_t SkippedBytes = 0; // a part record at the end, not decoded
  std::int64_t BytesBeyondCap = 0;  // past caps::kPinyinTable (a record per GBK code), not read
};

// Reads \NPY.TBL whole, up to its cap (a record for each of the 65,536 codes;
// the bytes past it are told in the report and not read).  Without the file the table stays empty (names then
// keep only their letters and digits as initials).
PinyinTable LoadPinyinTable(const DataRoot& root, PinyinLoadReport* report = nullptr);

// The records of a table covering the first-level characters of GB2312
// (B0A1..D7F9), which that standard orders by pinyin, so each letter's
// characters run from its first character to the next letter's; and the
// full-width Latin letters (Ａ..Ｚ, ａ..ｚ) with their own letter.  The bounds
// are found by converting each letter's first character to GBK.
std::vector<PinyinRec> BuildPinyinInitialRecords();

// Writes that table as \NPY.TBL, replacing the file atomically.
Status WritePinyinInitialTable(const DataRoot& root);

}  // namespace velmo::store
