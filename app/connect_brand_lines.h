#pragma once
// The brand lines' rows of the K-line redraw's overlays (places BrandLine1..6
// of the chart), each drawing its routine over the price pane at the visible
// range with `scratch` as its value buffers.  The connect step adds them to
// the chart window's table; the benchmark to its own.
#include "analysis/brand/brand_frame.h"
#include "chart/kline_overlays.h"

namespace velmo {

void AddBrandLineRows(chart::KlineOverlayTable& overlays, analysis::OverlayLineBufs& scratch);
// What a row hands its routine: the bars, the scale and the visible range.
analysis::BrandView BrandViewOf(const chart::OverlayFrame& f);

}  // namespace velmo
