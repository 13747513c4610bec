#pragma once
// The other quote system's 6-digit files ("Ver 6.19"), under the data root:
//   \nthcx1.bin  one Ext6QuoteRec per Shanghai security
//   \nthcx2.bin  one Ext6QuoteRec per Shenzhen security
//   \nhqhc.bin   the header: date of the data, a second Long, 39 index entries
//
// Ext6QuoteRec, 88 bytes, little-endian, packed.  Prices are Integer "price
// units": hundredths of a yuan, except Shanghai B shares (thousandths); see
// Ext6PriceScale.  Volumes of the book levels are lots; day volume, inner,
// outer volume and strength are shares.
//   off len type   field
//     0   4 i32    code, 6-digit number
//     4   8 GBK    name, blank-padded
//    12   1 byte   not used (kept)
//    13   2 i16    previous close
//    15   2 i16    open
//    17   4 f32    amount of the day, yuan
//    21   2 i16    high
//    23   2 i16    low
//    25   2 i16    last price
//    27   2 i16    bid price, level 1
//    29   2 i16    ask price, level 1
//    31   1 byte   direction of the last trade: 24 up, anything else down
//    32   4 i32    day volume, shares
//    36   4 i32    bid volume, level 1, lots
//    40   2 i16    bid price, level 2      42 2 i16 bid volume, level 2
//    44   2 i16    bid price, level 3      46 2 i16 bid volume, level 3
//    48   4 i32    ask volume, level 1, lots
//    52   2 i16    ask price, level 2      54 2 i16 ask volume, level 2
//    56   2 i16    ask price, level 3      58 2 i16 ask volume, level 3
//    60  12 bytes  not used (kept)
//    72   4 i32    inner volume, shares
//    76   4 i32    outer volume, shares
//    80   4 i32    strength (up-tick minus down-tick volume), shares
//    84   2 i16    current volume, lots (signed: FF FF is -1)
//    86   2 i16    number of trades of the day
//
// Header file \nhqhc.bin (byte positions 1-based):
//   1     4 i32    date of the data, yyyymmdd
//   5     4 i32    a second value (the export writes 150818; nobody reads it)
//   9    40        not used, never written
//   17+32i, i = 1..39 (49, 81, ... 1265): Ext6IndexEntry of built-in index i
// Ext6IndexEntry, 32 bytes: eight i32 — code, previous close, open, high,
// low, last (thousandths, unscaled), day volume, amount / 100 (rounded).
//
// A file's record count is its length / 88 rounded half to even; a file
// whose length is no whole number of records ends in part of one, which is
// not decoded and is reported, whether the rounding counts it or not (a
// short tail is a cut file as much as a long one).
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/status.h"

namespace velmo::datatool {

namespace fs = std::filesystem;

inline constexpr std::size_t kExt6QuoteRecSize = 88;
inline constexpr std::size_t kExt6IndexEntrySize = 32;
inline constexpr int kExt6IndexEntries = 39;
// 1-based byte position of index entry i (1..39).
constexpr std::int64_t Ext6IndexEntryPosition(int i) { return 17 + 32 * static_cast<std::int64_t>(i); }
// Length of a complete header file: through the end of entry 39.
inline constexpr std::int64_t kExt6HeadFileLength = 17 + 32 * 39 + 32 - 1;

inline constexpr const char* kExt6ShanghaiFile = "\\nthcx1.bin";
inline constexpr const char* kExt6ShenzhenFile = "\\nthcx2.bin";
inline constexpr const char* kExt6HeadFile = "\\nhqhc.bin";

// The direction byte that means "up".
inline constexpr std::uint8_t kExt6DirectionUp = 24;

struct Ext6QuoteRec {
  std::int32_t code = 0;
  std::string nameGbk = std::string(8, ' ');  // the 8 raw bytes
  std::uint8_t unused12 = 0;
  std::int16_t prevClose = 0, open = 0;
  float amount = 0;
  std::int16_t high = 0, low = 0, last = 0;
  // Levels 1..3 at [0..2].  Prices in price units; volumes in lots (level 1
  // is a Long on file, levels 2 and 3 are Integers, clamped on write).
  std::array<std::int16_t, 3> bidPrice{}, askPrice{};
  std::array<std::int32_t, 3> bidVol{}, askVol{};
  std::uint8_t direction = 0;
  std::int32_t volume = 0;
  std::array<std::byte, 12> unused60{};
  std::int32_t innerVol = 0, outerVol = 0, strength = 0;
  std::int16_t curVol = 0;
  std::int16_t tickCount = 0;

  bool operator==(const Ext6QuoteRec&) const = default;
};

void encodeExt6QuoteRec(const Ext6QuoteRec& r, std::span<std::byte, kExt6QuoteRecSize> out);
Ext6QuoteRec decodeExt6QuoteRec(std::span<const std::byte, kExt6QuoteRecSize> in);

struct Ext6IndexEntry {
  std::int32_t code = 0;
  std::int32_t prevClose = 0, open = 0, high = 0, low = 0, last = 0;  // thousandths
  std::int32_t volume = 0;
  std::int32_t amountHundreds = 0;  // amount / 100, rounded half to even
  bool operator==(const Ext6IndexEntry&) const = default;
};

void encodeExt6IndexEntry(const Ext6IndexEntry& e, std::span<std::byte, kExt6IndexEntrySize> out);
Ext6IndexEntry decodeExt6IndexEntry(std::span<const std::byte, kExt6IndexEntrySize> in);

struct Ext6QuoteFile {
  std::vector<Ext6QuoteRec> records;  // whole records, file order
  // The record count by rounded length, and whether the file ends in part of
  // a record (which is not in `records`).
  std::int64_t countedRecords = 0;
  bool partialRecordSkipped = false;
  std::int64_t length = 0;  // the file's bytes
};

// Reads a whole quote file.  Fails when the file is missing or unreadable
// (the caller decides whether that is an empty market or a refusal).
Result<Ext6QuoteFile> ReadExt6QuoteFile(const fs::path& path);

struct Ext6Head {
  std::int32_t dataDate = 0;  // yyyymmdd at position 1
  std::int32_t second = 0;    // the Long at position 5
};

// Reads the two Longs of the header file; fails when the file is missing or
// shorter than 8 bytes.
Result<Ext6Head> ReadExt6HeadFile(const fs::path& path);

// Writes the two Longs at positions 1 and 5 and the 39 index entries at their
// positions, in place (the file is created when missing, never shortened;
// bytes 9 to 48 are not written).
Status WriteExt6HeadFile(const fs::path& path, const Ext6Head& head,
                         std::span<const Ext6IndexEntry, kExt6IndexEntries> entries);

}  // namespace velmo::datatool
