#pragma once
// The entry panel's look-up of a typed code in the live quote table: the
// number typed, rounded to a whole number (text that is no number gives 0),
// on the Shanghai side (MarketCode below 32) when it is 400000 or more,
// else on the Shenzhen side (above 32), unless a side is chosen; the first
// row of that side with that code.
#include <cstdint>
#include <string_view>

#include "store/market.h"

namespace velmo::accounts {

enum class EntrySide { ByCode, Shanghai, Shenzhen };  // neither option, 上海, 深圳

// The side of a MarketCode (below 32 Shanghai, above 32 Shenzhen; 32 is
// neither), and the side a code's own value puts it on, which the holdings'
// valuation uses.
bool OnShanghaiSide(std::uint8_t marketCode);
bool CodeSideIsShanghai(std::int32_t code);

// The QuoteTable row found, 0 when none; through the code index.
int LookupEntryCode(const store::Market& m, std::string_view text, EntrySide side);
// The first row of code `v` (1 or more) on one side, 0 when none: the look-up
// of the entry panel and of the holdings' valuation.
int LookupCodeOnSide(const store::Market& m, std::int32_t v, bool shanghai);

}  // namespace velmo::accounts
