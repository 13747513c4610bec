#pragma once
// PanelSurface: the panel's drawing surface Dpic as the panel routines use it,
// over any Canvas in twips (the window's, or a recording one in tests).
//
// Text flow: a text is printed with its top-left corner at the pen and never
// wrapped.  Print leaves the pen just after the text on the same line;
// PrintLine (and EndLine) move it to x 0 one line down, one height of "A".
// A CR LF inside a text ends the line there.  The width and height of "A"
// are measured once per Cls (the font does not change within a panel).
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
  void Print(std::string_view text);      // stays on the line
  void PrintLine(std::string_view text);  // then ends the line
  void EndLine() { PrintLine({}); }

  double X() const { return canvas_.CurrentX(); }
  double Y() const { return canvas_.CurrentY(); }
  void SetX(double x) { canvas_.SetCurrentX(x); }
  void SetY(double y) { canvas_.SetCurrentY(y); }

  // The width and height of "A" in the surface's font (twips).
  double WidthA() const { return widthA_; }
  double HeightA() const { return heightA_; }

  // A box filled in one colour, outline and inside; the pen ends at (x2, y2).
  void FilledBox(double x1, double y1, double x2, double y2, VbColor color);

  Canvas& canvas() { return canvas_; }

 private:
  void Measure();

  Canvas& canvas_;
  double widthA_ = 0, heightA_ = 0;
  double topLines_ = 0;
  bool measured_ = false;
};

}  // namespace velmo::selection
