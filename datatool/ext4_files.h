#pragma once
// The other quote system's older 4-digit files ("Ver 6.18"), under the data
// root.  Only read by the tool (the demo-data builder writes them):
//   \twhcx1.bin  one Ext4QuoteRec per Shanghai security (6-digit codes)
//   \twhcx2.bin  one Ext4QuoteRec per Shenzhen security (4-digit codes,
//                market_code4.h converts them)
//   \hqhc.bin    the header: the date of the data
//
// Ext4QuoteRec, 66 bytes, little-endian, packed.  It holds no price and no
// order book; volumes, strength, amount and tick count carry the units of
// the matching QuoteRec fields.
//   off len type   field
//     0   4 i32    code (Shanghai: 6-digit; Shenzhen: 4-digit)
//     4   8 GBK    name, blank-padded
//    12   1 byte   not read (kept)
//    13   4 bytes  not read (kept)
//    17   4 f32    amount of the day, yuan
//    21   8 bytes  not read (kept)
//    29   1 byte   direction of the last trade: 24 up, anything else down
//    30   4 i32    day volume, shares
//    34  16 bytes  not read (kept)
//    50   4 i32    inner volume, shares
//    54   4 i32    outer volume, shares
//    58   4 i32    strength (up-tick minus down-tick volume), shares
//    62   2 i16    current volume, lots (signed: FF FF is -1)
//    64   2 i16    number of trades of the day
//
// Against the 88-byte 6-digit record: code, name and amount lie at the same
// offsets; the direction is at 29 (not 31), the day volume at 30 (not 32),
// inner, outer volume, strength, current volume and ticks at 50..64 (not 72..86).
//
// Header file \hqhc.bin (byte positions 1-based): 1 i32 date yyyymmdd; 5 i32
// read and not used.  Nothing behind position 8 is read.  The two Longs lie
// where those of the 6-digit header lie, so both are read by one reader.
//
// A file's record count is its length / 66 rounded half to even; a file
// whose length is no whole number of records ends in part of one, which is
// not decoded and is reported, whether the rounding counts it or not.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "datatool/ext6_files.h"
#include "platform/status.h"

namespace velmo::datatool {

inline constexpr std::size_t kExt4QuoteRecSize = 66;

inline constexpr const char* kExt4ShanghaiFile = "\\twhcx1.bin";
inline constexpr const char* kExt4ShenzhenFile = "\\twhcx2.bin";
inline constexpr const char* kExt4HeadFile = "\\hqhc.bin";
inline constexpr std::int64_t kExt4HeadFileLength = 8;  // what the tool reads of it

struct Ext4QuoteRec {
  std::int32_t code = 0;
  std::string nameGbk = std::string(8, ' ');  // the 8 raw bytes
  std::array<std::byte, 5> unused12{};        // bytes 12..16
  float amount = 0;
  std::array<std::byte, 8> unused21{};  // bytes 21..28
  std::uint8_t direction = 0;
  std::int32_t volume = 0;
  std::array<std::byte, 16> unused34{};  // bytes 34..49
  std::int32_t innerVol = 0, outerVol = 0, strength = 0;
  std::int16_t curVol = 0;
  std::int16_t tickCount = 0;

  bool operator==(const Ext4QuoteRec&) const = default;
};

void encodeExt4QuoteRec(const Ext4QuoteRec& r, std::span<std::byte, kExt4QuoteRecSize> out);
Ext4QuoteRec decodeExt4QuoteRec(std::span<const std::byte, kExt4QuoteRecSize> in);

struct Ext4QuoteFile {
  std::vector<Ext4QuoteRec> records;  // whole records, file order
  std::int64_t countedRecords = 0;    // by rounded length
  bool partialRecordSkipped = false;  // the file ends in part of a record
  std::int64_t length = 0;            // the file's bytes
};

// Reads a whole quote file.  Fails when the file is missing or unreadable.
Result<Ext4QuoteFile> ReadExt4QuoteFile(const fs::path& path);

// The two Longs of \hqhc.bin; fails when the file is missing or shorter than
// 8 bytes.
using Ext4Head = Ext6Head;
inline Result<Ext4Head> ReadExt4HeadFile(const fs::path& path) { return ReadExt6HeadFile(path); }

}  // namespace velmo::datatool
