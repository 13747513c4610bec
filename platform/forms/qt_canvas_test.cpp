/*
 * Draws figures and text on small QtCanvas surfaces and compares the resulting images pixel by
 * pixel. Most checks copy the image before drawing, draw, then turn the difference into a set of
 * points or the image into rows of '#' and '.'. One shared table of figures feeds the XOR tests
 * and the figure clip test, so a figure added there is checked for restoring the picture, for
 * covering the same pixels as the copy pen and for stopping at the clip. Pen properties are set
 * before the background is copied, because a change of BackColor erases the picture.
 */
#include "platform/forms/qt_canvas.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <gtest/gtest.h>

namespace velmo {
namespace qt_canvas_test {
namespace {

using Pixel = std::pair<int, int>;  // (x, y)

// A background where neighbouring pixels all differ, so a figure that is
// drawn one pixel off or twice over cannot go unnoticed.
void PaintNoise(QtCanvas& c) {
  // The canvas only hands out a const image, so the cast lets the noise be written straight into
  // its pixels. No Canvas call is involved, so neither the draw mode nor the pen position has a
  // part in it.
  QImage& img = const_cast<QImage&>(c.image());
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      // The value depends on x and y alone, so two canvases of one size get the same noise. The
      // products wrap as unsigned numbers and the low 24 bits become the colour: (1, 0) gives
      // 3779B1 and (1, 1) gives 37E7E7 in hex. The alpha byte is forced to FF.
      const unsigned v = (x * 2654435761u) ^ (y * 40503u) ^ (x * y * 97u);
      img.setPixel(x, y, 0xFF000000u | (v & 0x00FFFFFFu));
    }
  }
}

// The points where the two images differ. The bounds come from `before`, so `after` must be at
// least as large. A pixel repainted in the colour it already had does not count as changed.
std::set<Pixel> Changed(const QImage& before, const QImage& after) {
  std::set<Pixel> out;
  for (int y = 0; y < before.height(); ++y) {
    for (int x = 0; x < before.width(); ++x) {
      if (before.pixel(x, y) != after.pixel(x, y)) out.insert({x, y});
    }
  }
  return out;
}

// '#' where the picture holds `ink`, '.' elsewhere, one string per row.
std::vector<std::string> Picture(const QImage& img, QRgb ink) {
  std::vector<std::string> rows;
  for (int y = 0; y < img.height(); ++y) {
    std::string row;
    // Only an exact match of the whole value counts, alpha included, so a pixel in the fill colour
    // shows as '.' just like the background.
    for (int x = 0; x < img.width(); ++x) row += img.pixel(x, y) == ink ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

constexpr VbColor kInk = RGB(0x5A, 0xC3, 0x3C);
// The same colour as kInk in the form QImage::pixel returns, with alpha FF. Comparisons that
// involve XOR mask it to the low 24 bits, since the pen leaves alpha alone.
constexpr QRgb kInkRgb = qRgb(0x5A, 0xC3, 0x3C);

// One figure for the tests to draw in either pen. `setup` may be empty, and calling an empty
// std::function throws, so callers test it first. `draw` has to give the same figure each time it
// is called on the same canvas.
struct XorCase {
  const char* name;
  std::function<void(QtCanvas&)> setup;
  std::function<void(QtCanvas&)> draw;
};

const std::vector<XorCase>& XorCases() {
  // Built on the first call and kept, so the returned reference stays valid. The far-off line has
  // ends beyond the range of a 32-bit int, so its coordinates cannot simply be converted to int.
  // At 15 twips to the pixel, the twips line runs from pixel (2, 30) to (60, 5).
  static const std::vector<XorCase> cases = {
      {"diagonal line", {}, [](QtCanvas& c) { c.Line(3, 4, 57, 31, kInk); }},
      {"steep line backwards", {}, [](QtCanvas& c) { c.Line(40, 38, 35, 1, kInk); }},
      {"wide line", [](QtCanvas& c) { c.SetDrawWidth(4); },
       [](QtCanvas& c) { c.Line(5, 30, 60, 8, kInk); }},
      {"dotted line", [](QtCanvas& c) { c.SetDrawStyle(vbDot); },
       [](QtCanvas& c) { c.Line(0, 20, 63, 21, kInk); }},
      {"dash-dot box", [](QtCanvas& c) { c.SetDrawStyle(vbDashDot); },
       [](QtCanvas& c) { c.Line(50, 35, 4, 3, kInk, LineKind::Box); }},
      {"box with solid fill",
       [](QtCanvas& c) {
         c.SetFillStyle(vbFSSolid);
         c.SetFillColor(RGB(1, 2, 3));
       },
       [](QtCanvas& c) { c.Line(6, 6, 30, 20, kInk, LineKind::Box); }},
      {"wide filled box", [](QtCanvas& c) { c.SetDrawWidth(3); },
       [](QtCanvas& c) { c.Line(10, 10, 20, 15, kInk, LineKind::FilledBox); }},
      {"circle", {}, [](QtCanvas& c) { c.Circle(32, 20, 15, kInk); }},
      {"dashed wide circle cut by the edge",
       [](QtCanvas& c) {
         // The circle reaches from x 48 to 72 and from y -7 to 17, so on the 64 x 40 surface both
         // the top and the right edge cut it.
         c.SetDrawStyle(vbDash);
         c.SetDrawWidth(2);
       },
       [](QtCanvas& c) { c.Circle(60, 5, 12, kInk); }},
      {"point", [](QtCanvas& c) { c.SetDrawWidth(5); }, [](QtCanvas& c) { c.PSet(1, 38, kInk); }},
      {"text", [](QtCanvas& c) { c.SetForeColor(kInk); },
       [](QtCanvas& c) {
         // Print moves the pen on by the text's width, so the position is set on every call.
         // Without this the second XOR print would land beside the first instead of undoing it.
         c.SetCurrentX(2);
         c.SetCurrentY(10);
         c.Print("Ag 中文 9");
       }},
      {"line with ends far off the surface", {},
       [](QtCanvas& c) { c.Line(-4e9, -3e9, 5e9, 3.7e9, kInk); }},
      {"twips line",
       [](QtCanvas& c) { c.SetScaleMode(ScaleMode::Twips); },
       [](QtCanvas& c) { c.Line(30, 450, 900, 75, kInk); }},
  };
  return cases;
}

TEST(QtCanvas, XorFigureDrawnTwiceRestoresEveryPixel) {
  for (const XorCase& tc : XorCases()) {
    SCOPED_TRACE(tc.name);
    QtCanvas c(64, 40);
    if (tc.setup) tc.setup(c);
    PaintNoise(c);
    const QImage background = c.image().copy();
    c.SetDrawMode(DrawMode::Xor);
    tc.draw(c);
    const QImage once = c.image().copy();
    // A figure that draws nothing would pass the restore check below, so the first drawing must
    // change something.
    EXPECT_FALSE(Changed(background, once).empty());
    tc.draw(c);
    EXPECT_TRUE(c.image() == background);
  }
}

// Under a figure clip every kind of figure, in either pen, leaves the pixels
// at and right of the clip alone and still draws left of it; text is not cut.
TEST(QtCanvas, AFigureClipKeepsEveryFigureLeftOfIt) {
  std::vector<XorCase> cases;
  for (const XorCase& tc : XorCases())
    if (std::string_view(tc.name).substr(0, 4) != "text") cases.push_back(tc);
  cases.push_back({"level line", {}, [](QtCanvas& c) { c.Line(0, 5, 63, 5, kInk); }});
  // The line at x 30 lies wholly beyond the clip at 20 and must vanish, while the one at x 2 must
  // remain.
  cases.push_back({"upright line right of the clip", {}, [](QtCanvas& c) {
                     c.Line(30, 0, 30, 39, kInk);
                     c.Line(2, 0, 2, 39, kInk);
                   }});
  cases.push_back({"thin points", {}, [](QtCanvas& c) {
                     c.PSet(25, 5, kInk);
                     c.PSet(5, 5, kInk);
                   }});
  for (const XorCase& tc : cases) {
    for (DrawMode mode : {DrawMode::Copy, DrawMode::Xor}) {
      SCOPED_TRACE(tc.name);
      QtCanvas c(64, 40);
      if (tc.setup) tc.setup(c);
      PaintNoise(c);
      const QImage background = c.image().copy();
      c.SetDrawMode(mode);
      {
        // The clip lasts for this block only; once it is left, the right limit must be infinite
        // again, as checked below. The 20 is in the surface's own units, so for the twips case it
        // is one and a third pixels.
        const ScopedFigureClip clip(c, 20);
        tc.draw(c);
      }
      EXPECT_TRUE(std::isinf(c.FigureClipRight()));
      // Exactly the pixels the figure has left of the clip when drawn whole.
      QtCanvas whole(64, 40);
      if (tc.setup) tc.setup(whole);
      // The same noise as on the clipped canvas, so `background` serves as the picture before
      // drawing for both.
      PaintNoise(whole);
      whole.SetDrawMode(mode);
      tc.draw(whole);
      std::set<Pixel> left;
      for (const Pixel& p : Changed(background, whole.image()))
        if (p.first < whole.ToPixels(20)) left.insert(p);  // 20 in the surface's scale
      EXPECT_EQ(Changed(background, c.image()), left);
    }
  }
}

TEST(QtCanvas, XorChangesExactlyTheCopyPixelsEachOnce) {
  for (const XorCase& tc : XorCases()) {
    SCOPED_TRACE(tc.name);
    QtCanvas copy(64, 40);
    if (tc.setup) tc.setup(copy);
    // On black every pixel of the figure holds just the colour that was drawn, which is what the
    // XOR pen should have combined with the noise. Setting the colour erases the picture, so the
    // blank copy is taken afterwards.
    copy.SetBackColor(vbBlack);
    copy.SetFillColor(RGB(1, 2, 3));  // inside of a filled figure shows too
    const QImage blank = copy.image().copy();
    tc.draw(copy);
    const std::set<Pixel> covered = Changed(blank, copy.image());

    QtCanvas x(64, 40);
    if (tc.setup) tc.setup(x);
    x.SetFillColor(RGB(1, 2, 3));
    PaintNoise(x);
    const QImage background = x.image().copy();
    x.SetDrawMode(DrawMode::Xor);
    tc.draw(x);
    EXPECT_EQ(Changed(background, x.image()), covered);
    int changedOtherThanOnce = 0;
    for (const auto& [px, py] : covered) {
      // XORing before with after gives back the colour applied. Noise 3779B1 under ink 5AC33C
      // becomes 6DBA8D, and the two XOR to 5AC33C again. A pixel hit twice by the ink would give
      // 0.
      const QRgb delta = (background.pixel(px, py) ^ x.image().pixel(px, py)) & 0xFFFFFFu;
      if (delta != (copy.image().pixel(px, py) & 0xFFFFFFu)) ++changedOtherThanOnce;
    }
    EXPECT_EQ(changedOtherThanOnce, 0);
  }
}

// The expected picture has one string per row, 7 rows of 12 characters, and must match in full, so
// stray ink elsewhere fails too.
struct CopyCase {
  const char* name;
  std::function<void(QtCanvas&)> draw;
  std::vector<std::string> picture;
};

// Pixel by pixel, on a 12 x 7 surface.  A line stops before its second point
// (as a VB line); boxes include both corners.
TEST(QtCanvas, CopyFiguresCoverTheirPixels) {
  // In the shallow diagonal y grows by half a pixel per column: x 1 is at 0.5 and stays in row 0,
  // x 2 is at 1. Each row thus gets two pixels, and the end (6, 3) is left out.
  const std::vector<CopyCase> cases = {
      {"horizontal line leaves out its last point",
       [](QtCanvas& c) { c.Line(2, 1, 8, 1, kInk); },
       {"............", "..######....", "............", "............", "............",
        "............", "............"}},
      {"line drawn backwards leaves out the other end",
       [](QtCanvas& c) { c.Line(8, 1, 2, 1, kInk); },
       {"............", "...######...", "............", "............", "............",
        "............", "............"}},
      {"shallow diagonal steps at the halves", [](QtCanvas& c) { c.Line(0, 0, 6, 3, kInk); },
       {"##..........", "..##........", "....##......", "............", "............",
        "............", "............"}},
      {"line of no length draws nothing", [](QtCanvas& c) { c.Line(3, 3, 3, 3, kInk); },
       {"............", "............", "............", "............", "............",
        "............", "............"}},
      {"wide line has both ends",
       [](QtCanvas& c) {
         // Width 3 adds one pixel around the line from x 2 to 6, so it covers columns 1 to 7 and
         // rows 2 to 4.
         c.SetDrawWidth(3);
         c.Line(2, 3, 6, 3, kInk);
       },
       {"............", "............", ".#######....", ".#######....", ".#######....",
        "............", "............"}},
      {"dotted line", [](QtCanvas& c) {
         // The dot pattern is three pixels on and three off, counted from the first point.
         c.SetDrawStyle(vbDot);
         c.Line(0, 2, 12, 2, kInk);
       },
       {"............", "............", "###...###...", "............", "............",
        "............", "............"}},
      {"box includes both corners", [](QtCanvas& c) { c.Line(9, 5, 1, 1, kInk, LineKind::Box); },
       {"............", ".#########..", ".#.......#..", ".#.......#..", ".#.......#..",
        ".#########..", "............"}},
      {"filled box", [](QtCanvas& c) { c.Line(1, 1, 3, 2, kInk, LineKind::FilledBox); },
       {"............", ".###........", ".###........", "............", "............",
        "............", "............"}},
      {"circle of radius 2", [](QtCanvas& c) { c.Circle(5, 3, 2, kInk); },
       {"............", "....###.....", "...#...#....", "...#...#....", "...#...#....",
        "....###.....", "............"}},
      {"point", [](QtCanvas& c) { c.PSet(11, 6, kInk); },
       {"............", "............", "............", "............", "............",
        "............", "...........#"}},
  };
  for (const CopyCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    // A new canvas for each case, so a draw width or style set by one does not carry over to the
    // next.
    QtCanvas c(12, 7);
    c.Cls();
    tc.draw(c);
    EXPECT_EQ(Picture(c.image(), kInkRgb), tc.picture);
  }
}

TEST(QtCanvas, SolidFillStylePaintsTheInsideOfABoxInFillColor) {
  QtCanvas c(8, 6);
  c.Cls();
  c.SetFillStyle(vbFSSolid);
  c.SetFillColor(RGB(1, 2, 3));
  // The outline takes columns 1 and 5 and rows 1 and 4, which leaves columns 2 to 4 of rows 2 and
  // 3 for the fill. The corner check below shows that the outline keeps its own colour.
  c.Line(1, 1, 5, 4, kInk, LineKind::Box);
  EXPECT_EQ(Picture(c.image(), qRgb(1, 2, 3)),
            (std::vector<std::string>{"........", "........", "..###...", "..###...", "........",
                                      "........"}));
  EXPECT_EQ(c.image().pixel(1, 1), kInkRgb);
}

TEST(QtCanvas, PrintAdvancesThePenByTheTextWidth) {
  QtCanvas c(300, 60);
  EXPECT_GT(c.TextWidth("AB"), c.TextWidth("A"));
  EXPECT_GT(c.TextWidth("中文"), c.TextWidth("中"));
  EXPECT_GT(c.TextHeight(), 0);

  c.SetCurrentX(10);
  c.SetCurrentY(5);
  // Measured before printing, so the measured width and the advance of the print must agree
  // exactly.
  const double w = c.TextWidth("价格 12.50");
  c.Print("价格 12.50");
  EXPECT_EQ(c.CurrentX(), 10 + w);
  EXPECT_EQ(c.CurrentY(), 5);
  // PrintLine ends the line: the pen returns to x 0 and goes down by one text height.
  c.PrintLine("x");
  EXPECT_EQ(c.CurrentX(), 0);
  EXPECT_EQ(c.CurrentY(), 5 + c.TextHeight());

  const double small = c.TextWidth("12345");
  // The same text is measured again after the change of size, so a width kept for the old font
  // must not be returned.
  c.SetFontSize(18);
  EXPECT_GT(c.TextWidth("12345"), small);
}

TEST(QtCanvas, TextLiesInItsBoxBelowAndRightOfThePen) {
  QtCanvas c(120, 50);
  c.SetBackColor(vbBlack);
  c.SetForeColor(vbWhite);
  const QImage blank = c.image().copy();
  c.SetCurrentX(20);
  c.SetCurrentY(10);
  c.Print("Hq 中");
  const std::set<Pixel> ink = Changed(blank, c.image());
  // With no ink the loop below would check nothing and pass.
  ASSERT_FALSE(ink.empty());
  for (const auto& [x, y] : ink) {
    EXPECT_GE(x, 20);
    // CurrentX now stands at the end of the text's advance, so the ink must end before it.
    EXPECT_LT(x, c.CurrentX());
    EXPECT_GE(y, 10);
    EXPECT_LT(y, 10 + c.TextHeight());
    EXPECT_EQ(c.image().pixel(x, y), qRgb(255, 255, 255)) << "text is not antialiased";
  }
}

TEST(QtCanvas, TwipsSurfaceMeasuresInTwips) {
  QtCanvas px(100, 30);
  QtCanvas tw(100, 30, ScaleMode::Twips);
  // The constructor takes pixels in either scale mode; 100 x 30 pixels at 15 twips each make 1500
  // x 450.
  EXPECT_EQ(tw.ScaleWidth(), 1500);
  EXPECT_EQ(tw.ScaleHeight(), 450);
  EXPECT_EQ(tw.TextWidth("Ab中"), 15 * px.TextWidth("Ab中"));
  EXPECT_EQ(tw.TextHeight(), 15 * px.TextHeight());
}

TEST(QtCanvas, ResizeKeepsThePictureAndFillsNewAreaWithBackColor) {
  QtCanvas c(4, 3);
  c.SetBackColor(RGB(9, 9, 9));
  // The point is the bottom right pixel of the old 4 x 3 image, so losing its last row or column
  // would show.
  c.PSet(3, 2, kInk);
  c.Resize(6, 4);
  EXPECT_EQ(Picture(c.image(), kInkRgb),
            (std::vector<std::string>{"......", "......", "...#..", "......"}));
  // The picture above shows any colour but the ink as '.', so the fill of the new area is checked
  // by itself.
  EXPECT_EQ(c.image().pixel(5, 3), qRgb(9, 9, 9));
  EXPECT_EQ(c.PixelWidth(), 6);
}

TEST(QtCanvas, SettingBackColorErasesThePicture) {
  QtCanvas c(5, 5);
  c.Line(0, 0, 5, 5, kInk);
  c.SetCurrentX(3);
  c.SetBackColor(RGB(200, 0, 0));
  EXPECT_TRUE(Picture(c.image(), qRgb(200, 0, 0)) ==
              std::vector<std::string>(5, std::string(5, '#')));
  // Erasing through BackColor leaves the pen where it was.
  EXPECT_EQ(c.CurrentX(), 3);
}

}  // namespace
}  // namespace qt_canvas_test
}  // namespace velmo

namespace velmo {
namespace qt_canvas_test {
namespace {

// Level and upright thin lines take a shortcut; their pixels are still the
// run from the first end up to but not including the second, cut to the
// image, changed once in either pen.
TEST(QtCanvas, LevelAndUprightLinesCoverTheirRunOnly) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
  } cases[] = {{"rightwards", 2, 5, 20, 5},   {"leftwards", 20, 5, 2, 5},      {"downwards", 7, 1, 7, 30},
               {"upwards", 7, 30, 7, 1},      {"cut at both edges", -9, 3, 90, 3}, {"upright past the bottom", 4, 20, 4, 99},
               {"outside the image", 99, 3, 99, 20}, {"one pixel", 5, 5, 6, 5}};
  for (const Case& tc : cases) {
    for (DrawMode mode : {DrawMode::Copy, DrawMode::Xor}) {
      SCOPED_TRACE(std::string(tc.name) + (mode == DrawMode::Xor ? " xor" : " copy"));
      QtCanvas c(64, 40);
      PaintNoise(c);
      const QImage before = c.image().copy();
      c.SetDrawMode(mode);
      c.Line(tc.x1, tc.y1, tc.x2, tc.y2, kInk);
      // Expected pixels are walked from the first end, stopping before the second and skipping
      // those outside the image: from x -9 to 90 only 0 to 63 remain. The step suits level and
      // upright lines alone; on most slanted ones it would miss the second point and never stop. A
      // pixel already in the ink colour is left out for the copy pen, as it would not show as
      // changed.
      std::set<Pixel> want;
      const int dx = tc.x2 > tc.x1 ? 1 : tc.x2 < tc.x1 ? -1 : 0, dy = tc.y2 > tc.y1 ? 1 : tc.y2 < tc.y1 ? -1 : 0;
      for (int x = tc.x1, y = tc.y1; x != tc.x2 || y != tc.y2; x += dx, y += dy)
        if (x >= 0 && x < 64 && y >= 0 && y < 40 && before.pixel(x, y) != (mode == DrawMode::Xor ? before.pixel(x, y) ^ (kInkRgb & 0xFFFFFF) : kInkRgb))
          want.insert({x, y});
      EXPECT_EQ(Changed(before, c.image()), want);
      if (mode == DrawMode::Xor) {
        // Drawing the line again with the XOR pen must bring back the noise, also where the image
        // cut it.
        c.Line(tc.x1, tc.y1, tc.x2, tc.y2, kInk);
        EXPECT_EQ(c.image(), before);
      }
    }
  }
}

}  // namespace
}  // namespace qt_canvas_test
}  // namespace velmo
