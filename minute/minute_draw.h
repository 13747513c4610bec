#pragma once
// Small drawing steps shared by the minute painters.  A coordinate that is not
// a real number is never turned into a pixel: the step is skipped.
#include <cmath>

#include "minute/minute_view.h"
#include "platform/canvas.h"

namespace velmo::minute {

inline bool AllFinite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// A segment of the minute lines: a point when it has no length (minute 0),
// else a line; none when a coordinate is not a real number.
inline XorFigure Segment(double x1, double y1, double x2, double y2, VbColor color) {
  if (!AllFinite(x1, y1, x2, y2)) return {};
  const auto kind = (x1 == x2 && y1 == y2) ? XorFigure::Kind::Point : XorFigure::Kind::Line;
  return XorFigure{kind, x1, y1, x2, y2, color};
}

inline void DrawFinite(Canvas& c, double x1, double y1, double x2, double y2, VbColor color) {
  if (AllFinite(x1, y1, x2, y2)) c.Line(x1, y1, x2, y2, color);
}

// Dotted lines: a pixel every second pixel, both ends included.
inline void DottedRow(Canvas& c, double x1, double x2, double y, VbColor color) {
  for (double x = x1; x <= x2; x += 2) c.PSet(x, y, color);
}
inline void DottedColumn(Canvas& c, double x, double y1, double y2, VbColor color) {
  for (double y = y1; y <= y2; y += 2) c.PSet(x, y, color);
}

}  // namespace velmo::minute
