#include <algorithm>

#include "analysis/brand/brand_lines.h"

namespace velmo::analysis {
namespace {

constexpr std::array<int, kWaterfallLengths.size()> kWaterfallColors = {11, 13, 14, 10, 7, 15};

// The mean closes of the `n` and of the 2n bars ending at bar i (i within
// the bars), bars before bar 1 adding 0: each sum taken anew, oldest bar
// first, both in one pass.
struct Means {
  double Short, Long;
};
Means MeanCloses(const BrandBars& b, std::int32_t i, int n) {
  double shortSum = 0, longSum = 0;
  const std::int32_t shortFrom = i - n + 1;
  for (std::int32_t m = std::max<std::int32_t>(1, i - 2 * n + 1); m <= i; ++m) {
    const double c = b.Bars[static_cast<std::size_t>(m)].Close;
    longSum += c;
    if (m >= shortFrom) shortSum += c;
  }
  return {shortSum / n, longSum / (2 * n)};
}

}  // namespace

std::int32_t WaterfallValues(const BrandView& v, OverlayLineBufs& bufs) {
  bufs.Recreate(static_cast<int>(kWaterfallLengths.size()), v.First, v.Last);
  if (v.Last < kWaterfallFirstLastBar || !v.Computable()) return 0;
  WalkAverages(v, kWaterfallLengths, [&](std::int32_t j, std::int32_t i, const auto& e) {
    for (std::size_t k = 0; k < e.size(); ++k) {
      const int n = kWaterfallLengths[k];
      const Means m = MeanCloses(v.Bars, i, 2 * n);
      bufs.Set(static_cast<int>(k) + 1, j, static_cast<float>((e[k] + m.Short + m.Long) / 3));
    }
  });
  return v.Last - v.First + 1;
}

void DrawPoBu(Canvas& picK, const BrandView& v, OverlayLineBufs& bufs) {
  if (WaterfallValues(v, bufs) > 0) DrawPaletteLines(picK, v, bufs, kWaterfallColors);
}

}  // namespace velmo::analysis
