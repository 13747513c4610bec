#pragma once
// The line file of one security's kept drawings, "\sav\s", "\sav\z" or
// "\sav\i" + the six-digit code + ".lne" (Shanghai 17..20, Shenzhen 33..37,
// index 16; other markets have none).  Little-endian, packed:
//
//   offset size type   meaning
//   0      2    i16    record count
//   2+20k  20   KeptLineRec k+1:
//     +0   2    i16    Tool     the drawing tool that made it (1..8)
//     +2   2    i16    Period   chart period 0..12, or 888 for a minute drawing
//     +4   4    i32    X1       K-line: date field of the first point's bar;
//                               minute: both points' slots, packed
//     +8   4    f32    Y1       first price (yuan; minute: thousandths)
//     +12  4    i32    X2       K-line: date field of the second point's bar;
//                               minute: the data date it was drawn on
//     +16  4    f32    Y2       second price
//
// The writer puts the count and records at the front and leaves whatever
// followed them (the file is never shortened); readers ignore that tail.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"

namespace velmo::chart {

inline constexpr std::size_t kKeptLineRecSize = 20;
inline constexpr int kMaxKeptLines = 120;
inline constexpr std::int16_t kMinuteLineMark = 888;

struct KeptLineRec {
  std::int16_t Tool = 0;
  std::int16_t Period = 0;
  std::int32_t X1 = 0;
  float Y1 = 0.0f;
  std::int32_t X2 = 0;
  float Y2 = 0.0f;
  bool operator==(const KeptLineRec&) const = default;
};

void encodeKeptLineRec(const KeptLineRec& r, std::span<std::byte, kKeptLineRecSize> out);
KeptLineRec decodeKeptLineRec(std::span<const std::byte, kKeptLineRecSize> in);

// UserLines: records 1..Count (entry 0 unused) of the current security, in
// the order they were kept.
struct UserLines {
  std::int16_t Count = 0;
  std::array<KeptLineRec, kMaxKeptLines + 1> Lines{};
};

// The system path of a security's line file, or nothing for a market without
// one or a code outside 0..999999.  Built from the numeric code alone.
std::optional<std::string> LineFileSystemPath(std::uint8_t marketCode, std::int32_t code);

// The file's bytes for `lines`: the count of the records written, then the
// records in order, leaving out minute drawings of another date than dataDate.
std::vector<std::byte> EncodeLineFile(const UserLines& lines, std::int32_t dataDate);

struct LineFileRead {
  UserLines Lines;
  int Skipped = 0;  // counted records missing from the file or not plausible
};
// Reads a file's bytes: the count held within 0..120, only whole records,
// only plausible ones (tool 1..8, period 0..12 or 888, finite prices).
LineFileRead DecodeLineFile(std::span<const std::byte> bytes);

// SaveLines: writes the file of the security (atomically; the tail behind the
// new records stays).  Nothing to do and Ok for a market without a file; an
// error names the file.  The table is not changed.
Status SaveLineFile(const DataRoot& root, std::uint8_t marketCode, std::int32_t code, const UserLines& lines,
                    std::int32_t dataDate);
// LoadLines: the file of the security, or an empty table when there is none
// or it cannot be read.  A file past its cap (caps::kKeptLines) is read to the
// cap; `beyondCap` gets the bytes it left (0 when it fitted).
UserLines LoadLineFile(const DataRoot& root, std::uint8_t marketCode, std::int32_t code,
                       std::size_t* beyondCap = nullptr);
// The kept-line files of the folder (\sav\*.lne) longer than their cap, with
// the bytes LoadLineFile leaves of each, by system path: what the start-up
// tells, since the chart that reads them has no place to.
std::vector<std::pair<std::string, std::size_t>> LineFilesPastCap(const DataRoot& root);

}  // namespace velmo::chart
