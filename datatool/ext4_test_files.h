#pragma once
// Test helpers for the 4-digit files: records and file images built in code.
// Header only, included by the tests alone.
#include <cstdint>
#include <vector>

#include "datatool/ext4_files.h"
#include "platform/bytes.h"
#include "platform/record_image.h"

namespace velmo::datatool::testing {

inline std::vector<std::byte> Ext4Bytes(const std::vector<Ext4QuoteRec>& recs) {
  return EncodeRecordImage(recs, encodeExt4QuoteRec);
}

// A record with day totals made from `seed`.
inline Ext4QuoteRec Ext4(std::int32_t code, int seed, std::uint8_t direction) {
  Ext4QuoteRec r;
  r.code = code;
  r.direction = direction;
  r.volume = 7000000 + seed;
  r.amount = 8.5e7f + static_cast<float>(seed);
  r.innerVol = 2500000 + seed;
  r.outerVol = 4500000 + seed;
  r.strength = 2000 + seed;
  r.curVol = static_cast<std::int16_t>(-1 - seed);
  r.tickCount = static_cast<std::int16_t>(1500 + seed);
  r.unused12[0] = std::byte{0x5A};
  r.unused34[15] = std::byte{0xA5};
  return r;
}

// The header \hqhc.bin: the date and a second Long.
inline std::vector<std::byte> Ext4HeadBytes(std::int32_t date) {
  std::vector<std::byte> b(static_cast<std::size_t>(kExt4HeadFileLength));
  storeI32(b, 0, date);
  storeI32(b, 4, 77);
  return b;
}

}  // namespace velmo::datatool::testing
