/*
 * Computes four volume-weighted costs, each the quotient of an amount and a volume average
 * smoothed over the same length, and a turnover cost, then draws them in palette colours. The
 * averages run from bar 1, so visible values carry the weight of earlier bars.
 */
#include "analysis/brand/brand_lines.h"

namespace velmo::analysis {
namespace {

// Colour n of the 16-colour palette per line: the four costs, then the
// turnover cost.
constexpr std::array<int, 5> kCostColors = {11, 13, 14, 7, 15};

}  // namespace

// The result divides the volume in TurnoverFactor, so a float of 0 or less is replaced by
// kFloatWhenNone.
float CostFloatShares(std::int32_t floatTenThousands) {
  const float shares = static_cast<float>(static_cast<double>(floatTenThousands) * 10000.0);
  return shares > 0 ? shares : kFloatWhenNone;
}

// A volume of 300,000 on 10,000,000 shares gives 0.03; a ratio above 1 drops to 0.005, not to 1,
// so that bar hardly moves the turnover cost.
float TurnoverFactor(std::int32_t volume, float floatShares) {
  const float u = static_cast<float>(static_cast<double>(volume) / floatShares);
  return u > 1.0f ? 0.005f : u;
}

std::int32_t CostValues(const BrandView& v, OverlayLineBufs& bufs) {
  bufs.Recreate(5, v.First, v.Last);
  if (v.Last < kCostFirstLastBar || !v.Computable()) return 0;
  const std::span<const store::BarRec> bars = v.Bars.Bars;  // 1..Last are bars
  const float floatShares = CostFloatShares(v.FloatShares);
  constexpr std::size_t kLines = kCostLengths.size();
  std::array<float, kLines> em, ev;
  em.fill(static_cast<float>(static_cast<double>(bars[1].Average) * bars[1].Volume));
  ev.fill(static_cast<float>(bars[1].Volume));
  float turnoverCost = bars[1].Average;
  for (std::int32_t i = 1; i <= v.Last; ++i) {
    const store::BarRec& b = bars[static_cast<std::size_t>(i)];
    const float average = RepairedAverage(b);
    const double amount = static_cast<double>(average) * b.Volume;
    for (std::size_t k = 0; k < kLines; ++k) {
      em[k] = EmaStep(em[k], amount, kCostLengths[k]);
      ev[k] = EmaStep(ev[k], b.Volume, kCostLengths[k]);
    }
    const float u = TurnoverFactor(b.Volume, floatShares);
    turnoverCost = static_cast<float>(static_cast<double>(u) * average + (1.0 - u) * static_cast<double>(turnoverCost));
    // Earlier bars only advance the averages; with First at 100, bar 100 is stored at position 1.
    if (i < v.First) continue;
    const std::int32_t j = i - v.First + 1;
    for (std::size_t k = 0; k < kLines; ++k)
      bufs.Set(static_cast<int>(k) + 1, j,
               ev[k] > 0 ? static_cast<float>(static_cast<double>(em[k]) / ev[k]) : kNoLineValue);
    bufs.Set(static_cast<int>(kLines) + 1, j, turnoverCost);
  }
  return v.Last - v.First + 1;
}

void DrawCyc(Canvas& picK, const BrandView& v, OverlayLineBufs& bufs) {
  if (CostValues(v, bufs) > 0) DrawPaletteLines(picK, v, bufs, kCostColors);
}

}  // namespace velmo::analysis
