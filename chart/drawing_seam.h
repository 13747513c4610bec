#pragma once
// The seam of the price pane's pointer and the kept drawings: what they use of
// a later neighbour, and what they offer the chart's other commands (the
// keys' cursor, the minute chart's redraw).  Each member does nothing until
// connected.
#include <functional>

namespace velmo::chart {

struct DrawingSeam {
  // Overlays and classic analyses: the range-statistics pop-up FrmQy for bars
  // first..last (either order).
  std::function<void(int first, int last)> ShowRegionStats = [](int, int) {};
  // Offered: escline (the cursor line taken off every K-line pane where it
  // is shown, keeping the panes' XOR record; the caller sets CursorBar).
  std::function<void()> escline = [] {};
  // Offered: today's kept drawings on the minute price pane.
  std::function<void()> DrawAngleFan = [] {};
};

}  // namespace velmo::chart
