#pragma once
// The energy ratios BRAR (indicator 7) and CR (8), 100 = balance, over N =
// p1 bars (CR in rule mode P1), N at least 2 and within the series.  Their
// extremes start at 0, so every scale holds 0; each prints its own labels.
//   BRAR  bars beyond N, sums over bars j = i - N + 1..i (p: bar j - 1):
//         BR up high - close_p and BR down close_p - low, each only when
//         positive; AR up high - open and AR down open - low, always.  BR =
//         up / down x 100, AR likewise; a zero denominator keeps the previous
//         bar's value of this call (0 at the start).  Lines 1 AR, 2 BR;
//         drawn in 11 and 13, positions without a value at 0.  Always draw
//         mode (a rule-mode call draws on its null surface).  Position 0 is
//         cleared.
//   CR    warmed up from bar FirstBar - 88 (at least bar 1); warm-up bars all
//         write position 0, which so ends with the CR of the bar before
//         FirstBar (lines 2..4 0); with FirstBar 1 it is cleared.  Bars beyond
//         N: with mid = (high + low) / 2 of bar j - 1, up = high - mid and
//         down = mid - low, each only when positive; CR = up / down x 100,
//         the previous CR kept when down is 0.  The extremes cover the
//         warm-up too.  Line 1.  Draw mode: a dotted level at 100 in
//         QBColor 3, CR in 11, and four averages of the CR of the whole pass
//         (warm-up included; indices before the pass count 0), drawn only:
//         10 bars shifted 5 positions right (12), 20 by 9 (13), 40 by 17
//         (14), 60 by 25 (15), each from the pass index above its threshold
//         (10, 20, 10, 10).
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kBrarId = 7;
inline constexpr int kCrId = 8;
// Bars before FirstBar that CR's pass starts with.
inline constexpr int kCrWarmUp = 88;

void CalcBRAR(CalcContext& ctx);
void CalcCR(CalcContext& ctx);

}  // namespace velmo::indicators
