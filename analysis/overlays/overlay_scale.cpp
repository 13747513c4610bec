/*
 * Draws a list of segments on a pane, skipping a segment as soon as one of its four coordinates is
 * infinite or not a number.
 */
#include "analysis/overlays/overlay_scale.h"

#include <cmath>

namespace velmo::analysis {

bool Finite(const OverlaySegment& s) {
  return std::isfinite(s.X1) && std::isfinite(s.Y1) && std::isfinite(s.X2) && std::isfinite(s.Y2);
}

void DrawSegments(Canvas& pane, std::span<const OverlaySegment> segments, VbColor color) {
  for (const OverlaySegment& s : segments)
    if (Finite(s)) pane.Line(s.X1, s.Y1, s.X2, s.Y2, color);
}

}  // namespace velmo::analysis
