#pragma once
// The overlays' rows of the K-line redraw: the rows at the chart's places for
// the price and volume average lines, the main-force life line, the
// support-pressure bands, both chip distributions, the basis line and the
// five indicator overlays.  The workstation's connect step adds them to the
// chart window's table; the benchmark to a view of its own.
#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/overlays/chip_distribution.h"
#include "analysis/overlays/overlay_scale.h"
#include "chart/kline_overlays.h"
#include "chart/kline_window.h"
#include "indicators/calc_context.h"
#include "indicators/pane_painter.h"
#include "store/market.h"
#include "store/pane_line_values.h"

namespace velmo::analysis {

// What the rows read beyond their frame.
struct OverlaySources {
  // The shown security (market, float, name, code).
  std::function<ChipSecurity()> Security = [] { return ChipSecurity{}; };
  // Runs `draw` on the quote panel picD and shows it; nothing without one.
  std::function<void(const std::function<void(Canvas&)>& draw)> OnQuotePanel = [](const auto&) {};
  // The market index's bars for the shown security and the chart's period
  // (none for an index, a period without index bars or a missing file).
  std::function<indicators::BarSeries()> IndexBars = [] { return indicators::BarSeries{}; };
  store::IndicatorTable* Indicators = nullptr;  // the indicator overlays' parameters
};

// The rows' scratch, kept for the run: no redraw allocates once it has run.
struct OverlayScratch {
  std::vector<OverlaySegment> Segments;
  ChipScratch Chips;
  store::PaneLineValues IndicatorValues;  // pane 0: the indicator overlays' own
};

void AddOverlayRows(chart::KlineOverlayTable& rows, OverlayScratch& scratch, OverlaySources sources);

// The price and volume average lines' rows: each line drawn on the frame's
// price or volume pane and kept in its row of the frame's value tables.
// `scratch` holds a full line's segments.
void AddAverageLineRows(chart::KlineOverlayTable& rows, std::vector<OverlaySegment>& scratch);

// The overlays' scale of a view: its visible range, geometry and extremes.
OverlayScale OverlayScaleOf(const chart::KlineViewState& v, const store::BarSet& k);

// The indicator engine's view of a frame, for the indicator overlays: no
// cursor while the view has none (CursorBar 0 or below), the volume unit of
// the period, at least 1 for the largest volume.
indicators::ChartView EngineViewOf(const chart::OverlayFrame& f, const ChipSecurity& s);

// The market's current security as the overlays read it: its market and
// code, and from its quote row (CurIdx) the float and the name; without a
// row, no float and a blank name.
ChipSecurity CurrentChipSecurity(const store::Market& m);

// The float of the current security's quote row (units of 10,000 shares),
// 0 without a row.
std::int32_t CurrentFloatShares(const store::Market& m);

}  // namespace velmo::analysis
