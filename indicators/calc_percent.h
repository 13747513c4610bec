#pragma once
// The percentage oscillators CalcPSY (indicator 3) and CalcWILL (6).
//   PSY  N = p1 (rule: P1).  For bars beyond N: the share, in percent, of the
//        bars of the window i - N + 1..i that closed at or above the close
//        before them.  Line 1; draw mode on the 0..100 scale in QBColor 12.
//   WILL N1, N2, N3 = p1..p3; a negative p3 becomes 0 (written back).  Rule
//        mode: N1 = P1, N2 = P2, no third line.  Each line with a length of
//        2 or more: for bars i >= N, W = (HH - close) / (HH - LL) x 100, 100
//        when HH equals LL; lows of 0 or below are never taken (a window
//        whose first low is such starts LL at its high).  Drawn on the
//        reversed scale (0 at the top) in 11, 13, 14.
// A length below 2 or beyond the series (PSY's N, WILL's N1) fails the
// check; WILL's other lengths only switch their line off.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kPsyId = 3;
inline constexpr int kWillId = 6;

void CalcPSY(CalcContext& ctx);
void CalcWILL(CalcContext& ctx);

}  // namespace velmo::indicators
