/*
 * Packs trade and index records into fixed byte layouts and unpacks them again, field by field at
 * literal offsets, so struct padding stays out of the files. An encoder and its decoder must
 * change together.
 */
#include "store/trade_rec.h"

#include "platform/bytes.h"
#include "platform/rounding.h"

namespace velmo::store {

void encodeTradeRec(const TradeRec& r, std::span<std::byte, kTradeRecSize> out) {
  storeI16(out, 0, r.Time);
  storeI32(out, 2, r.Price);
  storeI32(out, 6, r.Volume);
  for (std::size_t j = 0; j < kTradeBookSize; ++j) storeI32(out, 10 + 4 * j, r.Book[j]);
  storeU8(out, 90, r.Side);
  storeI32(out, 91, r.PrevTrade);
}

TradeRec decodeTradeRec(std::span<const std::byte, kTradeRecSize> in) {
  TradeRec r;
  r.Time = loadI16(in, 0);
  r.Price = loadI32(in, 2);
  r.Volume = loadI32(in, 6);
  for (std::size_t j = 0; j < kTradeBookSize; ++j) r.Book[j] = loadI32(in, 10 + 4 * j);
  r.Side = loadU8(in, 90);
  r.PrevTrade = loadI32(in, 91);
  return r;
}

void encodeTradeIdxRec(const TradeIdxRec& r, std::span<std::byte, kTradeIdxRecSize> out) {
  storeI32(out, 0, r.Code);
  storeI32(out, 4, r.LastTrade);
  // A count of 40000 is stored as 32767, so such a record does not compare equal after a round
  // trip.
  storeI16(out, 8, ClampToI16(r.TradeCount));
}

TradeIdxRec decodeTradeIdxRec(std::span<const std::byte, kTradeIdxRecSize> in) {
  TradeIdxRec r;
  r.Code = loadI32(in, 0);
  r.LastTrade = loadI32(in, 4);
  r.TradeCount = loadI16(in, 8);
  return r;
}

std::array<std::int32_t, kTradeBookSize> BookFromQuote(const QuoteRec& q) {
  std::array<std::int32_t, kTradeBookSize> b{};
  // Level j fills four slots five apart: j = 1 goes to 1, 6, 11 and 16.
  for (std::size_t j = 0; j < kBookLevels; ++j) {
    b[j] = q.BidPrice[j];
    b[5 + j] = q.BidVol[j];
    b[10 + j] = q.AskPrice[j];
    b[15 + j] = q.AskVol[j];
  }
  return b;
}

}  // namespace velmo::store
