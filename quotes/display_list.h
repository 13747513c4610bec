#pragma once
// The display list (ShownList and its companions, view_state.h): the two lists
// built straight from the quote table (a market section, all securities but
// the indices), the scroll ranges every list build ends with, and the eight
// section tabs under the table.
//
// ShownList holds QuoteTable rows.  A sort of the quote table moves records
// without touching it; the next build takes the new positions.  Choosing the
// kind of list already shown does nothing: no rebuild, no redraw.
#include <cstdint>
#include <string>

#include "quotes/quote_hooks.h"
#include "quotes/shown_source.h"
#include "quotes/view_state.h"
#include "store/market.h"

namespace velmo::quotes {

// Re-creates ShownList and RowKeys, all zeros, with positions 0..quoteCount +
// 10 (room for every record plus ten); ShownCount is left to the builder.
// Every list builder starts with it, so no builder writes past the list's room
// or leaves stale keys behind.  The new list has no file behind it: a builder
// of a block-file list records its file afterwards (RecordShownSource).
void RecreateShownList(ViewState& v, int quoteCount);

// The list on screen then has no file behind it.  RecreateShownList, the first
// step of every list build (section tabs, all securities, reports, name
// searches), calls it; a builder that reuses the list's room calls it itself.
void ForgetShownSource(ViewState& v);
// The end of a build from a block file: the list on screen came from `path`
// (kind None records no source), with the rows it placed now.
void RecordShownSource(ViewState& v, ShownSourceKind kind, int number, std::string path);
// The source of the list on screen, or nullptr when there is none or the list
// is no longer the one built from it (its rows differ).
const ShownSource* CurrentShownSource(const ViewState& v);

// Whether the list on screen is the list of kind `kind`: ListKind says so and
// the list is not a name search's result kept under the earlier kind.  Every
// "already shown, do nothing" test of a tab or menu item asks this.
bool ListKindShown(const ViewState& v, int kind);

// The last QuoteTable row a list may name: rows 1..QuoteCount that exist in
// the table, no further than a 16-bit ShownList entry can hold.
int LastListableRow(const store::Market& m);

// The end of every list build: ShownTop 0; VSc1 from 0, shown with maximum
// ShownCount - VisibleRows + 2 and large step VisibleRows - 2 (at least 1)
// when the list is longer than the page, else hidden; HSc1 from 1 to
// LastColumn (taken into 1..39) with large step 1.  Scroll values unchanged.
void SetListScrollRanges(ViewState& v, const store::Settings& s);

// The QuoteTable rows of the market section of class `code`: the first of
// sections 1..10 with that SectionType.  The bounds come from the state file
// unchecked, so they are taken into 1..min(QuoteCount, SortedCount) (rows
// appended since the last sort belong to no section, and no row beyond the
// table is named).  Last < First for an empty range or an unknown class.
struct RowRange {
  int First = 1;
  int Last = 0;
  int Count() const { return Last >= First ? Last - First + 1 : 0; }
  bool operator==(const RowRange&) const = default;
};
RowRange SectionRows(const store::Market& m, int code);

// The market section list: ListKind := code; ShownList := the section's rows
// in table order; scroll ranges; then VSc1's value := 0, which runs the scroll
// bar's change handling (VSc1_Change) when the value was not 0.
void chghqdisplx(ViewState& v, const store::Market& m, int code, const QuoteViewHooks& hooks);

// Every record 1..QuoteCount in table order whose MarketCode is not 16 (the
// indices), appended ones included; scroll ranges; ListKind and VSc1's value
// are left to the caller.
void chgall(ViewState& v, const store::Market& m);

// VSc1's value changed: a value below ShownCount becomes ShownTop and the page
// is redrawn; any other value changes nothing.  The focus goes to the table.
void VSc1_Change(ViewState& v, const QuoteViewHooks& hooks);
// Sets VSc1's value; a change runs VSc1_Change.
void SetVSc1Value(ViewState& v, int value, const QuoteViewHooks& hooks);
// HSc1's value changed: FirstColumn := value, the header laid out again
// (iteminit), the page redrawn, the focus to the table.
void HSc1_Change(ViewState& v, store::Settings& s, int value, const QuoteViewHooks& hooks);

// The page redraw's first step: SelectedRow into the list (ShownCount at
// most, then at least 1).  The clamp is against the list length, not the page.
void ClampSelectedRow(ViewState& v);

// Section tabs 0..7 ("上证A股", "深证A股", "上证B股", "深证B股", "创业板",
// "自选股", "选股类", "板块类").  Nothing happens when ListKind already is the
// tab's kind; otherwise tabs 0..4 build their section, set CaptionKind 0 and
// bring back the user's layout (ItemAdj(CurLayoutCode), which redraws); tabs
// 5..7 load the own-stock list, the last selection result or the last block
// shown through the hooks, keep the layout, set CaptionKind 0 and redraw.
// Returns whether the tab did anything; other indices do nothing.
bool LabSec_Click(ViewState& v, store::Market& m, int tab, const QuoteViewHooks& hooks);

// The tab of list kind `kind`, or -1.
int SectionTabOfKind(int kind);

// Mouse button values as the window reports them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

// Mouse release on a section tab: only the right button on tab 5 (own-list
// menu) or tabs 6 and 7 (block menu for list kind 130 or 131, after re-reading
// the block index).  ListKind is left alone: the block menu's choice sets it,
// so a dismissed menu leaves the list and its kind as they were.
void LabSec_MouseUp(ViewState& v, int tab, int button, const QuoteViewHooks& hooks);

}  // namespace velmo::quotes
