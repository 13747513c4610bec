#pragma once
// CalcMACD, indicator 0: DIF = short minus long exponential average of the
// close, DEA = exponential average of DIF, BAR = DIF - DEA (the legend's
// "DEM=").  Lines: 1 DIF, 2 DEA, 3 BAR, 4 cleared.
//
// Parameters N1, N2, N3 (p1..p3; rule mode P1..P3).  N1 or N2 below 2, or N3
// below 1, fail the check (the lines of the range are cleared, nothing is
// drawn): a period of 1 would seed by dividing by zero and leave nothing
// usable.
//
// The loop starts 50 bars before FirstBar (never before bar 1) to warm the
// averages up; warm-up bars only touch position 1, which FirstBar then
// overwrites.  At the first bar i beyond both N1 and N2 the averages are
// seeded with the sum of the last N closes divided by N - 1 (not N), then
// stepped once with that bar: S = (N - 1)/(N + 1) S + 2/(N + 1) close, DIF =
// S - L, DEA = DIF, BAR = 0.  Later bars step S and L, then DEA with N3.
// Bars before the seed hold 0.  Computed in float; each step's two factors are
// computed once per call, which agrees with the step written out term by term
// to within a float rounding.
//
// Draw mode: DIF and DEA on a scale symmetric about 0 over their extremes
// from the seed on (warm-up bars included), BAR on its own symmetric scale
// as vertical bars from the zero line (QBColor 12 above 0, 10 otherwise; a
// BAR of exactly 0 a single point in 10), DIF in 13, DEA in 11; the labels of
// the DIF/DEA scale through DrawScaleMinMax.  Rule mode computes and stores
// only, and allocates nothing once the scratch buffer has its room.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kMacdId = 0;
// Bars before FirstBar that warm the averages up.
inline constexpr int kMacdWarmUp = 50;

void CalcMACD(CalcContext& ctx);

}  // namespace velmo::indicators
