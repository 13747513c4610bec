#pragma once
// Ex-rights adjustment of the chart's bars and the extremes of a bar range.
// Both work on Market::Kline (Bars 1..BarCount) in memory only; reloading the
// bars undoes an adjustment.
#include <cstdint>

namespace velmo::store {

struct BarSet;

// A gap between bar d and the newer bar d + 1: both closes above 0, the close
// fell by more than 10.1 % (close(d) * 0.899, as a float, greater than
// close(d + 1)) and the whole newer bar lies below the older one
// (high(d + 1) < low(d)).  Equality is no gap.
bool IsRightsGap(const BarSet& k, std::int32_t d);

// Removes the most recent gap: mode 1 (forward) scales bars 1..d by
// close(d + 1) / close(d), mode 2 (backward) scales bars d + 1..BarCount by
// close(d) / close(d + 1).  Prices (open, high, low, close, average) are
// multiplied as floats; volumes divided by the same factor, to a whole number.
// RightsFactor is multiplied by the factor (1 when there is no gap).  Any
// other mode changes nothing.  Each further call removes the next older gap.
void AdjustRights(BarSet& k, std::uint8_t mode);

// RangeHigh, RangeLow and RangeMaxVolume over bars first..last (inclusive):
// the highest high, lowest low and largest volume.  No lower bound is set (a
// zero low gives 0).  Positions below 1 or beyond the bar array are skipped
// (the zero room after BarCount counts, as a chart range may show it); a range
// with no position inside the array (first > last included) leaves the three
// values as they were.
void RangeExtremes(BarSet& k, std::int16_t first, std::int16_t last);

}  // namespace velmo::store
