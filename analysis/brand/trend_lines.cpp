/*
 * Fills one overlay buffer per trend length with the averages that WalkAverages hands over bar by
 * bar, then draws the buffers as palette lines when there are values.
 */
#include "analysis/brand/brand_lines.h"

namespace velmo::analysis {
namespace {

// Colour n of the 16-colour palette per line, line 1 (5 bars) first.
constexpr std::array<int, kTrendLengths.size()> kTrendColors = {1, 2, 3, 4, 5, 6, 7, 14, 13, 15};

}  // namespace

std::int32_t TrendValues(const BrandView& v, OverlayLineBufs& bufs) {
  bufs.Recreate(static_cast<int>(kTrendLengths.size()), v.First, v.Last);
  if (v.Last < kTrendFirstLastBar || !v.Computable()) return 0;
  WalkAverages(v, kTrendLengths, [&bufs](std::int32_t j, std::int32_t, const auto& e) {
    // e counts its averages from 0 and the buffers count from 1, so e[0] goes to buffer 1.
    for (std::size_t k = 0; k < e.size(); ++k) bufs.Set(static_cast<int>(k) + 1, j, e[k]);
  });
  return v.Last - v.First + 1;
}

void DrawQuXi(Canvas& picK, const BrandView& v, OverlayLineBufs& bufs) {
  if (TrendValues(v, bufs) > 0) DrawPaletteLines(picK, v, bufs, kTrendColors);
}

}  // namespace velmo::analysis
