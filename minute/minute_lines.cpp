/*
 * Paints a minute series and works out the volume each bar stands for. DrawMinuteLines walks from
 * minute 0 to the last, carrying the price, average and smoothed points forward so that each
 * segment starts where the one before ended. TakeQuoteIntoMinute stores cumulative totals, which
 * MinuteBarVolume turns into one minute's volume by subtraction.
 */
#include "minute/minute_lines.h"

#include <cmath>

#include "minute/minute_draw.h"
#include "platform/palette.h"

namespace velmo::minute {

namespace {

// A volume bar: always a line (of no height without a price), none when a
// coordinate is not a real number.
XorFigure Bar(double x, double base, double top, VbColor color) {
  if (!AllFinite(x, base, x, top)) return {};
  return XorFigure{XorFigure::Kind::Line, x, base, x, top, color};
}

}  // namespace

void DrawMinuteLines(Canvas* p, Canvas* n, std::span<const store::MinuteRec> line, int last, bool isIndex,
                     const MinutePlot& plot, const MinuteLineLook& look, MinuteLinesDrawn& drawn) {
  // Also covers an empty line, so line[0] below exists. On this return `drawn` keeps what it held.
  if (last < 0 || static_cast<std::size_t>(last) >= line.size()) return;
  const auto averageY = [&plot](const store::MinuteRec& e, double fallback) {
    return e.CumVolume > 0 ? plot.PriceY(plot.AveragePrice(e)) : fallback;
  };
  const store::MinuteRec& e0 = line[0];
  double xPrev = plot.StartX();
  double yPrev = plot.PriceY(e0.Price);
  drawn.SmoothPrice = static_cast<float>(e0.Price);
  double sPrev = yPrev;
  double aPrev = (e0.CumVolume > 0 && e0.CumAmount > 0) ? averageY(e0, yPrev) : yPrev;
  // Negated so that a NaN fails the test too. An average below the price part then starts at the
  // price point.
  if (!(aPrev <= plot.PriceBottom())) aPrev = yPrev;

  for (int i = 0; i <= last; ++i) {
    const store::MinuteRec& e = line[static_cast<std::size_t>(i)];
    double yi = yPrev, ai = aPrev, si = sPrev, barTop = plot.VolumeBase();
    if (e.Price >= 1) {
      yi = plot.PriceY(e.Price);
      drawn.LastSegmentFrom = i == 0 ? e.Price : line[static_cast<std::size_t>(i) - 1].Price;
      // A price going from 10000 to 10100 moves the smoothed value to 10010. Minute 0 mixes its
      // price with itself and stays unchanged.
      drawn.SmoothPrice = static_cast<float>(0.9 * drawn.SmoothPrice + 0.1 * e.Price);
      si = plot.PriceY(drawn.SmoothPrice);
      if (!isIndex) ai = averageY(e, aPrev);
      barTop = plot.VolumeTop(MinuteBarVolume(line, i));
    }
    const double xi = plot.X(i);
    const bool live = i == last;
    if (p) {
      // Set only at the last minute, so earlier ones are drawn in the mode the caller left.
      if (live) p->SetDrawMode(DrawMode::Xor);
      // Where minute 0 has no length its segments are points.
      const XorFigure price = Segment(xPrev, yPrev, xi, yi, QBColor(14));
      const XorFigure avg = isIndex ? XorFigure{} : Segment(xPrev, aPrev, xi, ai, QBColor(15));
      price.DrawOn(*p);
      avg.DrawOn(*p);
      if (look.SmoothLine) Segment(xPrev, sPrev, xi, si, QBColor(13)).DrawOn(*p);
      if (live) {
        drawn.LivePrice = price;
        drawn.LiveAverage = avg;
      }
    }
    if (n) {
      // y grows downwards, so yPrev < yi is a falling price. A minute without a price has equal
      // values and counts as unchanged.
      const VbColor c = look.BarColor ? *look.BarColor
                                      : (yPrev == yi ? QBColor(15) : (yPrev < yi ? QBColor(10) : QBColor(12)));
      const XorFigure bar = Bar(xi, plot.VolumeBase(), barTop, c);
      bar.DrawOn(*n);
      if (live) drawn.LiveBar = bar;
    }
    if (live) {
      drawn.PrevPriceY = yPrev;
      drawn.LastPriceY = yi;
      drawn.PrevAverageY = aPrev;
      drawn.LastAverageY = ai;
      drawn.LastBase = i == 0 ? 0.0f : line[static_cast<std::size_t>(i) - 1].CumVolume;
    }
    xPrev = xi;
    yPrev = yi;
    aPrev = ai;
    sPrev = si;
  }
}

float MinuteBarVolume(std::span<const store::MinuteRec> line, int minute) {
  if (minute < 0 || static_cast<std::size_t>(minute) >= line.size()) return 0.0f;
  const auto um = static_cast<std::size_t>(minute);
  const float v = minute == 0 ? line[0].CumVolume : line[um].CumVolume - line[um - 1].CumVolume;
  // A fall from 500 to 300 gives 0, as does a NaN.
  return std::isfinite(v) && v > 0 ? v : 0.0f;
}

// Replaces the minute's values rather than adding to them, so several quotes within one minute
// leave the latest totals.
void TakeQuoteIntoMinute(store::MinuteRec& e, int n, const store::QuoteRec& row, bool isIndex) {
  e.MinuteIndex = static_cast<std::int16_t>(n);
  e.Price = row.Last;
  e.CumAmount = row.Amount;
  e.CumVolume = isIndex ? row.Amount : static_cast<float>(row.Volume);
}

}  // namespace velmo::minute
