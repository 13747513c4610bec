/*
 * Copies entries 1 to 64 of the analysis table into the shapes the selection uses, leaving the
 * source unchanged.
 */
#include "selection/hexagram_entries.h"

namespace velmo::selection {

void TakeHexagramPatterns(SelHexagramTable& patterns, const analysis::HexagramTable& t) {
  for (int n = 1; n <= analysis::kHexagramEntries; ++n)
    patterns.Patterns[static_cast<std::size_t>(n)] = t.Entries[static_cast<std::size_t>(n)].Pattern;
}

std::vector<HexagramItem> HexagramItemsOf(const analysis::HexagramTable& t) {
  std::vector<HexagramItem> items;
  items.reserve(analysis::kHexagramEntries);
  // Entry n lands at index n - 1, so entry 64 is items[63], the same indexing that
  // FrmYj::Form_Load uses.
  for (int n = 1; n <= analysis::kHexagramEntries; ++n)
    items.push_back({t.Entries[static_cast<std::size_t>(n)].Name, t.Entries[static_cast<std::size_t>(n)].Text});
  return items;
}

HexagramShown HexagramShownOf(const analysis::HexagramTable& t, int h) {
  const analysis::HexagramRec& e = t.Entries[static_cast<std::size_t>(h)];
  return HexagramShown{e.Pattern, e.Name, e.Text};
}

}  // namespace velmo::selection
