#pragma once
// One XOR figure as it was drawn, so that an erase draws exactly it again:
// a live segment of a minute chart, a volume bar.  Drawing the figure twice
// with the XOR pen restores every pixel (platform/canvas.h).
#include <cstdint>

#include "platform/canvas.h"

namespace velmo {

struct XorFigure {
  enum class Kind : std::uint8_t { None, Point, Line };
  Kind kind = Kind::None;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  VbColor color = 0;

  bool drawn() const { return kind != Kind::None; }
  // Draws the figure with the canvas's current pen (nothing when none).
  void DrawOn(Canvas& c) const {
    switch (kind) {
      case Kind::None: break;
      case Kind::Point: c.PSet(x1, y1, color); break;
      case Kind::Line: c.Line(x1, y1, x2, y2, color); break;
    }
  }
  bool operator==(const XorFigure&) const = default;
};

}  // namespace velmo
