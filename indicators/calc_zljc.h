#pragma once
// The indicators drawn on the chart's own scales: ZLJC (18), YLOL (26) and
// YNUM (30).  None writes position 0; each clears it.
//   ZLJC  reference price P(i): the close for an index (IsIndexMarket), the
//         bar's average price otherwise.  Line 1 = P(i) at bar 1, else (P(i)
//         + P(i - 1)) / 2; line 2 the mean of P over N1 = p1 bars (rule P1)
//         for bars beyond N1, line 3 the same with N2 = p2 (P2); an average
//         whose length is 1 or less (or beyond the series) stays 0.  Draw
//         mode on the price scale: 15, 11, 14, each line from its first
//         value.  Rule mode stores only.
//   YLOL  M = 2/3 M + A(i) / 3, seeded with A(FirstBar), A the bar's average
//         price repaired to its close when 8 x the average is below the
//         close; the repair is made on the value read, never in the bars, so
//         no other reader sees data that depend on whether YLOL was drawn.
//         Lines 1 M, 2 M x 1.03, 3 M x 0.97, drawn on the price scale in 15
//         from the second visible bar, and outside the price pane each bar as
//         a high-low stroke (12 when close >= open, else 10) with a close
//         point in 14 at x + 1.  Always draw mode.
//   YNUM  stores nothing (lines 1..4 cleared); each bar's volume as a filled
//         box from below the bottom edge up to H - volume / RangeMaxVolume x
//         (H - PaneTitleHeight), in YangColor when (high + low) / 2 is below
//         the close, else YinColor, with the half width the bar painter's
//         rule gives for BarPitch.  Always draw mode.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kZljcId = 18;
inline constexpr int kYlolId = 26;
inline constexpr int kYnumId = 30;

void CalcZLJC(CalcContext& ctx);
void CalcYLOL(CalcContext& ctx);
void CalcYNUM(CalcContext& ctx);

// The bar painter's half body width for a bar pitch.
float BodyHalfWidthOfPitch(float pitch);

}  // namespace velmo::indicators
