/*
 * Spreads the visible bars' volume over equal price bands and draws a horizontal line with two
 * labels for each band. PriceVolumeBandsOf sums the volumes, BandFigures turns them into lengths,
 * heights and texts, and DrawPriceVolumeBands paints those. The axis has to be set before
 * BandFigures runs, since the heights come from it.
 */
#include "analysis/overlays/volume_bands.h"

#include <algorithm>
#include <cmath>

#include "analysis/overlays/reference_lines.h"
#include "platform/palette.h"
#include "platform/picture.h"

namespace velmo::analysis {

int BandOf(float tp, const OverlayScale& s, float band) {
  // Written as a negation so that a band that is not a number is refused as well as 0 or less.
  if (!(band > 0) || !std::isfinite(tp)) return -1;
  for (int b = 0; b < kPriceBands; ++b) {
    const float low = s.RangeLow + static_cast<float>(b) * band;
    const float high = s.RangeLow + static_cast<float>(b + 1) * band;
    const bool top = b == kPriceBands - 1;
    // The top band includes its upper edge; rounding can leave `high` just under RangeHigh, and a
    // bar at the very top would otherwise be lost.
    if (low <= tp && (tp < high || (top && tp <= std::max(high, s.RangeHigh)))) return b;
  }
  return -1;
}

VolumeBands PriceVolumeBandsOf(const indicators::BarSeries& bars, const OverlayScale& s) {
  VolumeBands r;
  r.Band = (s.RangeHigh - s.RangeLow) / static_cast<float>(kPriceBands);
  for (std::int32_t i = std::max<std::int32_t>(s.FirstBar, 1); i <= std::min(s.LastBar, bars.LastHeld()); ++i) {
    const store::BarRec& b = bars.Bar(i);
    const float tp = (b.Close + b.Low + b.High + b.Open) / 4.0f;
    const int band = BandOf(tp, s, r.Band);
    // Summed in units of 10,000, so 25,000 adds 2.5; a negative volume adds nothing.
    if (band >= 0) r.Volume[static_cast<std::size_t>(band)] += static_cast<float>(std::max(b.Volume, 0)) / 10000.0f;
  }
  r.Longest = *std::max_element(r.Volume.begin(), r.Volume.end());
  // Without any volume the lengths become 0 / 1 instead of 0 / 0.
  if (r.Longest == 0) r.Longest = 1;
  return r;
}

std::array<BandFigure, kPriceBands> BandFigures(const VolumeBands& b, const OverlayScale& s, double plotWidth) {
  std::array<BandFigure, kPriceBands> out;
  for (int v = 1; v <= kPriceBands; ++v) {
    BandFigure& f = out[static_cast<std::size_t>(v - 1)];
    // Figures run from the top down, each on its band's lower edge; the last lies on
    // PriceAxisBottom and is labelled RangeLow.
    f.Band = kPriceBands - v;
    const float volume = b.Volume[static_cast<std::size_t>(f.Band)];
    f.Length = static_cast<float>(volume / b.Longest * plotWidth);
    f.Y = s.PaneTitleHeight + (s.PriceAxisBottom - s.PaneTitleHeight) * static_cast<float>(v) / kPriceBands;
    f.VolumeLabel = FormatPictureSingle(volume, "######");
    f.PriceLabel = FormatPictureSingle(s.RangeLow + static_cast<float>(f.Band) * b.Band, "####.00");
  }
  return out;
}

void DrawPriceVolumeBands(Canvas& picK, const indicators::BarSeries& bars, OverlayScale& s) {
  const VolumeBands bands = PriceVolumeBandsOf(bars, s);
  const double a = picK.TextWidth("A");
  picK.SetDrawMode(DrawMode::Copy);
  picK.SetFontBold(false);
  picK.SetForeColor(QBColor(kBandTextColor));
  PriceAxisOf(picK, s);
  for (const BandFigure& f : BandFigures(bands, s, picK.ScaleWidth() - 7 * a)) {
    if (!std::isfinite(f.Y) || !std::isfinite(f.Length)) continue;
    picK.Line(1, f.Y, f.Length, f.Y, QBColor(kBandLineColor));
    // Ends the label at the line's right end: length 700, width 8 and 3 characters start it at
    // 676.
    picK.SetCurrentX(f.Length - a * static_cast<double>(f.VolumeLabel.size()));
    picK.SetCurrentY(f.Y - picK.TextHeight("A"));
    picK.Print(f.VolumeLabel);
    picK.SetCurrentX(2);
    picK.SetCurrentY(f.Y);
    picK.Print(f.PriceLabel);
  }
  picK.SetFontBold(true);
  picK.SetForeColor(QBColor(0));
}

}  // namespace velmo::analysis
