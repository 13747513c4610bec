/*
 * Registers one overlay row per brand line routine; at each redraw a row repacks the chart frame
 * into a BrandView and draws on the price pane, if there is one. The rows hold `scratch` by
 * reference, so it must outlive them.
 */
#include "analysis/brand/brand_rows.h"

#include "analysis/brand/brand_lines.h"

namespace velmo::analysis {

BrandView BrandViewOf(const chart::OverlayFrame& f, std::int32_t floatShares) {
  const chart::KlineViewState& v = f.View;
  return BrandView{{f.Bars.Bars, f.Bars.BarCount},
                   {v.BarPitch, v.BodyHalfWidth, v.PaneTitleHeight, f.Bars.RangeLow, v.RangeSpan},
                   v.VisibleRange.FirstBar,
                   v.VisibleRange.LastBar,
                   floatShares};
}

void AddBrandLineRows(chart::KlineOverlayTable& overlays, OverlayLineBufs& scratch, FloatSharesReader floatShares) {
  for (const BrandLineRoutine& r : BrandLineRoutines()) {
    // The reader is copied but called at each draw, so a changed float needs no new rows.
    auto paint = [&scratch, floatShares, draw = r.Draw](const chart::OverlayFrame& f) {
      if (f.Panes.picK != nullptr) draw(*f.Panes.picK, BrandViewOf(f, floatShares ? floatShares() : 0), scratch);
    };
    overlays.Add(chart::OverlayRow(chart::BrandLineOverlay(r.Kind), paint));
  }
}

}  // namespace velmo::analysis
