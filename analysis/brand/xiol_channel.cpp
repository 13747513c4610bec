/*
 * Forms two price channels over the visible bars and draws them, each channel being a mean high
 * and a mean low scaled apart by fixed factors. XiolValues feeds both in one ascending walk, and a
 * Channel must be given consecutive bars, since after its first full sum it only moves its window
 * by one bar. DrawXiol strokes the four buffers in Xor mode and then sets Copy.
 */
#include "analysis/brand/brand_lines.h"
#include "platform/palette.h"

namespace velmo::analysis {
namespace {

// One channel: its window, the factors of its upper and lower lines, their
// buffers, and its running sums of highs and lows (floats, as stored).
struct Channel {
  std::int32_t Bars;
  double UpperFactor, LowerFactor;
  int UpperBuffer, LowerBuffer;
  float SumHigh = 0, SumLow = 0;
  bool Formed = false;

  void Advance(const BrandBars& b, std::int32_t i) {
    if (!Formed) {
      double high = 0, low = 0;
      for (std::int32_t m = i - Bars + 1; m <= i; ++m) {
        high += b.Bar(m).High;
        low += b.Bar(m).Low;
      }
      SumHigh = static_cast<float>(high);
      SumLow = static_cast<float>(low);
      Formed = true;
      return;
    }
    // Bar i - Bars leaves as bar i enters: with 5 bars, at bar 12 bar 7 goes and 8 to 12 remain.
    // The float rounding of each step carries on into the next.
    SumHigh = static_cast<float>(static_cast<double>(SumHigh) - b.Bar(i - Bars).High + b.Bar(i).High);
    SumLow = static_cast<float>(static_cast<double>(SumLow) - b.Bar(i - Bars).Low + b.Bar(i).Low);
  }
};

}  // namespace

std::int32_t XiolValues(const BrandView& v, OverlayLineBufs& bufs) {
  bufs.Recreate(4, v.First, v.Last);
  if (v.Last < kXiolFirstLastBar || v.Last <= v.First || !v.Computable()) return 0;
  Channel channels[] = {{kXiolSlowBars, 1.11, 0.89, 1, 4}, {kXiolFastBars, 1.03, 0.97, 2, 3}};
  for (std::int32_t i = v.First, j = 1; i <= v.Last; ++i, ++j) {
    for (Channel& c : channels) {
      // Before bar c.Bars the window would reach below bar 1, so the first sum waits.
      if (i < c.Bars) continue;
      c.Advance(v.Bars, i);
      bufs.Set(c.UpperBuffer, j, static_cast<float>(static_cast<double>(c.SumHigh) / c.Bars * c.UpperFactor));
      bufs.Set(c.LowerBuffer, j, static_cast<float>(static_cast<double>(c.SumLow) / c.Bars * c.LowerFactor));
    }
  }
  return v.Last - v.First + 1;
}

void DrawXiol(Canvas& picK, const BrandView& v, OverlayLineBufs& bufs) {
  // Below bar 31 the pane's pen is not touched.
  if (v.Last < kXiolFirstLastBar) return;
  picK.SetDrawMode(DrawMode::Xor);
  if (XiolValues(v, bufs) > 0) {
    const VbColor slow = QBColor(14), fast = QBColor(11);
    const BrandLineStroke lines[] = {
        {1, slow, kXiolSlowBars}, {4, slow, kXiolSlowBars}, {2, fast, kXiolFastBars}, {3, fast, kXiolFastBars}};
    DrawBrandSegments(picK, v, bufs, lines);
  }
  picK.SetDrawMode(DrawMode::Copy);
}

}  // namespace velmo::analysis
