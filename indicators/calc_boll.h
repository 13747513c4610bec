#pragma once
// CalcBOLL, indicator 22: Bollinger bands of the close over N = p1 (rule
// mode P1) bars, N at least 2 and within the series.  Bars beyond bar N
// (the first band belongs to bar N + 1, whose window is bars 2..N + 1):
// mean of the N closes, SD their population deviation (the squares summed
// and divided by N), w = 2.5 SD.  Lines 1 mean - w, 2 mean, 3 mean + w, 4
// always 0; earlier bars hold 0 in all four.  Position 0 is cleared.
//
// Draw mode, all three bands in one colour:
//   price pane      QBColor 15 on the price scale, bands only;
//   indicator window QBColor 14 on a scale that covers the visible prices
//                   (RangeLow..RangeHigh) widened to every band, with each
//                   bar as a high-low stroke (12 when the close is not below
//                   the open, else 10) and a close point at x + 1.  The
//                   window prints the bounds of that scale as its labels, so
//                   the labels read the scale the lines are drawn on.
// Positions without a band are drawn at the value 0; position 1 never draws
// a segment.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kBollId = 22;

void CalcBOLL(CalcContext& ctx);

}  // namespace velmo::indicators
