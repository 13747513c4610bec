#pragma once
// Everything the chart window's logic reads and sets, by reference: the
// store's tables, the variables the chart shares with the other windows, the
// chart's own state with its menu marks, its neighbours and its own K-line
// view.  The workstation makes one; every test makes its own.
#include "chart/chart_menu.h"
#include "chart/chart_seams.h"
#include "chart/kline_calls.h"
#include "store/chart_state.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/window_state.h"

namespace velmo::chart {

// All of it but the K-line view (what the view itself is made with).
struct ChartData {
  store::Market& m;
  const store::IndicatorTable& indicators;
  store::WindowState& windows;
  store::ChartState& state;
  ChartCommandState& cmds;
  const int& ScreenClass;  // 1 at most 800 pixels wide, 2 wider
  const ChartSeams& seams;

  store::ChartState& chart() const { return state; }
  store::OverlaySwitches& sw() const { return state; }
  ChartCommandState& commands() const { return cmds; }
};

struct ChartEnv : ChartData {
  KlineCalls& kline;
};

}  // namespace velmo::chart
