#pragma once
// PakRec: one security's order-book ("panel") figures for one day, the record
// of the panel files \pak\<code>.pak (code six digits with leading zeros).  The
// close of day writes one per A or B share and day; the panel analysis and the
// data tool read them.  The file is a plain sequence of records in date order,
// one per date, with no header: record n (1-based) starts at byte (n - 1) * 40.
//
// On file, 40 bytes, packed, little-endian, 0-based offsets:
//
//   offset  size  type   field           unit
//   0       4     int32  Date            yyyymmdd
//   4       4     int32  Volume          day volume, shares
//   8       4     int32  Strength        trade strength; its sign tells from which
//                                        end StrengthPlace counts
//   12      4     int32  OuterMinusInner outer (buy-initiated) minus inner
//                                        (sell-initiated) volume, shares
//   16      4     int32  TickCount       trades of the day
//   20      4     int32  AmountPerTrade  day amount / trades, yuan (0 without trades)
//   24      2     int16  StrengthPlace   place within the security's MarketCode:
//                                        1 the strongest (Strength >= 0) or the
//                                        weakest (Strength < 0)
//   26      2     int16  BigTradeCount   big trades of the day
//   28      4     int32  BigTradeVol     big-trade volume, shares
//   32      8     -      reserved        written 0, never read
//
// The number of records is the file length / 40 rounded half to even; a part
// record at the end is not a record and is never decoded.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/record_file.h"
#include "platform/status.h"

namespace velmo::store {

inline constexpr std::size_t kPakRecSize = 40;
// Bytes 0..31 carry the figures; 32..39 are the reserved zeros.
inline constexpr std::size_t kPakRecDataSize = 32;

struct PakRec {
  std::int32_t Date = 0;
  std::int32_t Volume = 0;
  std::int32_t Strength = 0;
  std::int32_t OuterMinusInner = 0;
  std::int32_t TickCount = 0;
  std::int32_t AmountPerTrade = 0;
  std::int16_t StrengthPlace = 0;
  std::int16_t BigTradeCount = 0;
  std::int32_t BigTradeVol = 0;

  bool operator==(const PakRec&) const = default;
};

// Writes all 40 bytes (the reserved ones as 0).
void encodePakRec(const PakRec& r, std::span<std::byte, kPakRecSize> out);
PakRec decodePakRec(std::span<const std::byte, kPakRecSize> in);

// "\pak\600000.pak" for the six-digit code text.
std::string PakFilePath(std::string_view code6);

struct PakFileData {
  std::vector<PakRec> Records;     // file order
  std::int64_t SkippedBytes = 0;   // a part record at the end, not decoded
};
// Reads a whole panel file.  A missing file is an error.
Result<PakFileData> ReadPakFile(const fs::path& path);
// Writes `recs` as the file's whole new content, atomically (temporary file
// renamed over the old one); a failure leaves the old file as it was.
Status WritePakFile(const fs::path& path, std::span<const PakRec> recs);

// In-place access to one record (1-based) of an open panel file; the file is
// never shortened.  A record not wholly in the file is an error.
Result<PakRec> ReadPakRecord(const RecordFile& file, std::int64_t n);
Status WritePakRecord(RecordFile& file, std::int64_t n, const PakRec& r);

}  // namespace velmo::store
