#pragma once
// The averages of the close on the price scale: CalcEXPMA (16) and CalcHMOL
// (27).  Lines 1 and 2 are the two averages; in an indicator window a
// high-low stroke per bar (QBColor 12 when the close is at least the open,
// else 10) is drawn under them.
//   EXPMA N1, N2 = p1, p2 (rule: P1, P2), each at least 2 and within the
//         series.  E = E + (C - E) x 2/N (the factor 2/N, not 2/(N + 1)),
//         both from the close of bar 1 and warmed over every bar before the
//         range, so a bar's values do not depend on the range.  Lines in 13
//         and 14.  The strokes are drawn on the price pane too.
//   HMOL  lengths 12 and 26 in both modes, E = (N - 1) E / (N + 1) + 2 C /
//         (N + 1).  Seeded at the first bar of the range beyond bar 26 from
//         the sums of the last 12 and 26 closes divided by 11 and 25, then
//         stepped; that bar draws nothing.  Lines in 11 and 15; outside the
//         price pane also the strokes and a close point in 14 at x + 1.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kExpmaId = 16;
inline constexpr int kHmolId = 27;

void CalcEXPMA(CalcContext& ctx);
void CalcHMOL(CalcContext& ctx);

}  // namespace velmo::indicators
