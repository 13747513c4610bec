#pragma once
// FinanceRec: one security's financial figures, and its 17-byte record in the
// finance cache \vizuzu.ntr (a plain run of records, no header).
// Little-endian, packed, 0-based offsets:
//
//   off size type  field        meaning, unit
//     0   4  i32   Code         security code
//     4   1  u8    MarketCode   security class
//     5   4  i32   FloatShares  float shares, units of 10,000 shares
//     9   4  i32   TotalShares  total shares, units of 10,000 shares
//    13   2  i16   Eps          earnings per share x 1000
//    15   2  i16   Nav          net assets per share x 100
//
// An entry is identified by Code and MarketCode together.
#include <cstddef>
#include <cstdint>
#include <span>

namespace velmo::store {

inline constexpr std::size_t kFinanceRecSize = 17;

struct FinanceRec {
  std::int32_t Code = 0;
  std::uint8_t MarketCode = 0;
  std::int32_t FloatShares = 0;
  std::int32_t TotalShares = 0;
  std::int16_t Eps = 0;
  std::int16_t Nav = 0;

  bool operator==(const FinanceRec&) const = default;
};

void encodeFinanceRec(const FinanceRec& rec, std::span<std::byte, kFinanceRecSize> out);
FinanceRec decodeFinanceRec(std::span<const std::byte, kFinanceRecSize> in);

}  // namespace velmo::store
