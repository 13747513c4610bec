#pragma once
// The minute cursor and its tip: a vertical XOR line on DynaP, DynaN (and
// DynaA while shown) at the picked minute, and the tip box gPic with the
// minute's time, price and volume.  MinuteCursor -1 means none.
//
// Minute i stands at x = nearest(i S + M), S = (W - 2.1 M) / 240; a pointer x
// picks nearest((x - M) / S), limited to at most the security's Minute, then
// at least 1.
// The line is kept as a recorded XOR figure: moving or hiding it erases the
// line drawn, wherever the clamps would now put it.
#include <cstdint>
#include <functional>

#include "minute/minute_view.h"
#include "store/chart_state.h"
#include "store/window_state.h"

namespace velmo::minute {

// The minute a pointer x picks (the clamps above).
int MinuteAtX(const MinuteGeometry& g, double x, int curMinute);

// Left-button release on a minute pane at x.
void MinuteCursorAtX(MinuteView& v, double x);
// Arrow keys: 0 left, 1 right (the first press: any non-zero value is right).
void MoveMinuteCursor(MinuteView& v, int direction);
// Nine lines of time, price and volume of minute i in gPic.
void ShowMinuteTip(MinuteView& v, int minute);
// Erases the line and hides gPic; MinuteCursor stays (the caller sets -1).
void HideMinuteCursor(MinuteView& v);

// The cursor line as a recorded figure: taken off the panes before they are
// drawn over with the copy pen or cleared, and put back afterwards.  Both do
// nothing when no line is recorded.
void EraseCursorLine(MinuteView& v);
void RedrawCursorLine(MinuteView& v);
// The hhmm text of the tip for minute i ("0000").
std::int16_t MinuteTipTime(int minute);

// --- The minute view's keys and mouse --------------------------------------

enum class MinuteKeyResult { NotHandled, Handled, CloseChart };

// frmKline.Form_KeyDown in the minute view (shift: 1 Shift, 2 Ctrl, 4 Alt),
// while no F10 or news text covers the chart: Left/Right move the cursor,
// Esc hides it (or asks to close the chart window when there is none), the
// indicator-stepping keys (keypad / and [, keypad * and ]) step the small
// indicator while the indicator pane is shown.
MinuteKeyResult MinuteKeyDown(MinuteView& v, int keyCode, int shift);

// The chart window's key preview for the minute view: nothing while the
// K-line view is shown or a text covers the chart; else `keyDown` (the view's
// MinuteKeyDown, NotHandled when there is no window to draw on), and the chart
// window closed when it asks to.  Whether the key was taken.
bool MinuteWindowKeyDown(const store::WindowState& w, const store::ChartState& c, int keyCode, int shift,
                         const std::function<MinuteKeyResult(int keyCode, int shift)>& keyDown,
                         const std::function<void()>& closeChart);

// DynaP/DynaN/DynaA MouseUp: a left-button release while no drawing tool is
// active puts the cursor at x.  Returns whether it did.
bool MinuteMouseUp(MinuteView& v, int button, double x, int drawTool);

}  // namespace velmo::minute
