#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/classic/classic_panels.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::analysis {

namespace {

constexpr float kBoxPixels = 8.0f;
constexpr float kGridStep = 40.0f;  // five boxes
// However the steps go, one bar takes no more than this many (the steps that
// print nothing are taken at once, so only a bar gone wild reaches it).
constexpr int kMaxStepsPerBar = 1 << 16;

// One column's walk of the boxes of one bar, all in single precision.
struct OXWalk {
  const OXMetrics& m;
  float box;
  OXView& out;
  float R = 0.0f;  // reference price
  int D = 1;       // +1 an x column, -1 an o column
  float x = 0.0f, y = 0.0f;

  bool InBand(float atY) const { return atY > m.T && atY < m.Height; }
  void Print(char glyph, int color) {
    if (InBand(y) && x < m.Width) out.Glyphs.push_back({x, y, glyph, color});
  }
  // Steps of no print that can be taken at once from here: up to `toEdge`
  // (boxes before the band is reached, or any number), leaving the last box
  // or two to the exact walk.
  float Jump(float diff, float toEdge) const {
    const float n = std::min(std::floor(diff / box) - 1.0f, toEdge);
    return n >= 2.0f ? n : 0.0f;
  }

  // dir +1: while c - R > box, one box up ("x" in 5), then the end glyph in
  // 12; dir -1: while R - c > box, one box down ("o" in 3), the end in 10.
  void Steps(float c, int dir) {
    const char glyph = dir > 0 ? 'x' : 'o';
    for (int step = 0; step < kMaxStepsPerBar; ++step) {
      const float diff = dir > 0 ? c - R : R - c;
      if (!(diff > box)) break;
      const float next = y - static_cast<float>(dir) * kBoxPixels;
      float n = 0.0f;
      if (!(x < m.Width)) {
        n = Jump(diff, INFINITY);  // a column past the right edge shows nothing
      } else if (dir > 0 ? !(next > m.T) : !(next < m.Height)) {
        n = Jump(diff, INFINITY);  // leaving the band: nothing more to print
      } else if (dir > 0 ? next >= m.Height + kBoxPixels : next <= m.T - kBoxPixels) {
        const float toBand = std::floor((dir > 0 ? y - m.Height : m.T - y) / kBoxPixels);
        n = Jump(diff, toBand);  // coming toward the band from outside
      }
      if (n > 0.0f) {
        R += static_cast<float>(dir) * n * box;
        y -= static_cast<float>(dir) * n * kBoxPixels;
        continue;
      }
      y = next;
      Print(glyph, dir > 0 ? 5 : 3);
      R += static_cast<float>(dir) * box;
    }
    Print(glyph, dir > 0 ? 12 : 10);
  }
};

}  // namespace

void OXViewOf(const ClassicBars& b, float base, float box, int reversal, const OXMetrics& m, OXView& out) {
  out.Grid.clear();
  out.Glyphs.clear();
  if (!(box > 0.0f && base > 0.0f) || !std::isfinite(box) || !std::isfinite(base)) return;
  if (reversal < 1) reversal = 2;
  const float H = m.Height;
  float g = static_cast<float>(RoundHalfEven(H - kGridStep));
  for (int k = 1; g > m.T; ++k, g -= kGridStep)
    out.Grid.push_back({g, FormatPictureSingle(base + 5.0f * static_cast<float>(k) * box, "####.##")});

  const std::int32_t first = b.First(), last = b.Last();
  if (first > last) return;
  OXWalk w{m, box, out};
  w.R = first == 1 ? b.Bar(first).Close : b.Bar(first - 1).Close;
  w.D = b.Bar(first).Close > w.R ? 1 : -1;
  w.x = m.CharW;
  w.y = H - (w.R - base) / box * kBoxPixels;
  const float turn = static_cast<float>(reversal) * box;
  for (std::int32_t i = first; i <= last; ++i) {
    const float c = b.Bar(i).Close;
    const float up = c - w.R, down = w.R - c;
    if (std::fabs(up) < box) continue;
    if (up >= box && w.D == 1) {
      w.Steps(c, 1);
    } else if (down >= box && w.D == -1) {
      w.Steps(c, -1);
    } else if (up >= turn && w.D == -1) {
      w.x += kBoxPixels;
      w.D = 1;
      w.Steps(c, 1);
    } else if (down >= turn && w.D == 1) {
      w.x += kBoxPixels;
      w.D = -1;
      w.Steps(c, -1);
    }
  }
}

void PaintOXChart(Canvas& c, const ClassicBars& b, float base, float box, int reversal, VbColor scaleColor) {
  if (!(box > 0.0f && base > 0.0f)) return;
  OXMetrics m;
  m.T = static_cast<float>(2 * c.TextHeight("A"));
  // A glyph hangs a text line below the corner it is printed at, more than
  // the box it stands for: the base line stands that much higher than the
  // bottom edge, so the lowest boxes print whole instead of being cut by it.
  const float overhang = std::max(0.0f, static_cast<float>(c.TextHeight("x")) - kBoxPixels);
  m.Height = static_cast<float>(c.ScaleHeight()) - overhang;
  m.Width = static_cast<float>(c.ScaleWidth());
  m.CharW = static_cast<float>(c.TextWidth("A"));
  OXView v;
  OXViewOf(b, base, box, reversal, m, v);
  c.Cls();
  const int style = c.DrawStyle();
  c.SetDrawStyle(vbDot);
  c.SetForeColor(scaleColor);
  const double priceX = m.Width - 7 * m.CharW;
  for (const OXGridLine& l : v.Grid) {
    c.Line(0, l.Y, m.Width, l.Y, scaleColor);
    c.SetCurrentX(priceX);
    c.SetCurrentY(l.Y);
    c.Print(l.Price);
  }
  c.SetDrawStyle(style);
  char text[2] = {0, 0};
  for (const OXGlyph& g : v.Glyphs) {
    text[0] = g.Glyph;
    c.SetForeColor(QBColor(g.Color));
    c.SetCurrentX(g.X);
    c.SetCurrentY(g.Y);
    c.Print(std::string_view(text, 1));
  }
}

}  // namespace velmo::analysis
