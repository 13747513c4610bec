#pragma once
// What the chart window's keyboard and menu commands work on: the chart's
// environment, the K-line view's range and cursor, the current list of
// securities, and the window's own steps (layouts, closing, the text view,
// the pop-ups) as plain calls, so the commands run over fakes without Qt.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_env.h"
#include "chart/kline_state.h"

namespace velmo::chart {

// The current list the chart steps through: QuoteTable rows at positions
// 1..ShownCount of ShownList (position 0 unused); ShownPos is the position
// last opened, ShownTop the position before the first row the side list shows.
struct ShownListRef {
  std::vector<std::int16_t>& ShownList;
  int& ShownCount;
  int& ShownPos;
  int& ShownTop;
};

// The window's own steps.  Each does nothing (or answers no) by default.
struct ChartCommandSeam {
  // The chart-mode switch with the flag given (-1 minute view, else K-line).
  std::function<void(int flag)> ShowChartMode = [](int) {};
  // f_init: the K-line view laid out again.
  std::function<void()> LayoutKline = [] {};
  // frmClose: the window closes (its unload sets ActiveView 1 and redraws
  // the quote table).
  std::function<void()> CloseChart = [] {};
  // The F10 or news text box emptied and hidden.
  std::function<void()> HideF10Text = [] {};
  // The current security's kept drawings read from its line file (the
  // K-line loader does it for the K-line view).
  std::function<void()> LoadLines = [] {};
  // The chip distribution and hexagram panel for a bar of Bars.
  std::function<void(int bar)> DrawFloatChips = [](int) {};
  std::function<void(int bar)> DrawHexagramPanel = [](int) {};
  // After a scroll in pan mode: the cursor line that the indicator windows'
  // redraw drew at the kept CursorBar erased, exactly where it was drawn.
  std::function<void()> EraseIndicatorCursorLines = [] {};
  // An input box: the typed text, or nothing when it was cancelled.
  std::function<std::optional<std::string>(std::string_view prompt)> InputBox =
      [](std::string_view) { return std::optional<std::string>{}; };
  // The check marks and toolbar buttons shown again from ChartCommandState.
  std::function<void()> ShowCommandState = [] {};
  // The period-cycle editor FrmCyc opened (or brought to the front).
  std::function<void()> OpenPeriodCycleEditor = [] {};
};

struct ChartCommandEnv {
  ChartEnv e;
  KlineViewState& view;
  ShownListRef list;
  const ChartCommandSeam& cmd;
};

}  // namespace velmo::chart
