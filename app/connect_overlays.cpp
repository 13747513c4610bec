// The overlays of the K-line view (analysis/overlays/): the rows at the
// chart's places for the price and volume average lines, 主力生命线, 支撑压力叠加图, both chip
// distributions in the quote panel, 基差分析 and the five indicator overlays
// of the price pane.  The basis line reads the market index's bars through a
// cache of its own, read again after every load of the chart's bars.
#include <memory>

#include "analysis/overlays/overlay_rows.h"
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "indicators/index_bars_cache.h"

namespace velmo {
namespace {

void connectOverlays(Wiring& w) {
  if (w.chartHost == nullptr) return;
  chart::KlineView& view = w.chartHost->Kline;
  const store::Market& m = w.ws.Market;

  analysis::AddAverageLineRows(view.Overlays, w.Keep(std::make_unique<std::vector<analysis::OverlaySegment>>()));

  indicators::IndexBarsCache& index = w.Keep(std::make_unique<indicators::IndexBarsCache>());
  w.chartSeams.Store.LoadKline = [&index, load = w.chartSeams.Store.LoadKline] {
    load();
    index.Renew();
  };
  analysis::OverlaySources sources;
  sources.Security = [&m] { return analysis::CurrentChipSecurity(m); };
  sources.OnQuotePanel = [&w](const std::function<void(Canvas&)>& draw) {
    chart::frmKline* f = w.chartHost->Window();
    if (f == nullptr || f->picD == nullptr) return;
    draw(f->picD->canvas());
    f->picD->update();
  };
  sources.IndexBars = [&w, &index] { return index.Use(w.ws.Market, w.svc.root, w.ws.Market.Settings.CurPeriod); };
  sources.Indicators = &w.ws.Indicators;
  analysis::AddOverlayRows(view.Overlays, w.Keep(std::make_unique<analysis::OverlayScratch>()), std::move(sources));
}

// After the chart window's step, which makes the window's host ("chart"
// sorts before "overlays" at this order).
const bool registered = RegisterConnectStep({"overlays", ConnectOrder::kNeighbours, connectOverlays});

}  // namespace
}  // namespace velmo
