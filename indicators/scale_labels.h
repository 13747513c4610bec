#pragma once
// The scale labels at the right edge of an indicator pane.  The frame, its
// separator and the dotted grid lines are drawn before (DrawPaneFrame); these
// print only text, at the grid's fractions of the usable height:
//   x       every label at W - 6.5 A (nearest whole pixel), W the pane's width,
//           A the width of "A" in the pane's current font
//   top     1.2 x the height of "A" (nearest whole pixel)
//   U       pane height - PaneTitleHeight (nearest whole pixel)
//   label at fraction f: centred on top + f U (its text begins half the height
//   of "1" above); the top label begins at top, the bottom one ends on the
//   pane's bottom edge.
// Natural-scale values print in the picture "###0.00".  A value that is not a
// finite number prints nothing (its label is left out).  Each routine leaves
// the pane's text colour at the last colour it set; the font is the caller's.
// Labels are printed with the copy pen whatever the pane's pen (text ignores
// the pen), and the pen is left as it was.
#include "indicators/calc_context.h"
#include "platform/canvas.h"

namespace velmo::indicators {

// "80", "50", "20" at 1/5, 1/2, 4/5 in UpColor; "100" at the top and "0" at
// the bottom only with at most two indicator windows (IndicatorWindows <= 1).
void DrawScale100(Canvas& pane, const ScaleLabelStyle& style);
// The same upside down: "20", "50", "80"; "0" at the top, "100" at the bottom.
void DrawScale100Rev(Canvas& pane, const ScaleLabelStyle& style);
// min + 0.8, 0.5, 0.2 of (max - min) at 1/5, 1/2, 4/5; max and min at top and
// bottom with at most two windows.  A value >= 0 in UpColor, a negative one
// without its sign in DownColor.  Computed in double.
void DrawScaleMinMax(float max, float min, Canvas& pane, const ScaleLabelStyle& style);
// The small panel's scale: max, then min + 0.8, 0.6, 0.4, 0.2 of the range at
// 1/5 .. 4/5, then min; all in UpColor with their signs, whatever the number of
// windows.
void DrawScaleFifths(float max, float min, Canvas& pane, const ScaleLabelStyle& style);

}  // namespace velmo::indicators
