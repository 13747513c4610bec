// The minute chart: the chart's own minute view (chart/minute_chart_view.h,
// held by the chart window's host, which hands it the panes) bound to what
// lies outside the chart: closing the chart window and the chart seams'
// calls; its menu items are rows of the chart's command table and its keys a
// row of the key table.
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "chart/minute_chart_view.h"

namespace velmo {
namespace {

void connectMinute(Wiring& w) {
  if (!w.chartHost) return;
  chart::ChartWindowHost& host = *w.chartHost;
  chart::MinuteChartView& view = host.Minute;
  view.CloseChart = [&w] { w.chart.Close(); };
  view.Connect(w.chartSeams.Minute, w.chartSeams.Store);

  chart::MinuteCommandHooks hooks;
  hooks.ShowChartMode = [&host](int flag) { host.ShowChartMode(flag); };
  // The check marks shown again (the rulers' and the overlay's read their
  // switches).
  hooks.ShowMarks = [&host, &ws = w.ws] {
    if (chart::frmKline* win = host.Window()) win->ShowCommandState(ws.ChartCommands);
  };
  chart::AddMinuteCommands(host.Commands, view, hooks);
  host.Keys.Add("minute", [&view](int keyCode, int shift) { return view.KeyDown(keyCode, shift); });
}

const bool registered = RegisterConnectStep({"minute", ConnectOrder::kNeighbours, connectMinute});

}  // namespace
}  // namespace velmo
