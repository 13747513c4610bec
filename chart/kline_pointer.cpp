/*
 * Turns mouse events on the price pane into bar selection, drag zoom, range statistics, panning
 * and drawing-tool figures. A left press snaps to a bar's line and sets the first point, moves
 * redraw a provisional figure from it, and the release commits or drops the result. The steps
 * share the anchor and DrawStage in ChartState, the XorRecords in KlineGesture and the visible
 * range in KlineViewState; an anchor of -1 means none. A figure on screen is erased or handed to
 * Finished before its record is reused, and forgotten instead when its image has been repainted.
 */
#include "chart/kline_pointer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "chart/drawing_figures.h"
#include "chart/kline_frame.h"
#include "chart/kline_geometry.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::chart {
namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kCursorColor = 7;
constexpr int kBoxColor = 14;
constexpr int kRubberColor = 7;
constexpr int kLabelColor = 14;
constexpr int kRisingFanColor = 5;
constexpr int kFallingFanColor = 3;

// Callers test this before clamping to the visible range or indexing a bar: it ensures FirstBar <=
// LastBar and at least one bar loaded.
bool HasBars(const KlineViewState& s, const store::BarSet& k) {
  return k.BarCount > 0 && s.VisibleRange.FirstBar <= s.VisibleRange.LastBar && s.VisibleRange.LastBar >= 1;
}

double PaneWidth(const Canvas& c) { return c.ScaleWidth(); }
double PaneHeight(const Canvas& c) { return c.ScaleHeight(); }

void Keep(KlinePointer& p, double x1, double y1, double x2, double y2, int tool) {
  if (p.Chart.KeepLinesOn != 1) return;
  // What keeping draws (a redraw, say) is not a tool's figure.
  std::optional<ScopedFigureClip> whole;
  // ToolPress and ToolRelease run inside InPlot's narrower clip, so an unbounded one is laid over
  // it until this function returns.
  if (p.picK != nullptr) whole.emplace(*p.picK, std::numeric_limits<double>::infinity());
  p.Hooks.KeepKLineDrawing(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                           static_cast<float>(y2), tool);
}

// Hands the figure to the Finished list, so EraseAllFigures can still take it off after the
// working record has gone on to the next figure.
void Finish(KlineGesture& g, XorRecord& r) { MoveToFinished(g.Finished, r); }

// Draws without erasing, so callers first drop the old line or check ShownOn: a second XOR on the
// same pixels would remove the line. A closed pane is skipped.
void DrawCursorOn(KlinePointer& p, int pane, double x) {
  Canvas* c = p.PaneAt(pane);
  XorRecord& r = p.G.Cursor[static_cast<std::size_t>(pane)];
  if (c == nullptr) return;
  r.Begin(*c);
  r.Line(x, p.View.PaneTitleHeight, x, PaneHeight(*c), QBColor(kCursorColor));
}

void EraseCursors(KlinePointer& p) {
  for (XorRecord& r : p.G.Cursor) r.Erase();
}

// The cursor line goes, whether this pointer or the keys drew it.
void DropCursorLines(KlinePointer& p) {
  p.Hooks.EraseKeyLines();
  EraseCursors(p);
}

// The circles of the arc tool around (cx, cy) through (ex, ey).
void ArcCircles(XorRecord& r, Canvas& c, double cx, double cy, double ex, double ey) {
  const double radius = std::hypot(ex - cx, ey - cy);
  r.Begin(c);
  for (double k : kArcShares) r.Circle(cx, cy, k * radius, QBColor(kRubberColor), vbDot);
  r.Circle(cx, cy, radius, QBColor(kRubberColor), vbSolid);
}

// Puts each level at its share k of the way from the first price to the second: from y 100 to 200,
// k 0.191 lies at 119.1. The span is signed, so dragging upwards works too. The first price's own
// line is not drawn here because LevelBase holds it.
void Levels(KlinePointer& p, Canvas& c, int tool) {
  KlineGesture& g = p.G;
  g.Rubber.Begin(c);
  const double span = static_cast<double>(g.RubberY2) - g.RubberY1;
  for (const LevelLine& l : LevelsOf(tool)) {
    const double y = g.RubberY1 + span * l.k;
    g.Rubber.Line(g.RubberX1, y, g.RubberX2, y, QBColor(kRubberColor), vbDot);
  }
  g.Rubber.Line(g.RubberX1, g.RubberY2, g.RubberX2, g.RubberY2, QBColor(kRubberColor));
}

// Prints straight onto the pane and not into an XorRecord, so the labels are written once, at the
// release, and not during the drag.
void LevelLabels(KlinePointer& p, Canvas& c, int tool) {
  const KlineGesture& g = p.G;
  c.SetForeColor(QBColor(kLabelColor));
  c.SetFontBold(false);
  const double h = c.TextHeight("1");
  const double span = static_cast<double>(g.RubberY2) - g.RubberY1;
  for (const LevelLine& l : LevelsOf(tool)) {
    if (l.label == nullptr) continue;
    c.SetCurrentX(g.RubberX1);
    // Raising the text by its own height rests it on the line: a level at 119.1 with 16-pixel text
    // starts at 103.1.
    c.SetCurrentY(g.RubberY1 + span * l.k - h);
    c.Print(l.label);
  }
}

// The parallel of slope RubberSlope through (x, y) from x = 0 to x2.
void Parallel(KlinePointer& p, Canvas& c, double x, double y, double x2) {
  KlineGesture& g = p.G;
  g.RubberX1 = 0.0f;
  g.RubberX2 = static_cast<float>(x2);
  g.RubberY1 = static_cast<float>(y - x * g.RubberSlope);
  g.RubberY2 = static_cast<float>(y + (x2 - x) * g.RubberSlope);
  g.Rubber.Begin(c);
  g.Rubber.Line(g.RubberX1, g.RubberY1, g.RubberX2, g.RubberY2, QBColor(kRubberColor));
}

// Uses a record of its own and finishes it at once, so every release adds another fan and Rubber
// stays untouched. Lines run from the release point to the pane's right edge: slope 1 from (300,
// 150) on a 700-pixel pane ends at y 550.
void Fan(KlinePointer& p, Canvas& c, double x, double y, int tool) {
  XorRecord fan;
  fan.Begin(c);
  const double w = PaneWidth(c);
  for (double n : kFanDegrees) {
    const double s = FanSlope(tool, n);
    fan.Line(x, y, w, y + s * (w - x), QBColor(tool == 4 ? kRisingFanColor : kFallingFanColor));
  }
  Finish(p.G, fan);
}

// --- Press steps ---------------------------------------------------------------

// The anchor where none is set, and the drag's end at the press point.
void AnchorAt(KlinePointer& p, double x, double y) {
  store::ChartState& c = p.Chart;
  // An anchor already set is kept, so pressing a second button during a drag does not move the
  // starting point.
  if (c.DragAnchorX < 0) c.DragAnchorX = static_cast<float>(x);
  if (c.DragAnchorY < 0) c.DragAnchorY = static_cast<float>(y);
  p.G.DragEndX = static_cast<float>(x);
  p.G.DragEndY = static_cast<float>(y);
}

void RightPress(KlinePointer& p, double x, double y) {
  store::ChartState& c = p.Chart;
  AnchorAt(p, x, y);
  // The range box of the last right release goes; only a box drawn is
  // erased, and it is then no longer shown.
  p.G.RangeBox.Erase();
  c.DragBoxMark = 0;
}

void DragPress(KlinePointer& p, double x, double y) {
  AnchorAt(p, x, y);
  // The count restarts with the press because DragBoxMove and ZoomRelease use it to tell a drag
  // from a click.
  p.G.DragMoves = 0;
}

// Starts or advances a figure; x is already the selected bar's line, not the raw pointer.
// DrawStage 0 means no figure is in progress, and most tools ignore a further press until the
// release has set it back.
void ToolPress(KlinePointer& p, double x, double y) {
  store::ChartState& c = p.Chart;
  KlineGesture& g = p.G;
  Canvas* K = p.picK;
  if (K == nullptr) return;
  switch (c.DrawTool) {
    case 1:
      if (c.DrawStage == 0) {
        Finish(g, g.Rubber);
        // The tools overwrite the anchor outright, unlike AnchorAt, since the figure must start at
        // this press.
        c.DragAnchorX = static_cast<float>(x);
        c.DragAnchorY = static_cast<float>(y);
        g.RubberX1 = -1.0f;
        c.DrawStage = 1;
      }
      break;
    case 2:
      if (c.DrawStage == 0) {
        Finish(g, g.Rubber);
        c.DragAnchorX = static_cast<float>(x);
        c.DragAnchorY = static_cast<float>(y);
        g.RubberX1 = -1.0f;
      }
      // The first press makes this 1 and only starts the base line. The second makes it 2 and
      // draws a parallel, and later presses go on adding parallels with the same slope.
      ++c.DrawStage;
      if (c.DrawStage >= 2) {
        Finish(g, g.Rubber);  // the base line or the last parallel stays
        Parallel(p, *K, x, y, PaneWidth(*K));
        g.DragEndX = static_cast<float>(x);
        g.DragEndY = static_cast<float>(y);
        // By BarX's formula this is the line of FirstBar, so the kept parallel is stored as the
        // press point and its crossing of the first visible bar.
        const double x2 = p.View.BodyHalfWidth + 1.0;
        Keep(p, x, y, x2, y + (x2 - x) * g.RubberSlope, 2);
      }
      break;
    case 3:
      if (c.DrawStage == 0) {
        Finish(g, g.Rubber);
        // The arc tool keeps its centre in RubberX1/Y1 instead of the anchor; ToolMove and
        // ToolRelease read it from there.
        g.RubberX1 = static_cast<float>(x);
        g.RubberY1 = static_cast<float>(y);
        c.DrawStage = 1;
        g.RubberY2 = -1.0f;
      }
      break;
    case 7:
    case 8:
      if (c.DrawStage == 0) {
        Finish(g, g.Rubber);
        Finish(g, g.LevelBase);
        g.RubberY1 = static_cast<float>(y);
        c.DrawStage = 1;
        g.RubberX1 = 0.0f;
        g.RubberY2 = -1.0f;
        // Leaves eight character widths free at the right: a 700-pixel pane with 7-pixel letters
        // gives 644.
        g.RubberX2 = static_cast<float>(PaneWidth(*K) - 8.0 * K->TextWidth("A"));
        // The first price's line has its own record so that ToolMove can erase and redraw the
        // levels in Rubber without touching it.
        g.LevelBase.Begin(*K);
        g.LevelBase.Line(0, g.RubberY1, g.RubberX2, g.RubberY1, QBColor(kRubberColor));
      }
      break;
    default: break;  // 4, 5 draw on release; 6 draws nothing
  }
}

// --- Move steps ----------------------------------------------------------------

void PanStep(KlinePointer& p, double x) {
  store::ChartState& c = p.Chart;
  KlineViewState& s = p.View;
  // Without a usable pitch pixels cannot become bars. The anchor still follows, so the skipped
  // distance is not applied in one jump later.
  if (s.BarPitch <= 0 || !std::isfinite(s.BarPitch) || p.Kline.BarCount <= 0) {
    c.DragAnchorX = static_cast<float>(x);
    return;
  }
  const float pitch = s.BarPitch, half = s.BodyHalfWidth, first = s.VisibleRange.FirstBar;
  // half and first cancel out, leaving pixels divided by pitch. At pitch 6, 60 pixels to the right
  // give d = 10, and 101..200 becomes 91..190.
  const float d = ((static_cast<float>(x) - half) / pitch + first) - ((c.DragAnchorX - half) / pitch + first);
  const std::int32_t count = p.Kline.BarCount;
  VisibleRange& r = s.VisibleRange;
  if (d < 0) {
    // Dragging left shows later bars. Once LastBar would reach the newest bar, the range is
    // rebuilt from VisibleBars: 200 bars with 100 visible give 101..200.
    if (static_cast<float>(r.LastBar) - d < static_cast<float>(count)) {
      r.LastBar = RoundHalfEven16(static_cast<float>(r.LastBar) - d);
      r.FirstBar = RoundHalfEven16(static_cast<float>(r.FirstBar) - d);
    } else {
      r.LastBar = ClampToI16(count);
      r.FirstBar = ClampToI16(std::max<std::int32_t>(1, count - c.VisibleBars + 1));
    }
  } else if (d > 0) {
    // Dragging right shows earlier bars. The ends round separately, halves to even, so d = 0.5
    // turns 101..200 into 100..200, one bar wider.
    if (RoundHalfEven(static_cast<float>(r.FirstBar) - d) >= 1) {
      r.LastBar = RoundHalfEven16(static_cast<float>(r.LastBar) - d);
      r.FirstBar = RoundHalfEven16(static_cast<float>(r.FirstBar) - d);
    } else {
      r.FirstBar = 1;
      r.LastBar = ClampToI16(std::min<std::int32_t>(c.VisibleBars, count));
    }
  }
  p.Hooks.PanRedraw(r.FirstBar, r.LastBar);
  // Set even when rounding left the range unchanged; picK_MouseUp then does the full redraw.
  c.PanDragged = 1;
  // The next step measures from this point, not from the press, because the range has already
  // taken in the distance so far.
  c.DragAnchorX = static_cast<float>(x);
  // The pane was drawn anew; the selected bar keeps its line.
  ShowCursorLines(p);
}

void DragBoxMove(KlinePointer& p, double x, double y) {
  store::ChartState& c = p.Chart;
  KlineGesture& g = p.G;
  // The count is raised after this test, so moves 1 to 11 see 0 to 10 and draw nothing; the box
  // first appears on the twelfth. ZoomRelease's test for more than 11 matches this.
  if (g.DragMoves > 10 && p.picK != nullptr && c.DragAnchorX >= 0) {
    g.DragBox.Erase();
    g.DragBox.Begin(*p.picK);
    g.DragBox.Box(c.DragAnchorX, c.DragAnchorY, x, y, QBColor(kBoxColor));
    g.DragEndX = static_cast<float>(x);
    g.DragEndY = static_cast<float>(y);
  }
  ++g.DragMoves;
}

// Redraws the figure in progress. With DrawStage 0 there is no first point, so moves are ignored.
void ToolMove(KlinePointer& p, double x, double y) {
  store::ChartState& c = p.Chart;
  KlineGesture& g = p.G;
  Canvas* K = p.picK;
  if (K == nullptr || c.DrawStage <= 0) return;
  switch (c.DrawTool) {
    case 1:
      if (c.DragAnchorX >= 0) KRubberLine(p, x, y);
      break;
    case 2:
      if (c.DrawStage == 1) {
        if (c.DragAnchorX >= 0) KRubberLine(p, x, y);
      } else {
        // Only the pane's line follows the drag; the parallel was already kept at its press point
        // by ToolPress.
        g.Rubber.Erase();
        Parallel(p, *K, x, y, PaneWidth(*K));
        g.DragEndX = static_cast<float>(x);
        g.DragEndY = static_cast<float>(y);
      }
      break;
    case 3:
      g.Rubber.Erase();
      g.RubberX2 = static_cast<float>(x);
      g.RubberY2 = static_cast<float>(y);
      ArcCircles(g.Rubber, *K, g.RubberX1, g.RubberY1, x, y);
      break;
    case 7:
    case 8:
      g.Rubber.Erase();
      g.RubberY2 = static_cast<float>(y);
      Levels(p, *K, c.DrawTool);
      break;
    default: break;
  }
}

// --- Release steps -------------------------------------------------------------

void RightRelease(KlinePointer& p) {
  store::ChartState& c = p.Chart;
  KlineGesture& g = p.G;
  g.RegionBox = {RoundHalfEven16(c.DragAnchorX), RoundHalfEven16(g.DragEndX), RoundHalfEven16(c.DragAnchorY),
                 RoundHalfEven16(g.DragEndY)};
  // Only a box that is on the pane is left there as the range box.
  if (g.DragBox.Shown()) {
    // The record moves from DragBox to RangeBox while the pixels stay. Forget then drops the old
    // record without drawing, so that a single record can erase the box.
    g.RangeBox = g.DragBox;
    c.DragBoxMark = -1;
  }
  g.DragBox.Forget();
  if (c.DragAnchorX >= 0 && HasBars(p.View, p.Kline)) {
    const int i1 = VisibleBarAtX(p.View, c.DragAnchorX);
    const int i2 = VisibleBarAtX(p.View, g.DragEndX);
    // A drag that begins and ends on the same bar opens no statistics, though its box may stay.
    if (i1 != i2) p.Hooks.ShowRegionStats(i1, i2);
  }
  g.DragMoves = 0;
  c.DragAnchorX = c.DragAnchorY = -1.0f;
}

void ZoomRelease(KlinePointer& p, double x) {
  store::ChartState& c = p.Chart;
  KlineGesture& g = p.G;
  // Twelve moves are needed, the same point at which the box appears; a shorter drag only clears
  // the anchor.
  if (g.DragMoves > 11 && c.DragAnchorX >= 0 && HasBars(p.View, p.Kline)) {
    int i1 = VisibleBarAtX(p.View, c.DragAnchorX);
    int i2 = VisibleBarAtX(p.View, x);
    // A leftward drag gives the same range as a rightward one.
    if (i2 < i1) std::swap(i1, i2);
    p.View.VisibleRange.FirstBar = ClampToI16(i1);
    p.View.VisibleRange.LastBar = ClampToI16(i2);
    g.DragMoves = 0;
    // The range keeps the bars chosen, but spacing allows for at least ten: 130..132 is three
    // bars, so VisibleBars becomes 10.
    c.VisibleBars = ClampToI16(std::max(kMinZoomBars, i2 - i1 + 1));
    if (p.picK != nullptr) {
      // Seven character widths are left out and three extra slots added: 700 pixels with 7-pixel
      // letters and 10 bars give (700 - 49) / 13, about 50.1.
      p.View.BarPitch = static_cast<float>((PaneWidth(*p.picK) - 7.0 * p.picK->TextWidth("A")) / (c.VisibleBars + 3));
    }
    // The redraw below replaces the pane's image, and the box with it. Erasing later from a stale
    // record would draw a box instead.
    g.DragBox.Forget();
    p.Hooks.DrawKlineWindow();
  }
  c.DragAnchorX = c.DragAnchorY = -1.0f;
}

// True when the release point is not the figure's first point.
bool Moved(double x, double y, float x0, float y0) {
  // The first point is stored as a Single, so the release is narrowed too; a double such as 0.1
  // would otherwise differ from its own stored copy.
  return static_cast<float>(x) != x0 || static_cast<float>(y) != y0;
}

// Ends the tool's gesture and passes finished figures to Keep. A figure counts as drawn only when
// Rubber is shown, which takes at least one ToolMove since the press.
void ToolRelease(KlinePointer& p, double x, double y) {
  store::ChartState& c = p.Chart;
  KlineGesture& g = p.G;
  Canvas* K = p.picK;
  switch (c.DrawTool) {
    case 1:
      if (c.DrawStage > 0) {
        // A figure is finished only once a rubber line has been drawn and
        // the pointer has left the anchor; a click alone abandons it.
        if (g.Rubber.Shown() && Moved(x, y, c.DragAnchorX, c.DragAnchorY)) {
          c.DrawStage = 0;
          Finish(g, g.Rubber);
          // Keeps the two points the user gave, not the Rubber ends, which KRubberLine stretched
          // to the pane's edges.
          Keep(p, c.DragAnchorX, c.DragAnchorY, g.DragEndX, g.DragEndY, 1);
        } else if (!g.Rubber.Shown()) {
          c.DrawStage = 0;
        }
      }
      break;
    case 2:
      if (c.DrawStage == 1) {
        if (g.Rubber.Shown()) {
          // DrawStage stays 1 and the base line stays in Rubber, so the next press finishes it and
          // draws the first parallel. At stage 2 and above the release keeps nothing, as the press
          // did.
          Keep(p, c.DragAnchorX, c.DragAnchorY, g.DragEndX, g.DragEndY, 2);
        } else {
          c.DrawStage = 0;  // no base line was drawn
        }
      }
      break;
    case 3:
      if (c.DrawStage > 0) {
        if (!g.Rubber.Shown()) {
          c.DrawStage = 0;
        } else if (Moved(x, y, g.RubberX1, g.RubberY1)) {
          c.DrawStage = 0;
          Finish(g, g.Rubber);
          // Finish took only the record; the coordinates in g still hold the centre and the edge
          // point.
          Keep(p, g.RubberX1, g.RubberY1, g.RubberX2, g.RubberY2, 3);
        }
      }
      break;
    case 4:
    case 5:
      if (K != nullptr) Fan(p, *K, x, y, c.DrawTool);
      break;
    case 7:
    case 8:
      if (g.Rubber.Shown() && K != nullptr) {
        LevelLabels(p, *K, c.DrawTool);
        // Only the two prices define the levels, so both points get the fixed x of 1.
        Keep(p, 1, g.RubberY1, 1, g.RubberY2, c.DrawTool);
        Finish(g, g.Rubber);
        Finish(g, g.LevelBase);
      } else {
        // Only the first price was marked: no levels, nothing kept.
        g.LevelBase.Erase();
      }
      g.RubberY2 = -1.0f;
      c.DrawStage = 0;
      break;
    default: break;
  }
  // Cleared for every tool; later parallels need RubberSlope, not the anchor.
  c.DragAnchorX = c.DragAnchorY = -1.0f;
}

}  // namespace

Canvas* KlinePointer::PaneAt(int i) const {
  if (i == kPicK) return picK;
  if (i == kPicN) return picN;
  const int a = i - 2;
  // IndicatorWindows is the highest open index, so -1 rejects every indicator pane and 0 admits
  // only the first.
  if (a < 0 || a > 3 || a > IndicatorWindows) return nullptr;
  return picA[static_cast<std::size_t>(a)];
}

int BarAtX(const KlineViewState& s, double x) {
  // Written as a negated test so that a NaN pitch is caught along with zero and negative ones.
  if (!(s.BarPitch > 0) || !std::isfinite(s.BarPitch)) return s.VisibleRange.FirstBar;
  // Halves go to the even bar: with pitch 2, half width 0 and FirstBar 11, x = 3 gives 12.5 and
  // bar 12, while x = 5 gives 13.5 and bar 14.
  return RoundHalfEven((static_cast<float>(x) - s.BodyHalfWidth) / s.BarPitch +
                       static_cast<float>(s.VisibleRange.FirstBar));
}

int VisibleBarAtX(const KlineViewState& s, double x) {
  return std::clamp<int>(BarAtX(s, x), s.VisibleRange.FirstBar,
                         std::max(s.VisibleRange.FirstBar, s.VisibleRange.LastBar));
}

// Linear between the title strip and the last row: with h 300, t 19.2 and prices 13 to 7, y =
// 159.1 is halfway and gives 10. A pane too short for any scale gives low.
float PriceAtY(double y, double h, double t, float high, float low) {
  if (y < t) y = t;
  const double span = (h - 1.0) - t;
  if (!(span > 0)) return low;
  return static_cast<float>(low + ((h - 1.0) - y) * (static_cast<double>(high) - low) / span);
}

std::string DataWindowText(std::int32_t date, float price) {
  std::string s = FormatPicture(date, " #######");
  s += '-';
  s += std::isfinite(price) ? FormatPictureSingle(price, "###0.00") : std::string("0.00");
  return s;
}

void dsptmpr(KlinePointer& p, double x, double y) {
  const KlineViewState& s = p.View;
  if (!HasBars(s, p.Kline) || p.picK == nullptr) return;
  int i = BarAtX(s, x);
  // The margin right of the last bar still shows that bar's date, while a pointer left of the
  // first bar leaves the data window as it was.
  if (i > s.VisibleRange.LastBar) i = s.VisibleRange.LastBar;
  if (i < s.VisibleRange.FirstBar) return;
  // Bars is indexed from 1, so its size must exceed i; BarCount alone does not prove that the
  // element exists.
  if (i < 1 || i > p.Kline.BarCount || static_cast<std::size_t>(i) >= p.Kline.Bars.size()) return;
  const double t = 1.2 * p.picK->TextHeight("A");
  const float price = PriceAtY(y, PaneHeight(*p.picK), t, p.Kline.RangeHigh, p.Kline.RangeLow);
  p.Hooks.ShowDataWindow(x, DataWindowText(p.Kline.Bars[static_cast<std::size_t>(i)].Date, price));
}

// Selects the bar, moves the cursor line on the open panes and refreshes the side displays. The
// returned x lets the press start its figure exactly on the bar's line.
double SelectBarAt(KlinePointer& p, double x) {
  KlineViewState& s = p.View;
  if (!HasBars(s, p.Kline)) return x;
  const int i = VisibleBarAtX(s, x);
  // The old lines must go first: pressing the same bar again would otherwise XOR its line away.
  DropCursorLines(p);
  s.CursorBar = ClampToI16(i);
  const double cx = BarX(s, i);
  for (int pane = 0; pane < kKlinePointerPanes; ++pane) DrawCursorOn(p, pane, cx);
  // A figure's first point opens no pop-up: it would name the press's day
  // while the pointer's tag names the release's.
  if (p.Chart.DrawTool == 0 || p.DayInfoShown)
    p.Hooks.ShowDayInfo(i);
  else
    p.Hooks.DrawTitles(i);
  if (p.PanelTrackOn == -1) p.Hooks.DrawPanelTrack();
  if (p.FloatChipsChecked) p.Hooks.DrawFloatChips(i);
  if (p.Chart.HexagramPanelOn == -1) p.Hooks.DrawHexagramPanel(i);
  return cx;
}

// Stretches the line through anchor and pointer across the whole pane. Anchor (100, 200) and
// pointer (200, 150) give slope -0.5, so a 700-pixel pane gets y 250 at the left and -100 at the
// right. Callers make sure that an anchor is set.
void KRubberLine(KlinePointer& p, double x, double y) {
  KlineGesture& g = p.G;
  const store::ChartState& c = p.Chart;
  Canvas* K = p.picK;
  if (K == nullptr) return;
  g.Rubber.Erase();
  g.RubberX1 = 0.0f;
  g.RubberX2 = static_cast<float>(PaneWidth(*K));
  if (static_cast<float>(x) != c.DragAnchorX) {
    g.RubberSlope = (static_cast<float>(y) - c.DragAnchorY) / (static_cast<float>(x) - c.DragAnchorX);
    g.RubberY1 = c.DragAnchorY - c.DragAnchorX * g.RubberSlope;
    g.RubberY2 = c.DragAnchorY + (g.RubberX2 - c.DragAnchorX) * g.RubberSlope;
  } else {
    // Straight above or below the anchor the slope would divide by zero, so a full-height line is
    // drawn and RubberSlope keeps its last value.
    g.RubberX1 = g.RubberX2 = c.DragAnchorX;
    g.RubberY1 = 0.0f;
    g.RubberY2 = static_cast<float>(PaneHeight(*K));
  }
  g.Rubber.Begin(*K);
  g.Rubber.Line(g.RubberX1, g.RubberY1, g.RubberX2, g.RubberY2, QBColor(kRubberColor));
  g.DragEndX = static_cast<float>(x);
  g.DragEndY = static_cast<float>(y);
}

// The tools' figures on the price pane end where its scale column begins.
template <typename Step>
void InPlot(KlinePointer& p, Step step) {
  // The step runs even without a pane, because ToolRelease still has to clear the anchor and the
  // stage.
  if (p.picK == nullptr) return step();
  const ScopedFigureClip clip(*p.picK, PricePlotRight(*p.picK));
  step();
}

void picK_MouseDown(KlinePointer& p, int button, int, double x, double y) {
  // Comes first so that the steps below get the bar's x; a right press selects nothing and keeps
  // the raw x.
  if (button == kLeft) x = SelectBarAt(p, x);
  if (button == kRight) RightPress(p, x, y);
  if (button != kLeft) return;
  if (p.Chart.DrawTool == 0) {
    DragPress(p, x, y);
  } else {
    InPlot(p, [&] { ToolPress(p, x, y); });
    // A pan drag measures from the press whatever the tool.
    if (p.PanMode && p.Chart.DragAnchorX < 0) {
      p.Chart.DragAnchorX = static_cast<float>(x);
      p.Chart.DragAnchorY = static_cast<float>(y);
    }
  }
}

void picK_MouseMove(KlinePointer& p, int buttons, int, double x, double y) {
  dsptmpr(p, x, y);
  if (p.PanMode) {
    // Panning needs the left button alone. A purely vertical move is skipped, which saves a
    // redraw.
    if (buttons == kLeft && p.Chart.DragAnchorX >= 0 && static_cast<float>(x) != p.Chart.DragAnchorX) PanStep(p, x);
    return;
  }
  if (buttons != 0 && p.Chart.DrawTool == 0) DragBoxMove(p, x, y);
  if ((buttons & kLeft) != 0 && p.Chart.DrawTool != 0) InPlot(p, [&] { ToolMove(p, x, y); });
}

void picK_MouseUp(KlinePointer& p, int button, int, double x, double y) {
  store::ChartState& c = p.Chart;
  if (p.PanMode) {
    // Read before it is cleared, so that the redraw hook runs with the gesture state already
    // reset.
    const bool dirty = c.PanDragged == 1;
    c.PanDragged = 0;
    // No anchor outlives the gesture, redrawn or not.
    c.DragAnchorX = c.DragAnchorY = -1.0f;
    if (dirty) p.Hooks.DrawKlineWindow();
    return;
  }
  if (button == kRight) RightRelease(p);
  if (button == kLeft && c.DrawTool == 0) ZoomRelease(p, x);
  if (button == kLeft && c.DrawTool != 0) InPlot(p, [&] { ToolRelease(p, x, y); });
}

void escline(KlinePointer& p) { DropCursorLines(p); }

void escline1(KlinePointer& p) {
  const KlineViewState& s = p.View;
  if (s.CursorBar <= 0 || p.picK == nullptr) return;
  // Drawing over a line still shown would remove it.
  if (p.G.Cursor[kPicK].ShownOn(p.picK)) return;
  DrawCursorOn(p, kPicK, BarX(s, s.CursorBar));
}

void ShowCursorLines(KlinePointer& p) {
  const KlineViewState& s = p.View;
  if (s.CursorBar <= 0) return;
  const double x = BarX(s, s.CursorBar);
  // The indicator panes are not covered here; their painter draws the line and NoteIndicatorCursor
  // records it.
  for (int pane : {kPicK, kPicN}) {
    Canvas* c = p.PaneAt(pane);
    if (c != nullptr && !p.G.Cursor[static_cast<std::size_t>(pane)].ShownOn(c)) DrawCursorOn(p, pane, x);
  }
}

void NoteIndicatorCursor(KlinePointer& p, int window) {
  const int pane = window + 2;
  if (window < 0 || window > 3) return;
  XorRecord& r = p.G.Cursor[static_cast<std::size_t>(pane)];
  // The repaint replaced the image, so the old line is dropped from the record without drawing.
  r.Forget();
  Canvas* c = p.PaneAt(pane);
  const KlineViewState& s = p.View;
  // Matches the painter's condition: with the selected bar left of the range no line was drawn, so
  // none is recorded.
  if (c == nullptr || s.CursorBar <= 0 || s.CursorBar < s.VisibleRange.FirstBar) return;
  const float x = BarX(s, s.CursorBar);
  if (!std::isfinite(x)) return;
  r.Begin(*c);
  // Adopt records the line without drawing it. The coordinates and colour must equal the
  // painter's, or a later Erase would miss its pixels.
  r.Adopt(XorPrim{XorPrim::Kind::Line, x, s.PaneTitleHeight, x, PaneHeight(*c), QBColor(kCursorColor), vbSolid});
}

// Moves only the selection and its line; unlike SelectBarAt it calls no pop-up, title or panel
// hook.
void SetCursorBar(KlinePointer& p, int bar) {
  DropCursorLines(p);
  KlineViewState& s = p.View;
  if (bar <= 0 || !HasBars(s, p.Kline)) {
    s.CursorBar = -1;
    return;
  }
  // HasBars has ensured a valid range here. With 101..200 visible, bar 250 becomes 200.
  bar = std::clamp<int>(bar, s.VisibleRange.FirstBar, s.VisibleRange.LastBar);
  s.CursorBar = ClampToI16(bar);
  const double x = BarX(s, bar);
  for (int pane = 0; pane < kKlinePointerPanes; ++pane) DrawCursorOn(p, pane, x);
}

void EraseAllFigures(KlinePointer& p) {
  KlineGesture& g = p.G;
  g.DragBox.Erase();
  g.Rubber.Erase();
  g.LevelBase.Erase();
  g.RangeBox.Erase();
  for (auto it = g.Finished.rbegin(); it != g.Finished.rend(); ++it) it->Erase();
  // The erased records are dropped, so the next figures start from an empty list.
  g.Finished.clear();
  EraseCursors(p);
  p.Chart.DragBoxMark = 0;
}

// Uses Forget throughout because an XOR onto a fresh image would draw the old figures instead of
// removing them.
void ForgetFigures(KlineGesture& g) {
  for (XorRecord& r : g.Cursor) r.Forget();
  g.DragBox.Forget();
  g.RangeBox.Forget();
  g.Rubber.Forget();
  g.LevelBase.Forget();
  g.Finished.clear();
}

}  // namespace velmo::chart
