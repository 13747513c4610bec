#pragma once
// The K-line pattern tests, condition types 21 to 31.  Each looks at the
// candles around the judged bar LastBar: a window ending P2 bars before it
// (type 21: P4 bars), counted back and never below bar 1.
//
// An offset below 0 would move the window past the judged bar, onto bars that
// do not exist: such a condition fails.
//
// Arguments in the dispatch's order; `mode` is the constant the dispatch
// passes to tell two types of one test apart (0 the first, 1 the second).
#include <cstdint>

#include "selection/sel_context.h"

namespace velmo::selection {

// Type 21: three runs of candles, oldest first P1 of kind O1, P2 of kind O2
// and P3 of kind O3, the newest ending P4 bars before the judged bar.  Kind 1
// is yang (close > open), any other kind yin (close < open); a flat candle
// fits neither; a run of 0 bars or fewer always fits.
bool SelTestCandleRuns(const SelBars& b, std::int16_t P4, std::int16_t P1, std::uint8_t O1, std::int16_t P2,
                       std::uint8_t O2, std::int16_t P3, std::uint8_t O3);
// Types 22 and 23: a candle with a long upper (lower) shadow among the P4
// bars of the window; the price level is not looked at.
bool SelTestUpperShadow(const SelBars& b, std::int16_t P4, std::int16_t P2);
bool SelTestLowerShadow(const SelBars& b, std::int16_t P4, std::int16_t P2);
// Type 24: a yang or flat candle closing below the middle of its range; type
// 25: a yin or flat candle closing above it.  Volumes are not read.
bool SelTestYangWeakClose(const SelBars& b, std::int16_t P4, std::int16_t P2);
bool SelTestYinStrongClose(const SelBars& b, std::int16_t P4, std::int16_t P2);
// Types 26 (mode 0) and 27 (mode 1): yang against yin candles in the window;
// P5 not 0: at least P5 of them, else more of them than of the other kind.
bool SelTestYangYinDays(const SelBars& b, std::int16_t P4, std::int16_t P2, std::int16_t P5, std::uint8_t mode);
// Types 28 and 29: the same by the close against the bar before.
bool SelTestUpDownDays(const SelBars& b, std::int16_t P4, std::int16_t P2, std::int16_t P5, std::uint8_t mode);
// Types 30 (mode 0) and 31 (mode 1): the close P2 bars before the judged bar
// the highest (lowest) of the last P4 closes up to it; equal closes pass.
bool SelTestNewHighLow(const SelBars& b, std::int16_t P4, std::int16_t P2, std::uint8_t mode);

}  // namespace velmo::selection
