#pragma once
// The signal, ladder, trend and tower tests, condition types 43 to 50: the bottom signal in the last
// bars (43, through the signal rules over the security's own bars), the last
// price (44), the volume-energy ladder (45, 46), the long/short trend against
// the market index (47), the float market value (48) and the two tower-line
// turns (49, 50).  n is the judged bar LastBar; bars before FirstBar are read
// down to bar 1 and never beyond the bars that exist.
#include <cstdint>
#include <span>

#include "selection/sel_context.h"
#include "store/bar_rec.h"

namespace velmo::selection {

// The ladder quantities of bar b (Singles): the ladder price, the average
// price when it lies within the bar's range, else the mean of open, high,
// low and close; the resistance and support levels, the highs and the lows
// of the 13 bars b - 12 .. b summed (bars below 1 add nothing) and divided
// by 13.
float LadderPrice(const SelBars& b, int i);
float LadderResistance(const SelBars& b, int i);
float LadderSupport(const SelBars& b, int i);

// Type 44: the close of the judged bar above (O1 = 1) or below P4 / 100 yuan.
bool SelTestLastPrice(const SelBars& b, std::int16_t P4, std::uint8_t O1);
// Type 45: the ladder price of the judged bar above its resistance, and below
// the support at one of the P4 bars before it.
bool SelTestVolLadder(const SelBars& b, std::int16_t P4);
// Type 46: the ladder rising for 1 to P4 bars up to the judged bar, above its
// resistance there, from a turning bar at or above its support that did not
// rise into the bar before it either.
bool SelTestVolLadder2(const SelBars& b, std::int16_t P4);

// The market index's bars for type 47: elements 1..Count, oldest first.
struct SelIndexView {
  std::span<const store::BarRec> Bars;
  int Count = 0;
  const store::BarRec& Bar(int i) const;
};
// Type 47: the trend line of the stock's excess change over its index
// (T(1) = E, T(k) = (E + T(k - 1)) / 2) on or below its 10-point average P4
// bars ago and on or above it on each bar since.  Each bar's change is set
// against the change of the first index bar dated on or after it (matched by
// a pointer that only moves forward); a bar without one adds nothing.  An
// index, or no index bars, fails.
bool SelTestBullBear(const SelBars& b, std::uint8_t market, const SelIndexView& index, std::int16_t P4);
// Type 48: the float value, float shares (units of 10,000) x the judged close
// / 10,000, in 100 million yuan, above (O1 = 1) or below P1.  A float of 0 or
// less fails.
bool SelTestFloatValue(const SelBars& b, std::int32_t floatShares, std::int16_t P1, std::uint8_t O1);
// Types 49 and 50: the three- and two-bar flat bottoms of the tower line
// turning up at the judged bar (strict comparisons of closes; n >= 5).
bool SelTestTowerThree(const SelBars& b);
bool SelTestTowerTwo(const SelBars& b);

}  // namespace velmo::selection
