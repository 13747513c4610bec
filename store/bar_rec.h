#pragma once
// BarRec: one bar of a security, the record of the day files and the 5-minute
// files and the element of every in-memory bar array.
//
// On file, 29 bytes, packed, little-endian:
//
//   offset  size  type     field     unit
//   0       4     int32    Date      yyyymmdd (day files, day/week/month/year/
//                                    2-day/3-day bars: the date of the last day
//                                    in the bar); MMDD*10000 + hhmm of the end
//                                    of the interval (5-minute files, N-minute
//                                    bars; the first 5-minute bar of a day ends
//                                    at 0935)
//   4       4     float32  Open      yuan
//   8       4     float32  High      yuan
//   12      4     float32  Low       yuan
//   16      4     float32  Close     yuan
//   20      4     float32  Average   average price, yuan
//   24      4     int32    Volume    day files and N-minute bars: shares (an
//                                    index: its amount / 100); week, month,
//                                    2-day, 3-day bars: day volume / 100; year
//                                    bars: day volume / 10,000
//   28      1     uint8    Reserved  carried along, never interpreted; 0 in the
//                                    bars the system builds itself
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/bytes.h"

namespace velmo::store {

inline constexpr std::size_t kBarRecSize = 29;

struct BarRec {
  std::int32_t Date = 0;
  float Open = 0;
  float High = 0;
  float Low = 0;
  float Close = 0;
  float Average = 0;
  std::int32_t Volume = 0;
  std::uint8_t Reserved = 0;

  // Field-wise equality; floats compare by value (so a NaN field never equals).
  friend bool operator==(const BarRec&, const BarRec&) = default;
};

void encodeBarRec(const BarRec& bar, std::span<std::byte, kBarRecSize> out);

// Inline: the bar loaders decode thousands of records per load.
inline BarRec decodeBarRec(std::span<const std::byte, kBarRecSize> in) {
  BarRec bar;
  bar.Date = loadI32(in, 0);
  bar.Open = loadF32(in, 4);
  bar.High = loadF32(in, 8);
  bar.Low = loadF32(in, 12);
  bar.Close = loadF32(in, 16);
  bar.Average = loadF32(in, 20);
  bar.Volume = loadI32(in, 24);
  bar.Reserved = loadU8(in, 28);
  return bar;
}

}  // namespace velmo::store
