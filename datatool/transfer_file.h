#pragma once
// The transfer files that carry a date range of day bars or panel records from
// one installation to another: the cut writes them from this data folder, the
// file is copied into \add\ of the other one, and the append merges it there.
//
//   \add\day21.add  34-byte DayAddRec records
//   \add\pak21.add  45-byte PakAddRec records
//
// Fixed-length records numbered from 1, little-endian, packed.  Record 1 is a
// header naming the range; every later record is one day of one security.
//
// DayAddRec (34 bytes):                    PakAddRec (45 bytes):
//   0   29  BarRec  the bar exactly as in    0   40  PakRec  the panel record; only
//               the day file (bar_rec.h)                 bytes 0..31 carry data,
//   29  4   int32   Code, numeric                        32..39 are written zero
//   33  1   uint8   MarketCode               40  4   int32   Code, numeric
//                                            44  1   uint8   MarketCode
//
// Header, day21.add:                       Header, pak21.add:
//   0   4   int32   first date, yyyymmdd     0   4   int32   first date, yyyymmdd
//   24  4   int32   last date, yyyymmdd      4   4   int32   last date, yyyymmdd
//   every other byte 0                       8..44 carry nothing: written 0, not read
//
// The header states the range the user asked for, not the dates found; a
// last date before the first is kept as it is (such a range matches nothing).
// Records of one security stand together in snapshot order when the cut
// writes them, but readers do not rely on any order.
//
// The number of records is the length / record size rounded half to even
// (34k + 20 bytes count k + 1).  A counted record that is not wholly in the
// file is never decoded: the reader reports it as skipped.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/bar_rec.h"
#include "store/pak_rec.h"

namespace velmo::datatool {

inline constexpr std::string_view kTransferFolderPath = "\\add";
inline constexpr std::string_view kDayTransferPath = "\\add\\day21.add";
inline constexpr std::string_view kPakTransferPath = "\\add\\pak21.add";
inline constexpr std::size_t kDayAddRecSize = 34;
inline constexpr std::size_t kPakAddRecSize = 45;

struct TransferHeader {
  std::int32_t First = 0;  // yyyymmdd
  std::int32_t Last = 0;   // yyyymmdd
  bool operator==(const TransferHeader&) const = default;
};

struct DayAddRec {
  store::BarRec Bar;
  std::int32_t Code = 0;
  std::uint8_t Market = 0;  // MarketCode
  bool operator==(const DayAddRec&) const = default;
};

struct PakAddRec {
  store::PakRec Pak;  // the fields of bytes 0..31; bytes 32..39 are not carried
  std::int32_t Code = 0;
  std::uint8_t Market = 0;  // MarketCode
  bool operator==(const PakAddRec&) const = default;
};

void encodeDayAddRec(const DayAddRec& r, std::span<std::byte, kDayAddRecSize> out);
DayAddRec decodeDayAddRec(std::span<const std::byte, kDayAddRecSize> in);
void encodeDayTransferHeader(const TransferHeader& h, std::span<std::byte, kDayAddRecSize> out);
TransferHeader decodeDayTransferHeader(std::span<const std::byte, kDayAddRecSize> in);

// Bytes 32..39 of the panel part are written zero.
void encodePakAddRec(const PakAddRec& r, std::span<std::byte, kPakAddRecSize> out);
PakAddRec decodePakAddRec(std::span<const std::byte, kPakAddRecSize> in);
void encodePakTransferHeader(const TransferHeader& h, std::span<std::byte, kPakAddRecSize> out);
TransferHeader decodePakTransferHeader(std::span<const std::byte, kPakAddRecSize> in);

// A whole transfer file as read.
template <typename Rec>
struct TransferFileData {
  std::optional<TransferHeader> Header;  // none: the file holds no whole record 1
  std::vector<Rec> Records;              // records 2.., file order
  std::int64_t CountedRecords = 0;       // the system's count, the header included
  std::int64_t SkippedBytes = 0;         // a part record at the end, not decoded
};
using DayTransferData = TransferFileData<DayAddRec>;
using PakTransferData = TransferFileData<PakAddRec>;

// Read the whole file.  A missing file reads as empty (no header, no records);
// a file that exists but cannot be read is an error.
Result<DayTransferData> ReadDayTransferFile(const DataRoot& root);
Result<PakTransferData> ReadPakTransferFile(const DataRoot& root);

// Only the header: nothing when the file is missing, empty, unreadable or too
// short to hold a whole record 1.
std::optional<TransferHeader> ReadDayTransferHeader(const DataRoot& root);
std::optional<TransferHeader> ReadPakTransferHeader(const DataRoot& root);

// The file image of a cut: the header, then the records in the order given.
std::vector<std::byte> DayTransferImage(const TransferHeader& h, std::span<const DayAddRec> records);
std::vector<std::byte> PakTransferImage(const TransferHeader& h, std::span<const PakAddRec> records);

// Replaces the transfer file whole, atomically: until the new file is
// complete the old one stays as it was.  Creates \add\ when missing.
Status WriteTransferFile(const DataRoot& root, std::string_view systemPath, std::span<const std::byte> image);

}  // namespace velmo::datatool
