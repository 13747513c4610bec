#pragma once
// The market overview panel 市场概况 (FrmHq.InsProc): seven figures of the
// quote table's current list, computed once when called, printed into the
// quote window's panel PicIns.
//
// A security of ShownList 1..ShownCount counts when its MarketCode is 17,
// 18, 33 or 34, its float shares are above 0, its earnings per share are not
// 0, its previous close is above 0, and it is no fund unless ListKind is
// above 128 (a list the user put together).  A fund's code lies strictly
// between 500000 and 599999 or between 180000 and 189999.  A position that
// names no row (0) counts nothing.  The sums are Singles; the count is 32-bit.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "quotes/view_state.h"
#include "store/market.h"

namespace velmo::reports {

// Whether the code is a fund by the overview's rule.
bool IsOverviewFund(std::int32_t code);
// Whether the security counts in a list of kind `listKind`.
bool CountsInOverview(const store::QuoteRec& r, int listKind);

struct OverviewSums {
  float V = 0;   // price x float shares, 10,000 yuan
  float SP = 0;  // prices, yuan (last price, else previous close)
  float SE = 0;  // earnings per share, yuan
  float SF = 0;  // float shares, 10,000 shares
  float SV = 0;  // day volumes, shares
  std::int32_t N = 0;
};
OverviewSums SumOverview(const quotes::ViewState& v, const store::Market& m);

// One figure line: its label and, when its condition holds, the figure in
// "#####0.0##".
struct OverviewLine {
  std::string_view Label;
  std::optional<std::string> Figure;
};
inline constexpr std::string_view kOverviewTitle = "     当前市场（板块）总体概况";
std::vector<OverviewLine> OverviewLines(const OverviewSums& s);

// Prints the title and the lines from half the height of "A" down, each line
// at the left edge and followed by an empty line; a label without its figure
// stands alone and loses the empty line after it.  The lines end above
// `bottom` (the panel's button strip): where the font's lines are too tall
// for that, the empty lines shrink, so no figure is hidden under the strip.
void PrintOverview(Canvas& c, const std::vector<OverviewLine>& lines,
                   double bottom = std::numeric_limits<double>::infinity());

}  // namespace velmo::reports
