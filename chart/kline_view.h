#pragma once
// KlineView: the chart window's own K-line view, owned by the chart.  It
// keeps the view's state (range, pitch, cursor, geometry), the average-line
// buffers, the cursor lines on screen, the overlay table and the hooks of
// the redraw and the side quote list, and runs the view's steps (KlineWindow,
// chart/kline_window.h) over the current security's bars while the window is
// there.  The window's host hands it the panes (Surfaces); without a window
// every step does nothing.  The chart calls it as its KlineCalls.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "chart/chart_env.h"
#include "chart/kline_calls.h"
#include "chart/kline_cursor.h"
#include "chart/kline_glyphs.h"
#include "chart/kline_overlays.h"
#include "chart/kline_side_list.h"
#include "platform/data_root.h"
#include "chart/kline_window.h"
#include "store/quote_rec.h"

namespace velmo::indicators {
struct ChartView;
}

namespace velmo::chart {

// The window's canvases while it is there.
struct KlineSurfaces {
  KlinePanes Panes;
  std::array<Canvas*, kIndicatorPanes> picA{};
};

class KlineView final : public KlineCalls {
 public:
  explicit KlineView(ChartData env);
  KlineView(const KlineView&) = delete;
  KlineView& operator=(const KlineView&) = delete;

  KlineViewState State;
  KlineBuffers Buffers;
  KlineCursorMarks Cursor;
  KlineOverlayTable Overlays;
  KlineWindowHooks Hooks;
  KlineCursorHooks CursorHooks;
  // The signal rules' arrays the glyphs read (nullptr: none).
  const KlineSignalHooks* Signals = nullptr;
  // The side quote list on selPic.
  SideListView SideList;
  // The folder of the trade file the live refresh reads where today's
  // intraday bars end at a trade (nullptr: no trade is known).
  const DataRoot* Root = nullptr;
  // Fills the window's canvases; false while there is no window.
  std::function<bool(KlineSurfaces&)> Surfaces = [](KlineSurfaces&) { return false; };

  // Runs `step` on the view over the current security's bars.
  bool With(const std::function<void(KlineWindow&)>& step) override;

  void Draw() override;
  void PaintPane(int pane) override;
  void DrawTitles(int position) override;
  void RedrawOverlay() override;
  void CyclePeriod(int direction) override;
  void ResetAtLoad() override;
  void Refresh() override;
  void MoveCursor(int code) override;
  void HideCursor() override;
  void ShowSideList() override { SideList.Show(); }
  void PaintSideList() override { SideList.Paint(); }
  int SideListRows() const override { return SideList.Rows(); }
  void UpdateSideListRow(int row) override { SideList.UpdateRow(row); }
  // A left release on the price pane at x: the cursor on the bar under it.
  void PlaceCursor(double x);
  // Left, Right and Esc of the K-line view (no shift, no text over the
  // chart): the cursor moved or hidden.  False when the key is not one of
  // these or moves nothing.
  bool KeyDown(int keyCode, int shift);
  // A release of `button` on the price pane: the left one (1) in the K-line
  // view places the cursor.
  void PriceMouseUp(int button, double x);
  // The toolbar's side-list button (6): 带行情窗口 switched, its mark and
  // button set; the caller lays the view out again.  False for any other
  // button.
  bool SideListButton(int button);
  // One overlay row drawn once for `bar` (a cursor move's chips, a menu item
  // drawing its overlay again to take it away); nothing without the row or
  // the window.
  void PaintOverlay(std::string_view name, std::int16_t bar);
  // Whether a full redraw has left a range to draw over (the indicator
  // windows show frame and legend only before one).
  bool HasShownRange() const;
  // The range, selected bar (-1 for none) and geometry of the last full
  // redraw, which the indicator windows draw over; false, `v` untouched,
  // before one.
  bool IndicatorView(indicators::ChartView& v) const;

 private:
  // The current security, its name converted again only when it changed.
  const KlineSecurity& Security();

  ChartData env_;
  KlineSecurity security_;
  std::array<char, store::kQuoteNameSize> nameField_{};
  int nameRow_ = -1;
};

}  // namespace velmo::chart
