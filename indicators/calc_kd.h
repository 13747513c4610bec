#pragma once
// The stochastics: CalcKDJ (indicator 1), CalcSKD (33), CalcFKD (34).
//
// RSV of bar i over N bars: (close - LLV) / (HHV - LLV) x 100 over bars
// i - N + 1..i, 100 when HHV equals LLV.  Only bars i >= N are computed; the
// smoothed values are seeded with 50 at the first bar of every call, so the
// same bar shows different values for different ranges.
//   KDJ  K = (M1 - 1) K / M1 + RSV / M1, D likewise from K with M2, J = 3K - 2D
//        when p4 of entry 1 in the slot is 1, else 3D - 2K.  Draw mode: a
//        negative p4 becomes 1 (written back), N, M1, M2 = p1..p3.  Rule mode:
//        N = P1, M1 and M2 are not taken (the selection results rest on
//        this), the J switch is entry 1's p4 read unchanged.  M1, M2 below 3
//        become 3.  Lines 1 K, 2 D, 3 J.
//   FKD  FK = RSV, FD smoothed with M = p2 (no lower bound: M 0 stores
//        non-finite values, never drawn).  Rule mode takes N = P1 and M 3.
//        Lines 1 FK, 2 FD.
//   SKD  S1 with M1, S2 with M2, S3 with M3 (M2, M3 below 3 become 3; M1 has
//        no bound); a negative p4 (or P4) becomes 3, written back.  Lines 1
//        S2, 2 S3.
// N below 1 or beyond the series fails the check.  Draw mode: the 0..100
// scale on the unrounded pane height, KDJ's J clamped into the usable band,
// colours 13, 10, 14; nothing is drawn at position 1.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kKdjId = 1;
inline constexpr int kSkdId = 33;
inline constexpr int kFkdId = 34;

void CalcKDJ(CalcContext& ctx);
void CalcFKD(CalcContext& ctx);
void CalcSKD(CalcContext& ctx);

}  // namespace velmo::indicators
