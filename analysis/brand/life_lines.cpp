#include <algorithm>

#include "analysis/brand/brand_lines.h"

namespace velmo::analysis {
namespace {

// Colour n of the 16-colour palette per line, line 1 (14 bars) first.
constexpr std::array<int, 6> kLifeColors = {10, 11, 13, 14, 7, 15};
constexpr int kShortMeanBars = 14, kLongMeanBars = 30, kEmaBars = 300;
constexpr int kPriceWindows[] = {34, 100};  // lines 4 and 5

double WeightedPrice(const store::BarRec& b) {
  return (3.0 * b.High + b.Low + b.Open + 2.0 * b.Close) / 7.0;
}

// The sum of p[0..n), formed anew.  Four partial sums run side by side in
// place of one from the oldest: a window of one security's average prices
// sums exactly in double (their magnitudes lie far inside its 53 bits), so
// the order does not change the sum, and the walk stays inside its time.
double SumOf(const float* p, std::size_t n) {
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    s0 += p[k];
    s1 += p[k + 1];
    s2 += p[k + 2];
    s3 += p[k + 3];
  }
  for (; k < n; ++k) s0 += p[k];
  return (s0 + s1) + (s2 + s3);
}

// The weighted price smoothed with a factor: G := wp x f + (1 - f) x G, a
// factor of 1 or more taken as the cap.  A factor whose sum is 0 or less has
// none: G keeps its value and the line has none at that bar.
struct Smoothing {
  float G = 0;
  // G after the bar whose factor is share / sum; kNoLineValue when the sum is
  // not above 0.
  float Step(double wp, double share, double sum) {
    if (!(sum > 0)) return kNoLineValue;
    float f = static_cast<float>(share / sum);
    if (f >= 1.0f) f = kLifeFactorCap;
    G = static_cast<float>(wp * f + (1.0 - f) * static_cast<double>(G));
    return G;
  }
};

}  // namespace

std::int32_t LifeValues(const BrandView& v, OverlayLineBufs& bufs) {
  bufs.Recreate(kOverlayLineBufs, v.First, v.Last);
  if (!v.Computable()) return 0;
  const std::span<const store::BarRec> bars = v.Bars.Bars;  // 1..Last are bars
  // The mended average prices, the routine's own copy (the bars keep theirs).
  const std::span<float> average = bufs.BarScratch(v.Last);
  for (std::int32_t i = 1; i <= v.Last; ++i)
    average[static_cast<std::size_t>(i)] = RepairedAverage(bars[static_cast<std::size_t>(i)]);

  float ema = bars[1].Close;
  const float wp1 = static_cast<float>(WeightedPrice(bars[1]));
  Smoothing price[2] = {{wp1}, {wp1}};
  Smoothing amount{wp1};
  float traded = 0;  // the amount since bar 1
  for (std::int32_t i = 1; i <= v.Last; ++i) {
    const store::BarRec& b = bars[static_cast<std::size_t>(i)];
    const double a = average[static_cast<std::size_t>(i)];
    const double wp = WeightedPrice(b);
    ema = EmaStep(ema, b.Close, kEmaBars);
    float g[2];
    for (int k = 0; k < 2; ++k) {
      // Positions before bar 1 count as bar 1.
      const int n = kPriceWindows[k];
      const std::int32_t from = std::max<std::int32_t>(1, i - n + 1);
      const double sum = (n - (i - from + 1)) * static_cast<double>(average[1]) +
                         SumOf(&average[static_cast<std::size_t>(from)], static_cast<std::size_t>(i - from + 1));
      g[k] = price[k].Step(wp, a, sum);
    }
    const double barAmount = a * b.Volume;
    traded = static_cast<float>(static_cast<double>(traded) + barAmount);
    const float g6 = amount.Step(wp, barAmount, traded);
    if (i < v.First) continue;
    const std::int32_t j = i - v.First + 1;
    bufs.Set(1, j, static_cast<float>(MeanClose(v.Bars, i, kShortMeanBars)));
    bufs.Set(2, j, static_cast<float>(MeanClose(v.Bars, i, kLongMeanBars)));
    bufs.Set(3, j, ema);
    bufs.Set(4, j, g[0]);
    bufs.Set(5, j, g[1]);
    bufs.Set(6, j, g6);
  }
  return v.Last - v.First + 1;
}

void DrawLife(Canvas& picK, const BrandView& v, OverlayLineBufs& bufs) {
  if (LifeValues(v, bufs) > 0) DrawPaletteLines(picK, v, bufs, kLifeColors);
}

}  // namespace velmo::analysis
