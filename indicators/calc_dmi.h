#pragma once
// WVAD (indicator 17), VR (14) and DMI (15), each with one period N = p1
// (rule mode P1), at least 2 and within the series; volumes in lots (the
// bar's volume / 100).  Lines 1..4 are cleared at every position visited.
//   WVAD  bars beyond N: the mean over bars i - N + 1..i of (close - open) /
//         (high - low) x lots, a bar whose high is not above its low adding
//         nothing.  Line 1.  Draw mode: a scale symmetric about 0 from the
//         extremes (top from -10000, bottom from 100000, so a range without
//         values gives +-100000), labels by the calculator, a dotted zero
//         line in QBColor 3 and the line in 14.  Position 0 is cleared.
//   VR    bars beyond N: the lots of the window's bars whose close rose (U),
//         fell (D) or stayed (F) against the bar before; (F + U/2) / (F +
//         D/2) x 100, 400 when that divisor is 0.  Line 1, stored as
//         computed; drawn on 0..400 (above 400 at the top) in 11 from the
//         first value on.  Position 0 is cleared.
//   DMI   warmed up from bar FirstBar - 2N (at least bar 1), the warm-up bars
//         writing position 0, which so ends with the bar before FirstBar.
//         TR the largest of high - low, |high - previous close|, |low -
//         previous close|; DM+ / DM- the rise of the high / fall of the low,
//         the smaller one (DM- on a tie) set to 0.  The first N bars are
//         summed and at the N-th divided by N; later bars smooth TRs = TRs
//         (N - 1)/N + TR/N (likewise DMPs, DMMs) and store PDI = DMPs / TRs x
//         100 and MDI (both kept when TRs is 0) as lines 1 and 2.  DX =
//         |PDI - MDI| / (PDI + MDI) x 100 (0 for a zero sum) is summed over
//         bars N + 1..2N, its mean at bar 2N, then ADX = (ADX (N - 1) + DX)
//         / N: line 3 from bar 2N on.  From position 7: ADXR = (ADX + line 4
//         six positions back) / 2, line 4.  Draw mode: 0..(largest value of
//         lines 1..4, at least 0) + 2, lines in 12, 10, 14, and line 4 in 15
//         from position 6.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kVrId = 14;
inline constexpr int kDmiId = 15;
inline constexpr int kWvadId = 17;

void CalcWVAD(CalcContext& ctx);
void CalcVR(CalcContext& ctx);
void CalcDMI(CalcContext& ctx);

}  // namespace velmo::indicators
