#pragma once
// What the overlays of the price and volume panes share: the visible range
// and the geometry the last full redraw left, the segments a line is drawn
// as, and their drawing.
//
// Mapping (pixels of the pane):
//   x of visible position p (1 = the first visible bar) =
//     BodyHalfWidth + 1 + (p - 1) x BarPitch, worked out afresh for every
//     position, so a segment drawn again (the live refresh's erase) lands on
//     exactly the pixels of the first drawing;
//   y of a price or volume: by each overlay's own scale (see its header).
// Values are not clamped; the pane cuts off what lies outside it.  A figure
// with a coordinate that is not finite is never drawn.
#include <cstdint>
#include <span>

#include "platform/canvas.h"

namespace velmo::analysis {

struct OverlayScale {
  std::int32_t FirstBar = 1;  // the visible bars FirstBar..LastBar (1-based)
  std::int32_t LastBar = 0;
  float BarPitch = 0;
  float BodyHalfWidth = 0;
  float PaneTitleHeight = 0;
  float PriceAxisBottom = 0;   // the price pane's y of RangeLow (its height - 1)
  float VolumeAxisBottom = 0;  // the volume pane's y of zero volume
  float RangeLow = 0;          // yuan
  float RangeHigh = 0;
  float RangeSpan = 1;  // RangeHigh - RangeLow, or 1 when not positive
  std::int32_t RangeMaxVolume = 1;

  // x of visible position p.
  float X(std::int32_t p) const {
    return static_cast<float>(BodyHalfWidth + 1.0f + static_cast<float>(p - 1) * BarPitch);
  }
};

struct OverlaySegment {
  float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool operator==(const OverlaySegment&) const = default;
};

bool Finite(const OverlaySegment& s);
// Draws each finite segment in `color` with the pane's current pen.
void DrawSegments(Canvas& pane, std::span<const OverlaySegment> segments, VbColor color);

}  // namespace velmo::analysis
