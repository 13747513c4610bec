/*
 * Sorts codes into market classes by plain range tests, one rule per exchange. A big trade carries
 * no exchange, so both rules run on its code, and the table rows are searched only when both give
 * a class.
 */
#include "datatool/market_code.h"

#include "store/quote_rec.h"

namespace velmo::datatool {

std::uint8_t ShanghaiMarketCode(std::int32_t c) {
  if (c >= 500000 && c < 700000) return store::MarketCode::kShA;
  // Both ends are exclusive, so 900000 and 999999 get no class.
  if (c > 900000 && c < 999999) return store::MarketCode::kShB;
  if (c < 200000) return store::MarketCode::kShOther;
  if (c > 200000 && c < 300000) return store::MarketCode::kShOther;
  return kNoMarketCode;
}

std::uint8_t ShenzhenMarketCode(std::int32_t c) {
  if (c < 10000) return store::MarketCode::kSzA;
  if (c > 184000 && c < 190000) return store::MarketCode::kSzA;
  if (c > 300000 && c < 310000) return store::MarketCode::kSzA;
  if (c > 200000 && c < 300000) return store::MarketCode::kSzB;
  if (c > 100000 && c < 180000) return store::MarketCode::kSzOther;
  return kNoMarketCode;
}

std::uint8_t BigTradeMarketCode6(std::int32_t code, std::span<const store::QuoteRec> rows) {
  const std::uint8_t sh = ShanghaiMarketCode(code);
  const std::uint8_t sz = ShenzhenMarketCode(code);
  if (sh == kNoMarketCode || sz == kNoMarketCode) return sh == kNoMarketCode ? sz : sh;
  bool shRow = false, szRow = false;
  for (const store::QuoteRec& r : rows) {
    if (r.Code != code) continue;
    shRow = shRow || r.MarketCode == sh;
    szRow = szRow || r.MarketCode == sz;
  }
  // Shanghai wins only as the sole exchange with a matching row; a tie or no row gives Shenzhen.
  return shRow && !szRow ? sh : sz;
}

}  // namespace velmo::datatool
