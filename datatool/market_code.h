#pragma once
// MarketCode of the other quote system's 6-digit codes, and its price scale.
//
// The two quote files say which exchange a record belongs to; the code range
// then gives the class (0: none; such a row matches no snapshot record and no
// big trade):
//   Shanghai file:  500000 <= c < 700000 -> 17      Shenzhen file:  c < 10000            -> 33
//                   900000 <  c < 999999 -> 18                      184000 < c < 190000  -> 33
//                   c < 200000           -> 19                      300000 < c < 310000  -> 33
//                   200000 <  c < 300000 -> 19                      200000 < c < 300000  -> 34
//                                                                   100000 < c < 180000  -> 35
#include <cstdint>
#include <span>

namespace velmo::store {
struct QuoteRec;
}

namespace velmo::datatool {

inline constexpr std::uint8_t kNoMarketCode = 0;

std::uint8_t ShanghaiMarketCode(std::int32_t code);
std::uint8_t ShenzhenMarketCode(std::int32_t code);

// Multiplier from the file's price units to thousandths of a yuan: 1 for
// Shanghai B shares (MarketCode 18), 10 for every other row (Shenzhen B shares
// included, since their file stores hundredths).
constexpr std::int32_t Ext6PriceScale(std::uint8_t marketCode) { return marketCode == 18 ? 1 : 10; }

// The MarketCode of a big trade read from the day's text, which gives only the
// code.  The quote import's rules decide: a code that only one exchange's rule
// knows takes that class.  A code both rules know (for example 000001, a
// Shenzhen share and by the Shanghai rule a Shanghai security) takes the class
// of the rows the import read: the one with a row of that code and class, and
// when both or neither have one, the Shenzhen class (the text comes from the
// Shenzhen 6-digit system, and every overlapping range it names is Shenzhen's).
// `rows` is the conversion table; its index rows (class 16) never match.
std::uint8_t BigTradeMarketCode6(std::int32_t code, std::span<const store::QuoteRec> rows);

}  // namespace velmo::datatool
