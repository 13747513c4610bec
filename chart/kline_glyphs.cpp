/*
 * Marks signal bars on day charts of markets that are not indexes. DrawBottomSignals looks up a
 * kind for each bar and hands it to Glyph, which puts an arrow and the day in the volume pane and
 * the kind's symbol at the bar's low in the price pane; risk warnings go out through a hook
 * instead. Positions come from the view's pitch, body width and price axis, so that geometry must
 * be set beforehand.
 */
#include "chart/kline_glyphs.h"

#include <cmath>
#include <string_view>

#include "chart/kline_geometry.h"
#include "chart/kline_window.h"
#include "platform/picture.h"

namespace velmo::chart {
namespace {

struct GlyphKind {
  int Colour;             // QBColor of the arrow, the day and (kinds 1, 2) the glyph
  std::string_view Text;  // the price-pane glyph
  int GlyphColour;
  double GlyphSize;
  bool BoldOff;           // the glyph is printed not bold
  bool KeptInside;        // lifted to stay inside the price pane
};

constexpr GlyphKind kKinds[3] = {
    {13, "W", 13, 10, true, true},
    {14, "↑", 14, 10, true, false},
    {11, "◇", 10, 8, false, false},
};

// An index outside the array reads as 0, which Glyph rejects as a kind, so a signal array may be
// shorter than the bar range.
std::uint8_t SignalAt(std::span<const std::uint8_t> a, int i) {
  return (i >= 0 && static_cast<std::size_t>(i) < a.size()) ? a[static_cast<std::size_t>(i)] : 0;
}

void VolumeMark(Canvas& N, const GlyphKind& g, float x, std::int32_t date) {
  const VbColor colour = N.ForeColor();
  const double size = N.FontSize();
  N.SetFontSize(10);
  const double y = N.TextHeight("A");
  N.SetCurrentX(x - N.TextWidth("↑") / 2.0);
  N.SetCurrentY(y);
  N.SetForeColor(QBColor(g.Colour));
  N.Print("↑");
  N.SetFontSize(8);
  N.SetFontBold(false);
  N.SetForeColor(QBColor(g.Colour));
  N.SetCurrentX(x + N.TextWidth("↑") / 4.0);
  // The last two digits of the date, padded: a date ending in 0307 prints 07.
  N.Print(FormatPicture(date % 100, "00"));
  // Colour and size are saved and put back, but bold is simply switched on, so the pane's font is
  // expected to be bold.
  N.SetFontBold(true);
  N.SetForeColor(colour);
  N.SetFontSize(size);
}

void PriceMark(KlineWindow& w, Canvas& K, const GlyphKind& g, float x, const store::BarRec& b) {
  const KlineViewState& s = w.View;
  double y = PriceY(s, w.Bars.RangeLow, b.Low);
  if (!std::isfinite(y)) return;
  if (g.KeptInside) {
    // Measured in the pane's own font, before the glyph size is set. With the axis at 299 and a
    // text height of 16, a y of 290 is lifted to 283.
    const double lowest = s.PriceAxisBottom - K.TextHeight("W");
    if (y >= lowest) y = lowest;
  }
  // Placed by the width of "W" in the pane's own font, for every kind.
  K.SetCurrentX(x - K.TextWidth("W") / 2.0);
  K.SetCurrentY(y);
  const VbColor colour = K.ForeColor();
  const double size = K.FontSize();
  K.SetFontSize(g.GlyphSize);
  K.SetForeColor(QBColor(g.GlyphColour));
  if (g.BoldOff) K.SetFontBold(false);
  K.Print(g.Text);
  if (g.BoldOff) K.SetFontBold(true);
  K.SetForeColor(colour);
  K.SetFontSize(size);
}

void Glyph(KlineWindow& w, float x, std::int16_t bar, int kind) {
  if (!ShowsSignalMarks(w.Security.Market, w.Period)) return;
  if (kind < 1 || kind > 3 || !std::isfinite(x)) return;
  const store::BarSet& k = w.Bars;
  // Bars are numbered from 1 and index the vector directly, so BarCount bars need BarCount + 1
  // elements; the size test covers a shorter vector.
  if (bar < 1 || bar > k.BarCount || static_cast<std::size_t>(bar) >= k.Bars.size()) return;
  const store::BarRec& b = k.Bars[static_cast<std::size_t>(bar)];
  const GlyphKind& g = kKinds[kind - 1];
  if (Canvas* N = w.Panes.picN) VolumeMark(*N, g, x, b.Date);
  if (Canvas* K = w.Panes.picK) PriceMark(w, *K, g, x, b);
}

}  // namespace

bool ShowsSignalMarks(int curMarket, std::int16_t curPeriod) {
  return curPeriod == store::ChartPeriod::kDay && !store::IsIndexMarket(curMarket);
}

void DrawBottomGlyph1(KlineWindow& w, float x, std::int16_t bar) { Glyph(w, x, bar, 1); }
void DrawBottomGlyph2(KlineWindow& w, float x, std::int16_t bar) { Glyph(w, x, bar, 2); }
void DrawBottomGlyph3(KlineWindow& w, float x, std::int16_t bar) { Glyph(w, x, bar, 3); }

void DrawBottomGlyph(KlineWindow& w, float x, std::int16_t bar, int kind) { Glyph(w, x, bar, kind); }

void DrawBottomSignals(KlineWindow& w, std::int16_t first, std::int16_t last, std::int16_t flag) {
  if (first >= last || flag != 1 || w.Chart.BottomSignalOn != 1) return;
  if (!ShowsSignalMarks(w.Security.Market, w.Period)) return;
  // This is the centre of the leftmost visible bar, so `first` has to be that bar for marks to
  // line up. With half width 3 and pitch 10, x runs 4, 14, 24.
  float x = w.View.BodyHalfWidth + 1.0f;
  for (int i = first; i <= last; ++i, x += w.View.BarPitch)
    Glyph(w, x, static_cast<std::int16_t>(i), SignalAt(w.BottomSignals, i));
}

void DrawRiskWarnings(KlineWindow& w, const KlineSignalHooks& hooks, std::int16_t first, std::int16_t last,
                      std::int16_t flag) {
  if (first >= last || flag != 1 || w.Chart.RiskWarningOn != 1) return;
  if (!ShowsSignalMarks(w.Security.Market, w.Period)) return;
  // The hook takes a position in the view, counted from 1, not a bar number: with FirstBar 205,
  // bar 207 is passed as 3.
  for (int i = first; i <= last; ++i)
    if (SignalAt(w.RiskWarnings, i) == 1) hooks.DrawArrowMark(static_cast<std::int16_t>(i - w.View.VisibleRange.FirstBar + 1));
}

}  // namespace velmo::chart
