#pragma once
// The keyboard index: the list the keyboard wizard searches (KeyIndex), and
// the file \KeyIdx.158 that carries the pinyin initials of every security's
// name into it.
//
// KeyIdxRec, 26 bytes, little-endian, record n (1-based) at byte (n - 1) * 26,
// one record per quote-table row 1..SortedCount in table order:
//
//   offset  size  type   field       meaning
//   0       6     ASCII  Initials    pinyin initials of the name, cut to 6,
//                                    blank-padded
//   6       2     int16  MarketCode  the security's class
//   8       8     GBK    Name        the security's 8 name bytes, as in QuoteRec
//   16      6     ASCII  Code        the security's code as six digits; blanks
//                                    in files of older writers
//   22      2     ASCII  (blanks)
//   24      2     int16  Row         the QuoteTable row when the file was built
//
// Bytes 8..23 form the 16-character name field; its second half used to be all
// blanks.  The code in it lets LoadKeyList find the security by code and class:
// the row alone goes stale once a restart loads a snapshot that skipped rows.
//
// The file is written anew, whole and atomically, by every BuildKeyIdx.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "receive/day_job.h"
#include "store/market.h"
#include "store/pinyin_table.h"

namespace velmo::store {
struct IndicatorTable;
}

namespace velmo::receive {

inline constexpr std::string_view kKeyIdxPath = "\\KeyIdx.158";
inline constexpr std::size_t kKeyIdxRecSize = 26;
inline constexpr int kKeyInitialsWidth = 6;

struct KeyIdxRec {
  std::array<char, kKeyInitialsWidth> Initials{' ', ' ', ' ', ' ', ' ', ' '};
  std::int16_t MarketCode = 0;
  std::array<char, store::kQuoteNameSize> Name{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::int32_t Code = -1;  // 0..999999; -1 when the field holds no six digits
  std::int16_t Row = 0;
  bool operator==(const KeyIdxRec&) const = default;
};

void encodeKeyIdxRec(const KeyIdxRec& r, std::span<std::byte, kKeyIdxRecSize> out);
KeyIdxRec decodeKeyIdxRec(std::span<const std::byte, kKeyIdxRecSize> in);

// The pinyin initials of an 8-byte GBK name: a digit, a letter or one of the
// signs between them (codes 48..122) is kept as it is; a double-byte character
// adds the upper-case letter the table gives it (nothing when the table lacks
// it); blanks and other single bytes add nothing.  Not cut to six here.
std::string NameInitials(std::span<const char> gbkName, const store::PinyinTable& table);

// One entry of the keyboard list.  Texts are UTF-8, padded with blanks to
// their width in characters (code 6, caption 16) and cut there.
struct KeyEntry {
  std::string Code;
  std::int16_t Kind = 0;
  std::string Caption;
  std::int16_t Target = 0;
  bool operator==(const KeyEntry&) const = default;
};

inline constexpr int kKeyCodeWidth = 6;
inline constexpr int kKeyCaptionWidth = 16;
inline constexpr int kFixedKeyEntries = 72;
// Kinds besides a security's MarketCode.
namespace KeyKind {
inline constexpr std::int16_t kIndicator = 101;
inline constexpr std::int16_t kIndexMinute = 201;
inline constexpr std::int16_t kIndexKline = 202;
inline constexpr std::int16_t kReport = 203;
inline constexpr std::int16_t kSwitchChart = 205;
inline constexpr std::int16_t kList = 208;
inline constexpr std::int16_t kNews = 209;
inline constexpr std::int16_t kF10 = 210;
}  // namespace KeyKind

// The keyboard wizard's list: entries 1..KeyCount in use, entry 0 unused.
struct KeyboardList {
  std::vector<KeyEntry> KeyIndex = std::vector<KeyEntry>(1);
  int KeyCount = 0;  // 16-bit in the wizard
};

// `text` cut to `width` characters and padded with blanks to that many.
std::string FixedChars(std::string_view utf8, int width);

// The name field of a security's keyboard entry: its 8 name bytes as text in
// the 16-character field.  The keyboard wizard compares a row with an entry
// by it.
std::string KeyCaptionOf(const store::QuoteRec& q);

// Writes \KeyIdx.158 for rows 1..SortedCount with the initials from \NPY.TBL
// (names keep only their letters and digits without it).  Progress target 1
// shows each record on oLabCode, 2 on aLabCode (the first six characters of
// the name field, then the initials field), with one event-loop pass per
// security; any other target shows nothing.  A failed write leaves the old
// file and is returned.
Status BuildKeyIdx(const store::Market& m, const DataRoot& root, DayJobProgress* progress, int target);

struct KeyListReport {
  bool FileRead = false;        // \KeyIdx.158 was there and readable
  std::int64_t FileRecords = 0; // whole records in it
  std::int64_t SkippedBytes = 0;
  std::int64_t BytesBeyondCap = 0;  // past a record per possible row: not read
  int Unresolved = 0;           // records whose security is no longer in the table
};

// Fills KeyIndex and KeyCount anew: the 72 fixed command entries, every
// security by code (non-index rows 1..QuoteCount, then the index rows), every
// indicator 0..IndicatorLast, then one initials entry per record of
// \KeyIdx.158.  Without the file (a first start) the list is built all the
// same, without initials entries.  A record's target is the row that now holds
// its code and class (its name and class for records without a code); a
// record whose security is gone is left out.
KeyListReport LoadKeyList(const store::Market& m, const store::IndicatorTable& indicators,
                          KeyboardList& list, const DataRoot& root);

// The quote window's 个股码表追加: sorts the securities appended today into
// their sections (no day field cleared, no slot renumbered), rebuilds
// \KeyIdx.158 and the list, redraws the table and resets the new-code counter;
// the progress box on its tab 1, the receive timer stopped meanwhile.  False
// (nothing done) while another day job runs.
bool CodeTableAdd(DayEnv& env);

}  // namespace velmo::receive
