#pragma once
// The price chart forms CalcZIPK (11) and CalcTOWER (12), on the price scale.
// No parameters, no rule mode (a rule changes nothing), no values: lines 1..4
// are cleared over the range so the titles show nothing.  A rule-mode call
// only clears them, since its surface draws nothing.
//   ZIPK  candles whose body half width is volume / A x BodyHalfWidth, A half
//         the mean volume of the visible bars in lots x 100 (1 when 0).
//         QBColor 12 when the close is at least the open, else 10.
//   TOWER one block per bar from the previous close to the close, red (a
//         hollow box in 12) while rising, green (a filled box in 10) while
//         falling; the tower turns only when the close breaks through the
//         start of the previous block (drawing the rest of the old colour up
//         to it, then the new).  Position 1 draws only when FirstBar >= 2.
// A damaged bar (close of 0 or below) draws nothing and, for TOWER, leaves
// the tower's state as it was.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kZipkId = 11;
inline constexpr int kTowerId = 12;

void CalcZIPK(CalcContext& ctx);
void CalcTOWER(CalcContext& ctx);

}  // namespace velmo::indicators
