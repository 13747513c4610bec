#include "analysis/brand/brand_lines.h"
#include "platform/palette.h"

namespace velmo::analysis {
namespace {

constexpr int kCloseEmaBars = 30, kShortBars = 13, kLongBars = 60;
constexpr int kLongMeanBars = 60, kMeanBars = 45;

// The running averages of the divide line: the close's, and the turnover's
// (close x volume, unrounded) and volume's over 13 and 60 bars.
struct DivideAverages {
  float Close, Turnover13, Volume13, Turnover60, Volume60;

  explicit DivideAverages(const store::BarRec& first)
      : Close(first.Close),
        Turnover13(static_cast<float>(static_cast<double>(first.Close) * first.Volume)),
        Volume13(static_cast<float>(first.Volume)),
        Turnover60(Turnover13),
        Volume60(Volume13) {}

  void Update(const store::BarRec& b) {
    const double turnover = static_cast<double>(b.Close) * b.Volume;
    Close = EmaStep(Close, b.Close, kCloseEmaBars);
    Turnover13 = EmaStep(Turnover13, turnover, kShortBars);
    Volume13 = EmaStep(Volume13, b.Volume, kShortBars);
    Turnover60 = EmaStep(Turnover60, turnover, kLongBars);
    Volume60 = EmaStep(Volume60, b.Volume, kLongBars);
  }
  // The mean of the 13- and 60-bar weighted prices, false while a volume
  // average is not above 0.
  bool WeightedMean(float& p13, float& p60) const {
    if (!(Volume13 > 0 && Volume60 > 0)) return false;
    p13 = static_cast<float>(static_cast<double>(Turnover13) / Volume13);
    p60 = static_cast<float>(static_cast<double>(Turnover60) / Volume60);
    return true;
  }
};

}  // namespace

std::int32_t DivideValues(const BrandView& v, OverlayLineBufs& bufs) {
  bufs.Recreate(4, v.First, v.Last);
  if (v.Last < kDivideFirstLastBar || !v.Computable()) return 0;
  const std::span<const store::BarRec> bars = v.Bars.Bars;  // 1..Last are bars
  DivideAverages e(bars[1]);
  for (std::int32_t i = 1; i < v.First; ++i) e.Update(bars[static_cast<std::size_t>(i)]);
  // W starts as the mean of the two weighted prices before the first visible
  // bar; where they have no value it starts at the first bar that has them
  // (the same mean, which the first smoothing step leaves as it is).
  float p13 = 0, p60 = 0, w = 0;
  bool hasW = e.WeightedMean(p13, p60);
  if (hasW) w = static_cast<float>((static_cast<double>(p13) + p60) / 2);
  for (std::int32_t i = v.First; i <= v.Last; ++i) {
    const std::int32_t j = i - v.First + 1;
    e.Update(bars[static_cast<std::size_t>(i)]);
    float d = kNoLineValue;
    if (e.WeightedMean(p13, p60)) {
      w = hasW ? static_cast<float>((static_cast<double>(p13) + p60 + 2.0 * w) / 4)
               : static_cast<float>((static_cast<double>(p13) + p60) / 2);
      hasW = true;
      const double ma60 = MeanClose(v.Bars, i, kLongMeanBars);
      d = static_cast<float>(((2.0 * e.Close + ma60) / 3 + w) / 2);
    }
    bufs.Set(1, j, d);
    bufs.Set(2, j, static_cast<float>(MeanClose(v.Bars, i, kMeanBars)));
    if (j >= 3) {
      // A missing divide value among the three leaves the bands without one.
      const double sum = static_cast<double>(d) + bufs.Get(1, j - 1) + bufs.Get(1, j - 2);
      bufs.Set(3, j, static_cast<float>(sum * 1.1 / 3));
      bufs.Set(4, j, static_cast<float>(sum * 0.9 / 3));
    }
  }
  return v.Last - v.First + 1;
}

void DrawFsl(Canvas& picK, const BrandView& v, OverlayLineBufs& bufs) {
  if (DivideValues(v, bufs) == 0) return;
  // The bands have values from the third visible bar, so their first segment
  // ends at the fourth.
  const VbColor band = QBColor(15);
  const BrandLineStroke lines[] = {
      {1, QBColor(13), v.First}, {2, QBColor(14), v.First}, {3, band, v.First + 2}, {4, band, v.First + 2}};
  DrawBrandSegments(picK, v, bufs, lines);
}

}  // namespace velmo::analysis
