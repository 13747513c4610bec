#include "minute/minute_view.h"

namespace velmo::minute {

void XorFigure::DrawOn(Canvas& c) const {
  switch (kind) {
    case Kind::None: break;
    case Kind::Point: c.PSet(x1, y1, color); break;
    case Kind::Line: c.Line(x1, y1, x2, y2, color); break;
  }
}

MinuteGeometry GeometryOf(const MinuteView& v) {
  return v.State.GeometrySet ? v.State.Geometry : MeasureGeometry(v);
}

MinuteGeometry MeasureGeometry(const MinuteView& v) {
  MinuteGeometry g;
  if (Canvas* p = v.Panes.DynaP) {
    g.M = MinuteMargin(p->TextWidth("A"));
    g.W = p->ScaleWidth();
    g.H1 = p->ScaleHeight() - 1;
  }
  if (Canvas* n = v.Panes.DynaN) g.Hn = n->ScaleHeight();
  return g;
}

}  // namespace velmo::minute
