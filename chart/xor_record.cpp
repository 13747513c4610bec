/*
 * Draws temporary figures with the XOR pen and records their primitives, since drawing the same
 * primitive again restores the pixels beneath. Begin has to come first: it ties the record to a
 * pane, its clear count and its clip, and without a pane the drawing calls do nothing. Erase
 * replays the record, while MoveToFinished hands it to a list and leaves the image alone.
 */
#include "chart/xor_record.h"

#include <cmath>

namespace velmo::chart {

bool XorRecord::ShownOn(const Canvas* pane) const {
  return n_ > 0 && canvas_ != nullptr && canvas_ == pane && canvas_->Clears() == clears_;
}

void XorRecord::Begin(Canvas& pane) {
  canvas_ = &pane;
  clears_ = pane.Clears();
  clipRight_ = pane.FigureClipRight();
  n_ = 0;
}

// Needs a pane, which callers check beforehand. Drawing and erasing both pass through here, so
// they touch the same pixels.
void XorRecord::Draw(const XorPrim& p) {
  Canvas& c = *canvas_;
  // A figure with a non-finite coordinate is not drawn at all (and so its
  // erase draws nothing either).
  if (!std::isfinite(p.a) || !std::isfinite(p.b) || !std::isfinite(p.c) || !std::isfinite(p.d)) return;
  // Drawn and erased within the clip the figure began under.
  const ScopedFigureClip clip(c, clipRight_);
  c.SetDrawMode(DrawMode::Xor);
  c.SetDrawStyle(p.style);
  switch (p.kind) {
    case XorPrim::Kind::Line: c.Line(p.a, p.b, p.c, p.d, p.color); break;
    case XorPrim::Kind::Box: c.Line(p.a, p.b, p.c, p.d, p.color, LineKind::Box); break;
    case XorPrim::Kind::Circle: c.Circle(p.a, p.b, p.c, p.color); break;
  }
  c.SetDrawStyle(vbSolid);
  c.SetDrawMode(DrawMode::Copy);
}

// Only records: the primitive must already be on the pane, or Erase would paint it instead of
// removing it.
void XorRecord::Adopt(const XorPrim& p) {
  if (canvas_ == nullptr || n_ >= kMaxPrims) return;
  prims_[static_cast<std::size_t>(n_++)] = p;
}

void XorRecord::Line(double x1, double y1, double x2, double y2, VbColor color, int style) {
  // Checked before drawing, because a ninth primitive drawn but not recorded could never be
  // erased.
  if (canvas_ == nullptr || n_ >= kMaxPrims) return;
  const XorPrim p{XorPrim::Kind::Line, x1, y1, x2, y2, color, style};
  Draw(p);
  prims_[static_cast<std::size_t>(n_++)] = p;
}

void XorRecord::Box(double x1, double y1, double x2, double y2, VbColor color) {
  if (canvas_ == nullptr || n_ >= kMaxPrims) return;
  const XorPrim p{XorPrim::Kind::Box, x1, y1, x2, y2, color, vbSolid};
  Draw(p);
  prims_[static_cast<std::size_t>(n_++)] = p;
}

void XorRecord::Circle(double cx, double cy, double r, VbColor color, int style) {
  if (canvas_ == nullptr || n_ >= kMaxPrims) return;
  const XorPrim p{XorPrim::Kind::Circle, cx, cy, r, 0, color, style};
  Draw(p);
  prims_[static_cast<std::size_t>(n_++)] = p;
}

void XorRecord::Erase() {
  if (Shown()) {
    for (int i = n_ - 1; i >= 0; --i) Draw(prims_[static_cast<std::size_t>(i)]);
  }
  Forget();
}

void MoveToFinished(std::vector<XorRecord>& finished, XorRecord& r) {
  if (r.Shown()) {
    if (finished.size() >= kMaxFinishedFigures) finished.erase(finished.begin());
    // The list takes a copy, so the record must be pushed before Forget empties it.
    finished.push_back(r);
  }
  r.Forget();
}

}  // namespace velmo::chart
