#pragma once
// The two panel indicators of the catalogue, computed from a security's panel
// day records matched to the visible bars by date:
//   YZQD (DrawPanelStrength)   line 1 the day's PanelScore, signed by the
//                              side; lines 2 and 3 the N-day averages of the
//                              long and of the short scores; scale M
//   YYDS (DrawPanelBigTrades)  lines 1 and 2 the day's big-trade count and
//                              volume; lines 3 and 4 their N-day sums
// N is parameter 1 (the table's slot in draw mode, the rule's P1 in rule
// mode); below 1 it is 13 (YZQD) or 5 (YYDS).  A bar without a record adds 0
// and still counts in the window.
//
// Both work on what they are given: the context's bars, range and buffer,
// and the table `pak`.  In rule mode (RuleContext: a caller's scratch buffer
// and a NullCanvas) nothing is drawn and nothing shared is read, so worker
// threads may run them side by side, each on its own table and buffer.
//
// They apply only to a day chart of a security that is no index; otherwise
// the pane's lines are cleared over the range.
#include <cstdint>

#include "indicators/calc_context.h"
#include "ticks/pak_table.h"

namespace velmo::ticks {

// What the indicators need of the chart besides the context.
struct PanelChart {
  int Period = 0;              // the chart period code; 0 the day chart
  std::uint8_t Market = 0;     // the security's MarketCode
  bool Applies() const;
};

// The day score of a record: 9 + 1/r (strong) or 7 + 1/r for r 1..16,
// 7 + 16/r or 5 + 16/r for 17..32, 5 + 32/r, 3 + 64/r, 1 + 96/r, 192/r
// beyond, rounded half to even.  Strong: |Strength| > 0.0618 x Volume.
// 0 for r below 1 (the caller keeps the previous day's score).
int PanelScore(int rank, std::int32_t strength, std::int32_t volume);

// The scale of YZQD: the largest average magnitude, raised to 5, 10 or 15
// when below.
float PanelScaleFloor(float m);

void DrawPanelStrength(indicators::CalcContext& ctx, const PakTable& pak, PanelChart chart);
void DrawPanelBigTrades(indicators::CalcContext& ctx, const PakTable& pak, PanelChart chart);

}  // namespace velmo::ticks
