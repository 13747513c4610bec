#include "chart/kline_cursor.h"

#include <algorithm>

#include "chart/kline_window.h"
#include "platform/picture.h"
#include "store/kline_cursor_x.h"

namespace velmo::chart {
namespace {

void XorLine(Canvas& c, const CursorMark& m) {
  const DrawMode before = c.DrawMode();
  c.SetDrawMode(DrawMode::Xor);
  c.Line(m.X, m.Top, m.X, m.Bottom, QBColor(kCursorColour));
  c.SetDrawMode(before);
}

}  // namespace

Canvas* CursorPane(const KlineWindow& w, int pane) {
  if (pane == 0) return w.Panes.picK;
  if (pane == 1) return w.Panes.picN;
  const int window = pane - 2;
  if (window < 0 || window >= kIndicatorPanes) return nullptr;
  if (window > w.Settings.IndicatorWindows) return nullptr;
  return w.picA[static_cast<std::size_t>(window)];
}

void EraseCursorLine(KlineWindow& w, KlineCursorMarks& marks, int pane) {
  if (pane < 0 || pane >= kCursorPanes) return;
  CursorMark& m = marks.Pane[static_cast<std::size_t>(pane)];
  if (!m.Drawn) return;
  // A pane no longer shown lost its image with its window count.
  if (Canvas* c = CursorPane(w, pane)) XorLine(*c, m);
  m = {};
}

void EraseCursorLines(KlineWindow& w, KlineCursorMarks& marks) {
  for (int p = 0; p < kCursorPanes; ++p) EraseCursorLine(w, marks, p);
}

void DrawCursorLines(KlineWindow& w, KlineCursorMarks& marks, int bar) {
  if (bar <= 0) return;
  const KlineViewState& s = w.View;
  const std::optional<double> x = store::KlineCursorX(bar, s.VisibleRange.FirstBar, s.BarPitch, s.BodyHalfWidth);
  if (!x) return;
  for (int p = 0; p < kCursorPanes; ++p) {
    Canvas* c = CursorPane(w, p);
    if (c == nullptr) continue;
    EraseCursorLine(w, marks, p);
    const CursorMark m{true, *x, s.PaneTitleHeight, c->ScaleHeight()};
    XorLine(*c, m);
    marks.Pane[static_cast<std::size_t>(p)] = m;
  }
}

std::int16_t CursorAfter(std::int16_t cursorBar, std::int16_t code, const VisibleRange& r) {
  if (r.FirstBar > r.LastBar) return cursorBar;
  if (cursorBar <= 0) return code == 0 ? r.LastBar : r.FirstBar;
  std::int16_t c = std::clamp(cursorBar, r.FirstBar, r.LastBar);
  if ((code == 1 || code == 4) && c < r.LastBar) ++c;
  if ((code == 0 || code == 3) && c > r.FirstBar) --c;
  return c;
}

void MoveKlineCursor(KlineWindow& w, KlineCursorMarks& marks, const KlineCursorHooks& hooks, std::int16_t code) {
  KlineViewState& s = w.View;
  if (s.VisibleRange.FirstBar > s.VisibleRange.LastBar || s.VisibleRange.LastBar <= 0) return;
  // Whatever line is on screen goes, wherever it is (a cursor left outside
  // the view by a pan is clamped without leaving its old line behind).
  hooks.ErasePointerLines();
  EraseCursorLines(w, marks);
  s.CursorBar = CursorAfter(s.CursorBar, code, s.VisibleRange);
  DrawCursorLines(w, marks, s.CursorBar);
  hooks.ShowDayInfo(s.CursorBar);
  // The pop-up prints the titles of its bar; they follow the cursor also
  // while no pop-up is there.
  std::int16_t position = static_cast<std::int16_t>(s.CursorBar - s.VisibleRange.FirstBar + 1);
  DrawWindowTitles(w, position);
  if (w.Settings.PanelTrackOn == -1) hooks.DrawPanelTrack();
}

void HideKlineCursor(KlineWindow& w, KlineCursorMarks& marks, const KlineCursorHooks& hooks) {
  hooks.ErasePointerLines();
  EraseCursorLines(w, marks);
  hooks.HideDayInfo();
}

}  // namespace velmo::chart
