#pragma once
// The seam of the price pane's pointer (chart/chart_pointer.h): what it uses
// of a later neighbour.  Each member does nothing until connected.
#include <functional>

namespace velmo::chart {

struct DrawingSeam {
  // Overlays and classic analyses: the range-statistics pop-up FrmQy for bars
  // first..last (either order).
  std::function<void(int first, int last)> ShowRegionStats = [](int, int) {};
};

}  // namespace velmo::chart
