#pragma once
// The momentum indicators ROC (9), OSC (13), MTM (21) and DMA (23).  Their
// extremes start at max 0 and min 10000; each prints its own labels.  None
// writes position 0; each clears it.
//   ROC, OSC, MTM  N = p1 (ROC and OSC in rule mode P1), at least 2 and within
//         the series; no warm-up.  Bars beyond N compare the close with R,
//         the close N - 1 bars back (bar i - N + 1): ROC (C - R) / R x 100,
//         OSC C / R x 100, MTM C - R, and 100 for all three when R is 0.
//         Line 1; earlier positions hold 0 and are drawn at 0.  Draw mode: a
//         dotted level in QBColor 3 at 0 (ROC) or 100 (OSC), the line in 11.
//         MTM always runs in draw mode (a rule-mode call draws on its null
//         surface).
//   DMA   N1 = p1, N2 = p2 (rule P1, P2), both at least 2 and within the
//         series; warmed up from bar FirstBar - 50 (at least bar 1), the
//         warm-up storing at position 1, which FirstBar overwrites.  MA1 the
//         mean close over N1 bars for bars beyond N1 (else 0), MA2 likewise;
//         DMA1 = MA1 - MA2, DMA2 = (DMA2 (N1 - 1) + DMA1) / N1.  Lines 1 and
//         2; the extremes take every bar of the pass.  Draw mode: DMA1 in
//         12, DMA2 in 10, a segment only from a previous y above 0.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kRocId = 9;
inline constexpr int kOscId = 13;
inline constexpr int kMtmId = 21;
inline constexpr int kDmaId = 23;
inline constexpr int kDmaWarmUp = 50;

void CalcROC(CalcContext& ctx);
void CalcOSC(CalcContext& ctx);
void CalcMTM(CalcContext& ctx);
void CalcDMA(CalcContext& ctx);

}  // namespace velmo::indicators
