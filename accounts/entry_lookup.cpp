#include "accounts/entry_lookup.h"

#include <algorithm>

#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::accounts {

int LookupEntryCode(const store::Market& m, std::string_view text, EntrySide side) {
  const std::int32_t v = RoundHalfEven(ParseLeadingNumber(text));
  if (v < 1) return 0;
  bool shanghai = v >= 400000;
  if (side == EntrySide::Shanghai) shanghai = true;
  if (side == EntrySide::Shenzhen) shanghai = false;
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int row = 1; row <= last; ++row) {
    const store::QuoteRec& q = m.QuoteTable[row];
    if (q.Code == v && (shanghai ? q.MarketCode < 32 : q.MarketCode > 32)) return row;
  }
  return 0;
}

}  // namespace velmo::accounts
