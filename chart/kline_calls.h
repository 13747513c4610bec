#pragma once
// KlineCalls: what the chart's commands, its life cycle and the receive loop
// call on the chart's own K-line view (chart/kline_view.h implements it; the
// chart's tests put a fake in its place).  Every call does nothing while the
// window is not there.
#include <functional>

namespace velmo::chart {

struct KlineWindow;

class KlineCalls {
 public:
  // The full redraw.
  virtual void Draw() = 0;
  // The paint event of the price (1) or volume (any other) pane once the
  // view is drawn: frame, bars and what the pane carries.
  virtual void PaintPane(int pane) = 0;
  // The titles at visible position `position` (-1: the last visible bar).
  virtual void DrawTitles(int position) = 0;
  // The overlay indicator on the price pane with the XOR pen.
  virtual void RedrawOverlay() = 0;
  // The period after (0) or before (1) CurPeriod in the period cycle, its
  // bars loaded and drawn.
  virtual void CyclePeriod(int direction) = 0;
  // The start of every chart load: the view's own values that the load
  // resets (BarPitch 5, DrawPeriod 0).
  virtual void ResetAtLoad() = 0;
  // The live refresh after a received quote of the shown security.
  virtual void Refresh() = 0;
  // The selected-bar cursor moved by `code` (chart/kline_cursor.h), or hidden.
  virtual void MoveCursor(int code) = 0;
  virtual void HideCursor() = 0;
  // Runs `step` on the view as it stands (its range, cursor and panes);
  // false (and nothing run) while there is no window.
  virtual bool With(const std::function<void(KlineWindow&)>& step) = 0;

  // The side quote list on selPic (chart/kline_side_list.h): laid out and
  // painted, painted again, the rows that fit, one row repainted.
  virtual void ShowSideList() = 0;
  virtual void PaintSideList() = 0;
  virtual int SideListRows() const = 0;
  virtual void UpdateSideListRow(int row) = 0;

 protected:
  ~KlineCalls() = default;
};

}  // namespace velmo::chart
