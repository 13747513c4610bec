#pragma once
// Volume at price (走势图量价累积, F4): one grey XOR bar per pixel row of the
// price pane, as long as the volume of the minutes whose price falls in that
// row; the longest bar reaches half the plot width.
//
// Row r (1..R, R = the pane's height - 1) covers Bottom + s (r - 1) <= p <
// Bottom + s r with s = (Top - Bottom) / (height - 1), and is drawn at y =
// (height - 1) - r.  A price at or above Top, below Bottom, or 0 counts
// nowhere; minute 0 (no volume) is never counted.  Row totals saturate at the
// 32-bit range.
#include <cstdint>

#include "minute/minute_geometry.h"
#include "minute/minute_view.h"

namespace velmo::minute {

// The row (1..rows) that covers `price`, or 0 for none: computed from the
// price, not searched.
int VolAtPriceRow(const MinuteScaleRec& s, int rows, double paneHeight, double price);

// Removes the bars drawn last (exactly as recorded), rebuilds the totals of
// minutes 1..Security.Minute and draws them.  Does nothing without a usable scale
// (Bottom <= 0 or Top <= Bottom).  Leaves DynaP on the copy pen when it drew.
void DrawMinutePriceVolume(MinuteView& v);

// The menu item KmenuDpri: VolAtPriceOn := 1 - VolAtPriceOn; in the minute
// view switching off redraws the chart in full, switching on draws the bars.
// Returns the item's new check state.
bool ToggleVolAtPrice(MinuteView& v, bool minuteViewShown);

}  // namespace velmo::minute
