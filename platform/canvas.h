#pragma once
// Canvas: the drawing model of a picture box, behind which the Qt surface, the
// recording surface of the tests and the null surface of the rule mode sit.
//
// Coordinates are in the surface's scale (pixels, or twips at 15 per pixel) as
// doubles; a surface turns them into whole pixels halves to even.  DrawWidth is
// always in pixels.  The pen position (CurrentX, CurrentY) moves as in VB:
//   Cls                  -> (0, 0)
//   Line, box, filled box -> the second corner (x2, y2)
//   PSet                 -> the point;  Circle -> the centre
//   Print(text)          -> CurrentX advances by TextWidth(text), same row
//   PrintLine(text)      -> CurrentX = 0, CurrentY += TextHeight
// Text is UTF-8, drawn with its top-left corner at the pen in ForeColor on a
// transparent background; line breaks inside it are not interpreted.
//
// Pixels covered by each figure (the Qt surface draws exactly these, in both
// pens):
//   Line      from (x1, y1) up to but not including (x2, y2), as a VB line: a
//             line of no length draws nothing.  With DrawWidth above 1 the line
//             is solid with round ends and both ends are drawn.
//   Box       the outline of the rectangle with both corners inclusive; with
//             FillStyle solid its inside is painted in FillColor first.
//   FilledBox the whole rectangle, both corners inclusive, in the given colour.
//   Circle    the outline at the radius (in horizontal scale units); inside in
//             FillColor when FillStyle is solid.
// DrawStyle patterns apply to thin (DrawWidth 1) lines, box outlines and
// circles; thicker lines are always solid, as on Windows.  The XOR pen
// (DrawMode Xor) changes every covered pixel to pixel ^ colour exactly once, so
// drawing the same figure twice restores the picture; text follows DrawMode too.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "platform/palette.h"

namespace velmo {

enum class LineKind { Line, Box, FilledBox };
enum class ScaleMode { Pixels, Twips };

// The two pens in use.  VB numbers them 13 (vbCopyPen) and 7 (vbXorPen).
enum class DrawMode { Copy, Xor };
inline constexpr int vbCopyPen = 13;
inline constexpr int vbXorPen = 7;
constexpr int VbDrawMode(DrawMode m) { return m == DrawMode::Xor ? vbXorPen : vbCopyPen; }
// 7 is the XOR pen; every other value is taken as the copy pen.
constexpr DrawMode DrawModeFromVb(int v) { return v == vbXorPen ? DrawMode::Xor : DrawMode::Copy; }

// DrawStyle values.  Patterns in pixels on/off: dash 18/6, dot 3/3,
// dash-dot 9/6/3/6, dash-dot-dot 9/3/3/3/3/3.  Unknown values draw solid.
inline constexpr int vbSolid = 0;
inline constexpr int vbDash = 1;
inline constexpr int vbDot = 2;
inline constexpr int vbDashDot = 3;
inline constexpr int vbDashDotDot = 4;
inline constexpr int vbInvisible = 5;
inline constexpr int vbInsideSolid = 6;

// FillStyle values; any style but solid leaves a box or circle hollow.
inline constexpr int vbFSSolid = 0;
inline constexpr int vbFSTransparent = 1;

// Metrics of the surfaces that have no real font (recording and null): every
// ASCII character is 7 pixels wide, every other character 14, a text line is
// 16 pixels high, whatever the font properties say.
inline constexpr int kFixedAsciiWidthPixels = 7;
inline constexpr int kFixedWideWidthPixels = 14;
inline constexpr int kFixedTextHeightPixels = 16;
int FixedTextWidthPixels(std::string_view utf8);

class Canvas {
 public:
  explicit Canvas(velmo::ScaleMode mode = velmo::ScaleMode::Pixels, int widthPixels = 0, int heightPixels = 0);
  virtual ~Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Fills the surface with BackColor and puts the pen at (0, 0).
  void Cls();
  void Line(double x1, double y1, double x2, double y2);  // in ForeColor
  void Line(double x1, double y1, double x2, double y2, VbColor color,
            LineKind kind = LineKind::Line);
  void PSet(double x, double y);  // in ForeColor
  void PSet(double x, double y, VbColor color);
  void Circle(double cx, double cy, double radius);  // in ForeColor
  void Circle(double cx, double cy, double radius, VbColor color);
  void Print(std::string_view text);
  void PrintLine(std::string_view text = {});

  // In the surface's scale, for the current font.  TextHeight is the font's
  // line height, the same for every text.
  double TextWidth(std::string_view text) const;
  double TextHeight(std::string_view text = {}) const;

  VbColor ForeColor() const { return foreColor_; }
  void SetForeColor(VbColor c) { foreColor_ = c; }
  VbColor BackColor() const { return backColor_; }
  // As in VB, setting the back colour erases the surface to it; the pen stays.
  void SetBackColor(VbColor c);
  VbColor FillColor() const { return fillColor_; }
  void SetFillColor(VbColor c) { fillColor_ = c; }
  int FillStyle() const { return fillStyle_; }
  void SetFillStyle(int s) { fillStyle_ = s; }
  int DrawWidth() const { return drawWidth_; }
  void SetDrawWidth(int w);  // clamped to 1..32767 pixels
  int DrawStyle() const { return drawStyle_; }
  void SetDrawStyle(int s) { drawStyle_ = s; }
  velmo::DrawMode DrawMode() const { return drawMode_; }
  void SetDrawMode(velmo::DrawMode m) { drawMode_ = m; }

  const std::string& FontName() const { return fontName_; }
  void SetFontName(std::string name) { fontName_ = std::move(name); }
  double FontSize() const { return fontSize_; }  // points
  void SetFontSize(double points) { fontSize_ = points; }
  bool FontBold() const { return fontBold_; }
  void SetFontBold(bool bold) { fontBold_ = bold; }

  double CurrentX() const { return currentX_; }
  void SetCurrentX(double x) { currentX_ = x; }
  double CurrentY() const { return currentY_; }
  void SetCurrentY(double y) { currentY_ = y; }

  velmo::ScaleMode ScaleMode() const { return scaleMode_; }
  void SetScaleMode(velmo::ScaleMode m) { scaleMode_ = m; }
  double ScaleWidth() const { return FromPixels(widthPixels_); }
  double ScaleHeight() const { return FromPixels(heightPixels_); }
  int PixelWidth() const { return widthPixels_; }
  int PixelHeight() const { return heightPixels_; }

  // A scale value as whole pixels (halves to even), and pixels in the scale.
  int ToPixels(double v) const;
  double FromPixels(double pixels) const;

  // Lines, boxes, points and circles drawn from now on leave the pixels at
  // and right of `right` (in the scale) alone, so a figure stays within the
  // part of a pane it belongs to; text is not cut.  Infinity: no clip.
  void SetFigureClipRight(double right) { figureClipRight_ = right; }
  double FigureClipRight() const { return figureClipRight_; }

  // How many times the surface has been erased whole (Cls, a new BackColor):
  // an XOR figure recorded at one count is on the surface only while the
  // count is unchanged, so its erase can tell a cleared pane.
  std::uint32_t Clears() const { return clears_; }

 protected:
  // What each surface does; the pen and the properties are already settled.
  // Coordinates are in the scale, exactly as the caller passed them.
  virtual void DoCls(VbColor backColor) = 0;
  virtual void DoLine(double x1, double y1, double x2, double y2, VbColor color,
                      LineKind kind) = 0;
  virtual void DoPSet(double x, double y, VbColor color) = 0;
  virtual void DoCircle(double cx, double cy, double radius, VbColor color) = 0;
  virtual void DoPrint(double x, double y, std::string_view text) = 0;
  virtual int TextWidthPixels(std::string_view text) const = 0;
  virtual int TextHeightPixels() const = 0;

  void SetPixelSize(int widthPixels, int heightPixels);

 private:
  velmo::ScaleMode scaleMode_;
  int widthPixels_ = 0;
  int heightPixels_ = 0;
  VbColor foreColor_ = 0;
  VbColor backColor_ = RGB(192, 192, 192);
  VbColor fillColor_ = 0;
  int fillStyle_ = vbFSTransparent;
  int drawWidth_ = 1;
  int drawStyle_ = vbSolid;
  velmo::DrawMode drawMode_ = velmo::DrawMode::Copy;
  std::string fontName_ = "宋体";
  double fontSize_ = 9;
  bool fontBold_ = false;
  double currentX_ = 0;
  double currentY_ = 0;
  std::uint32_t clears_ = 0;
  double figureClipRight_ = std::numeric_limits<double>::infinity();
};

// Sets a surface's figure clip for the scope, and the one before back at its
// end.
class ScopedFigureClip {
 public:
  ScopedFigureClip(Canvas& c, double right) : c_(c), before_(c.FigureClipRight()) { c.SetFigureClipRight(right); }
  ~ScopedFigureClip() { c_.SetFigureClipRight(before_); }
  ScopedFigureClip(const ScopedFigureClip&) = delete;
  ScopedFigureClip& operator=(const ScopedFigureClip&) = delete;

 private:
  Canvas& c_;
  double before_;
};

// A text that would not fit its box draws a size smaller: the largest of the
// sizes from `size` down a point at a time (to `least`) for which `fits()`
// holds, `least` when none above it does.  Each size tried is given to `set`
// before `fits()` is asked, and the size found is the last one given.  A text
// grows with its font, so the sizes below `size` are halved rather than
// tried one by one: at a large table font each size tried builds a font of
// its own, and a panel fits its text at every drawing.
template <class Set, class Fits>
double FitFontSize(double size, double least, Set&& set, Fits&& fits) {
  set(size);
  if (size <= least || fits()) return size;
  // The k-th size down from `size`; the last is `least`.
  const auto down = [size, least](int k) { return size - k > least ? size - k : least; };
  int smallest = 1;
  while (down(smallest) > least) ++smallest;
  int tooLarge = 0, found = smallest;  // `least` is taken untried when nothing above fits
  int given = 0;
  while (found - tooLarge > 1) {
    const int mid = tooLarge + (found - tooLarge) / 2;
    set(down(mid));
    given = mid;
    if (fits()) {
      found = mid;
    } else {
      tooLarge = mid;
    }
  }
  if (given != found) set(down(found));
  return down(found);
}
// The same on one surface, which keeps the size.
template <class Fits>
double FitFontSize(Canvas& c, double size, double least, Fits&& fits) {
  return FitFontSize(size, least, [&c](double points) { c.SetFontSize(points); }, fits);
}

}  // namespace velmo
