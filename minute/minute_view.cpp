/*
 * Gathers what the minute painters draw from: pane measurements, the market's current security,
 * the index rows for the overlay and the current minute slot. TakeMinuteClock updates CurMinute
 * and CurQuote in the market, and CurrentMinuteSecurity then copies the slot and points at that
 * quote, so the clock step has to come first. ToggleIndexOverlay stores row numbers in the
 * switches, which IndexOverlayOf later turns into a quote row.
 */
#include "minute/minute_view.h"

#include "store/minute_store.h"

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

MinuteSecurity CurrentMinuteSecurity(store::Market& m) {
  MinuteSecurity s;
  s.Market = m.CurMarket;
  s.Code = m.CurCode;
  s.Index = m.CurIdx;
  s.Row = m.CurIdx >= 1 ? m.QuoteTable.Row(m.CurIdx) : nullptr;
  s.Quote = &m.CurQuote;
  s.Line = m.Minutes.MinuteLine;
  s.Minute = m.CurMinute;
  return s;
}

MinuteIndexOverlay IndexOverlayOf(const store::Market& m, const MinuteSwitches& s, std::uint8_t market) {
  const int r = market >= 32 ? s.OverlayRowSZ : s.OverlayRowSH;
  return {r >= 1 ? m.QuoteTable.Row(r) : nullptr, &m.Minutes};
}

bool TakeMinuteClock(store::Market& m) {
  m.CurMinute = store::TimeToMinuteIndex(m.LastMinuteTime, m.SessionTimes);
  // Row numbers start at 1, so CurIdx 0 means no row. Without a row CurQuote keeps its last copy.
  const store::QuoteRec* row = m.CurIdx >= 1 ? m.QuoteTable.Row(m.CurIdx) : nullptr;
  if (row) m.CurQuote = *row;
  return row != nullptr;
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
  // The two flags keep the first match for each index and end the scan once both are found.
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
