#pragma once
// The calls the quote window makes into the windows of the subsystems not
// built yet (chart window, K-line rendering, reports, selection engine,
// multi-stock view).  Every hook does nothing by default, so the quote window
// runs alone (tests, the workstation before its chart window exists); the
// subsystem that builds the neighbour connects it.  The variables both sides
// read and set are store::WindowState.
#include <functional>
#include <string>

#include "platform/window_registry.h"
#include "store/window_state.h"

namespace velmo::quotes {

// Chart window (frmKline) and K-line rendering.
struct ChartHooks {
  // frmKline.Show: loads the chart window when not loaded, shows it, brings
  // it to the front.
  std::function<void()> Show = [] {};
  // frmKline.frmClose: unloads the chart window (its unload sets ActiveView 1).
  std::function<void()> Close = [] {};
  // ShowChartMode(flag): -1 the minute chart, otherwise the K-line chart of
  // CurPeriod, loading the current security's data and drawing the view.
  std::function<void(int flag)> ShowChartMode = [](int) {};
  // DrawKlineWindow: full redraw of the K-line view for the current security.
  std::function<void()> DrawKlineWindow = [] {};
  // DrawIndicator(pane, indicator) on indicator window pane 0..3.
  std::function<void(int pane, int indicator)> DrawIndicator = [](int, int) {};
  // FrmInq: closes the day-information pop-up.
  std::function<void()> CloseDayInfo = [] {};
};

// Market reports, news and F10; selection engine; multi-stock view; the
// other windows the menus open.
struct ReportHooks {
  // FrmHq.InsProc: the market overview of the shown list on PicIns.
  std::function<void()> InsProc = [] {};
  // FrmHq.zhbd(id): a ranked report built into the shown list.
  std::function<void(int id)> zhbd = [](int) {};
  // ShowPickResult(list): picker result list 1..4, 7, 8 into the shown list.
  std::function<void(int list)> ShowPickResult = [](int) {};
  // ShowF10Text: the current security's company text over the chart.
  std::function<void()> ShowF10Text = [] {};
  // ShowNewsFile(name): "\news\" + name over the chart.
  std::function<void(const std::string& name)> ShowNewsFile = [](const std::string&) {};
  // Whether "\news\" + name has a text to show (ShowNewsFile would give
  // "无该日资料" for it otherwise).
  std::function<bool(const std::string& name)> HasNewsFile = [](const std::string&) { return true; };
  // The windows of the later subsystems by form name ("FrmSrh", "FrmSx", ...),
  // the program's one registry; the menus show the items that open one
  // disabled until it is there.  Null: no window is.
  const WindowRegistry* Windows = nullptr;
};

}  // namespace velmo::quotes
