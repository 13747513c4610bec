/*
 * Shows and removes the shared line with one operation: drawing the same XOR figure a second time
 * restores the pixels under it. A move works out the next slot from pane 0's width, erases the old
 * line in every shown pane, stores the slot and then draws the new line. A pane's mark counts only
 * while its clear count equals the surface's, which is how erasing and re-showing agree on whether
 * the line is there.
 */
#include "multistock/pane_cursor.h"

#include <algorithm>
#include <cmath>

#include "multistock/pane_painter.h"
#include "platform/rounding.h"

namespace velmo::multistock {

namespace {

Canvas* paneCanvas(MultiStockView& v, int pane) {
  return pane >= 0 && pane < kMaxPanes ? v.gPic[static_cast<std::size_t>(pane)] : nullptr;
}

int shownPanes(const MultiStockView& v) { return std::clamp(v.Market.Panes.PaneCount, 0, kMaxPanes); }

bool onScreen(const PaneCursorMark& mark, const Canvas& c) { return mark.Line.drawn() && mark.Clears == c.Clears(); }

// Copy mode is put back so that later painting on the surface replaces pixels again.
void drawXor(Canvas& c, const XorFigure& f) {
  c.SetDrawMode(DrawMode::Xor);
  f.DrawOn(c);
  c.SetDrawMode(DrawMode::Copy);
}

// The mark is dropped even when nothing was drawn, so a stale figure cannot be taken for a line on
// screen.
void erase(MultiStockView& v, int pane) {
  Canvas* c = paneCanvas(v, pane);
  if (!c) return;
  PaneCursorMark& mark = v.State.Cursor[static_cast<std::size_t>(pane)];
  if (onScreen(mark, *c)) drawXor(*c, mark.Line);
  mark = PaneCursorMark{};
}

void drawAt(MultiStockView& v, int pane, int slot) {
  Canvas* c = paneCanvas(v, pane);
  if (!c) return;
  const double x = 5.0 * slot + 2;
  PaneCursorMark& mark = v.State.Cursor[static_cast<std::size_t>(pane)];
  mark.Line = XorFigure{XorFigure::Kind::Line, x, 0, x, c->ScaleHeight(), QBColor(7)};
  drawXor(*c, mark.Line);
  mark.Clears = c->Clears();
}

}  // namespace

int CursorSlotAfter(int slot, double n, int direction) {
  if (!std::isfinite(n)) return slot;
  const bool none = slot < 1;
  if (direction == 1) {
    // The cap comes before the rounding so that a huge n still fits an int.
    if (none) return std::max(RoundHalfEven(std::min(n, 32767.0)), 1);
    return slot > 1 ? slot - 1 : slot;
  }
  if (none) return 1;
  return slot < n ? slot + 1 : slot;
}

void dgMoveCur(MultiStockView& v, int direction) {
  Canvas* first = paneCanvas(v, 0);
  if (!first) return;
  // Pane 0's width sets the limit for every pane, whatever the others measure.
  const double n = PaneGeometryOf(*first, v.LabelHeight[0]).P / 5;
  const int was = v.State.PaneCursorBar;
  const int next = CursorSlotAfter(was, n, direction);
  if (next == was) return;
  const int panes = shownPanes(v);
  for (int i = 0; i < panes; ++i) erase(v, i);
  v.State.PaneCursorBar = next;
  for (int i = 0; i < panes; ++i) drawAt(v, i, next);
}

void ShowPaneCursor(MultiStockView& v, int pane) {
  Canvas* c = paneCanvas(v, pane);
  if (!c || v.State.PaneCursorBar < 1) return;
  if (onScreen(v.State.Cursor[static_cast<std::size_t>(pane)], *c)) return;
  drawAt(v, pane, v.State.PaneCursorBar);
}

}  // namespace velmo::multistock
