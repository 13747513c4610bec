// K-line rendering: the chart's own K-line view (chart/kline_view.h, held
// by the chart window's host, which hands it the panes) bound to what lies
// outside the chart: the signal rules' arrays, the indicator windows' view of
// its range, the loader's reset of its range and the folder of the trade file
// its live refresh reads.
// (The period items are the chart's own rows of the command table:
// app/connect_chart_keys.cpp.)
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/kline_view.h"

namespace velmo {
namespace {

void connectKline(Wiring& w) {
  if (w.chartHost == nullptr) return;
  chart::KlineView& view = w.chartHost->Kline;
  view.Signals = &w.klineSignals;
  view.Root = &w.svc.root;

  // The indicator windows draw over the range and geometry of the last full
  // redraw; before one there is no range and they show frame and legend.
  w.klineView.KlineView = [&view](indicators::ChartView& v) { return view.IndicatorView(v); };

  w.kline.SetLastVisibleBar = [&view](std::int16_t last) { view.State.VisibleRange.LastBar = last; };
}

// After the chart window's own step ("chart" runs before "kline" at this order).
const bool registered = RegisterConnectStep({"kline", ConnectOrder::kNeighbours, connectKline});

}  // namespace
}  // namespace velmo
