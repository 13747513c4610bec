/*
 * Repaints the price and volume panes from the window's data and draws the selected bar's cursor
 * line. Both paint functions start with FrameAndBars, since the frame and bars lie beneath the
 * rest, and then add their overlays. The cursor line comes last: it is an XOR line, and anything
 * painted over it would keep a second drawing from erasing it.
 */
#include "chart/pane_paint.h"

#include <algorithm>
#include <cmath>

#include "chart/kline_frame.h"
#include "platform/palette.h"

namespace velmo::chart {

namespace {

KlinePaint PaintOf(KlineWindow& w, const KlineBarOptions& o) {
  return KlinePaint{w.View, w.Bars, w.Panes, w.Settings.ColorTable, o};
}

void FrameAndBars(KlineWindow& w, std::int16_t pane) {
  const KlineBarOptions options = BarOptionsOf(w);
  KlinePaint paint = PaintOf(w, options);
  DrawKlinePaneFrame(paint, pane, w.Security.Market);
  RepaintKChart(paint, pane);
}

}  // namespace

void DrawPaneCursorLine(const KlineViewState& view, Canvas& pane) {
  if (view.CursorBar <= 0 || view.CursorBar < view.VisibleRange.FirstBar) return;
  // As the indicator windows work it out, so the same line lands on the same
  // pixels and a second drawing erases it.
  const float x =
      static_cast<float>(view.CursorBar - view.VisibleRange.FirstBar) * view.BarPitch + view.BodyHalfWidth + 1.0f;
  if (!std::isfinite(x)) return;
  pane.SetDrawMode(DrawMode::Xor);
  pane.Line(x, view.PaneTitleHeight, x, pane.ScaleHeight(), QBColor(7));
  pane.SetDrawMode(DrawMode::Copy);
}

void EraseIndicatorCursorLines(KlineWindow& w) {
  // IndicatorWindows is the last open window's index, so -1 skips the loop.
  const int windows = std::min<int>(w.Settings.IndicatorWindows, kIndicatorPanes - 1);
  for (int i = 0; i <= windows; ++i)
    if (Canvas* a = w.picA[static_cast<std::size_t>(i)]) DrawPaneCursorLine(w.View, *a);
}

void PaintPricePane(KlineWindow& w) {
  const VisibleRange r = w.View.VisibleRange;
  FrameAndBars(w, 1);
  DrawPriceOverlays(w, 0);
  std::int16_t position;
  if (w.View.CursorBar <= 0) {
    position = w.Chart.VisibleBars;
    // With fewer bars than the view can hold, the last bar's position is BarCount itself.
    if (w.Bars.BarCount <= position) position = static_cast<std::int16_t>(w.Bars.BarCount);
    DrawWindowTitles(w, position);
  } else {
    // Positions count from 1 at FirstBar: bar 30 with FirstBar 25 is position 6.
    position = static_cast<std::int16_t>(w.View.CursorBar - r.FirstBar + 1);
    DrawWindowTitles(w, position);
    if (w.Panes.picK != nullptr) DrawPaneCursorLine(w.View, *w.Panes.picK);
  }
}

void PaintVolumePane(KlineWindow& w) {
  FrameAndBars(w, 2);
  DrawVolumeOverlays(w);
  if (w.Panes.picN != nullptr) DrawPaneCursorLine(w.View, *w.Panes.picN);
}

}  // namespace velmo::chart
