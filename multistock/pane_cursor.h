#pragma once
// The shared bar cursor of the multi-stock view: one vertical line in
// QBColor 7, drawn with the XOR pen at the same slot of every shown pane
// (slot c at x = 5c + 2, the K-line pane's slots; the minute panes use the
// same grid).  The slots are counted on pane 0: n = W / 5 with W the chart
// width of the pane geometry.
//
// Each pane records the line it has on screen, with the surface's clear
// count when it was drawn, so that an erase draws exactly that line again,
// and a pane that was cleared since (a redraw) erases nothing.  After a
// redraw the caller shows the line again at PaneCursorBar (ShowPaneCursor):
// the cursor stays where it was and every shown pane shows it.
#include "multistock/multistock_view.h"

namespace velmo::multistock {

// The slot after one key (direction 1 left, any other right) from `slot`
// (-1 or below 1: no cursor) over n slots: left first places it at n rounded
// (halves to even, at least 1) and steps down to 1; right first places it at
// 1 and steps up while below n.  Answers `slot` when nothing changes.
int CursorSlotAfter(int slot, double n, int direction);

// The key: moves PaneCursorBar and the line in panes 0..PaneCount-1, whether
// or not a pane holds a security.  Nothing without pane 0.
void dgMoveCur(MultiStockView& v, int direction);

// Draws the line at PaneCursorBar in `pane` when the pane does not show it
// (it was cleared since, or never had it); nothing without a cursor.
void ShowPaneCursor(MultiStockView& v, int pane);

}  // namespace velmo::multistock
