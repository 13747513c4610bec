#pragma once
// The frames of the price and volume panes: cleared panes, frame boxes, the
// separator of the scale strip, a dotted grid and the value labels.
#include <cstdint>

#include "chart/kline_painter.h"

namespace velmo::chart {

// Points every 2 pixels along row y at x = x0, x0 + 2, ... up to x1.
void DottedRow(Canvas& c, double y, int x0, double x1, VbColor color);

// The price grid rows (i = 0..4) and the volume grid rows (i = 0..2).
double PriceGridY(const KlineViewState& s, int row);
double VolumeGridY(const KlineViewState& s, double volumeHeight, int row);

// Both panes, in the full redraw before the bar painter.  The vertical
// geometry is fixed here first (from picK's 9-point bold font), so the grid
// of a redraw after a resize already follows the new heights.  `curMarket`
// places the price labels: an index's start at the strip's edge, a stock's 5
// pixels right of it.
void DrawKlineFrame(KlinePaint& p, int curMarket);

// One pane from its paint event (1 price, any other value volume), before
// RepaintKChart.  The volume pane gets its own frame box too.
void DrawKlinePaneFrame(KlinePaint& p, std::int16_t pane, int curMarket);

// Where the price pane's scale column begins on pane `k` (measured in the
// frame's font, whatever font the pane holds now, which stays): the drawing
// tools' figures end there.
double PricePlotRight(Canvas& k);

}  // namespace velmo::chart
