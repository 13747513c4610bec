#pragma once
// CalcSAR, indicator 20: the stop-and-reverse line on the price scale.
// P1 / 100 is only the starting factor (0.02 when not above 0), P2 / 100 the
// ceiling (ten times the start when not above it); the step is always 0.02
// and a reversal restarts the factor at 0.02.  A reversal is tested only on a
// bar whose close moved against the trend, the stop moves toward the bar's
// own high or low, and after a reversal it restarts from the previous bar's
// low or high.  Line 1 = SAR at every position, lines 2..4 0.  Draw mode: a
// circle of radius 1 per position (13 up, 10 down); outside the price pane
// also the bar's high-low stroke and, from position 2, a close point in 15.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kSarId = 20;

void CalcSAR(CalcContext& ctx);

// The forms the rule mode steps the bars in, which give the same floats: by
// default each block of bars in the one that ran faster on this series
// (Timed).  A test makes one form run throughout, or the two take turns
// block by block; returns the form chosen before.
enum class SarForm { Timed, Trend, Choice, EachInTurn };
SarForm UseSarForm(SarForm form);

}  // namespace velmo::indicators
