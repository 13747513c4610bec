#pragma once
// The hexagram table the start-up read (entries 1..64), as the selection
// reads it: the rule engine's patterns, the items of the hexagram catalogue
// and the hexagram panel's fields.
#include <vector>

#include "analysis/classic/hexagram_table.h"
#include "selection/cond_catalogue.h"
#include "selection/panels/disp_sel1.h"
#include "selection/sel_hexagram.h"

namespace velmo::selection {

// Patterns 1..64 of `t` into the engine's table (entry 0 untouched).
void TakeHexagramPatterns(SelHexagramTable& patterns, const analysis::HexagramTable& t);

// The catalogue's items: entries 1..64 in order, name and text as stored.
std::vector<HexagramItem> HexagramItemsOf(const analysis::HexagramTable& t);

// Entry h (1..64) for the hexagram panel; only called with such an h.
HexagramShown HexagramShownOf(const analysis::HexagramTable& t, int h);

}  // namespace velmo::selection
