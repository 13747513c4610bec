#pragma once
// The small indicator panel in the minute view's third pane DynaA: one of six
// intraday indicators over the minute line, slots first..last (first is 1,
// last the security's Minute), worked out afresh at every drawing.
//
// Each indicator has a pure series function that fills a SmallSeries (no
// allocation, no drawing) and the painter draws from it:
//   x(p) = M + p (W - 2.1 M) / 240, M = 8 x width of "A" in the pane's font;
//   y(v) = H - (v - lo) / (hi - lo) x (H - T), T the height of "A", H the
//   pane's height: the top of the scale meets y = T under the title, the
//   bottom the pane's bottom edge.
// Running values are Singles, each step worked out in double and stored as a
// Single.  A point that is not a real number is not drawn.
#include <array>
#include <cstdint>
#include <span>

#include "indicators/calc_context.h"
#include "minute/minute_view.h"
#include "store/minute_store.h"

namespace velmo::minute {

enum SmallIndicatorKind : int { kSmallMACD = 0, kSmallKDJ, kSmallDOKO, kSmallOBV, kSmallRSI, kSmallNRate };

// Positions 0..250: enough for every slot of a day with room to spare.
inline constexpr int kSmallPositions = 251;

struct SmallSeries {
  // By indicator (position p of the table in the painter):
  //   MACD   Line1 DIF, Line2 DEA, Line3 BAR at p = 1..Count
  //   KDJ    Line1 K, Line2 D at slot i = first..last (position i)
  //   DOKO   Line1 S at p = 0..Count
  //   OBV    Line1 S at p = 0..Count
  //   RSI    Line1 RSI 10, Line2 RSI 5 at slot i = first..last (position i)
  //   N-RATE Line1 against yesterday, Line2 against the 5-day average, p = 1..Count
  std::array<float, kSmallPositions> Line1{}, Line2{}, Line3{};
  int Count = 0;
  float Hi = 0.0f, Lo = 0.0f;    // the scale of Line1 (and Line2)
  float Hi2 = 0.0f, Lo2 = 0.0f;  // MACD: the bars' own scale
  bool Drawn = true;             // false: nothing beyond frame and title (OBV flat, N-RATE without a base)
};

// The minute line as the calculators read it: price P(i), cumulative volume
// V(i) and minute index m(i) of entries 0..245; a slot outside reads zero.
using MinuteLineView = std::span<const store::MinuteRec>;

// MACD of exponential averages 12, 26 and 9 seeded with the previous close;
// DIF/DEA and BAR ranges contain 0 and are made symmetric about it.
void SmallMacdSeries(MinuteLineView line, int first, int last, std::int32_t prevClose, SmallSeries& out);
// K and D over a 14-slot window, both seeded with 50; RSV 100 on an unmoved window.
void SmallKdjSeries(MinuteLineView line, int first, int last, SmallSeries& out);
// The twice-smoothed change per minute in ten-thousandths; a slot after a
// price of 0 repeats the value before.
void SmallDokoSeries(MinuteLineView line, int first, int last, SmallSeries& out);
// On-balance volume of the one-minute volumes from slot first + 1; not drawn
// when it never moves.
void SmallObvSeries(MinuteLineView line, int first, int last, SmallSeries& out);
// RSI of 10 and of 5 slots (100 while nothing has fallen).
void SmallRsiSeries(MinuteLineView line, int first, int last, SmallSeries& out);
// The volume rate against yesterday's and the 5-day average volume per
// minute, each capped at 600; not drawn when either base is 0.
void SmallNRateSeries(MinuteLineView line, int first, int last, std::int32_t yesterdayVolume,
                      std::int32_t averageVolume5, SmallSeries& out);

// Clears and frames DynaA (DrawMinuteIndFrame), prints the title of `kind`
// in palette colour 14 and draws its indicator; another kind leaves the
// framed pane empty.  `style` carries the scale labels' title height and
// colours.
void DrawSmallIndicator(MinuteView& v, int kind, int first, int last, const indicators::ScaleLabelStyle& style);

// The keys' step: the kind before (5 before 0) or after (0 after 5).
int StepSmallIndicator(int kind, bool back);

}  // namespace velmo::minute
