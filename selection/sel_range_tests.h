#pragma once
// The range and fundamental tests, condition types 32 to 37 and 139: turnover,
// rise and fall summed over a range of bars ending P2 bars before the judged
// bar, the price/earnings ratio, earnings per share, float shares and the
// number of bars up to the judged bar.
//
// The fundamentals come from the security's quote record (today's figures,
// also in a history run): FloatShares in units of 10,000 shares, Eps in
// yuan x 1000.  Types 36 and 37 read the quote record alone (the run loads no
// bars for them).  O1 = 1 asks for a quantity strictly above the bound, any
// other value strictly below it.
//
// An offset P2 below 0 would move the window past the judged bar: such a
// condition fails.
#include <cstdint>

#include "selection/sel_context.h"
#include "store/quote_rec.h"

namespace velmo::selection {

// Type 32: the volume of the P4 bars ending at LastBar - P2 (bars below 1
// skipped), in lots, over the float: the turnover in percent, against P5.
bool SelTestTurnover(const SelBars& b, const store::QuoteRec& q, std::int16_t P2, std::int16_t P4, std::int16_t P5,
                     std::uint8_t O1);
// Type 33: the rise in percent of the close of bar e = LastBar - P2 over the
// close P4 bars before it (bar 1 when there are fewer), against P5; a fall
// never passes.
bool SelTestRise(const SelBars& b, std::int16_t P2, std::int16_t P4, std::int16_t P5, std::uint8_t O1);
// Type 34: the fall in percent, as type 33 mirrored, against |P5|; a rise
// never passes.
bool SelTestFall(const SelBars& b, std::int16_t P2, std::int16_t P4, std::int16_t P5, std::uint8_t O1);
// Type 35: the mean close of the last P4 bars over the earnings per share,
// against P5.
bool SelTestPe(const SelBars& b, const store::QuoteRec& q, std::int16_t P4, std::int16_t P5, std::uint8_t O1);
// Type 36: the earnings per share in hundredths of a yuan (rounded half to
// even), against P4; 0 fails.
bool SelTestEps(const store::QuoteRec& q, std::int16_t P4, std::uint8_t O1);
// Type 37: the float in units of 100,000 shares (rounded half to even),
// against P1; 0 fails.
bool SelTestFloatShares(const store::QuoteRec& q, std::int16_t P1, std::uint8_t O1);
// Type 139: the number of bars of the condition's period up to the judged
// bar: at least P1 (O1 = 1) or fewer.
bool SelTestListedDays(const SelBars& b, std::int16_t P1, std::uint8_t O1);

}  // namespace velmo::selection
