#pragma once
// The minute chart of the security a view is handed: its frame, the full
// redraw, the index overlay and the live update on every received quote of
// the shown security.
//
// Series: the view's Security.Line 0..Security.Minute (for the chart the
// market's MinuteLine, which LoadMinuteLine fills when the security or the
// view changes; after that only UpdateMinuteChart writes it).  Prices below 1
// are "no price".  For an index (IsIndexMarket(Security.Market)) the
// cumulative volume carries the amount, and there is no average line.  The
// painters read the clock nowhere: the chart runs TakeMinuteClock and fills
// the security before the full redraw and the live update.
//
// XOR figures: the full redraw leaves the last minute's price, average and
// smoothed segments drawn with the XOR pen and records the price and average
// ones exactly as drawn; the live update erases what is recorded (nothing when
// nothing is) and records what it draws.  The cursor line is kept the same way
// and put back after every live repaint of the panes.
#include "minute/minute_view.h"

namespace velmo::minute {

// To be called after LoadMinuteLine: the line is filled up to Security.Minute.
inline void MinuteLineLoaded(MinuteView& v) { v.State.LineFilledTo = v.Security.Minute; }

// Clears DynaP, DynaN and Picscale and draws their frames, the time grid, the
// price rows and every scale label from State.MinuteScale.  Only the full
// redraw calls it.
void DrawMinuteFrame(MinuteView& v);

// Clears DynaA and draws its frame and row grid (the small indicator panel
// calls it before its title and lines).
void DrawMinuteIndFrame(MinuteView& v);

// The whole minute view from scratch: scale, frame, caption, lines and bars,
// then in this order the kept drawings, volume at price, the small indicator
// panel, the index overlay, the quote panel and the side panel.  Resets the
// cursor (and hides the tip) and marks the volume-at-price bars as gone.
void DrawMinuteChart(MinuteView& v);

// The market index's minute line over a security's chart (called by
// DrawMinuteChart only): the index's previous close on the middle row, on the
// relative scale OverlayRatio.  Draws nothing without a ratio, an index row or
// an index previous close.
void DrawMinuteIndexOverlay(MinuteView& v);

// True when the quote `q` and the last drawn minute m still fit the scale of
// the last full redraw: Top >= high, Bottom <= low and the stored one-minute
// volume of m at most MaxVolume.  Minute 0 never fits.
bool MinuteDataFit(const MinuteScaleRec& s, const store::QuoteRec& q,
                   const store::MinuteRec* line, int lineSize, int m);

// One received quote of the shown security (its row already merged):
// a full redraw when it leaves the scale (the price, the last drawn minute's
// volume, or the bar this quote makes) or the clock skipped minutes; else
// the live segment erased and redrawn (same minute) or a new one appended
// (next minute), the minute's volume bar, then the small indicator panel,
// volume at price, the quote panel and the side panel.  Skipped minutes are
// filled by repeating the last minute drawn.  Allocates nothing.
void UpdateMinuteChart(MinuteView& v);

}  // namespace velmo::minute
