#pragma once
// What the K-line panes draw when they are asked to paint again (first
// showing, resize, an explicit refresh): the panes keep no drawing of their
// own that the data could not give again, so each paint draws its pane from
// the data in a fixed order.  The first paint of the price pane after an
// opening from the quote table builds the whole view instead (chart window).
#include "chart/kline_window.h"

namespace velmo::chart {

// The price pane: frame, grid and scale; the visible bars; the price average
// lines when on; the main life line; the buy/sell marks; the support-pressure
// bands; the checked overlays, the overlay indicator and the brand lines;
// then the titles, at the last visible bar (at most BarCount) without a
// selected bar, else at the selected bar with its cursor line drawn again.
void PaintPricePane(KlineWindow& w);
// The volume pane: frame and bars; the volume average lines when on; the
// cursor line again at a selected bar.
void PaintVolumePane(KlineWindow& w);

// The selected bar's cursor line on a K-line pane: XOR pen, QBColor 7, at the
// bar's x from the title strip to the pane's foot, then the copy pen.
// Nothing without a selected bar or for one before FirstBar (the indicator
// windows draw theirs under the same rule, at the same x).
void DrawPaneCursorLine(const KlineViewState& view, Canvas& pane);
// That line drawn once more on each open indicator window (windows 0 up to
// the settings' IndicatorWindows, four at most), exactly where their redraw
// drew it, so it goes.
void EraseIndicatorCursorLines(KlineWindow& w);

}  // namespace velmo::chart
