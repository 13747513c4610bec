#pragma once
// Test helper (header only): where a pane's scale label stands in the pane's
// image, read from its pixels.
#include <QImage>

#include <algorithm>
#include <cmath>
#include <utility>

#include "multistock/pane_painter.h"

namespace velmo::multistock::testing {

// The first and last columns holding `ink` (0xRRGGBB) in the text band of a
// scale label centred on `centre`, right of the plot's last quarter line: the
// dotted grid row, the separator's columns and the frame's right edge left
// out.  first > last when there is none.
inline std::pair<int, int> ScaleLabelInk(const QImage& image, const PaneGeometry& g, double centre, QRgb ink) {
  int first = image.width(), last = -1;
  const int grid = static_cast<int>(std::lround(centre)), sep = static_cast<int>(g.P);
  for (int y = static_cast<int>(centre - g.TH / 2); y <= static_cast<int>(centre + g.TH / 2); ++y) {
    if (y == grid || y < 0 || y >= image.height()) continue;
    for (int x = static_cast<int>(3 * g.P / 4) + 3; x < image.width() - 1; ++x) {
      if (x >= sep - 1 && x <= sep + 1) continue;
      if ((image.pixel(x, y) & 0xFFFFFFu) != ink) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  return {first, last};
}

}  // namespace velmo::multistock::testing
