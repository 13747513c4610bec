/*
 * Turns input-box answers into a history date or block name, with 0 or an empty string for a
 * refused answer, and turns a mask indexed by table row into block members.
 */
#include "selection/sel_results.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "platform/gbk.h"
#include "platform/utf8.h"

namespace velmo::selection {

double LeadingNumber(std::string_view text) {
  // The leading number holds no letter, so the text up to the first
  // exponent mark is all that can matter.
  return ParseLeadingNumber(text.substr(0, std::min(text.find_first_of("eEdD"), text.size())));
}

std::int32_t HistDateOfAnswer(const std::optional<std::string>& answer) {
  if (!answer || answer->empty()) return 0;
  const double v = LeadingNumber(*answer);
  // Checking before rounding keeps huge values out of RoundHalfEven, and the negated form also
  // refuses NaN. The margin of 1 admits values such as 19920100.6, which round into the range.
  if (!(v >= kHistDateFirst - 1 && v <= kHistDateLast + 1)) return 0;
  const std::int32_t date = RoundHalfEven(v);
  if (date < kHistDateFirst || date > kHistDateLast || !IsValidDate(date)) return 0;
  return date;
}

std::string ResultBlockName(const std::optional<std::string>& answer) {
  if (!answer) return {};
  return std::string(Trim(Utf8Prefix(*answer, kResultNameChars)));
}

std::vector<store::BlockMember> SelResultMembers(const store::Market& m, const quotes::SelResultMask& mask) {
  std::vector<store::BlockMember> out;
  // The mask's slot 0 is unused. An empty mask makes the limit -1, so no row is visited.
  const int last = std::min({m.QuoteCount, m.QuoteTable.HighestRow(), static_cast<int>(mask.size()) - 1});
  for (int row = 1; row <= last; ++row)
    if (mask[static_cast<std::size_t>(row)])
      out.push_back({m.QuoteTable[row].Code, m.QuoteTable[row].MarketCode});
  return out;
}

}  // namespace velmo::selection
