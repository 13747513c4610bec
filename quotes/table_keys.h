#pragma once
// Keyboard and mouse in the quote table, and OpenSecurity, which makes one
// quote-table security the current security and brings the chart window up
// on it.
//
// The quote window sees every key first (key preview), so these handlers act
// whichever of its controls has the focus.  Keys arrive as Windows
// virtual-key codes with the shift mask (1 Shift, 2 Ctrl, 4 Alt, added).
//
// Page rows are 1-based; page row r shows list position ShownTop + r.  The
// handlers draw only through the row painters of the window (hqonecls erases a
// row's band, hqonecls1 paints the selection bar on it, hqdspone prints its
// cells) and the full redraw hqdisp; the page never scrolls on Up or Down.
// After painting rows they show the surface's image (HqPicRefresh).
#include <functional>

#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "quotes/neighbour_hooks.h"
#include "store/market.h"

namespace velmo::quotes {

// What the table's key and mouse handlers call outside this file.  Every
// member does nothing by default.
struct TableKeyHooks {
  // SaveShownList: writes the shown list, in display order, into the file of
  // the own-stock list (ListKind 129) or block (131) it shows; other kinds
  // write nothing.  Filled by the block files.
  std::function<void()> SaveShownList = [] {};
  // Pops up the row menu MhqRight1 at the pointer, (x, y) in HqPic's units.
  // Filled by the quote window with its row menu.
  std::function<void(double x, double y)> PopupRowMenu = [](double, double) {};
};

// The page row under the pointer at y (HqPic's units), TH the height of "A"
// in the table font and LH the height of the header label HqLab(0): the row
// whose text top (LH + 1.3·TH·(r − 1) + TH/3) lies nearest to y, that is
// (y − LH − TH/3) / (1.3·TH) + 1 to the nearest whole number, a half to the
// even one; a click in the lower half of a row's band gives the row below.
// 0 or less above the first row; 0 when TH is not above 0.
int RowUnderPointer(double y, double TH, double LH);

// The key-down of the quote window.  The key table:
//   0..9 (48..57), keypad 0..9 (96..105), any shift: OpenKeyWizard with the
//     digit's code (a keypad code lowered by 48);
//   Up (38), shift 0, SelectedRow > 1: the bar up one row;
//   Down (40), shift 0, ShownTop + SelectedRow < ShownCount and SelectedRow <
//     VisibleRows: the bar down one row;
//   Up, shift exactly 1, 1 < ShownTop + SelectedRow <= ShownCount: the
//     selected entry changes places with the one above, then SaveShownList;
//   Down, shift exactly 1, 1 <= ShownTop + SelectedRow < ShownCount: with the
//     one below, then SaveShownList;
//   PgUp (33), PgDn (34), any shift: the previous / next page;
//   Ins (45), any shift: the market overview panel (ReportHooks::InsProc);
//   Enter (13), any shift: opens the selected row's security;
//   Left (37), Right (39), Home (36), End (35), shift 0: the columns past the
//     table's edge, as the horizontal scroll bar (ScrollColumns).
// Any other key, and Up or Down with another shift state (Ctrl+Shift is 3),
// does nothing.  Returns whether the key had a meaning here.
bool HqPic_KeyDown(ViewState& v, store::Market& m, store::WindowState& links, int keyCode, int shift,
                   const QuoteViewHooks& view, const TableKeyHooks& keys, const ReportHooks& reports,
                   const ChartHooks& chart);

// The selection bar from page row SelectedRow to page row `to`: the old row
// erased and printed again (hqonecls, hqdspone), SelectedRow := to, the bar
// and the cells on the new row (hqonecls1, hqdspone).
void MoveSelection(ViewState& v, int to, const QuoteViewHooks& view);

// Shift+Up (delta -1) or Shift+Down (+1): the entries at p = ShownTop +
// SelectedRow and p + delta change places (their RowKeys with them); row
// SelectedRow is printed again; when the bar can follow on the page
// (SelectedRow > 1 going up, < VisibleRows going down) it moves to the entry's
// new row, otherwise it stays and that row shows no bar; then SaveShownList.
// Nothing happens when either position lies outside the list.  Returns
// whether the entries moved.
bool MoveShownEntry(ViewState& v, int delta, const QuoteViewHooks& view, const TableKeyHooks& keys);

// PgUp (pages -1) or PgDn (+1): new top = ShownTop ∓ VisibleRows, not below 0
// and not above VSc1's maximum (0 while VSc1 is hidden: the list fits).  When
// it differs from ShownTop and is below ShownCount: ShownTop and VSc1 take it,
// hqdisp, focus to the table; otherwise nothing.  SelectedRow keeps its
// number.  Returns whether the page moved.
bool PageShownList(ViewState& v, int pages, const QuoteViewHooks& view);

// Left, Right, Home and End (shift 0): the first scrolled column one slot to
// the left or right, the first or the last, as the horizontal scroll bar
// moves it (HSc1_Change), within the bar's range; nothing when it is there
// already.  `to` is the wanted first column.  Returns whether it moved.
bool ScrollColumns(ViewState& v, store::Settings& s, int to, const QuoteViewHooks& view);

// Mouse release on HqPic with `button` (1 left, 2 right, 4 middle) at (x, y)
// in the surface's units (TH, LH as for RowUnderPointer): the row under the
// pointer gets the
// bar when it is a page row (1..VisibleRows) that shows a list entry;
// otherwise the bar stays.  With the right button the row menu then pops up
// at the pointer, also below the last entry.
void HqPic_MouseUp(ViewState& v, int button, double x, double y, double TH, double LH,
                   const QuoteViewHooks& view, const TableKeyHooks& keys);

// Double-click on HqPic (the mouse-up before it has selected the row):
// opens the selected row's security.
void HqPic_DblClick(ViewState& v, store::Market& m, store::WindowState& links, const ChartHooks& chart);

// Enter and double-click: p = ShownTop + SelectedRow; when p is a list
// position whose entry names a QuoteTable row, ShownPos := p and
// OpenSecurity(ShownList(p)); otherwise nothing.  Returns whether a security
// was opened.
bool OpenSelectedRow(ViewState& v, store::Market& m, store::WindowState& links, const ChartHooks& chart);

// OpenSecurity(index) as the quote table runs it: ActiveView 2; the current
// security becomes QuoteTable row `index` (CurIdx, CurMarket its MarketCode,
// CurSlot its slot, CurCode its code as six digits, all together); ChartDrawn
// and ChartTextEditing 0; ShowChartMode(MinuteChartFlag), so the chart keeps
// its last mode; the chart window shown in front.  A row outside 1..QuoteCount
// opens nothing and changes nothing (returns false).
bool OpenSecurity(store::Market& m, store::WindowState& links, int index, const ChartHooks& chart);

// OpenSecurity as the keyboard wizard runs it for a security entry: the same
// steps for QuoteTable row `index`, which the wizard has found by the entry's
// code and class (so CurMarket, taken from the row, is the entry's kind), but
// ChartDrawn, ChartTextEditing and ShownPos are left alone.  A row outside
// 1..QuoteCount opens nothing (returns false).
bool OpenSecurityFromWizard(store::Market& m, store::WindowState& links, int index, const ChartHooks& chart);

}  // namespace velmo::quotes
