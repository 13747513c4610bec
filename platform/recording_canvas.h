#pragma once
// RecordingCanvas: a surface that draws nothing and logs every drawing call, so
// painter tests can compare the operations that matter with ==.
//
// Text metrics are fixed (see canvas.h): ASCII characters 7 pixels wide, every
// other character 14, line height 16 pixels, whatever the font; in a twips
// surface these are 105, 210 and 240 twips.  The pen moves as on any Canvas.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace velmo {

enum class CanvasOpKind { Cls, Line, Box, FilledBox, PSet, Circle, Print };

// One drawing call, with the coordinates exactly as passed (in the surface's
// scale) and the properties that shape its pixels.  Fields a kind does not use
// keep their defaults, so an expected op names only what matters:
//   Cls        color = BackColor
//   Line       x1..y2, color, drawMode, drawStyle, drawWidth
//   Box        as Line, plus fillStyle and (only when fillStyle is solid) fillColor
//   FilledBox  as Line
//   PSet       x1, y1, color, drawMode, drawWidth
//   Circle     x1, y1 (centre), radius, color, drawMode, drawStyle, drawWidth,
//              fillStyle, fillColor as for Box
//   Print      x1, y1 (the pen), text, color = ForeColor, drawMode, font*
// Setting BackColor erases the surface and is recorded as a Cls.
struct CanvasOp {
  CanvasOpKind kind = CanvasOpKind::Line;
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  double radius = 0;
  VbColor color = 0;
  std::string text = {};
  DrawMode drawMode = DrawMode::Copy;
  int drawStyle = vbSolid;
  int drawWidth = 1;
  int fillStyle = vbFSTransparent;
  VbColor fillColor = 0;
  std::string fontName = {};
  double fontSize = 0;
  bool fontBold = false;

  bool operator==(const CanvasOp&) const = default;
};

// One line such as `Line (1,2)-(30,2) color=&HFF& xor dot width=2`; only
// fields away from their defaults are printed.  GoogleTest uses PrintTo.
std::ostream& operator<<(std::ostream& os, const CanvasOp& op);
void PrintTo(const CanvasOp& op, std::ostream* os);

class RecordingCanvas final : public Canvas {
 public:
  explicit RecordingCanvas(int widthPixels = 640, int heightPixels = 480,
                           velmo::ScaleMode mode = velmo::ScaleMode::Pixels)
      : Canvas(mode, widthPixels, heightPixels) {}

  const std::vector<CanvasOp>& ops() const { return ops_; }
  void clear() { ops_.clear(); }
  void Resize(int widthPixels, int heightPixels) { SetPixelSize(widthPixels, heightPixels); }

 protected:
  void DoCls(VbColor backColor) override;
  void DoLine(double x1, double y1, double x2, double y2, VbColor color, LineKind kind) override;
  void DoPSet(double x, double y, VbColor color) override;
  void DoCircle(double cx, double cy, double radius, VbColor color) override;
  void DoPrint(double x, double y, std::string_view text) override;
  int TextWidthPixels(std::string_view text) const override { return FixedTextWidthPixels(text); }
  int TextHeightPixels() const override { return kFixedTextHeightPixels; }

 private:
  void SetFill(CanvasOp& op) const;
  std::vector<CanvasOp> ops_;
};

}  // namespace velmo
