#pragma once
// One XOR figure as it was drawn on one pane: the few lines, boxes and
// circles of a cursor line, drag box, rubber band, fan or set of levels, with
// their exact coordinates, colours and line styles.  Erasing draws exactly
// those again, and only while the pane still holds them: a pane erased whole
// since (Canvas::Clears) has lost the figure with its image, and an empty
// record draws nothing.  So a figure is never erased twice, nor one erased
// that was never drawn.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/canvas.h"

namespace velmo::chart {

struct XorPrim {
  enum class Kind : std::uint8_t { Line, Box, Circle };
  Kind kind = Kind::Line;
  double a = 0, b = 0, c = 0, d = 0;  // line/box: two corners; circle: centre and radius
  VbColor color = 0;
  int style = vbSolid;
  bool operator==(const XorPrim&) const = default;
};

class XorRecord {
 public:
  static constexpr int kMaxPrims = 8;

  // Whether the figure is on `pane` now.
  bool ShownOn(const Canvas* pane) const;
  bool Shown() const { return ShownOn(canvas_); }
  Canvas* Pane() const { return canvas_; }
  int Count() const { return n_; }
  const XorPrim& Prim(int i) const { return prims_[static_cast<std::size_t>(i)]; }

  // Starts a new figure on `pane` (forgetting, not erasing, the old one),
  // within the pane's figure clip as it stands now.
  void Begin(Canvas& pane);
  // Draws with the XOR pen and records; the pane is left with the copy pen
  // and solid lines.  A figure full of primitives draws no more.
  void Line(double x1, double y1, double x2, double y2, VbColor color, int style = vbSolid);
  void Box(double x1, double y1, double x2, double y2, VbColor color);
  void Circle(double cx, double cy, double r, VbColor color, int style = vbSolid);
  // Records a primitive another painter has drawn with the XOR pen.
  void Adopt(const XorPrim& p);
  // Draws the figure again when it is still on its pane, then forgets it.
  void Erase();
  // Forgets the figure, leaving it on the pane.
  void Forget() { n_ = 0; canvas_ = nullptr; }

 private:
  void Draw(const XorPrim& p);
  Canvas* canvas_ = nullptr;
  std::uint32_t clears_ = 0;
  double clipRight_ = std::numeric_limits<double>::infinity();
  std::array<XorPrim, kMaxPrims> prims_{};
  int n_ = 0;
};

// A finished figure stays on its pane; its record joins `finished` (when it
// is on the pane) so that a command erasing everything can still take it
// away.  The oldest are forgotten beyond kMaxFinishedFigures.
inline constexpr std::size_t kMaxFinishedFigures = 256;
void MoveToFinished(std::vector<XorRecord>& finished, XorRecord& r);

}  // namespace velmo::chart
