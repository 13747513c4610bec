#pragma once
// The overlays of the K-line view: the rows at the chart's places for the
// price and volume average lines, the main-force life line, the support-pressure bands, both chip distributions,
// the basis line and the five indicator overlays.  The connect step binds
// them to the chart window; the benchmark to a view of its own.
#include <functional>
#include <vector>

#include "analysis/overlays/chip_distribution.h"
#include "analysis/overlays/overlay_scale.h"
#include "chart/kline_overlays.h"
#include "chart/kline_window.h"
#include "store/pane_line_values.h"

namespace velmo {

// What the rows read beyond their frame.
struct OverlaySources {
  // The shown security (market, float, name, code).
  std::function<analysis::ChipSecurity()> Security = [] { return analysis::ChipSecurity{}; };
  // Runs `draw` on the quote panel picD and shows it; nothing without one.
  std::function<void(const std::function<void(Canvas&)>& draw)> OnQuotePanel = [](const auto&) {};
  // The market index's bars for the shown security and the chart's period
  // (none for an index, a period without index bars or a missing file).
  std::function<indicators::BarSeries()> IndexBars = [] { return indicators::BarSeries{}; };
  store::IndicatorTable* Indicators = nullptr;  // the indicator overlays' parameters
};

// The rows' scratch, kept for the run: no redraw allocates once it has run.
struct OverlayScratch {
  std::vector<analysis::OverlaySegment> Segments;
  analysis::ChipScratch Chips;
  store::PaneLineValues IndicatorValues;  // pane 0: the indicator overlays' own
};

void AddOverlayRows(chart::KlineOverlayTable& rows, OverlayScratch& scratch, OverlaySources sources);

// The price and volume average lines' rows: each line drawn on the frame's
// price or volume pane and kept in its row of the frame's value tables.
// `scratch` holds a full line's segments.
void AddAverageLineRows(chart::KlineOverlayTable& rows, std::vector<analysis::OverlaySegment>& scratch);

// The overlays' scale of a view: its visible range, geometry and extremes.
analysis::OverlayScale OverlayScaleOf(const chart::KlineViewState& v, const store::BarSet& k);

}  // namespace velmo
