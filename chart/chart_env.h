#pragma once
// Everything the chart window's logic reads and sets, by reference: the
// store's tables, the variables the chart shares with the quote window and
// the start-up, the chart's own state and its neighbours.  The workstation
// makes one; every test makes its own.
#include "chart/chart_seams.h"
#include "chart/chart_state.h"
#include "quotes/window_links.h"
#include "receive/startup.h"
#include "store/indicator_table.h"
#include "store/market.h"

namespace velmo::chart {

struct ChartEnv {
  store::Market& m;
  const store::IndicatorTable& indicators;
  quotes::WindowLinks& links;
  receive::ChartStartState& start;
  ChartWindowState& state;
  const int& ScreenClass;  // 1 at most 800 pixels wide, 2 wider
  const ChartSeams& seams;

  ChartState& chart() const { return state.Chart; }
  OverlaySwitches& sw() const { return state.Switches; }
  ChartCommandState& commands() const { return state.Commands; }
};

}  // namespace velmo::chart
