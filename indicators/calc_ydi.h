#pragma once
// The house indicators CalcYDI (31), CalcYTUN (32) and CalcYYCS (37).
//   YDI  three stochastics of a bar price P over N1, N2, N3 = p1..p3 (P:
//        the average price, or (O + H + L + C) / 4 for an index or an
//        average outside the bar's low..high), each K = 0.7 K + 0.3 V from
//        50 at the range's first bar, for bars i >= N.  Lines 1..3 on the
//        0..100 scale (unrounded height) in 13, 10, 14.
//   YTUN turnover of the float over N1 = p1 bars (bars beyond N1): the sum of
//        volume in shares / F / 100, F the float (10,000 shares; 50,000 for
//        an index).  Week, month, 2-, 3-day and year bars hold shares / 100
//        or / 10,000 and are brought back to shares first.  A float of 0
//        draws nothing but the frame and legend.  Line 1; draw mode also
//        line 2, the mean of line 1 over the last N2 = p2 positions (N2 > 2),
//        both on the scale MinT..MaxT (13, 10); no spread draws nothing.
//   YYCS no effective parameters: A the 13-bar smoothed average price, B the
//        4-bar smoothed close, from the range's first bar; R = (B - A) / A x
//        100 (0 when A is 0), S its 5-bar smoothing.  Lines 1 R, 2 S, 3 A,
//        4 B; drawn between their extremes (R 11, S 14).
// YDI's and YTUN's lengths below 1 (YTUN's N1 below 2) or beyond the series
// fail the check.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kYdiId = 31;
inline constexpr int kYtunId = 32;
inline constexpr int kYycsId = 37;

void CalcYDI(CalcContext& ctx);
void CalcYTUN(CalcContext& ctx);
void CalcYYCS(CalcContext& ctx);

}  // namespace velmo::indicators
