#pragma once
// PanelSurface: the panel's drawing surface Dpic as the panel routines use it,
// over any Canvas in twips (the window's, or a recording one in tests).
//
// Text flow: a text is printed with its top-left corner at the pen.  Print
// leaves the pen just after the text on the same line; PrintLine (and
// EndLine) move it to x 0 one line down, one height of "A".  A CR LF inside a
// text ends the line there.  The width and height of "A" are measured once
// per Cls (the font does not change within a panel).
//
// A text is not wrapped unless a wrap width is set.  With one, a text that
// would run past it goes on one line down, starting where it started on its
// first line (so it stays in its column beside the boxes before it): broken
// before a blank or an opening bracket or after a comma or closing mark where
// the head fits (outside brackets rather than inside), else after the last
// whole character that fits.
#include <string_view>

#include "platform/canvas.h"

namespace velmo::selection {

class PanelSurface {
 public:
  explicit PanelSurface(Canvas& canvas) : canvas_(canvas) {}

  // Erases the drawing, puts the pen at (0, the top margin) and measures "A".
  void Cls();
  // The top margin, in lines of "A" (0 unless set): a frame placed on the
  // first line reaches half a line above its pen, and a margin of half a
  // line keeps it on the surface.
  void SetTopMargin(double lines) { topLines_ = lines; }
  // The right edge texts wrap at (twips from the left edge; 0: none), the
  // surface's width as the window shows it.
  void SetWrapWidth(double twips) { wrapWidth_ = twips; }
  void Print(std::string_view text);      // stays on the line
  void PrintLine(std::string_view text);  // then ends the line
  void EndLine() { PrintLine({}); }

  double X() const { return canvas_.CurrentX(); }
  double Y() const { return canvas_.CurrentY(); }
  void SetX(double x) { canvas_.SetCurrentX(x); }
  void SetY(double y) { canvas_.SetCurrentY(y); }

  // The right end of the widest text printed since the last Cls (twips from
  // the left edge; 0 with none): what the surface must be wide enough for.
  double TextRight() const { return textRight_; }

  // The width and height of "A" in the surface's font (twips).
  double WidthA() const { return widthA_; }
  double HeightA() const { return heightA_; }

  // A box filled in one colour, outline and inside; the pen ends at (x2, y2).
  void FilledBox(double x1, double y1, double x2, double y2, VbColor color);

  Canvas& canvas() { return canvas_; }

 private:
  void Measure();
  // Prints `text` at the pen, the pen after it; the widest text kept.
  void PrintPiece(std::string_view text);
  // The bytes of `text` to print on a line with `room` twips left, by the
  // wrap rule; 0 when not even one character fits.
  std::size_t FittingHead(std::string_view text, double room) const;

  Canvas& canvas_;
  double widthA_ = 0, heightA_ = 0;
  double topLines_ = 0;
  double textRight_ = 0;
  double wrapWidth_ = 0;
  bool measured_ = false;
};

}  // namespace velmo::selection
