#include "minute/minute_view.h"

namespace velmo::minute {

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

namespace velmo::minute {

void ToggleRuler(std::int16_t& on) { on = RulerShown(on) ? 0 : -1; }

void ToggleIndexOverlay(std::int16_t& on, const store::Market& m, MinuteSwitches& s) {
  on = IndexOverlayShown(on) ? 0 : 1;
  if (on == 1) FindOverlayRows(m, s);
}

void FindOverlayRows(const store::Market& m, MinuteSwitches& s) {
  // A row not found is none: no overlay, rather than a row of an earlier table.
  s.OverlayRowSH = 0;
  s.OverlayRowSZ = 0;
  bool sh = false, sz = false;
  for (int r = 1; r <= m.QuoteCount && !(sh && sz); ++r) {
    const store::QuoteRec* q = m.QuoteTable.Row(r);
    if (!q || q->MarketCode != store::MarketCode::kIndex) continue;
    if (!sh && q->Code == 1) {
      s.OverlayRowSH = r;
      sh = true;
    } else if (!sz && q->Code == 399001) {
      s.OverlayRowSZ = r;
      sz = true;
    }
  }
}

}  // namespace velmo::minute
