#pragma once
// Window sizes and places are given in twips; the screen is taken as 96 dpi,
// so one pixel is 15 twips in both directions.
#include "platform/rounding.h"

namespace velmo {

inline constexpr int kTwipsPerPixel = 15;

// Whole pixels of a twips value, halves to even (22.5 px -> 22).
inline int TwipsToPixels(double twips) { return RoundHalfEven(twips / kTwipsPerPixel); }
inline double PixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }

}  // namespace velmo
