/*
 * Converts the old Shenzhen codes to this system's codes and back, and classes big trades whose
 * code may fit both exchanges. The class is settled on the code as written, and only then is the
 * code converted.
 */
#include "datatool/market_code4.h"

#include "datatool/market_code.h"
#include "store/quote_rec.h"

namespace velmo::datatool {

Ext4Code Ext4ShenzhenCode(std::int32_t c) {
  if (c < 1000) return {c, store::MarketCode::kSzA};
  if (c > 4000 && c < 5000) return {c + 180000, store::MarketCode::kSzA};
  // The remainder drops the leading 2: 2004 gives 4, then 200004.
  if (c > 2000 && c < 3000) return {c % 1000 + 200000, store::MarketCode::kSzB};
  if (c > 1000 && c < 2000) return {c + 100000, store::MarketCode::kSzOther};
  return {c, kNoMarketCode};
}

std::optional<std::int32_t> Ext4CodeOfShenzhen(std::int32_t code, std::uint8_t marketCode) {
  std::int32_t c = 0;
  switch (marketCode) {
    // Two old ranges share this class, so the size of the code tells which conversion to undo:
    // 184001 goes back to 4001, while 999 stays 999.
    case store::MarketCode::kSzA:
      if (code >= 0 && code < 1000) c = code;
      else if (code > 184000 && code < 185000) c = code - 180000;
      else return std::nullopt;
      break;
    case store::MarketCode::kSzB:
      if (code > 200000 && code < 201000) c = code - 200000 + 2000;
      else return std::nullopt;
      break;
    case store::MarketCode::kSzOther:
      if (code > 101000 && code < 102000) c = code - 100000;
      else return std::nullopt;
      break;
    default:
      return std::nullopt;
  }
  return c;
}

std::uint8_t BigTradeMarketCode4(std::int32_t code, std::span<const store::QuoteRec> rows) {
  const std::uint8_t sh = ShanghaiMarketCode(code);
  const Ext4Code sz = Ext4ShenzhenCode(code);
  if (sh == kNoMarketCode || sz.marketCode == kNoMarketCode) return sh == kNoMarketCode ? sz.marketCode : sh;
  bool shRow = false, szRow = false;
  for (const store::QuoteRec& r : rows) {
    // The two exchanges are searched under different codes: for 2001, a Shanghai row 2001 or a
    // Shenzhen row 200001.
    shRow = shRow || (r.Code == code && r.MarketCode == sh);
    szRow = szRow || (r.Code == sz.code && r.MarketCode == sz.marketCode);
  }
  return shRow && !szRow ? sh : sz.marketCode;
}

std::int32_t BigTradeCode6From4(std::int32_t code, std::uint8_t marketCode) {
  return marketCode >= store::MarketCode::kSzA ? Ext4ShenzhenCode(code).code : code;
}

}  // namespace velmo::datatool
