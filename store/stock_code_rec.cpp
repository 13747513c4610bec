/*
 * Turns a stock code record into its 34 bytes and back, field by field at fixed offsets, so struct
 * padding never reaches the bytes.
 */
#include "store/stock_code_rec.h"

#include "platform/bytes.h"

namespace velmo::store {

void encodeStockCodeRec(const StockCodeRec& r, std::span<std::byte, kStockCodeRecSize> out) {
  const Bytes b(out);
  for (std::size_t i = 0; i < r.CodeText.size(); ++i) storeU8(b, i, static_cast<std::uint8_t>(r.CodeText[i]));
  // Bytes 7 to 19 pass through raw both ways, so a decoded record encodes with them intact;
  // decodeStockCodeRec must use the same offsets.
  storeRaw(b, 7, r.Unread);
  storeF32(b, 20, r.EarningsPerShare);
  storeI32(b, 24, r.FloatShares);
  storeF32(b, 28, r.NetAssetsPerShare);
  storeI16(b, 32, r.Exchange);
}

StockCodeRec decodeStockCodeRec(std::span<const std::byte, kStockCodeRecSize> in) {
  const ConstBytes b(in);
  StockCodeRec r;
  for (std::size_t i = 0; i < r.CodeText.size(); ++i) r.CodeText[i] = static_cast<char>(loadU8(b, i));
  loadRaw(b, 7, r.Unread);
  r.EarningsPerShare = loadF32(b, 20);
  r.FloatShares = loadI32(b, 24);
  r.NetAssetsPerShare = loadF32(b, 28);
  r.Exchange = loadI16(b, 32);
  return r;
}

}  // namespace velmo::store
