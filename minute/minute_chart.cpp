/*
 * Paints the intraday chart of one security: frames, labels, price and average lines, volume bars
 * and an index overlay. DrawMinuteChart clears the panes, makes the scale and keeps scale,
 * geometry and the live segments in the view state. UpdateMinuteChart works from that state: it
 * stores the new quote in the minute series, then either replaces the last segment by XOR drawing
 * or falls back to the full redraw when the scale no longer holds or minutes were skipped. State
 * and pixels must agree: a segment recorded as live has to be on the pane exactly once.
 */
#include "minute/minute_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "minute/minute_cursor.h"
#include "minute/minute_draw.h"
#include "minute/minute_lines.h"
#include "minute/minute_scale.h"
#include "minute/volume_at_price.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "platform/version.h"
#include "store/minute_line.h"
#include "store/minute_store.h"
#include "store/quote_rec.h"

namespace velmo::minute {

namespace {

constexpr int kLineLast = store::kMinutesPerSlot;  // MinuteLine holds 0..245

// Forces a minute into the valid indexes of the series, so a clock value of 250 works on entry 245
// and a negative one on entry 0.
int LineLimit(int minute) { return std::clamp(minute, 0, kLineLast); }

void PrintAt(Canvas& c, double x, double y, const std::string& text, VbColor color) {
  c.SetForeColor(color);
  c.SetCurrentX(x);
  c.SetCurrentY(y);
  c.Print(text);
}

// The price-pane frame, its grid and the price and percentage labels.
void DrawPriceFrame(Canvas& p, const MinuteScaleRec& s, double prev, const store::ColorTable& colors, double M) {
  const double W = p.ScaleWidth();
  const double H = p.ScaleHeight();
  const double T = p.TextHeight("A");
  const double pctX = M - 7.0 * p.TextWidth("1");
  const double priceX = W - 0.95 * M;
  auto priceColor = [&](double value) { return value > prev ? colors.UpColor : colors.DownColor; };
  auto priceText = [](float value) { return FormatPictureSingle(value / 1000.0f, "####.000"); };

  PrintAt(p, priceX, 1, priceText(s.Top), priceColor(s.Top));
  PrintAt(p, priceX, H - T, priceText(s.Bottom), priceColor(s.Bottom));
  // Without a previous close of at least 1 there is nothing to divide by, so the percentage labels
  // are left out and only prices are shown.
  if (prev >= 1) {
    PrintAt(p, pctX, 1, FormatPicture(s.Top / prev - 1.0, "#0.00%"), colors.UpColor);
    PrintAt(p, pctX, H - T, FormatPicture(1.0 - s.Bottom / prev, "#0.00%"), colors.DownColor);
  }
  // Row i stands i tenths down the pane and is worth Top minus i tenths of Span: with Top 10100
  // and Span 200, row 5 is 10000 and prints as 10.000.
  for (int i = 1; i <= 9; ++i) {
    const double y = 1.0 + (H - 1.0) * i / 10.0;
    DottedRow(p, M, W - M, y, colors.ScaleColor);
    const float value = s.Top - s.Span * static_cast<float>(i) / 10.0f;
    PrintAt(p, priceX, y - T / 2, priceText(value), priceColor(value));
    if (prev >= 1) {
      // Percentages carry no sign, the colour tells the side: with a previous close of 10000, both
      // 10100 and 9900 print 1.00%. A value equal to the close takes the lower branch and prints
      // 0.00%.
      if (value > prev) PrintAt(p, pctX, y - T / 2, FormatPicture(value / prev - 1.0, "#0.00%"), colors.UpColor);
      else PrintAt(p, pctX, y - T / 2, FormatPicture(1.0 - value / prev, "#0.00%"), colors.DownColor);
    }
  }
  const double y5 = 1.0 + (H - 1.0) * 5 / 10.0;
  // Drawn after the loop so that the solid middle line covers the dotted row already there.
  p.Line(M, y5, W - M, y5, QBColor(12));
}

void DrawVolumeLabels(Canvas& n, const MinuteScaleRec& s, const store::ColorTable& colors, double M) {
  const double W = n.ScaleWidth();
  const double Hn = n.ScaleHeight();
  const double T = n.TextHeight("A");
  const double leftX = n.TextWidth("a") / 2;
  const double rightX = W - 0.95 * M;
  auto both = [&](double y, double value) {
    const std::string text = FormatPicture(value, "######");
    PrintAt(n, rightX, y, text, QBColor(14));
    PrintAt(n, leftX, y, text, QBColor(14));
  };
  both(1, s.MaxVolume / 100.0);
  for (int i = 1; i <= 3; ++i) {
    const double y = 1.0 + (Hn - 1.0) * i / 4.0;
    DottedRow(n, M, W - M, y, colors.ScaleColor);
    // Labels are hundredths of the volume, falling by a quarter of the maximum per row: a
    // MaxVolume of 80000 prints 800 at the top, then 600, 400 and 200.
    both(y - T / 2, static_cast<double>(s.MaxVolume) * (4 - i) / 400.0);
  }
}

void DrawTimeGrid(Canvas& c, double M, VbColor scaleColor) {
  const double W = c.ScaleWidth();
  const double H = c.ScaleHeight();
  // One eighth of the plot is half an hour of trading, as the axis labels at every second eighth
  // show; the midday break takes no width.
  const double C = (W - 2 * M) / 8;
  c.Line(M, 1, W - M, H - 1, scaleColor, LineKind::Box);
  for (int k : {1, 3, 5, 7}) DottedColumn(c, M + k * C, 3, H - 2, scaleColor);
  for (int k : {2, 4, 6}) c.Line(M + k * C, 1, M + k * C, H, scaleColor);
}

// Takes the price pane's width instead of its own, so that the labels stand under the grid lines
// of the panes above. The shift of 2.5 characters centres a five-character time on its line.
void DrawTimeAxis(Canvas& s, double M, double paneWidth, VbColor scaleColor) {
  static constexpr const char* kLabels[5] = {"09:30", "10:30", "11:30", "14:00", "15:00 分时"};
  s.Cls();
  s.SetForeColor(scaleColor);
  s.Line(0, 0, s.ScaleWidth(), s.ScaleHeight(), scaleColor, LineKind::Box);
  const double C = (paneWidth - 2 * M) / 8;
  const double a = s.TextWidth("A");
  for (int k = 0; k <= 4; ++k) PrintAt(s, M + 2 * k * C - 2.5 * a, 1, kLabels[k], scaleColor);
}

std::string Caption(const MinuteSecurity& s, const store::QuoteRec& q) {
  std::string c = VELMO_CAPTION_HEAD "技术分析]" + std::string(10, ' ');
  if (store::IsIndexMarket(s.Market)) return c + store::QuoteName(q);
  return c + std::string(s.Code) + "  " + store::QuoteName(q);
}

// Entries after the last one filled repeat it, so no minute the chart draws
// holds values of an earlier load.
void ExtendLine(MinuteView& v, int to) {
  const std::span<store::MinuteRec> line = v.Security.Line;
  if (line.empty()) return;
  int& filled = v.State.LineFilledTo;
  // A negative mark means no entry is filled; going on would copy from before the start of the
  // series.
  if (filled < 0) return;
  to = LineLimit(to);
  for (int k = filled + 1; k <= to; ++k) line[static_cast<std::size_t>(k)] = line[static_cast<std::size_t>(k) - 1];
  // The mark only grows, so a smaller target does not disown entries that are already filled.
  filled = std::max(filled, to);
}

// The average price of a minute as a y, or `fallback` when it has no volume.
double AverageY(const MinuteGeometry& g, const MinuteScaleRec& s, const store::MinuteRec& e, double fallback) {
  // The negated test also catches a NaN volume, which a plain comparison with zero would let
  // through to the division.
  if (!(e.CumVolume > 0)) return fallback;
  // Amount over volume is a price in whole units, and the factor 1000 brings it to the stored
  // scale: 50000 over 5000 is 10, drawn at 10000.
  return g.PriceY(static_cast<double>(e.CumAmount) / e.CumVolume * 1000.0, s);
}

// The chart window's panes as the line painter sees them: the price pane
// and the volume pane apart, on the geometry and scale of the full redraw.
class ChartPlot final : public MinutePlot {
 public:
  // Keeps references only, so the geometry and the scale must outlive the plot; DrawMinuteChart
  // passes the ones held in the view state.
  ChartPlot(const MinuteGeometry& g, const MinuteScaleRec& s) : g_(g), s_(s) {}
  double X(int slot) const override { return g_.X(slot); }
  double StartX() const override { return g_.M; }
  double PriceY(double price) const override { return g_.PriceY(price, s_); }
  double PriceBottom() const override { return g_.H1; }
  double AveragePrice(const store::MinuteRec& e) const override {
    return static_cast<double>(e.CumAmount) / e.CumVolume * 1000.0;
  }
  double VolumeTop(float volume) const override { return g_.VolumeTop(volume, s_); }
  double VolumeBase() const override { return g_.Hn; }

 private:
  const MinuteGeometry& g_;
  const MinuteScaleRec& s_;
};

}  // namespace

void DrawMinuteFrame(MinuteView& v) {
  Canvas* p = v.Panes.DynaP;
  Canvas* n = v.Panes.DynaN;
  if (p) p->Cls();
  if (n) n->Cls();
  // The margin comes from the price pane's text width, so without that pane the volume pane is
  // cleared but gets no grid.
  if (!p) return;
  // The font size has to be set before the text is measured, because the margin and so every
  // column depends on it.
  p->SetFontSize(9);
  const double M = RoundHalfEvenDouble(MinuteMargin(p->TextWidth("A")));
  const VbColor scale = v.Colors.ScaleColor;
  DrawTimeGrid(*p, M, scale);
  if (n) DrawTimeGrid(*n, M, scale);
  if (v.Panes.Picscale) DrawTimeAxis(*v.Panes.Picscale, M, p->ScaleWidth(), scale);
  const store::QuoteRec* q = v.Security.Row;
  const double prev = q ? q->PrevClose : 0;
  DrawPriceFrame(*p, v.State.MinuteScale, prev, v.Colors, M);
  if (n) DrawVolumeLabels(*n, v.State.MinuteScale, v.Colors, M);
}

// Measures margin and text height on the price pane, so that the frame lines up with it. The rows
// begin one text height down: with H 160 and T 12 they stand at 12, 41.6, 71.2, 100.8 and 130.4.
void DrawMinuteIndFrame(MinuteView& v) {
  Canvas* a = v.Panes.DynaA;
  if (!a) return;
  a->Cls();
  const double M = v.Panes.DynaP ? MinuteMargin(v.Panes.DynaP->TextWidth("A")) : 0;
  const double T = v.Panes.DynaP ? v.Panes.DynaP->TextHeight("A") : 0;
  const double W = a->ScaleWidth();
  const double H = a->ScaleHeight();
  a->Line(M, 1, W - M, H - 1, v.Colors.ScaleColor, LineKind::Box);
  for (int k = 0; k <= 4; ++k) DottedRow(*a, M + 2, W - M - 2, T + (H - T) * k / 5.0, v.Colors.ScaleColor);
}

void DrawMinuteChart(MinuteView& v) {
  const MinuteSecurity& sec = v.Security;
  MinuteViewState& st = v.State;
  const std::span<store::MinuteRec> line = sec.Line;
  if (line.size() <= static_cast<std::size_t>(kLineLast)) return;  // no series to draw
  const int last = LineLimit(sec.Minute);
  // Must run before the maximum volume is taken and the lines are drawn, since both read the
  // series up to the last minute.
  ExtendLine(v, last);
  st.VolAtPriceReady = -1;
  v.Hooks.CloseDayInfo();
  v.Hooks.CloseBigTradeList();
  v.Hooks.HideChartBoxes();
  static const store::QuoteRec kNoQuote{};
  const store::QuoteRec& q = sec.Quote ? *sec.Quote : kNoQuote;
  const bool isIndex = store::IsIndexMarket(sec.Market);

  // The panes are cleared below: nothing recorded stays on them.
  st.MinuteCursor = -1;
  for (bool& on : st.CursorOn) on = false;
  st.CursorHidden = false;
  v.Hooks.HideTipBox();
  st.LivePrice = {};
  st.LiveAverage = {};
  std::fill(st.VolAtPriceEnds.begin(), st.VolAtPriceEnds.end(), std::numeric_limits<double>::quiet_NaN());

  MinuteScaleInputs in;
  in.PrevClose = q.PrevClose;
  in.Open = q.Open;
  in.High = q.High;
  in.Low = q.Low;
  in.IsIndex = isIndex;
  in.LimitRulerOn = v.Switches.LimitRulerOn;
  in.OpenRulerOn = v.Switches.OpenRulerOn;
  in.IndexOverlayOn = v.Switches.IndexOverlayOn;
  in.OverlayIndex = v.Overlay.Index;
  const MinuteScaleResult r = MinuteScale(in);
  // Stored before DrawMinuteFrame, which takes its price and volume labels from the state.
  st.MinuteScale = MinuteScaleRec{r.Top, r.Span, r.Bottom, MinuteMaxVolume(line, last)};
  st.OverlayRatioSet = r.OverlayRatioSet;
  if (r.OverlayRatioSet) st.OverlayRatio = r.OverlayRatio;

  DrawMinuteFrame(v);
  v.Hooks.SetCaption(Caption(sec, q));

  Canvas* p = v.Panes.DynaP;
  Canvas* n = v.Panes.DynaN;
  // Measured after the frame is drawn, because DrawMinuteFrame sets the font size of the price
  // pane.
  st.Geometry = MeasureGeometry(v);
  st.GeometrySet = true;
  const ChartPlot plot(st.Geometry, st.MinuteScale);
  MinuteLinesDrawn drawn;
  // Handed in so that the earlier start price is kept if the painter sets no new one.
  drawn.LastSegmentFrom = st.LastSegmentFrom;
  DrawMinuteLines(p, n, line, last, isIndex, plot, MinuteLineLook{}, drawn);
  st.SmoothPrice = drawn.SmoothPrice;
  st.LastSegmentFrom = drawn.LastSegmentFrom;
  st.LivePrice = drawn.LivePrice;
  st.LiveAverage = drawn.LiveAverage;

  if (v.Switches.KeepLinesOn == 1) v.Hooks.DrawAngleFan();
  if (v.Switches.VolAtPriceOn == 1) DrawMinutePriceVolume(v);
  if (v.Switches.MinuteIndWindow == 1) {
    // Kinds run from 0 to 5; anything else is replaced by 0 in the switch itself, so the live
    // update passes the corrected kind too.
    if (v.Switches.SmallIndicatorKind < 0 || v.Switches.SmallIndicatorKind > 5) v.Switches.SmallIndicatorKind = 0;
    v.Hooks.DrawSmallIndicator(v.Switches.SmallIndicatorKind, 1, sec.Minute);
  }
  if (!isIndex && v.Switches.IndexOverlayOn == 1) DrawMinuteIndexOverlay(v);
  // Leaves the price pane in copy mode whatever the steps above have set.
  if (p) p->SetDrawMode(DrawMode::Copy);
  st.LastMinuteDrawn = static_cast<std::int16_t>(sec.Minute);
  v.Hooks.DrawQuotePanel();
  v.Hooks.DrawSidePanel();
}

// Scales the index to its own range with the previous close at half height. For P 1500000 and a
// ratio of 1.25, E is 1200000 and F is 600000, so the pane runs from 1200000 at the bottom to
// 1800000 at the top.
void DrawMinuteIndexOverlay(MinuteView& v) {
  Canvas* p = v.Panes.DynaP;
  const store::QuoteRec* ix = v.Overlay.Index;
  const MinuteViewState& st = v.State;
  if (!p || !ix || !v.Overlay.Minutes || !st.OverlayRatioSet || !(st.OverlayRatio > 0) || ix->PrevClose <= 0) return;
  const double P = ix->PrevClose;
  const double E = P / st.OverlayRatio;
  const double F = 2.0 * (P - E);
  // A ratio of 1 or less leaves no positive range to divide by, so no overlay is drawn.
  if (!(F > 0)) return;
  const MinuteGeometry g = GeometryOf(v);
  auto yi = [&](double price) { return g.H1 - g.H1 * (price - E) / F; };
  // Each minute shows the index as the chart's own line shows the security:
  // the record of the minute after it (store::ChartMinuteRecord), the live
  // price in the last minute.  Before the index's first trade its open is 0;
  // the line starts at its previous close instead of far below the pane.
  const int last = LineLimit(v.Security.Minute);
  const auto priceAt = [&](int i) -> std::int32_t {
    if (i == last) return ix->Last;
    const store::MinuteRec* rec = store::ChartMinuteRecord(*v.Overlay.Minutes, ix->Slot, i);
    return rec ? rec->Price : 0;
  };
  double L = yi(ix->Open >= 1 ? ix->Open : P);
  if (const std::int32_t p0 = priceAt(0); p0 >= 1) L = yi(p0);
  double xPrev = g.M, yPrev = L;
  for (int i = 1; i <= last; ++i) {
    // A minute with no price keeps the last height, which draws a flat stretch instead of a drop
    // to zero.
    if (const std::int32_t price = priceAt(i); price >= 1) L = yi(price);
    const double x = g.X(i);
    DrawFinite(*p, xPrev, yPrev, x, L, QBColor(11));
    xPrev = x;
    yPrev = L;
  }
}

// Tells whether the day's high and low and the volume of minute m still lie inside the scale; with
// Top 10100 a high of 10110 does not. Minute 0 never fits, as it has no earlier record to
// subtract.
bool MinuteDataFit(const MinuteScaleRec& s, const store::QuoteRec& q, const store::MinuteRec* line, int lineSize,
                   int m) {
  if (m <= 0 || m >= lineSize || !line) return false;
  const float d = line[m].CumVolume - line[m - 1].CumVolume;
  return s.Top >= static_cast<float>(q.High) && s.Bottom <= static_cast<float>(q.Low) && d <= s.MaxVolume;
}

void UpdateMinuteChart(MinuteView& v) {
  const MinuteSecurity& sec = v.Security;
  MinuteViewState& st = v.State;
  const int drawn = st.LastMinuteDrawn;
  const store::QuoteRec* row = sec.Row;
  const std::span<store::MinuteRec> line = sec.Line;
  if (!row || line.size() <= static_cast<std::size_t>(kLineLast)) return;
  const bool isIndex = store::IsIndexMarket(sec.Market);
  const int n = LineLimit(sec.Minute);
  // Tested before the quote is stored, so the volume here is that of the last drawn minute as it
  // stood; the bar with the new quote is tested further down.
  const bool fit = MinuteDataFit(st.MinuteScale, *row, line.data(), static_cast<int>(line.size()), drawn);

  if (n >= drawn && drawn >= 0) {
    // Minutes the clock skipped repeat the last one drawn, so the new
    // minute's volume is its own and not the whole gap's.
    for (int k = drawn + 1; k < n; ++k) line[static_cast<std::size_t>(k)] = line[static_cast<std::size_t>(drawn)];
    TakeQuoteIntoMinute(line[static_cast<std::size_t>(n)], n, *row, isIndex);
    // Without raising the mark, ExtendLine in a following full redraw would overwrite the quote
    // just stored with a copy of the entry before it.
    if (st.LineFilledTo >= 0) st.LineFilledTo = std::max(st.LineFilledTo, n);
  }
  // A skipped stretch is redrawn whole: the live step draws one segment only.
  // So is a minute whose bar outgrows the volume scale: the bar the live step
  // would draw is tested as the full redraw makes the scale, so no bar is
  // ever drawn past the top of the pane.
  const bool barFits = MinuteBarVolume(line, n) <= st.MinuteScale.MaxVolume;
  // Also catches the first call: a last drawn minute of 0 or less never fits, so the live step
  // below can rely on at least 1.
  if (!fit || !barFits || n > drawn + 1) {
    DrawMinuteChart(v);
    return;
  }

  Canvas* p = v.Panes.DynaP;
  Canvas* nv = v.Panes.DynaN;
  const MinuteGeometry g = GeometryOf(v);
  const MinuteScaleRec& s = st.MinuteScale;
  // The cursor comes off before pixels under it change and goes back at the end; otherwise its
  // next XOR would not restore what is on the pane.
  EraseCursorLine(v);
  // Drawing a segment twice in this mode gives back the pixels under it, which is how the old
  // segment is removed.
  if (p) p->SetDrawMode(DrawMode::Xor);

  // A minute behind the last drawn one skips this block, so the lines and the volume bar stay as
  // they are.
  if (n == drawn || n == drawn + 1) {
    const bool sameMinute = n == drawn;
    const store::MinuteRec& e = line[static_cast<std::size_t>(n)];
    // The index is in range because the last drawn minute is at least 1 here and n is not below
    // it.
    const store::MinuteRec& before = line[static_cast<std::size_t>(n) - 1];
    const double x1 = g.X(n - 1);
    double y1, a1;
    if (sameMinute) {
      // Take off exactly what is on the pane; the segment keeps its start.
      if (p) {
        st.LivePrice.DrawOn(*p);
        st.LiveAverage.DrawOn(*p);
      }
      // A segment left undrawn for lying outside the pane has no start to reuse, so it is worked
      // out again from the stored start price.
      y1 = st.LivePrice.drawn() ? st.LivePrice.y1 : g.PriceY(st.LastSegmentFrom, s);
      a1 = st.LiveAverage.drawn() ? st.LiveAverage.y1 : AverageY(g, s, before, y1);
    } else {
      // The old live segment stays on screen; the new one becomes live.
      st.LastSegmentFrom = before.Price;
      y1 = g.PriceY(before.Price, s);
      a1 = AverageY(g, s, before, y1);
    }
    // Cleared first, so that a new segment failing the pane test leaves no record that the next
    // update would XOR onto the pane.
    st.LivePrice = {};
    st.LiveAverage = {};
    const double x2 = g.X(n);
    const double y2 = g.PriceY(e.Price, s);
    const double a2 = AverageY(g, s, e, a1);
    if (p && g.InPricePane(y1) && g.InPricePane(y2)) {
      st.LivePrice = Segment(x1, y1, x2, y2, QBColor(14));
      st.LivePrice.DrawOn(*p);
    }
    // An index gets no average line, in keeping with the isIndex flag the full redraw hands to the
    // line painter.
    if (p && !isIndex && g.InPricePane(a1) && g.InPricePane(a2)) {
      st.LiveAverage = Segment(x1, a1, x2, a2, QBColor(15));
      st.LiveAverage.DrawOn(*p);
    }
    if (nv) {
      const double top = g.VolumeTop(MinuteBarVolume(line, n), s);
      // A smaller y is a higher price, so a new minute's bar is 12 for a rise, 10 for a fall and
      // 15 for no change; further quotes in that minute draw it in 14.
      const VbColor c = sameMinute ? QBColor(14) : (y2 == y1 ? QBColor(15) : (y2 < y1 ? QBColor(12) : QBColor(10)));
      DrawFinite(*nv, x2, g.Hn, x2, top, c);
    }
    if (!sameMinute) st.LastMinuteDrawn = static_cast<std::int16_t>(n);
  }

  if (v.Switches.MinuteIndWindow == 1) v.Hooks.DrawSmallIndicator(v.Switches.SmallIndicatorKind, 1, sec.Minute);
  // Has to come before the return to copy mode, since the bars already on the price pane are taken
  // off by XOR.
  if (v.Switches.VolAtPriceOn == 1) DrawMinutePriceVolume(v);
  if (p) p->SetDrawMode(DrawMode::Copy);
  RedrawCursorLine(v);
  v.Hooks.DrawQuotePanel();
  v.Hooks.DrawSidePanel();
}

}  // namespace velmo::minute
