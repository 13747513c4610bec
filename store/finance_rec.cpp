/*
 * Packs and unpacks a finance record field by field at fixed offsets, so the padding a compiler
 * may put in the struct never reaches the bytes.
 */
#include "store/finance_rec.h"

#include "platform/bytes.h"

namespace velmo::store {

void encodeFinanceRec(const FinanceRec& r, std::span<std::byte, kFinanceRecSize> out) {
  const Bytes b(out);
  storeI32(b, 0, r.Code);
  storeU8(b, 4, r.MarketCode);
  storeI32(b, 5, r.FloatShares);
  storeI32(b, 9, r.TotalShares);
  storeI16(b, 13, r.Eps);
  // Two bytes from offset 15 end exactly at kFinanceRecSize, 17.
  storeI16(b, 15, r.Nav);
}

FinanceRec decodeFinanceRec(std::span<const std::byte, kFinanceRecSize> in) {
  const ConstBytes b(in);
  FinanceRec r;
  r.Code = loadI32(b, 0);
  r.MarketCode = loadU8(b, 4);
  r.FloatShares = loadI32(b, 5);
  r.TotalShares = loadI32(b, 9);
  r.Eps = loadI16(b, 13);
  r.Nav = loadI16(b, 15);
  return r;
}

}  // namespace velmo::store
