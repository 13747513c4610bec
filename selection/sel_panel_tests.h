#pragma once
// The panel tests, condition types 38 to 42 and 140: the security's panel day
// records over the last n days up to the judged bar.
//
// The window of n days: the bars s = LastBar + 1 - n .. LastBar, and the
// records dated from the date of bar s to the date of bar LastBar (a record
// dated before bar s, or after the judged bar, never counts, so an n-day
// condition judges at most the records of those n days).  e is the newest
// record dated on or before the judged bar; a window without a record fails.
// Records out of date order or dated 0 are read as they lie and count only
// when their date falls inside.
//
// Guards: n < 1, a count bound < 1, a place bound < 1 (38, 39), n below the
// count bound (38 to 41), s below 1, fewer than n records up to the judged
// bar's date: false.  Types 38 and 39 also refuse the fund codes of the two
// A-share sections (market 17 below 600000, market 33 from 180001 to 189999).
//
// The records are matched to bars by date, so the bars must be day bars: a
// condition of another period fails.
#include <cstdint>

#include "selection/sel_context.h"
#include "ticks/pak_table.h"

namespace velmo::selection {

struct SelPanelSecurity {
  std::uint8_t Market = 0;
  std::int32_t Code = 0;  // the six-digit code as a number
};

// Type 38: days of strength >= 1 placed 1..P3, at least P2 of the last P1.
bool SelTestPakBullRank(const SelBars& b, const ticks::PakTable& pak, SelPanelSecurity s, std::int16_t P1,
                        std::int16_t P2, std::int16_t P3);
// Type 39: days of strength < 0 placed 1..P3 (from the weakest).
bool SelTestPakBearRank(const SelBars& b, const ticks::PakTable& pak, SelPanelSecurity s, std::int16_t P1,
                        std::int16_t P2, std::int16_t P3);
// Type 40: days of outer - inner >= 1, at least P5 of the last P4.
bool SelTestPakAddPos(const SelBars& b, const ticks::PakTable& pak, std::int16_t P4, std::int16_t P5);
// Type 41: days of outer - inner < 0.
bool SelTestPakCutPos(const SelBars& b, const ticks::PakTable& pak, std::int16_t P4, std::int16_t P5);
// Type 42: big trades over the last P4 days, at least P5 in all.
bool SelTestPakBigTrades(const SelBars& b, const ticks::PakTable& pak, std::int16_t P4, std::int16_t P5);
// Type 140: one day of the last P4 with more than P5 big trades.
bool SelTestPakBigTradeDay(const SelBars& b, const ticks::PakTable& pak, std::int16_t P4, std::int16_t P5);

}  // namespace velmo::selection
