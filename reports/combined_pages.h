#pragma once
// The combined report pages: one market (Shanghai A 17 or Shenzhen A 33)
// ranked six ways at once into the six lists of the combined report window.
//
//   id 36 / 37  综合盘口报道 (the panel page), Shanghai / Shenzhen
//   id 38 / 39  综合涨跌报道 (the change page), Shanghai / Shenzhen
//
// Each list is one ranking of the whole market: keys of every position, one
// SortByKey, then ZhbdList's column gets the whole ranked order and the list
// the leading positions that qualify (key > 0 for a descending list, key < 0
// for an ascending one, or every position).  Two lists of a page share their
// keys: the second sorts, the other way, the order the first left.  A key
// that cannot be computed (a guard below holds, or it comes out infinite or
// NaN) is 0.
//
// A page is a snapshot; the window does not refresh it.  The ranking is done
// in a work list of the builder's own, so the quote table's list, keys,
// count, top, kind and scroll bars are exactly as before, and the quote
// table is not redrawn.
#include <string>

#include "quotes/view_state.h"
#include "reports/combined_window.h"
#include "store/market.h"

namespace velmo::reports {

struct CombinedPageEnv {
  const store::Market& m;
  ZhbdState& z;
  ZhbdWindow& window;
  // The builder's work list (its own ViewState, kept from page to page).
  quotes::ViewState& work;
};

// FrmHq.zhbd for ids 36..39; any other id does nothing.
void BuildCombinedPage(CombinedPageEnv& env, int id);

// The text of one item: the name's 8 bytes, a blank, the last price / 1000
// as "##0.00" right-aligned in 6 characters (a longer text cut to its first
// 6), two blanks, the key in `keyPicture`, a blank, and the position with
// the blank of its sign place (" 1").
std::string CombinedItemText(const store::QuoteRec& r, float key, const char* keyPicture, int position);

}  // namespace velmo::reports
