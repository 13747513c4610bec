#pragma once
// CalcASI, indicator 25: the accumulation swing index, no parameters and no
// warm-up (the accumulation starts at FirstBar).  Per bar, p the bar before:
// A = |high - close_p|, B = |low - close_p|, C = |high - low_p|, D = |close_p
// - open_p|; R = A + B/2 + D/4 when A is the largest, B + A/2 + D/4 when B
// is, C + D/4 when C is (a later form winning a tie); X = (close - close_p)
// + (close - open) / 2 + (close_p - open_p); K = max(A, B); SI = 50 X K / R
// / 3.  At FirstBar a zero R counts 1 and ASI = SI; later bars with R = 0
// add nothing.  At bar 1 of the series nothing precedes it: the distances
// and differences that need the previous bar are 0, so its ASI is 0.
// Line 1 ASI; draw mode also lines 2 (25-position mean, from position 26)
// and 3 (5-position mean, from position 6) of the visible positions, drawn
// on the ASI scale in 13 and 14, ASI in 11, own labels.  Rule mode fills
// line 1 only.  Position 0 is cleared.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kAsiId = 25;

void CalcASI(CalcContext& ctx);

}  // namespace velmo::indicators
