#pragma once
// The brand lines' rows of the K-line redraw's overlays (places BrandLine1..6
// of the chart), each drawing its routine over the price pane at the visible
// range with `scratch` as its value buffers, and `floatShares` telling the
// shown security's float (units of 10,000 shares, 0 or less for none) at the
// time of drawing (none read: no float).  The workstation's connect step adds
// them to the chart window's table; the benchmark to its own.
#include <cstdint>
#include <functional>

#include "analysis/brand/brand_frame.h"
#include "chart/kline_overlays.h"

namespace velmo::analysis {

using FloatSharesReader = std::function<std::int32_t()>;
void AddBrandLineRows(chart::KlineOverlayTable& overlays, OverlayLineBufs& scratch, FloatSharesReader floatShares);
// What a row hands its routine: the bars, the scale and the visible range,
// with the security's float.
BrandView BrandViewOf(const chart::OverlayFrame& f, std::int32_t floatShares = 0);

}  // namespace velmo::analysis
