#pragma once
// Header-click sorting of the quote table: a click on the header label of a
// column slot orders the shown list by that column's field code.
//
// Each field code keeps its own direction flag in ViewState::SortDirection
// (0 ascending, -1 descending; all 0 at start, never saved).  A click flips
// the flag of its field code, so the first click on any column sorts
// descending, the next ascending, and so on; the market reports assign the
// same flags before they rank by a field code.
//
// Thirteen field codes have no sort key (6, 7, 8, 10, 14, 16, 18, 20, 24, 25,
// 35, 36, 37): a click on them flips the flag and nothing else, no key, no
// sort, no redraw.  Neither ShownTop, SelectedRow, ShownPos, ListKind nor
// CaptionKind changes: the page keeps its scroll offset and its bar row and
// shows what the sort moved there.
#include <optional>

#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "store/market.h"

namespace velmo::quotes {

// Whether field code `field` has a sort key (0..43 minus the thirteen above).
bool HasSortKey(int field);

// The sort key of `rec` under field code `field`, a Single; nullopt for a code
// without a key.  Prices, volumes and the amount are taken as stored (prices
// in thousandths, day/inner/outer volume in shares); computed keys are worked
// out in double precision and stored as a Single.  Every divisor is guarded:
// the key is 0 where the divisor is 0 or below (or the earnings per share is
// exactly 0).  Fields 41..43 scan FinanceTable 1..FinanceCount for the first
// entry with the row's code and MarketCode (42: the first of those whose net
// assets per share is above 0); no entry gives 0.  Fields 27 and 28 divide by
// m.ElapsedMinutes, which the caller has clamped into 1..240.
std::optional<float> SortKey(store::Market& m, const ViewState& v, const store::QuoteRec& rec, int field);

// The keys of positions 1..ShownCount into RowKeys for field code `field`; a
// position whose entry names no QuoteTable row keeps the key it had.  Nothing
// beyond what both lists hold is read or written.  Does nothing for a code
// without a key.
void FillSortKeys(ViewState& v, store::Market& m, int field);

// The click on header label k (column slot k, 0 the fixed left column):
//   f := ColumnField(k); SortDirection(f) flipped (0 <-> -1) when f indexes
//   the flags (0..48), else nothing at all happens; for a code without a key
//   the click ends there; for 27 and 28 ElapsedMinutes is clamped into
//   1..240 in place; keys into RowKeys; SortByKey with the flag; hooks.hqdisp.
// An empty list sorts nothing and is still redrawn.  A slot outside 0..48
// does nothing.  Returns whether the list was sorted and redrawn.
bool HqLab_Click(ViewState& v, store::Market& m, int k, const QuoteViewHooks& hooks);

}  // namespace velmo::quotes
