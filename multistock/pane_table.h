#pragma once
// The multi-stock view's pane table: where the panes go for each count,
// paging through the list, the keys, which security each pane shows, and the
// selected pane.
#include <array>
#include <cstdint>
#include <span>

#include "multistock/multistock_view.h"
#include "store/market.h"
#include "store/window_state.h"

namespace velmo::multistock {

// A pane's place in the window's client area, pixels.
struct PanePlace {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const PanePlace&) const = default;
};

struct PaneLayout {
  int Count = 0;                            // panes laid out: 2, 4, 6 or 9
  std::array<PanePlace, kMaxPanes> Place{};  // panes 0..Count-1; the others hidden
};

// The placement table of Dg_init for a client area of W x H pixels: 2 panes
// one above the other, 4 and 6 in two columns, 9 in three; each length cut to
// whole pixels.  The third row starts where pane 3 ends (its top plus its
// height), not at 2H/3.  Any other count lays out as 6 (the start-up's count);
// a negative size counts as 0.
PaneLayout PlacePanes(int paneCount, int W, int H);

// Paging: the new PageStart, or the same one when the key does nothing.
//   PageDown: PageStart + PaneCount while PageStart < ShownCount - PaneCount;
//   PageUp:   PageStart - PaneCount, not below 0, while PageStart > 0.
int PageDownStart(int pageStart, int shownCount, int paneCount);
int PageUpStart(int pageStart, int paneCount);

// The view's keys (the form sees them before any of its controls).
enum class DgKey { None, PageDown, PageUp, Wizard, CursorLeft, CursorRight, Escape, PanePrevious, PaneNext, Menu };
struct DgKeyAction {
  DgKey Kind = DgKey::None;
  int WizardChar = 0;  // the digit's character code 48..57, for Wizard
  bool operator==(const DgKeyAction&) const = default;
};
// 34 PageDown, 33 PageUp, 48..57 and the keypad's 96..105 the wizard with the
// digit, 37 and 39 the cursor, 27 Esc; for the keyboard alone, 38 Up and 40
// Down select the pane before and after the selected one, and the menu key
// (93) or Shift+F10 opens the pane-count menu; every other key nothing.
// Only Shift+F10 looks at `shift`.
DgKeyAction DgKeyOf(int keyCode, int shift = 0);

// The pane Up (`next` false) or Down selects after `selected` among panes
// 0..paneCount - 1, in their order left to right, then top to bottom, round
// from the last to the first; with none selected (or one no longer shown),
// Down takes the first pane and Up the last.
std::int16_t StepSelection(std::int16_t selected, int paneCount, bool next);

// Fills the panes' identity from list positions PageStart + 1 onwards
// (`shownList` positions 1..shownCount are QuoteTable rows) and answers how
// many panes got a security.  Panes past the end of the list, and those past
// the layout, get no security at all (code -1, row 0), so no received record
// is ever drawn into an empty pane.  A list row outside the table counts as
// the end of the list.
int AssignPanes(store::Market& m, int pageStart, std::span<const std::int16_t> shownList, int shownCount);

// The QuoteTable row of the pane's security now: PaneQuoteIdx while that row
// still holds the pane's code and market, else the row found again by code
// and market (the open of day re-sorts the table), written back; 0 when the
// security is no longer in the table or the pane has none.
int PaneRow(store::Market& m, int pane);

// The selection after a new layout of `paneCount` panes: kept when it is one
// of the panes shown, else none (-1).
std::int16_t SelectionAfterLayout(std::int16_t selected, int paneCount);

}  // namespace velmo::multistock
