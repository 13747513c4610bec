#pragma once
// The price pane's pointer: one gesture machine over the press, move and
// release of picK, in the handlers' fixed order.
//   Press:   the bar selection (left button); the right-button steps; the
//            left-button steps: the drag anchor with no drawing tool, the
//            tool's press otherwise.
//   Move:    the data window; the pan step; in pan mode nothing more; the
//            drag box (no tool, any button); the tool's move (left button).
//   Release: the pan-mode redraw; in pan mode nothing more; the right
//            release (range box and statistics); the left zoom (no tool);
//            the tool's release.
// Every XOR figure is kept in an XorRecord and erased only as drawn: the
// cursor line on every K-line pane, the drag box, the range box, the rubber
// figure of a tool and the finished figures still on the pane.  A pane drawn
// anew (a full redraw, a pan step, a repaint) has lost its figures with its
// image; a set CursorBar then has its line drawn again.
//
// Bar numbers are 1-based into Bars.  i(X) = round((X - BodyHalfWidth) /
// BarPitch + FirstBar) and x(i) = (i - FirstBar) BarPitch + BodyHalfWidth + 1
// (chart/kline_geometry.h's BarX).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chart/kline_state.h"
#include "chart/xor_record.h"
#include "platform/canvas.h"
#include "store/bars.h"
#include "store/chart_state.h"

namespace velmo::chart {

inline constexpr int kKlinePointerPanes = 6;  // picK, picN, picA(0..3)
inline constexpr int kPicK = 0;
inline constexpr int kPicN = 1;
inline constexpr int kMinZoomBars = 10;

// The gesture state that is not already in the chart's state (there:
// DragAnchorX/Y the anchor, DragBoxMark -1 while the range box is shown,
// PanDragged 1 after a pan step, DrawTool, DrawStage).
struct KlineGesture {
  float DragEndX = -1.0f, DragEndY = -1.0f;
  std::int32_t DragMoves = 0;
  std::array<std::int16_t, 4> RegionBox{};  // anchor x, drag-end x, anchor y, drag-end y
  float RubberX1 = -1.0f, RubberY1 = 0.0f, RubberX2 = 0.0f, RubberY2 = -1.0f;
  // Slope of the last two-point rubber line that was not vertical; the
  // minute pane's rubber line sets it too.
  float RubberSlope = 0.0f;

  std::array<XorRecord, kKlinePointerPanes> Cursor;  // the cursor line per pane
  XorRecord DragBox;
  XorRecord RangeBox;    // the box the last right release left
  XorRecord Rubber;      // the rubber figure of the drawing in progress
  XorRecord LevelBase;   // the first price's line of tools 7 and 8
  std::vector<XorRecord> Finished;  // finished figures left on picK
};

struct KlinePointerHooks {
  // Overlays: the day-information pop-up shown and filled for a bar.
  std::function<void(int bar)> ShowDayInfo = [](int) {};
  // The title lines' values at bar `bar` (the pop-up's filling draws them
  // too).
  std::function<void(int bar)> DrawTitles = [](int) {};
  // Trade details: the panel tracker for the selected day.
  std::function<void()> DrawPanelTrack = [] {};
  std::function<void(int bar)> DrawFloatChips = [](int) {};
  std::function<void(int bar)> DrawHexagramPanel = [](int) {};
  // Overlays: the range-statistics pop-up FrmQy for bars first..last.
  std::function<void(int first, int last)> ShowRegionStats = [](int, int) {};
  // The K-line full redraw.
  std::function<void()> DrawKlineWindow = [] {};
  // The pan step's redraw: RangeExtremes, DrawKlineFrame, DrawKChart.
  std::function<void(int first, int last)> PanRedraw = [](int, int) {};
  // Kept drawings: a finished figure's two points in picK's pixels.
  std::function<void(float x1, float y1, float x2, float y2, int tool)> KeepKLineDrawing =
      [](float, float, float, float, int) {};
  // The data window labtm: its left edge at picK's left + x, shown, cleared
  // and given the text.
  std::function<void(double x, const std::string& text)> ShowDataWindow = [](double, const std::string&) {};
  // The cursor line the keys drew, taken away (when it is not the one this
  // pointer recorded as well) before the pointer's own line is drawn or taken
  // away: one cursor line is on screen, drawn by a click or by the keys.
  std::function<void()> EraseKeyLines = [] {};
};

// One event's view of the price pane and what it reads and sets.
struct KlinePointer {
  KlineViewState& View;
  store::ChartState& Chart;
  store::BarSet& Kline;
  KlineGesture& G;
  const KlinePointerHooks& Hooks;
  Canvas* picK = nullptr;
  Canvas* picN = nullptr;
  std::array<Canvas*, 4> picA{};
  // The switches the handlers test.
  bool PanMode = false;             // 平移画面's check mark
  bool FloatChipsChecked = false;   // 流通筹码分布's check mark
  bool DayInfoShown = false;        // the day-information pop-up is up
  std::int16_t PanelTrackOn = 0;    // -1 on
  std::int16_t IndicatorWindows = -1;

  Canvas* PaneAt(int i) const;  // picK, picN, picA(0..3) while open
};

// --- Mappings ----------------------------------------------------------------
// i(X), not held within the range (the pitch 0 gives FirstBar).
int BarAtX(const KlineViewState& s, double x);
// i(X) held within FirstBar..LastBar.
int VisibleBarAtX(const KlineViewState& s, double x);
// The price at y on a pane of height h whose scale runs from `high` at
// y = t (the title strip: y above it counts as t) to `low` at y = h - 1.
float PriceAtY(double y, double h, double t, float high, float low);
// The data window's text: " #######" of the date, "-", "###0.00" of the price.
std::string DataWindowText(std::int32_t date, float price);

// --- The three handlers ------------------------------------------------------
// button: 1 left, 2 right; a move's buttons are the bits of those held.
void picK_MouseDown(KlinePointer& p, int button, int shift, double x, double y);
void picK_MouseMove(KlinePointer& p, int buttons, int shift, double x, double y);
void picK_MouseUp(KlinePointer& p, int button, int shift, double x, double y);

// The steps of the handlers, for the other commands that need them.
// The left press's selection: returns x(i) of the bar selected (x itself
// when there are no bars).  With a drawing tool chosen the press opens no
// day-information pop-up (one already up is filled for the bar).
double SelectBarAt(KlinePointer& p, double x);
void dsptmpr(KlinePointer& p, double x, double y);
void KRubberLine(KlinePointer& p, double x, double y);

// --- The cursor line -----------------------------------------------------------
// escline: the cursor line taken off every K-line pane where it is shown
// (CursorBar is left to the caller).
void escline(KlinePointer& p);
// escline1: the line shown again on picK after its repaint, when a bar is
// selected and the pane does not show it.
void escline1(KlinePointer& p);
// The line of CursorBar drawn on picK and picN where it is not shown (after
// a full redraw that kept the selection, and after a pan step).
void ShowCursorLines(KlinePointer& p);
// Indicator window `window` has just been drawn by its painter, which draws
// the cursor line itself when CursorBar >= FirstBar: recorded as shown.
void NoteIndicatorCursor(KlinePointer& p, int window);
// Moves the selection to `bar` (held within the range), erasing the old line
// and drawing the new one; bar <= 0 only takes the line away.
void SetCursorBar(KlinePointer& p, int bar);

// Every figure recorded on the panes erased (the finished ones too), as a
// command that takes all drawing away without a redraw would.
void EraseAllFigures(KlinePointer& p);
// Every record forgotten, nothing drawn: the panes they were on are gone.
void ForgetFigures(KlineGesture& g);

}  // namespace velmo::chart
