// The brand lines on the price pane: one overlay row per routine (玄隼成本均线,
// 玄隼瀑布线, 玄隼趋势线, 玄隼生命线, 玄隼分水线 and 薛斯通道叠加), at the
// chart's place for its kind, so the full redraw, the price pane's repaint
// and the analysis menu's items draw them by their switches.  The routines
// share one set of scratch value buffers, kept for the run; the cost lines
// read the float of the current security's quote row.
#include <memory>

#include "analysis/brand/brand_rows.h"
#include "analysis/overlays/overlay_rows.h"
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"

namespace velmo {
namespace {

void connectBrandLines(Wiring& w) {
  if (w.chartHost == nullptr) return;
  const store::Market& market = w.ws.Market;
  analysis::AddBrandLineRows(w.chartHost->Kline.Overlays, w.Keep(std::make_unique<analysis::OverlayLineBufs>()),
                             [&market] { return analysis::CurrentFloatShares(market); });
}

// After the chart window's step, which makes the window's host (steps of one
// order run by name, and this name sorts before the chart's).
const bool registered = RegisterConnectStep({"brand_lines", ConnectOrder::kNeighbours + 1, connectBrandLines});

}  // namespace
}  // namespace velmo
