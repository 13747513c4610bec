#pragma once
// 支撑压力叠加图 (DrawPriceVolumeBands): the visible range RangeLow..RangeHigh
// cut into 10 equal bands; each visible bar's volume (units of 10,000
// shares, a Single) goes to the band of its typical price (close + low + high
// + open) / 4; one horizontal bar per band from the left edge of the price
// pane, at the band's lower edge, with the band's volume above its end
// ("######") and its lower price below its start ("####.00").
//
// Band b holds RangeLow + b x band <= tp < RangeLow + (b + 1) x band; the top
// band also holds its upper edge, so a bar at RangeHigh counts.  A flat range
// (band 0) puts no bar in any band.  A negative volume counts as 0.
//
// Drawn with the copy pen over the bars: the next full redraw or repaint of
// the pane takes them away.
#include <array>
#include <cstdint>
#include <string>

#include "analysis/overlays/overlay_scale.h"
#include "indicators/calc_context.h"

namespace velmo::analysis {

inline constexpr int kPriceBands = 10;
inline constexpr int kBandLineColor = 14;  // palette colours
inline constexpr int kBandTextColor = 6;

struct VolumeBands {
  float Band = 0;  // yuan per band
  std::array<float, kPriceBands> Volume{};  // units of 10,000 shares
  float Longest = 1;                        // the largest band volume, 1 when none
};
// The band of typical price `tp`, or -1 for none.
int BandOf(float tp, const OverlayScale& s, float band);
VolumeBands PriceVolumeBandsOf(const indicators::BarSeries& bars, const OverlayScale& s);

// One band as drawn, top band first.
struct BandFigure {
  int Band = 0;
  float Y = 0, Length = 0;
  std::string VolumeLabel, PriceLabel;
  bool operator==(const BandFigure&) const = default;
};
std::array<BandFigure, kPriceBands> BandFigures(const VolumeBands& b, const OverlayScale& s, double plotWidth);

// The painter: PaneTitleHeight and PriceAxisBottom set from the pane into `s`
// (as the bar painter sets them), the bands drawn, and the pane left with
// bold text and fore colour 0.
void DrawPriceVolumeBands(Canvas& picK, const indicators::BarSeries& bars, OverlayScale& s);

}  // namespace velmo::analysis
