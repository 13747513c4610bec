#pragma once
// The one-line calculators CalcRSI (indicator 2) and CalcNPR (19): the caller
// passes the period, the line's QBColor and the line (1..4) and calls once per
// line; only that line of the pane is cleared and filled, so several calls
// fill one pane line by line.  A line outside 1..4 fills nothing, the drawing
// still runs.
//
// RSI: no warm-up.  The first bar of the range beyond bar N seeds AU and AD
// with the mean rise and fall of the N close-to-close changes ending there and
// stores nothing; later bars smooth them (AU = (AU (N - 1) + U) / N, the two
// factors taken once per call) and store 100 - 100 / (AU / AD + 1), or 100
// when AD is 0.
// NPR: each bar beyond N from its own window: for each pair (k - 1, k) whose
// earlier volume is above 0, v = change of close + (high - low of k - 1) x
// change of volume / volume of k - 1; U and D the mean positive and negative
// parts; 100 - 100 / (U / D + 1), or 100 when D is 0.
//
// A period below 1 or beyond the series clears the line over the range and
// computes nothing.  Draw mode: the fixed 0..100 scale, a segment from the
// previous computed point.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kRsiId = 2;
inline constexpr int kNprId = 19;

void CalcRSI(CalcContext& ctx, int period, int qbColor, int line);
void CalcNPR(CalcContext& ctx, int period, int qbColor, int line);

}  // namespace velmo::indicators
