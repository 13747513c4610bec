#pragma once
// The main-force and chip tests, condition types 141 to 143.
//
// 141 and 142 judge a crossing within the last P4 positions of the data
// window (position 1 = FirstBar, n = LastBar's), position 1 included:
// O1 = 1 asks line A on or above line B at n and strictly below at one of
// n - 1 .. n - P4, any other O1 the mirror image.  141 crosses YYCS line 1
// (the main-force profit/loss) with its smoothing, line 2; its P1 only has to
// be above 0 (the indicator's periods are fixed).  142 crosses the long
// average of the panel strength YZQD (line 2) with the magnitude of its short
// average (line 3), from the security's panel records; it is judged on day
// bars only, any other period fails.  Both compute into the context's own
// rule record and scratch values.
//
// 143 builds the float chip distribution at LastBar: the bars from LastBar
// back until their volume reaches the float (a float of 0 or below counts as
// 8000, units of 10,000 shares, kept for the security's later conditions),
// each bar's volume spread evenly over the bins of its range, 210 bins of the
// range's step (at least 0.001 for Shanghai B shares, 0.01 otherwise).  The
// peak is the fullest bin, the lowest among equals.  O1 = 1 passes a close
// more than P4 percent above the peak, any other O1 a close above the peak
// but by less.  Bins hold 64-bit counts: no addition is ever lost.
#include <array>
#include <cstdint>

#include "selection/sel_context.h"

namespace velmo::selection {

bool SelTestMainProfit(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1);
bool SelTestMainStrength(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1);

inline constexpr int kChipBins = 221;  // 0..220; 1..210 are searched

struct SelChipDistribution {
  std::array<std::int64_t, kChipBins> Bins{};
  float LowestLow = 0.0f;
  float Step = 0.0f;
  int Start = 0;         // the oldest bar taken in
  float Peak = 0.0f;     // LowestLow + Step x the peak bin; 0 when every bin is empty
};

// The distribution of `b` at b.LastBar for a float of `floatShares` (units of
// 10,000 shares, above 0) in market `market`.  Nothing when LastBar is not a
// bar (Start 0, Peak 0).
void SelChipSpread(const SelBars& b, float floatShares, std::uint8_t market, SelChipDistribution& out);

bool SelTestChipPeak(SelContext& c, std::int16_t P4, std::uint8_t O1);

}  // namespace velmo::selection
