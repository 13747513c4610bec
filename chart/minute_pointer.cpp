/*
 * Turns mouse events on the minute price pane into a data window, a cursor request or a drawn
 * figure, according to DrawTool. A move first refreshes the data window, then lets the rubber band
 * follow the pointer; presses and releases advance DynaStage, which with the anchor and band
 * fields carries a figure from one event to the next. Completed figures pass from Band to Finished
 * and are offered to KeepMinuteDrawing. The rubber line leaves its slope in RubberSlope, where the
 * parallels of tool 2 pick it up, so the base line has to come first.
 */
#include "chart/minute_pointer.h"

#include <cmath>

#include "chart/drawing_figures.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "store/minute_store.h"

namespace velmo::chart {
namespace {

constexpr int kLeft = 1;
constexpr int kBandColor = 3;
constexpr int kCircleColor = 7;
constexpr int kRisingFanColor = 5;
constexpr int kFallingFanColor = 2;

struct Axis {
  double M = 0, W = 0, H = 0, P = 0;
};
// A pane 700 wide with M = 56 gives P = (700 - 117.6) / 240, about 2.43 pixels a minute. A pane no
// wider than 2.1 M gives zero or less, which code dividing by P must rule out.
Axis AxisOf(const Canvas& c) {
  Axis a;
  a.M = 8.0 * c.TextWidth("A");
  a.W = c.ScaleWidth();
  a.H = c.ScaleHeight();
  a.P = (a.W - 2.1 * a.M) / 240.0;
  return a;
}

void Finish(DynaPointerState& s) { MoveToFinished(s.Finished, s.Band); }

// The switch must be exactly 1; the -1 that other switches use for on keeps nothing.
void Keep(DynaPointer& p, double x1, double y1, double x2, double y2, int tool) {
  if (p.Chart.KeepLinesOn != 1) return;
  p.Hooks.KeepMinuteDrawing(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                            static_cast<float>(y2), tool);
}

// Starts a new record, so callers erase the old band or hand it to Finished first.
void DrawBand(DynaPointer& p) {
  DynaPointerState& s = p.S;
  s.Band.Begin(*p.DynaP);
  s.Band.Line(s.BandX1, s.BandY1, s.BandX2, s.BandY2, QBColor(kBandColor));
}

// The parallel of slope RubberSlope through (x, y) between the band's ends.
void ParallelBand(DynaPointer& p, double x, double y, double x1, double x2) {
  DynaPointerState& s = p.S;
  s.BandX1 = static_cast<float>(x1);
  s.BandX2 = static_cast<float>(x2);
  // With slope -0.5 through (400, 250), the left end at x 56 gets y = 250 + (56 - 400) * -0.5 =
  // 422.
  s.BandY1 = static_cast<float>(y + (x1 - x) * p.RubberSlope);
  s.BandY2 = static_cast<float>(y + (x2 - x) * p.RubberSlope);
  DrawBand(p);
}

// The band's first point is the centre and its second lies on the outer circle: (300, 150) to
// (330, 190) gives r = 50. Dotted circles mark the shares of r, and the solid outer one is drawn
// last.
void ArcBand(DynaPointer& p) {
  DynaPointerState& s = p.S;
  const double r = std::hypot(static_cast<double>(s.BandX2) - s.BandX1, static_cast<double>(s.BandY2) - s.BandY1);
  s.Band.Begin(*p.DynaP);
  for (double k : kArcShares) s.Band.Circle(s.BandX1, s.BandY1, k * r, QBColor(kCircleColor), vbDot);
  s.Band.Circle(s.BandX1, s.BandY1, r, QBColor(kCircleColor), vbSolid);
}

// The stored points are floats, so the pointer is narrowed before comparing; a double such as
// 100.1 would otherwise differ from its own stored copy.
bool Differs(double x, double y, float x0, float y0) {
  return static_cast<float>(x) != x0 || static_cast<float>(y) != y0;
}

}  // namespace

std::string MinuteDataWindowText(int d, float priceThousandths) {
  std::string s = FormatPicture(store::MinIdxToTime(d), "0000");
  s += '-';
  const float yuan = priceThousandths / 1000.0f;
  s += std::isfinite(yuan) ? FormatPictureSingle(yuan, "###0.00") : std::string("0.00");
  return s;
}

double dspdynatmpr(DynaPointer& p, double x, double y) {
  if (p.DynaP == nullptr) return y;
  const Axis a = AxisOf(*p.DynaP);
  // Guards the division below; written as a negation, it turns away NaN as well.
  if (!(a.P > 0)) return y;
  // Takes the nearest slot, so a pointer up to half a slot left of M still reads minute 0.
  const int d = RoundHalfEven((x - a.M) / a.P);
  if (d > p.CurMinute || d < 0) return y;
  if (y < 1) y = 1;
  const double h1 = a.H - 1.0;
  // y = 1 gives Top and y = H gives Bottom. With 13000, 11000 and H = 300, y = 150.5 is halfway
  // and gives 12000.
  const float price =
      h1 > 0 ? static_cast<float>(p.Top - (static_cast<double>(p.Top) - p.Bottom) * (y - 1.0) / h1) : p.Top;
  p.Hooks.ShowDataWindow(x, MinuteDataWindowText(d, price));
  return y;
}

void DynaRubberLine(DynaPointer& p, double x, double y) {
  DynaPointerState& s = p.S;
  if (p.DynaP == nullptr) return;
  const Axis a = AxisOf(*p.DynaP);
  s.Band.Erase();
  s.BandX1 = static_cast<float>(a.M);
  s.BandX2 = static_cast<float>(a.W - a.M);
  if (static_cast<float>(x) != s.DynaAnchorX) {
    // From (100, 200) to (300, 100) the slope is -0.5. The band is then stretched to both margins,
    // with y = 222 at x = 56.
    p.RubberSlope = (static_cast<float>(y) - s.DynaAnchorY) / (static_cast<float>(x) - s.DynaAnchorX);
    s.BandY1 = s.DynaAnchorY + (s.BandX1 - s.DynaAnchorX) * p.RubberSlope;
    s.BandY2 = s.DynaAnchorY + (s.BandX2 - s.DynaAnchorX) * p.RubberSlope;
  } else {
    // A pointer straight above or below the anchor has no finite slope, so the band is a vertical
    // line over the pane's height.
    s.BandX1 = s.BandX2 = s.DynaAnchorX;
    s.BandY1 = 1.0f;
    s.BandY2 = static_cast<float>(a.H - 1.0);
  }
  DrawBand(p);
  s.DynaLastX = static_cast<float>(x);
  s.DynaLastY = static_cast<float>(y);
}

void DynaP_MouseDown(DynaPointer& p, int button, int, double x, double y) {
  DynaPointerState& s = p.S;
  if (button != kLeft || p.DynaP == nullptr) return;
  switch (p.Chart.DrawTool) {
    case 1:
      // A second press at stage 1 changes nothing, which allows click, move, click as well as a
      // drag.
      if (s.DynaStage == 0) {
        Finish(s);
        s.DynaAnchorX = static_cast<float>(x);
        s.DynaAnchorY = static_cast<float>(y);
        s.BandX1 = -1.0f;
        s.DynaStage = 1;
      }
      break;
    case 2:
      if (s.DynaStage == 0) {
        Finish(s);
        s.DynaAnchorX = static_cast<float>(x);
        s.DynaAnchorY = static_cast<float>(y);
        s.BandX1 = -1.0f;
      }
      // Stage 1 is the base line being drawn, 2 waits for a parallel, and 3 is a parallel being
      // dragged.
      ++s.DynaStage;
      if (s.DynaStage > 1) {
        Finish(s);
        const Axis a = AxisOf(*p.DynaP);
        ParallelBand(p, x, y, a.M, a.W - 1.1 * a.M);
        s.DynaLastX = static_cast<float>(x);
        s.DynaLastY = static_cast<float>(y);
        // Kept at the press by two points on the line, its left end and the press point; the
        // release that ends the drag keeps nothing more.
        Keep(p, s.BandX1, s.BandY1, x, y, 2);
      }
      break;
    case 3:
      if (s.DynaStage == 0) {
        Finish(s);
        s.BandX1 = static_cast<float>(x);
        s.BandY1 = static_cast<float>(y);
        s.DynaStage = 1;
        s.BandY2 = -1.0f;
      }
      break;
    default: break;
  }
}

void DynaP_MouseMove(DynaPointer& p, int, int, double x, double y) {
  DynaPointerState& s = p.S;
  // Runs for any tool, or none, and copes with a null pane itself. The figures below use the y it
  // returns.
  y = dspdynatmpr(p, x, y);
  if (p.DynaP == nullptr) return;
  switch (p.Chart.DrawTool) {
    case 1:
      if (s.DynaStage > 0) DynaRubberLine(p, x, y);
      break;
    case 2:
      if (s.DynaStage == 1) {
        DynaRubberLine(p, x, y);
      } else if (s.DynaStage > 2) {
        const Axis a = AxisOf(*p.DynaP);
        s.Band.Erase();
        ParallelBand(p, x, y, a.M, a.W - a.M);
        s.DynaLastX = static_cast<float>(x);
        s.DynaLastY = static_cast<float>(y);
      }
      break;
    case 3:
      if (s.DynaStage > 0) {
        s.Band.Erase();
        s.BandX2 = static_cast<float>(x);
        s.BandY2 = static_cast<float>(y);
        ArcBand(p);
      }
      break;
    default: break;
  }
}

void DynaP_MouseUp(DynaPointer& p, int button, int, double x, double y) {
  DynaPointerState& s = p.S;
  if (button != kLeft) return;
  const int tool = p.Chart.DrawTool;
  // Handled before the pane check, since placing the cursor needs x alone.
  if (tool == 0) {
    p.Hooks.MinuteCursorAtX(x);
    return;
  }
  if (p.DynaP == nullptr) return;
  switch (tool) {
    case 1:
      // Finished once a band has followed the pointer away from the anchor.
      if (s.DynaStage > 0 && s.Band.Shown() && Differs(x, y, s.DynaAnchorX, s.DynaAnchorY)) {
        s.DynaStage = 0;
        Finish(s);
        // What is kept is the anchor and the last pointer position, not the band's ends at the
        // margins.
        Keep(p, s.DynaAnchorX, s.DynaAnchorY, s.DynaLastX, s.DynaLastY, 1);
      }
      break;
    case 2:
      if (s.DynaStage == 1 && !s.Band.Shown()) {
        s.DynaStage = 0;  // no base line was drawn
        break;
      }
      if (s.DynaStage == 1) Keep(p, s.DynaAnchorX, s.DynaAnchorY, s.DynaLastX, s.DynaLastY, 2);
      Finish(s);
      // Going back to 2 rather than 0 lets further presses add parallels to the same base line.
      s.DynaStage = 2;
      break;
    case 3:
      if (s.DynaStage > 0 && !s.Band.Shown()) {
        // A click without a move drops the circles, whereas tool 1 stays at stage 1 and waits for
        // the pointer.
        s.DynaStage = 0;
      } else if (s.DynaStage > 0 && Differs(x, y, s.BandX1, s.BandY1)) {
        Keep(p, s.BandX1, s.BandY1, s.BandX2, s.BandY2, 3);
        s.DynaStage = 0;
        Finish(s);
      }
      break;
    case 4:
    case 5: {
      const Axis a = AxisOf(*p.DynaP);
      const double xr = a.W - a.M;
      XorRecord fan;
      // One record holds all the rays, so a fan is erased as a single figure.
      fan.Begin(*p.DynaP);
      for (double n : kFanDegrees) {
        const double k = FanSlope(tool, n);
        fan.Line(x, y, xr, y + k * (xr - x), QBColor(tool == 4 ? kRisingFanColor : kFallingFanColor));
      }
      MoveToFinished(s.Finished, fan);
      // The apex and the tool tell one fan from another; the second point is a constant 100, 100.
      Keep(p, x, y, 100, 100, tool);
      break;
    }
    default: break;
  }
}

// Goes from the newest figure back to the oldest, the band first. DynaStage is left as it is.
void EraseAllFigures(DynaPointer& p) {
  p.S.Band.Erase();
  for (auto it = p.S.Finished.rbegin(); it != p.S.Finished.rend(); ++it) it->Erase();
  p.S.Finished.clear();
}

// Erasing here would be wrong: an XOR line drawn again on an image that has lost it would put it
// back.
void ForgetFigures(DynaPointerState& s) {
  s.Band.Forget();
  s.Finished.clear();
}

}  // namespace velmo::chart
