#pragma once
// MinuteChartView: the chart window's own minute view, owned by the chart.
// It keeps what the minute painters (minute/) draw from and into: their
// switches, the view's state (scale, geometry, live segments, cursor), the
// side panel's state and the hooks of the redraw.  Before each step it fills
// the security the painters are handed from the market's current one
// (CurIdx, its MinuteLine, CurMinute); the full redraw and the live update
// take the market clock first.  The window's host hands it the panes
// (Surfaces, PanelSurfaces); without a window every step does nothing.
//
// The minute view's menu items are rows of the chart's command table
// (AddMinuteCommands below), each a plain function of the switches.
#include <cstdint>
#include <functional>

#include "chart/chart_env.h"
#include "minute/minute_cursor.h"
#include "minute/minute_view.h"
#include "minute/side_panel.h"
#include "platform/command_table.h"

namespace velmo::indicators {
struct ScaleLabelStyle;
}

namespace velmo::chart {

// The quote panel's and the side panel's boxes while the window is there.
struct MinutePanelSurfaces {
  Canvas* picD = nullptr;
  Canvas* picK = nullptr;
  Canvas* picJ = nullptr;
  // The top of the time strip less the top of picJ (pixels): the bottom of
  // the side panel's small chart.
  double SideChartBottom = 0;
};

class MinuteChartView {
 public:
  explicit MinuteChartView(ChartData env);
  MinuteChartView(const MinuteChartView&) = delete;
  MinuteChartView& operator=(const MinuteChartView&) = delete;

  // The chart's minute seam served by this view (the panels' members are the
  // panels'), and the minute line loader followed by the view's note of
  // where the line is filled.
  void Connect(MinuteSeam& m, StoreSeam& s);

  minute::MinuteSwitches Switches;
  minute::MinuteViewState State;
  minute::SidePanelState Side;
  minute::MinuteHooks Hooks;
  // Closes the chart window (Esc with no cursor shown).
  std::function<void()> CloseChart = [] {};
  // Fill the minute panes, and the quote panel's boxes (side false) or the
  // side panel's (side true); false while there is no window.
  std::function<bool(minute::MinutePanes&)> Surfaces = [](minute::MinutePanes&) { return false; };
  std::function<bool(MinutePanelSurfaces&, bool side)> PanelSurfaces = [](MinutePanelSurfaces&, bool) {
    return false;
  };

  // The full redraw and the live update after a received quote of the shown
  // security.
  void Draw();
  void Update();
  // Volume at price drawn again.
  void DrawPriceVolume();
  // The cursor: at a pointer x, moved (0 left, 1 right), taken off (no minute
  // stays under it), and whether one is shown.
  void CursorAtX(double x);
  void MoveCursor(int direction);
  void HideCursor();
  bool CursorShown() const { return State.MinuteCursor >= 0; }
  // The small indicator pane stepped one kind on (forward) or back.
  void StepSmallIndicator(bool forward);
  // The minute view's keys while no text covers the chart; whether taken.
  bool KeyDown(int keyCode, int shift);
  // A button released on a minute pane at x.
  void MouseUp(int button, double x);

  // The panels beside the view, of the current security.
  void DrawQuotePanel();
  void DrawSidePanel();
  // The small indicator `kind` on DynaA for minutes first..last; a style
  // with no title height (before any K-line drawing) takes the strip the
  // K-line view would give it.
  void DrawSmallIndicator(int kind, int first, int last, indicators::ScaleLabelStyle style);

  bool MinuteViewShown() const { return env_.windows.MinuteChartFlag != 0; }
  ChartData& Env() { return env_; }

 private:
  // The chart's switches copied into the painters' own (the index rows found
  // when the overlay is on and none is known).
  void TakeSwitches();
  // Runs `step` on the view over the current security; false while there is
  // no window.  `clock`: the market clock taken first.
  template <class F>
  bool With(bool clock, F&& step);

  ChartData env_;
};

// What the minute view's commands ask of the chart window.
struct MinuteCommandHooks {
  // The chart mode switch for the flag (the panes laid out and drawn).
  std::function<void(int flag)> ShowChartMode = [](int) {};
  // The menus' check marks shown again.
  std::function<void()> ShowMarks = [] {};
};

// 分时图: the minute view shown (drawn again when it is).
void ShowMinuteViewItem(store::WindowState& w, const MinuteCommandHooks& h);
// 分时与K线切换 (F5): the minute and the K-line view swapped.
void SwapMinuteKlineItem(store::WindowState& w, const MinuteCommandHooks& h);
// 常规窗口 (kind 0) / 指标窗口 (kind 1): the minute view's third pane; a
// change lays the view out again.  (Plain items: no mark.)
void MinuteWindowKindItem(store::ChartState& c, const store::WindowState& w, std::int16_t kind,
                          const MinuteCommandHooks& h);
// 涨跌停幅度 and 开盘价标尺: the ruler switched, its mark shown and the view
// laid out again.
void MinuteRulerItem(std::int16_t& on, const store::WindowState& w, const MinuteCommandHooks& h);
// 指数走势叠加: the overlay switched (the index rows found again when on),
// its mark shown, and the minute view drawn again when it is shown.
void IndexOverlayItem(MinuteChartView& v, const MinuteCommandHooks& h);

// The rows of the minute view's items: Kmenu_Grac, Kmenu_min2kchg, KdayWinG1,
// KdayWinG2, KdayWinGp, KdayWinKp and KdayAddIndex, those with a mark read
// from their switch.
void AddMinuteCommands(CommandTable& t, MinuteChartView& v, const MinuteCommandHooks& h);

}  // namespace velmo::chart
