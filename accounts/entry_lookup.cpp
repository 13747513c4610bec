/*
 * Resolves a typed code to a row by rounding the text, settling the side and then searching that
 * side. The search goes through the code index when its counts fit the table, and row by row
 * otherwise. Both ways must give the same lowest row, or the answer would depend on the state of
 * the index.
 */
#include "accounts/entry_lookup.h"

#include <algorithm>

#include "platform/picture.h"
#include "platform/rounding.h"
#include "store/quote_code_index.h"

namespace velmo::accounts {

// False for 32 as well, so a caller that tests for the other side must exclude 32 itself, as the
// search below does.
bool OnShanghaiSide(std::uint8_t marketCode) { return marketCode < 32; }

bool CodeSideIsShanghai(std::int32_t code) { return code >= 400000; }

int LookupEntryCode(const store::Market& m, std::string_view text, EntrySide side) {
  const std::int32_t v = RoundHalfEven(ParseLeadingNumber(text));
  bool shanghai = CodeSideIsShanghai(v);
  if (side == EntrySide::Shanghai) shanghai = true;
  if (side == EntrySide::Shenzhen) shanghai = false;
  return LookupCodeOnSide(m, v, shanghai);
}

int LookupCodeOnSide(const store::Market& m, std::int32_t v, bool shanghai) {
  // Text without a number arrives here as 0 and ends as not found.
  if (v < 1) return 0;
  const auto onSide = [shanghai](std::uint8_t mc) { return mc != 32 && OnShanghaiSide(mc) == shanghai; };
  // Both counts must match the table; otherwise the index may miss rows or name wrong ones.
  const bool indexed = m.CodeIndex.RowsIndexed == m.QuoteCount && m.CodeIndex.TableRows == m.QuoteTable.HighestRow();
  if (!indexed) {
    const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
    for (int row = 1; row <= last; ++row)
      if (m.QuoteTable[row].Code == v && onSide(m.QuoteTable[row].MarketCode)) return row;
    return 0;
  }
  // Through the code index: the code's first row when it lies on the side;
  // else, for a code held in several classes, the first row among the
  // classes of that side.
  const int first = store::FirstRowWithCode(m, v);
  if (first == 0) return 0;
  if (onSide(m.QuoteTable[first].MarketCode)) return first;
  if (!m.CodeIndex.ByCode.Find(v).otherClasses) return 0;
  int best = 0;
  // The two ranges leave out 32, and an int counter can pass 255 to end the loop, where a uint8_t
  // would wrap to 0.
  for (int mc = shanghai ? 0 : 33; mc <= (shanghai ? 31 : 255); ++mc) {
    const int row = store::QuoteRowOf(m, v, static_cast<std::uint8_t>(mc));
    // Classes are not visited in row order, so the lowest row is kept: rows 9 and then 4 give 4.
    if (row != 0 && (best == 0 || row < best)) best = row;
  }
  return best;
}

}  // namespace velmo::accounts
