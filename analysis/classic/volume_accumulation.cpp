/*
 * Spreads the volume of a run of bars over equal price bands by closing price and draws the bands
 * as a table with horizontal bars. The bands are computed first, and the painter takes its
 * figures, percentages and bar lengths from that one result. Volume is counted in hundreds, and
 * bars closing outside the given range are left out of both the bands and the total.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/classic/classic_panels.h"
#include "platform/palette.h"
#include "platform/picture.h"

namespace velmo::analysis {

AccumulationBands VolumeBandsOf(const ClassicBars& b, float rangeHigh, float rangeLow) {
  AccumulationBands out;
  out.Width = (rangeHigh - rangeLow) / static_cast<float>(kAccumBands);
  const float w = out.Width;
  const std::int32_t first = b.First(), last = b.Last();
  for (std::int32_t i = first; i <= last; ++i) {
    const float c = b.Bar(i).Close;
    const float hands = static_cast<float>(b.Bar(i).Volume) / 100.0f;
    // Neighbouring bands compute their shared edge with the same expression, so a close on it goes
    // to the upper band alone. With a range of 10 to 10 the width is 0, and a close of 10 passes
    // only the top band's test.
    for (int k = 0; k < kAccumBands; ++k) {
      const float lo = rangeLow + static_cast<float>(k) * w;
      const float hi = rangeLow + static_cast<float>(k + 1) * w;
      // The top band holds its upper edge, and RangeHigh where that edge
      // computes a hair below it: the highest close is counted.
      const bool top = k == kAccumBands - 1;
      if (lo <= c && (c < hi || (top && (c <= hi || c <= rangeHigh)))) {
        out.Hands[static_cast<std::size_t>(k)] += hands;
        break;
      }
    }
  }
  for (float v : out.Hands) {
    out.Sum += v;
    out.Max = std::max(out.Max, v);
  }
  return out;
}

std::string VolumeAccumulationHeading(const ClassicBars& b, float sum) {
  const std::int32_t first = b.FirstBar, last = b.LastBar;
  std::string s = FormatPicture(b.Bar(first).Date, "00000000");
  s += " - ";
  s += FormatPicture(b.Bar(last).Date, "00000000");
  s += "   Day:";
  // Both end bars count: bars 11 to 30 give 20.
  s += FormatPicture(static_cast<double>(last) - first + 1, "0");
  s += "   Num:";
  s += FormatPictureSingle(sum, "0");
  return s;
}

void PaintVolumeAccumulation(Canvas& c, const ClassicBars& b, float rangeHigh, float rangeLow, bool thousandths) {
  const AccumulationBands bands = VolumeBandsOf(b, rangeHigh, rangeLow);
  // An empty result divides by 1, so its shares and lengths come out as 0; the heading still
  // prints the true sum.
  const float sum = bands.Sum > 0.0f ? bands.Sum : 1.0f;
  const float vmax = bands.Max > 0.0f ? bands.Max : 1.0f;
  const double size = c.FontSize();
  const double W = c.ScaleWidth(), H = c.ScaleHeight();
  c.Line(0, 0, W - 1, H - 1, QBColor(15), LineKind::FilledBox);
  // The text measures below depend on this size, so it is set before them.
  c.SetFontSize(8);
  const double a = c.TextWidth("A"), h = c.TextHeight("A");
  const double L = 2 * a, E = W - 4 * a, top = h, bottom = H;
  c.Line(L, top, E, bottom, QBColor(7), LineKind::FilledBox);
  c.Line(L, top, E, bottom, QBColor(3), LineKind::Box);
  const double c1 = 12 * a, c2 = E - 20 * a, c3 = E - 8 * a;
  for (double x : {c1, c2, c3}) c.Line(x, top, x, bottom, QBColor(3));
  c.SetForeColor(QBColor(0));
  const auto print = [&c](double x, double y, const std::string& text) {
    c.SetCurrentX(x);
    c.SetCurrentY(y);
    c.Print(text);
  };
  print(c1 + a, 1, VolumeAccumulationHeading(b, bands.Sum));
  const double rows = bottom - top;
  for (int j = 1; j <= kAccumBands; ++j) {
    // Rows run from the top down and bands from the lowest price up, so row 1 shows the highest
    // band.
    const int band = kAccumBands - j;
    const float hands = bands.Hands[static_cast<std::size_t>(band)];
    const double y = top + rows * (j - 1) / kAccumBands;
    if (j >= 2) c.Line(L, y, E, y, QBColor(3));
    print(L + a, y + 1, FormatPictureSingle(rangeLow + static_cast<float>(band) * bands.Width, thousandths ? "####.000" : "####.00"));
    print(c2 + a, y + 1, FormatPictureSingle(hands, "######"));
    print(c3 + a, y + 1, FormatPictureSingle(hands / sum, "#0.00%"));
    // The fullest band spans the whole column: 50 hands against a maximum of 200 fill a quarter of
    // it.
    const double length = static_cast<double>(hands / vmax) * (c2 - c1);
    const double mid = y + rows / 40;
    if (std::isfinite(length)) c.Line(c1, mid, c1 + length, mid, QBColor(14));
  }
  c.SetFontSize(size);
}

}  // namespace velmo::analysis
