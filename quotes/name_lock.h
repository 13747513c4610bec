#pragma once
// The name lock (股名锁定): the quote table narrowed to the securities whose
// names contain a keyword, shown in the third system column format.  The box
// that asks for the keyword is FrmInBox (quotes/forms/frm_inbox.h).
//
// The list is an ordinary display list; ListKind, CaptionKind, CurLayoutCode,
// OwnListNo and ShownBlockNo keep the values of the list shown before.  The
// list's source says it is a search result, so the tab or menu item of that
// earlier list brings it back (ListKindShown) and a new page layout keeps the
// result.  It is a snapshot: rows appended to the quote table later are not
// added.
#include <string_view>

#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "store/market.h"

namespace velmo::quotes {

// The layout the name lock shows: 格式３.
inline constexpr int kNameLockLayoutCode = 2;

// Whether `name` (UTF-8) contains `keyword` (UTF-8) as a text comparison:
// letters match without regard to case, and a full-width letter, digit or
// sign matches its half-width form ("st" finds "ST" and "ＳＴ").  Blanks are
// ordinary characters: a keyword with a leading blank needs that blank in the
// name.  An empty keyword is contained in every name.
bool NameContains(std::string_view name, std::string_view keyword);

// The name as the lock compares it: the 8 GBK bytes of the record up to the
// first NUL, blanks kept, as UTF-8.
std::string LockName(const store::QuoteRec& rec);

// FrmHq.SearthName: an empty keyword does nothing.  Otherwise ShownList and
// RowKeys are made anew (room for QuoteCount + 10), rows 1..QuoteCount whose
// name contains the keyword are listed in table order (index rows included),
// ShownTop 0, the scroll ranges of a list build (VSc1's value unchanged), and
// ItemAdj(2) lays out the header and redraws.  No message when nothing
// matches: the table shows no rows.
void SearthName(ViewState& v, store::Market& m, std::string_view keyword, const QuoteViewHooks& hooks);

}  // namespace velmo::quotes
