#pragma once
// StockCodeRec: one record of the stock code table \vizuzu.158, a file the data
// supply delivers; the system only reads it.  34 bytes, little-endian, 0-based:
//
//   off size type  field
//     0   7  text  code as decimal digits, blank-padded
//     7  13        not read by the system (kept raw)
//    20   4  f32   earnings per share, yuan
//    24   4  i32   float shares, units of 10,000 shares
//    28   4  f32   net assets per share, yuan
//    32   2  i16   Exchange: 1 Shanghai, 2 Shenzhen, above 2 index
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velmo::store {

inline constexpr std::size_t kStockCodeRecSize = 34;

struct StockCodeRec {
  std::array<char, 7> CodeText{' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::array<std::byte, 13> Unread{};
  float EarningsPerShare = 0.0f;
  std::int32_t FloatShares = 0;
  float NetAssetsPerShare = 0.0f;
  std::int16_t Exchange = 0;

  bool operator==(const StockCodeRec&) const = default;
};

void encodeStockCodeRec(const StockCodeRec& rec, std::span<std::byte, kStockCodeRecSize> out);
StockCodeRec decodeStockCodeRec(std::span<const std::byte, kStockCodeRecSize> in);

}  // namespace velmo::store
