#pragma once
// RangeStatFile, \day\kqytjfx.dat: the range statistics of the last build,
// one record per security of the classes 17, 18, 33 and 34 that had a day
// file, in the quote table's order at the time of the build.  Little-endian,
// packed.
//
//   head, 10 bytes
//   offset  size  type     field
//   0       2     int16    record count
//   2       4     int32    start date of the span, yyyymmdd
//   6       4     int32    end date of the span, yyyymmdd
//
//   RangeStatRec, 33 bytes each, from offset 10
//   offset  size  type     field           unit
//   0       4     int32    Code            the numeric code (600000)
//   4       1     uint8    MarketCode      17, 18, 33 or 34
//   5       4     float32  Open            yuan
//   9       4     float32  High            yuan
//   13      4     float32  Low             yuan
//   17      4     float32  Close           yuan
//   21      4     float32  Volume          hands of 100 shares
//   25      4     float32  Amount          units of 10,000 yuan
//   29      4     float32  PrevClose       the close before the span, yuan
//
// The file stores no names.  A reader believes no more records than the
// file holds whole, and none for a negative count.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"

namespace velmo::reports {

inline constexpr std::size_t kRangeStatHeadSize = 10;
inline constexpr std::size_t kRangeStatRecSize = 33;
inline constexpr const char* kRangeStatFile = "\\day\\kqytjfx.dat";

struct RangeStatHead {
  std::int16_t Count = 0;
  std::int32_t StartDate = 0;
  std::int32_t EndDate = 0;
  bool operator==(const RangeStatHead&) const = default;
};

struct RangeStatRec {
  std::int32_t Code = 0;
  std::uint8_t MarketCode = 0;
  float Open = 0;
  float High = 0;
  float Low = 0;
  float Close = 0;
  float Volume = 0;
  float Amount = 0;
  float PrevClose = 0;
  bool operator==(const RangeStatRec&) const = default;
};

void encodeRangeStatHead(const RangeStatHead& h, std::span<std::byte, kRangeStatHeadSize> out);
RangeStatHead decodeRangeStatHead(std::span<const std::byte, kRangeStatHeadSize> in);
void encodeRangeStatRec(const RangeStatRec& r, std::span<std::byte, kRangeStatRecSize> out);
RangeStatRec decodeRangeStatRec(std::span<const std::byte, kRangeStatRecSize> in);

struct RangeStatData {
  RangeStatHead Head;
  std::vector<RangeStatRec> Records;  // at most Head.Count, as many as the file holds whole
  std::size_t BytesBeyondCap = 0;     // past caps::kRangeStats (a record a row), not read
};

// Decodes a file image: a short head reads as no file (nothing), a count
// beyond the whole records is cut to them.
RangeStatData DecodeRangeStatFile(std::span<const std::byte> image);
// Reads the file up to its cap (the bytes past it told in BytesBeyondCap); a
// missing or unreadable file is an error.
Result<RangeStatData> ReadRangeStatFile(const DataRoot& root);

// The image of a file holding `records` for the span: the head with count 0
// first, the records behind it, then the count written in (at most 32767
// records, as the field holds).
std::vector<std::byte> EncodeRangeStatFile(std::int32_t start, std::int32_t end, std::span<const RangeStatRec> records);

}  // namespace velmo::reports
