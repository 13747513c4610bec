#pragma once
// The house indicators YBVF (29) and YVRF (28), without parameters.
//   YBVF  the security's percentage change against its market index's
//         (000001 for Shanghai, 399001 for Shenzhen), accumulated.  Nothing
//         drawn, the lines of the range only cleared (so no title reads
//         another indicator's values), for an index (whose index bars are
//         not even asked for), a period without index bars, or when no index
//         bar reaches the first visible date.  Per bar q: own = the
//         change of the close against bar q - 1 in percent (0 when that close
//         is not above 0); index = the change of the index bar of the same
//         date, or of the next index bar after a date the index lacks (0 for
//         index bar 1 or a zero previous close), and own when there is none,
//         so such a bar adds nothing; cum += own - index.  Line 1 = (own -
//         index x 1.618) x 1.0168; line 2 = cum at position 1, then (cum +
//         line 2 one back) / 2; line 3 (drawing only) from position 11 the
//         mean of line 2 over the last 10 positions.  Drawn on the range of
//         cum: line 2 in 13, line 3 in 11.  Runs in draw mode whatever the
//         rule.  Position 0 is cleared when the lines are.
//         The index bar of each date is found by a pointer that only moves
//         forward while both series are in ascending date order; out of
//         order data falls back to scanning from the first candidate for
//         every bar, which finds the same bars.
//   YVRF  three 13-bar means from bar 1 on: bars j - 12..j from bar 14, bars
//         1..j below (divided by j), 0 at bar 1: line 1 close, 2 high, 3 low.
//         Draw mode on the price scale: a price point (the bar's average when
//         it lies within its range, else the mean of open, high, low and
//         close) joined in 15, the lines in 13, 11, 14.  No labels.
//         Position 0 is cleared.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kYvrfId = 28;
inline constexpr int kYbvfId = 29;

void CalcYBVF(CalcContext& ctx);
void CalcYVRF(CalcContext& ctx);

// The index bar that bar date `date` compares with: the first r in
// start..count whose date is `date`, or later while bar r - 1's is earlier;
// 0 for none.  The reference scan.
int ScanIndexBar(const BarSeries& index, int start, std::int32_t date);

}  // namespace velmo::indicators
