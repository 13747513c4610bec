/*
 * Turns each drawing hook reached through Canvas into one CanvasOp at the end of ops_, and formats
 * an op as one line of text. The Do methods copy the drawing properties as they stand at that
 * moment, so a later property change leaves earlier entries alone. Properties that don't affect a
 * kind stay at their defaults, which keeps equality tests from failing on them.
 */
#include "platform/recording_canvas.h"

#include <cstdint>
#include <ostream>

namespace velmo {

namespace {

const char* KindName(CanvasOpKind k) {
  switch (k) {
    case CanvasOpKind::Cls: return "Cls";
    case CanvasOpKind::Line: return "Line";
    case CanvasOpKind::Box: return "Box";
    case CanvasOpKind::FilledBox: return "FilledBox";
    case CanvasOpKind::PSet: return "PSet";
    case CanvasOpKind::Circle: return "Circle";
    case CanvasOpKind::Print: return "Print";
  }
  // Reached only by a value outside the enumerators, for example one made by a cast.
  return "?";
}

// Null means the style has no name here; the caller then prints the number instead.
const char* StyleName(int s) {
  switch (s) {
    case vbDash: return "dash";
    case vbDot: return "dot";
    case vbDashDot: return "dash-dot";
    case vbDashDotDot: return "dash-dot-dot";
    case vbInvisible: return "invisible";
    case vbInsideSolid: return "inside-solid";
    default: return nullptr;
  }
}

// VB's hexadecimal literal form: &HBBGGRR&.
struct Hex {
  VbColor c;
};
// The hex and uppercase flags stick to a stream, so they are put back; otherwise a width of 16
// printed after a color would read as 10.
std::ostream& operator<<(std::ostream& os, Hex h) {
  const auto flags = os.flags();
  os << "&H" << std::uppercase << std::hex << static_cast<std::uint32_t>(h.c) << '&';
  os.flags(flags);
  return os;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const CanvasOp& op) {
  // The default six digits would lose the half in 123456.5.
  const auto oldPrecision = os.precision(12);
  os << KindName(op.kind);
  switch (op.kind) {
    case CanvasOpKind::Cls: break;
    case CanvasOpKind::Line:
    case CanvasOpKind::Box:
    case CanvasOpKind::FilledBox:
      os << " (" << op.x1 << ',' << op.y1 << ")-(" << op.x2 << ',' << op.y2 << ')';
      break;
    case CanvasOpKind::Circle:
      os << " (" << op.x1 << ',' << op.y1 << ") r=" << op.radius;
      break;
    case CanvasOpKind::PSet:
    case CanvasOpKind::Print:
      os << " (" << op.x1 << ',' << op.y1 << ')';
      break;
  }
  // A Print shows its quotes even when the text is empty, since an empty print is still a recorded
  // call.
  if (op.kind == CanvasOpKind::Print || !op.text.empty()) os << " \"" << op.text << '"';
  os << " color=" << Hex{op.color};
  if (op.drawMode == DrawMode::Xor) os << " xor";
  if (op.drawStyle != vbSolid) {
    if (const char* name = StyleName(op.drawStyle)) {
      os << ' ' << name;
    } else {
      os << " style=" << op.drawStyle;
    }
  }
  if (op.drawWidth != 1) os << " width=" << op.drawWidth;
  // A solid black fill has color 0, so the style is tested as well as the color.
  if (op.fillStyle != vbFSTransparent || op.fillColor != 0) {
    os << " fill=" << op.fillStyle << ':' << Hex{op.fillColor};
  }
  if (!op.fontName.empty() || op.fontSize != 0 || op.fontBold) {
    os << " font=" << op.fontName << ' ' << op.fontSize << (op.fontBold ? " bold" : "");
  }
  // A stray radius on another kind still breaks equality, so it is shown.
  if (op.radius != 0 && op.kind != CanvasOpKind::Circle) os << " radius=" << op.radius;
  os.precision(oldPrecision);
  return os;
}

void PrintTo(const CanvasOp& op, std::ostream* os) { *os << op; }

// Under a fill style that isn't solid the color is left at 0, so ops differing only in an unused
// FillColor compare equal.
void RecordingCanvas::SetFill(CanvasOp& op) const {
  op.fillStyle = FillStyle();
  if (op.fillStyle == vbFSSolid) op.fillColor = FillColor();
}

void RecordingCanvas::DoCls(VbColor backColor) {
  ops_.push_back({.kind = CanvasOpKind::Cls, .color = backColor});
}

void RecordingCanvas::DoLine(double x1, double y1, double x2, double y2, VbColor color,
                             LineKind kind) {
  CanvasOp op{.x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .color = color, .drawMode = DrawMode(),
              .drawStyle = DrawStyle(), .drawWidth = DrawWidth()};
  switch (kind) {
    case LineKind::Line: op.kind = CanvasOpKind::Line; break;
    case LineKind::Box:
      op.kind = CanvasOpKind::Box;
      SetFill(op);
      break;
    // Its fill fields stay at their defaults, whatever FillStyle is set.
    case LineKind::FilledBox: op.kind = CanvasOpKind::FilledBox; break;
  }
  ops_.push_back(std::move(op));
}

void RecordingCanvas::DoPSet(double x, double y, VbColor color) {
  ops_.push_back({.kind = CanvasOpKind::PSet, .x1 = x, .y1 = y, .color = color,
                  .drawMode = DrawMode(), .drawWidth = DrawWidth()});
}

void RecordingCanvas::DoCircle(double cx, double cy, double radius, VbColor color) {
  CanvasOp op{.kind = CanvasOpKind::Circle, .x1 = cx, .y1 = cy, .radius = radius, .color = color,
              .drawMode = DrawMode(), .drawStyle = DrawStyle(), .drawWidth = DrawWidth()};
  SetFill(op);
  ops_.push_back(std::move(op));
}

// The text is copied because the view need not outlive the call.
void RecordingCanvas::DoPrint(double x, double y, std::string_view text) {
  ops_.push_back({.kind = CanvasOpKind::Print, .x1 = x, .y1 = y, .color = ForeColor(),
                  .text = std::string(text), .drawMode = DrawMode(), .fontName = FontName(),
                  .fontSize = FontSize(), .fontBold = FontBold()});
}

}  // namespace velmo
