#pragma once
// The average-line and trend tests, condition types 0 to 7.  Each judges the
// closes or volumes of the bars counting back from LastBar, and may reach
// before FirstBar down to bar 1 (never further: its guard sees to that).
//
// Averages: the N-bar average at bar i sums bars i - N + 1 .. i from the
// oldest, the sum stored as a Single after each addition (a volume enters
// the addition exactly), then divides by N as a Single.  Each average is
// summed afresh where it is needed: no running sum, so the verdict is that of
// this summation bit for bit.  A volume is compared with a Single average in
// double; closes with averages, and averages with each other, as Singles.
//
// Arguments in the dispatch's order (P1..P5 the condition's parameters, O1
// its first option: 1 the first choice, anything else the second).
#include <cstdint>

#include "selection/sel_context.h"

namespace velmo::selection {

// The N-bar averages of closes and of volumes at bar i (1 <= N <= i).
float CloseAverage(const SelBars& b, int i, int n);
float VolumeAverage(const SelBars& b, int i, int n);

// Type 0: the close at or above (O1 = 1) / at or below its P1-bar average at
// each of the last P4 bars (P4 = 0 judges the last bar alone).
bool SelTestPriceMa(const SelBars& b, std::int16_t P4, std::int16_t P1, std::uint8_t O1);
// Type 1: the P1-bar average of closes crossing the P2-bar average within P4
// bars, golden (O1 = 1) or death.
bool SelTestMaCross(const SelBars& b, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1);
// Type 2: the volume above / below its P1-bar average at the last bar (equal
// passes) and strictly so at the P4 bars before it.
bool SelTestVolMa(const SelBars& b, std::int16_t P4, std::int16_t P1, std::uint8_t O1);
// Type 3: type 1 over volumes.
bool SelTestVolMaCross(const SelBars& b, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1);
// Types 4 and 5: volume (close) rising (O1 = 1) / falling bar to bar over P4
// bars ending P2 bars before the last; equal values pass both.
bool SelTestVolTrend(const SelBars& b, std::int16_t P4, std::uint8_t O1, std::int16_t P2);
bool SelTestPriceTrend(const SelBars& b, std::int16_t P4, std::uint8_t O1, std::int16_t P2);
// Types 6 and 7: the P1-bar average of closes (volumes) rising / falling over
// P4 + 1 bars ending P2 bars before the last.  An average that follows none
// or one of 0 is not compared; with no comparison the test passes.
bool SelTestMaTrend(const SelBars& b, std::int16_t P4, std::int16_t P1, std::uint8_t O1, std::int16_t P2);
bool SelTestVolMaTrend(const SelBars& b, std::int16_t P4, std::int16_t P1, std::uint8_t O1, std::int16_t P2);

}  // namespace velmo::selection
