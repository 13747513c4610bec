// The brand lines on the price pane: one overlay row per routine built
// (玄隼瀑布线, 玄隼趋势线 and 薛斯通道叠加 so far), at the chart's place for
// its kind, so the full redraw, the price pane's repaint and the analysis
// menu's items draw them by their switches.  The routines share one set of
// scratch value buffers, kept for the run.
#include "app/connect_brand_lines.h"

#include "analysis/brand/brand_lines.h"
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"

namespace velmo {
namespace {

void connectBrandLines(Wiring& w) {
  if (w.chartHost == nullptr) return;
  AddBrandLineRows(w.chartHost->Kline.Overlays, w.Keep(std::make_unique<analysis::OverlayLineBufs>()));
}

// After the chart window's step, which makes the window's host (steps of one
// order run by name, and this name sorts before the chart's).
const bool registered = RegisterConnectStep({"brand_lines", ConnectOrder::kNeighbours + 1, connectBrandLines});

}  // namespace

analysis::BrandView BrandViewOf(const chart::OverlayFrame& f) {
  const chart::KlineViewState& v = f.View;
  return analysis::BrandView{{f.Bars.Bars, f.Bars.BarCount},
                             {v.BarPitch, v.BodyHalfWidth, v.PaneTitleHeight, f.Bars.RangeLow, v.RangeSpan},
                             v.VisibleRange.FirstBar,
                             v.VisibleRange.LastBar};
}

void AddBrandLineRows(chart::KlineOverlayTable& overlays, analysis::OverlayLineBufs& scratch) {
  for (const analysis::BrandLineRoutine& r : analysis::BrandLineRoutines()) {
    auto paint = [&scratch, draw = r.Draw](const chart::OverlayFrame& f) {
      if (f.Panes.picK != nullptr) draw(*f.Panes.picK, BrandViewOf(f), scratch);
    };
    overlays.Add(chart::OverlayRow(chart::BrandLineOverlay(r.Kind), paint));
  }
}

}  // namespace velmo
