/*
 * Plots the N-bar average close against the N-bar average volume as a path from point to point,
 * coloured by the direction of each step. PaintNClock measures the canvas, lets NClockViewOf
 * compute texts and segments without drawing, then paints them. The view makes two passes over the
 * visible bars: the first finds the largest averages, the second needs them to scale each point.
 */
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "analysis/classic/classic_panels.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::analysis {

namespace {

struct LegendRow {
  const char* Text;
  int Color;
};
// 买进信号 in the colour of its segments (light red), so the legend names a
// colour the chart shows.
constexpr LegendRow kLegend[] = {
    {"逆时针买卖指示", 3}, {"买进信号", 12}, {"加码买进", 13}, {"卖出观望", 11}, {"警戒信号", 14},
    {"卖出信号", 10},     {"加码卖出", 2},  {"买进观望", 3},  {"阳转信号", 6},
};

bool Finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace

// y grows downward, so a smaller y is a higher average close. From (10, 50) to (20, 40) both
// volume and close rise, giving 12; from (20, 40) to (10, 50) both fall, giving 10. A point that
// does not move also gets 12.
int NClockColor(float prevX, float prevY, float x, float y) {
  if (x == prevX) return y < prevY ? 13 : (y > prevY ? 2 : 12);
  if (y == prevY) return x < prevX ? 14 : 6;
  if (y < prevY) return x < prevX ? 11 : 12;
  return x < prevX ? 10 : 3;
}

void NClockViewOf(const ClassicBars& b, int days, float rangeLow, const NClockMetrics& m, NClockView& out) {
  out.Texts.clear();
  out.Segments.clear();
  out.HasDate = false;
  out.Drawn = days >= 2;
  if (!out.Drawn) return;
  const float h = m.LineH;
  for (int k = 0; k < static_cast<int>(std::size(kLegend)); ++k)
    out.Texts.push_back({5.0f, m.T + 1.5f * static_cast<float>(k) * h, kLegend[k].Color, kLegend[k].Text});

  const std::int32_t first = b.First(), last = b.Last();
  // The legend is already in the view, so a chart without visible bars still shows it.
  if (first > last) return;
  // The N-bar averages of every visible bar, divided by N also where fewer
  // bars stand before it.
  const auto averages = [&](std::int32_t i, float& close, float& volume) {
    float c = 0.0f;
    double v = 0.0;
    // For i = 3 and days = 5 this sums bars 1 to 3, and the division by 5 below makes the early
    // averages low.
    for (std::int32_t j = std::max<std::int32_t>(i - days + 1, 1); j <= i; ++j) {
      c += b.Bar(j).Close;
      v += b.Bar(j).Volume;
    }
    close = c / static_cast<float>(days);
    volume = static_cast<float>(v / days);
  };
  float cMax = 0.0f, vMax = 0.0f;
  for (std::int32_t i = first; i <= last; ++i) {
    float c = 0.0f, v = 0.0f;
    averages(i, c, v);
    cMax = std::max(cMax, c);
    vMax = std::max(vMax, v);
  }
  // Keeps the divisor of the y scale positive. Written as a negation so that a NaN rangeLow leaves
  // here as well.
  if (!(cMax - rangeLow > 0.0f)) return;

  float px = 0.0f, py = 0.0f;
  int color = 0;
  for (std::int32_t i = first; i <= last; ++i) {
    float c = 0.0f, v = 0.0f;
    averages(i, c, v);
    // Without volume a point keeps the x of the one before (the first: 0).
    const float right = std::max(m.X0, m.Width - m.TextRoom);
    const float x = vMax > 0.0f ? m.X0 + (right - m.X0) * v / vMax : px;
    // The highest average lands at y = T, and an average equal to rangeLow at Height - T / 2.
    const float y = m.Height - (m.Height - 1.5f * m.T) * (c - rangeLow) / (cMax - rangeLow) - m.T / 2.0f;
    if (i == first) {
      out.Texts.push_back({x, y - h / 2.0f, 15, "起点"});
    } else {
      color = NClockColor(px, py, x, y);
      if (Finite(px, py) && Finite(x, y)) {
        // The step itself, then two 4-pixel strokes, down and left, that mark its end.
        out.Segments.push_back({px, py, x, y, color});
        out.Segments.push_back({x, y, x, y + 4.0f, color});
        out.Segments.push_back({x, y, x - 4.0f, y, color});
      }
    }
    // Carried over even when not finite: the next step then fails the test too, so no line bridges
    // the gap.
    px = x;
    py = y;
  }
  out.HasDate = true;
  out.Date = {px, py - h / 2.0f, color, FormatPicture(b.Bar(last).Date, "000000")};
}

void PaintNClock(Canvas& c, const ClassicBars& b, int days, float rangeLow) {
  if (days < 2) return;
  NClockMetrics m;
  // T and X0 are measured before the font size changes, LineH and TextRoom after it. Moving
  // SetFontSize would shift the whole plot.
  m.T = static_cast<float>(RoundHalfEvenDouble(2 * c.TextHeight("A")));
  m.Height = static_cast<float>(RoundHalfEvenDouble(c.ScaleHeight()));
  m.X0 = static_cast<float>(RoundHalfEvenDouble(10 * c.TextWidth("A")));
  m.Width = static_cast<float>(RoundHalfEvenDouble(c.ScaleWidth()));
  c.Cls();
  c.SetFontSize(11);
  m.LineH = static_cast<float>(c.TextHeight("A"));
  // The widest text printed right of a point: an eight-digit date; and the
  // last pixel column inside the panel.
  m.TextRoom = static_cast<float>(std::max(c.TextWidth("00000000"), c.TextWidth("起点")) + 2);
  NClockView v;
  NClockViewOf(b, days, rangeLow, m, v);
  const auto print = [&c](const NClockText& t) {
    if (!Finite(t.X, t.Y)) return;
    c.SetForeColor(QBColor(t.Color));
    c.SetCurrentX(t.X);
    c.SetCurrentY(t.Y);
    c.Print(t.Text);
  };
  for (const NClockText& t : v.Texts) print(t);
  for (const NClockSegment& s : v.Segments) c.Line(s.X1, s.Y1, s.X2, s.Y2, QBColor(s.Color));
  // Printed last, so the date lies over the segments that end there.
  if (v.HasDate) print(v.Date);
}

}  // namespace velmo::analysis
