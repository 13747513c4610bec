/*
 * Paints one pane in layers: gPic_lab clears the surface and draws the grid, dgDynaP adds the
 * day's lines, scale and times from the loaded series, and newdgDynaP then keeps the last minute
 * current. That last minute is drawn with the XOR pen and remembered in the pane's PaneDraw, so a
 * new quote can take it off and draw it again without touching the rest. When the quote leaves the
 * loaded price range, newdgDynaP falls back to clearing, loading and drawing in that order. All of
 * them derive positions from PaneGeometryOf, so grid, lines and labels agree.
 */
#include "multistock/pane_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "minute/minute_lines.h"
#include "multistock/pane_cursor.h"
#include "multistock/pane_table.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "store/minute_line.h"
#include "store/minute_store.h"

namespace velmo::multistock {

namespace {

Canvas* paneCanvas(MultiStockView& v, int pane) {
  return pane >= 0 && pane < kMaxPanes ? v.gPic[static_cast<std::size_t>(pane)] : nullptr;
}

double labelHeight(const MultiStockView& v, int pane) { return v.LabelHeight[static_cast<std::size_t>(pane)]; }

bool finite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// A line of the chart; none when a coordinate is not a real number.
XorFigure lineFigure(double x1, double y1, double x2, double y2, VbColor color) {
  if (!finite(x1, y1, x2, y2)) return {};
  return XorFigure{XorFigure::Kind::Line, x1, y1, x2, y2, color};
}

// Every second pixel from x = 1 makes the dots.
void dottedRow(Canvas& c, double y, double xLast, VbColor color) {
  for (double x = 1; x <= xLast; x += 2) c.PSet(x, y, color);
}

void printAt(Canvas& c, double x, double y, std::string_view text) {
  c.SetCurrentX(x);
  c.SetCurrentY(y);
  c.Print(text);
}

bool isIndexPane(const store::PaneState& ps, int pane) {
  return ps.PaneMarket[static_cast<std::size_t>(pane)] == store::MarketCode::kIndex;
}

// Price (thousandths) to y over the pane's scale.
struct PriceScale {
  double low, range, yD, hP;
  // The low lands on yD and the high on yD - hP, the chart's top; with 9900 to 10100, a price of
  // 10000 falls halfway. The range must be above zero, which callers ensure through
  // PaneRange::usable.
  double Y(double p) const { return yD - (p - low) / range * hP; }
};

// The prices a pane's scale runs between (thousandths).
struct PaneRange {
  double low = 0, high = 0;
  bool usable() const { return high > low; }
};

// The day's low to its high, as loaded with the series.  A day of one price
// so far, or of none before the first trade, has no range of its own: its
// scale runs over that price and the previous close, and a thousandth of it
// past each side when they are the same one (as the single minute chart pads
// its range), so the pane shows its line, scale and quote line as every
// other does.  None when the pane has no price at all.
PaneRange rangeOf(store::Market& m, int pane) {
  const store::PaneState& ps = m.Panes;
  const auto up = static_cast<std::size_t>(pane);
  PaneRange r{ps.PaneLow[up], ps.PaneHigh[up]};
  if (r.usable()) return r;
  double low = 0, high = 0;
  // The negated test also turns away a NaN, and a zero price never becomes the low.
  const auto take = [&low, &high](double price) {
    if (!(price > 0)) return;
    low = low > 0 ? std::min(low, price) : price;
    high = std::max(high, price);
  };
  take(ps.PaneHigh[up]);
  take(ps.PaneLow[up]);
  const int row = PaneRow(m, pane);
  if (const store::QuoteRec* q = row >= 1 ? m.QuoteTable.Row(row) : nullptr) take(q->PrevClose);
  // One price of 10000 becomes 9990 to 10010. With no price both stay 0 and the result is not
  // usable.
  if (!(high > low)) {
    low *= 0.999;
    high *= 1.001;
  }
  return {low, high};
}

PriceScale scaleOf(const PaneRange& r, const PaneGeometry& g) { return {r.low, r.high - r.low, g.yD, g.hP}; }

// A volume bar's top in the volume part below the price part; a volume above
// the largest stops at the part's top.
double barTop(const PaneGeometry& g, double value, float maxVolume) {
  const double top = g.yB - value / maxVolume * g.hV;
  // The clamp also keeps a negative volume on the base line. maxVolume must be above zero, which
  // callers check before they draw.
  return std::clamp(top, g.yD, g.yB);
}

// A pane as the minute line painter sees it: price part above the volume
// part on the one surface, minute i at (i + 1) / 240 of the plot, the first
// segment from the left edge, the average price in single precision.
class PanePlot final : public minute::MinutePlot {
 public:
  PanePlot(const PaneGeometry& g, const PriceScale& sc, float maxVolume) : g_(g), sc_(sc), maxVolume_(maxVolume) {}
  double X(int slot) const override { return g_.X(slot); }
  double StartX() const override { return 0; }
  double PriceY(double price) const override { return sc_.Y(price); }
  double PriceBottom() const override { return g_.yD; }
  // Amount over volume is in whole currency units and the scale in thousandths: 10000 over 1000
  // shares is 10, so 10000.
  double AveragePrice(const store::MinuteRec& e) const override { return e.CumAmount / e.CumVolume * 1000.0; }
  // Scaled in single precision.
  double VolumeTop(float volume) const override {
    return std::clamp(g_.yB - volume / maxVolume_ * g_.hV, g_.yD, g_.yB);
  }
  double VolumeBase() const override { return g_.yB; }

 private:
  // Held by reference: geometry and scale must outlive the plot, as dgDynaP's locals do.
  const PaneGeometry& g_;
  const PriceScale& sc_;
  float maxVolume_;
};

// The last minute's figures with the XOR pen (an index pane has no average).
void drawLive(Canvas& c, PaneDraw& d) {
  c.SetDrawMode(DrawMode::Xor);
  d.LivePrice.DrawOn(c);
  d.LiveAverage.DrawOn(c);
  d.LiveBar.DrawOn(c);
  c.SetDrawMode(DrawMode::Copy);
  d.LiveClears = c.Clears();
}

// The clear comes first because it voids the old live figures and cursor mark. Loading fills the
// one buffer all panes share, so the drawing follows at once, and the cursor goes on last, over
// the finished picture.
void fullRedraw(MultiStockView& v, int pane) {
  gPic_lab(v, pane);
  if (PaneRow(v.Market, pane) == 0) return;  // nothing left to load: the frame alone
  store::LoadPaneMinuteLine(v.Market, pane);
  dgDynaP(v, pane);
  ShowPaneCursor(v, pane);
}

}  // namespace

// Splits the surface into a label strip T at the top, a time row th at the bottom and a scale
// column mw at the right; the rest is 64% price and 36% volume. For 543 by 200 with T 16 and
// characters 7 by 10: th = 12, mw = 42, P = 500, U = 172, yD = 126.08 and yB = 188.
PaneGeometry PaneGeometryOf(const Canvas& c, double T) {
  PaneGeometry g;
  g.T = T;
  g.W = c.ScaleWidth();
  g.H = c.ScaleHeight();
  g.TH = c.TextHeight("A");
  g.th = 1.2 * g.TH;
  g.mw = 6 * c.TextWidth("A");
  g.U = g.H - g.th - g.T;
  g.P = g.W - g.mw - 1;
  g.yD = g.T + 0.64 * g.U;
  g.yB = g.T + g.U;
  g.hP = 0.64 * g.U;
  g.hV = 0.36 * g.U;
  g.s = g.P / 240;
  return g;
}

void PrintScaleLabel(Canvas& c, const PaneGeometry& g, double top, std::string_view text) {
  // Starts 2 pixels right of the chart and moves left when the text would pass the surface's edge:
  // with W 543 and P 500, a text 49 wide starts at 493 instead of 502.
  const double x = std::min(g.P + 2, g.W - 1 - c.TextWidth(text));
  printAt(c, std::max(0.0, x), top, text);
}

// Tries the units in order and stops at the first in which every label fits, so all labels of a
// scale share one unit. Each try overwrites out; when none fits, the texts of the last unit
// remain, and PrintScaleLabel shifts them left.
void FitScaleLabels(const Canvas& c, const PaneGeometry& g, std::span<const double> values,
                    std::span<const ScaleUnit> units, std::span<std::string> out) {
  const double room = g.W - 1 - (g.P + 2);
  const std::size_t n = std::min(values.size(), out.size());
  for (const ScaleUnit& u : units) {
    bool fits = true;
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = FormatPicture(values[i] / u.Divisor, u.Picture) + std::string(u.Suffix);
      fits = fits && c.TextWidth(out[i]) <= room;
    }
    if (fits) return;
  }
}

std::array<std::string, 2> VolumeScaleLabels(const Canvas& c, const PaneGeometry& g, double maxVolume) {
  static constexpr ScaleUnit kUnits[] = {{1, "####0", ""}, {1e4, "####0", "万"}, {1e8, "##0.00", "亿"}};
  // Top label first, matching the dotted rows at thirds of the volume part: a maximum of 30000
  // gives 20000 and 10000.
  const std::array<double, 2> values = {maxVolume * 2 / 3.0, maxVolume / 3.0};
  std::array<std::string, 2> labels;
  FitScaleLabels(c, g, values, kUnits, labels);
  return labels;
}

std::array<std::string, 5> PriceScaleLabels(const Canvas& c, const PaneGeometry& g, double low, double high) {
  static constexpr ScaleUnit kUnits[] = {{1, "##0.00", ""}, {1, "##0.0", ""}, {1, "##0", ""}};
  std::array<double, 5> values{};
  // Runs from four fifths of the range down to the low, the top edge having no label: 9 to 11
  // gives 10.6, 10.2, 9.8, 9.4 and 9.
  for (int k = 1; k <= 5; ++k) values[static_cast<std::size_t>(k - 1)] = low + (5 - k) / 5.0 * (high - low);
  std::array<std::string, 5> labels;
  FitScaleLabels(c, g, values, kUnits, labels);
  return labels;
}

// Copies only what still fits in Buf; the rest of the text is dropped.
void QuoteLineText::Append(std::string_view s) {
  const std::size_t n = std::min(s.size(), Buf.size() - Len);
  std::copy_n(s.data(), n, Buf.data() + Len);
  Len += n;
}

QuoteLineText QuoteLineOf(const store::QuoteRec& r, int paneCount, const store::ColorTable& colors) {
  QuoteLineText q;
  q.Append(" ");
  if (!store::PriceReceived(r.Last)) {
    q.Color = colors.TitleColor;
  } else {
    // An unchanged price counts as up, in colour and arrow alike.
    const bool down = r.Last < r.PrevClose;
    q.Color = down ? colors.DownColor : colors.UpColor;
    q.Append(FormatPicture(r.Last / 1000.0, kQuotePricePicture));
    q.Append(down ? "↓" : "↑");
    q.Append(FormatPicture(r.CurVol, "###0"));
    q.Append("手");
    // Guards the division when there is no previous close; 10100 against 10000 gives the ratio
    // 0.01.
    if (r.PrevClose > 0)
      q.Append(FormatPicture(static_cast<double>(r.Last - r.PrevClose) / r.PrevClose, "#0.00%"));
  }
  const std::string bid = FormatPicture(r.BidPrice[0] / 1000.0, kQuotePricePicture);
  const std::string ask = FormatPicture(r.AskPrice[0] / 1000.0, kQuotePricePicture);
  const bool shortForm = paneCount >= 9;
  q.Append(shortForm ? "(" : "（买");
  q.Append(bid);
  q.Append(shortForm ? "/" : "，");
  q.Append(ask);
  q.Append(shortForm ? ")" : "卖）");
  return q;
}

// Everything on the surface goes, including the live figures and the cursor line; the clear count
// tells their owners so.
void gPic_lab(MultiStockView& v, int pane) {
  Canvas* c = paneCanvas(v, pane);
  if (!c) return;
  c->SetDrawMode(DrawMode::Copy);
  c->Cls();
  const PaneGeometry g = PaneGeometryOf(*c, labelHeight(v, pane));
  const VbColor ink = v.Market.Settings.ColorTable.ScaleColor;
  const double right = g.W - 1 - g.mw;
  c->Line(0, g.T, g.W - 1, g.H - 2, ink, LineKind::Box);
  c->Line(0, g.H - g.th, right, g.H - g.th, ink);
  c->Line(0, g.yD, right, g.yD, ink);
  const double xLast = RoundHalfEvenDouble(g.W - g.mw - 1);
  // Four rows cut the price part into fifths, the heights at which dgDynaP centres its price
  // labels.
  for (int k = 1; k <= 4; ++k) dottedRow(*c, g.T + g.U * 0.64 / 5 * k, xLast, ink);
  // 0.76 and 0.88 are 0.64 plus one and two thirds of 0.36, the volume part's thirds.
  dottedRow(*c, g.T + 0.76 * g.U, xLast, ink);
  dottedRow(*c, g.T + 0.88 * g.U, xLast, ink);
  c->Line(g.P, g.T, g.P, g.H - 2, ink);
  const double yFirst = RoundHalfEvenDouble(g.T), yLast = RoundHalfEvenDouble(g.H - g.th - 2);
  // Columns at the quarters of the plot, 60 of its 240 minutes apart.
  for (int k = 1; k <= 3; ++k)
    for (double y = yFirst; y <= yLast; y += 2) c->PSet(k * g.P / 4, y, ink);
}

void dgDspNewHq(MultiStockView& v, int pane) {
  if (pane < 0 || pane >= kMaxPanes) return;
  const int row = PaneRow(v.Market, pane);
  const store::QuoteRec* r = row >= 1 ? v.Market.QuoteTable.Row(row) : nullptr;
  if (!r) return;
  v.Labels.SetName(pane, std::string_view(r->Name.data(), r->Name.size()));
  const QuoteLineText q = QuoteLineOf(*r, v.Market.Panes.PaneCount, v.Market.Settings.ColorTable);
  v.Labels.SetQuote(pane, q.Text(), q.Color);
}

// Expects a freshly framed surface and this pane's series in PaneMinuteLine. It draws the lines,
// takes over the last minute's figures and end points for newdgDynaP, then writes the labels.
void dgDynaP(MultiStockView& v, int pane) {
  Canvas* c = paneCanvas(v, pane);
  if (!c) return;
  store::PaneState& ps = v.Market.Panes;
  const auto up = static_cast<std::size_t>(pane);
  const PaneRange range = rangeOf(v.Market, pane);
  // Without a range or a volume there is nothing to divide by, so only the quote line is
  // refreshed.
  if (!range.usable() || !(ps.PaneMaxVolume[up] > 0)) {
    dgDspNewHq(v, pane);
    return;
  }
  const PaneGeometry g = PaneGeometryOf(*c, labelHeight(v, pane));
  const PriceScale sc = scaleOf(range, g);
  const float maxVol = ps.PaneMaxVolume[up];
  const bool index = isIndexPane(ps, pane);
  PaneDraw& d = v.State.Draw[up];
  // The old figures are forgotten without an erase, because the frame's clear has already removed
  // them.
  d = PaneDraw{};
  c->SetDrawMode(DrawMode::Copy);

  // PaneLength is the index of the last minute rather than a count, since the record at len is
  // read below.
  const int len = std::clamp(ps.PaneLength[up], 0, store::kChartMinutes);
  const PanePlot plot(g, sc, maxVol);
  minute::MinuteLinesDrawn drawn;
  // The canvas is passed twice because price and volume share one surface.
  minute::DrawMinuteLines(c, c, ps.PaneMinuteLine, len, index, plot,
                          minute::MinuteLineLook{.SmoothLine = false, .BarColor = QBColor(14)}, drawn);
  d.LivePrice = drawn.LivePrice;
  d.LiveAverage = drawn.LiveAverage;
  d.LiveBar = drawn.LiveBar;
  d.BarBase = drawn.LastBase;
  d.LiveClears = c->Clears();
  d.PanePrevPriceY = static_cast<float>(drawn.PrevPriceY);
  d.PaneLastPriceY = static_cast<float>(drawn.LastPriceY);
  d.PanePrevAvgY = static_cast<float>(drawn.PrevAverageY);
  d.PaneLastAvgY = static_cast<float>(drawn.LastAverageY);
  // Kept as the base from which the next minute's bar starts.
  d.PaneLastVolume = RoundHalfEven(ps.PaneMinuteLine[static_cast<std::size_t>(len)].CumVolume);
  c->SetDrawMode(DrawMode::Copy);
  dgDspNewHq(v, pane);

  c->SetForeColor(v.Market.Settings.ColorTable.ScaleColor);
  const double half = g.TH / 2;
  const std::array<std::string, 5> prices = PriceScaleLabels(*c, g, range.low / 1000, range.high / 1000);
  for (int k = 1; k <= 5; ++k) PrintScaleLabel(*c, g, g.T + k * g.hP / 5 - half, prices[static_cast<std::size_t>(k - 1)]);
  const std::array<std::string, 2> volumes = VolumeScaleLabels(*c, g, maxVol);
  for (int k = 1; k <= 2; ++k) PrintScaleLabel(*c, g, g.yD + k * g.hV / 3 - half, volumes[static_cast<std::size_t>(k - 1)]);
  // The quarters are trading time: the midday break takes no width, so 14:00 sits at three
  // quarters.
  const double ty = g.yB + 1;
  printAt(*c, 0, ty, "09:30");
  printAt(*c, (g.P - 1) / 4, ty, "10:30");
  printAt(*c, (g.P - 1) / 2, ty, "11:30");
  printAt(*c, 3 * (g.P - 1) / 4, ty, "14:00");
  printAt(*c, g.P + 1, ty, "15:00");
}

void EraseLiveFigures(MultiStockView& v, int pane) {
  Canvas* c = paneCanvas(v, pane);
  if (!c) return;
  PaneDraw& d = v.State.Draw[static_cast<std::size_t>(pane)];
  // After a clear the figures are no longer in the image, and drawing them again would put them
  // back instead of removing them.
  if (d.LiveClears == c->Clears()) drawLive(*c, d);
  d.LivePrice = d.LiveAverage = d.LiveBar = XorFigure{};
}

// Folds the current quote into its minute and redraws that minute alone. A repeated call in one
// minute replaces the live figures; the first call in another minute leaves them as part of the
// picture and starts new ones at their ends.
void newdgDynaP(MultiStockView& v, int pane) {
  Canvas* c = paneCanvas(v, pane);
  if (!c) return;
  store::Market& m = v.Market;
  store::PaneState& ps = m.Panes;
  const auto up = static_cast<std::size_t>(pane);
  const int minute = std::clamp<int>(store::TimeToMinuteIndex(m.LastMinuteTime, m.SessionTimes), 0, store::kChartMinutes);
  const int row = PaneRow(m, pane);
  const store::QuoteRec* r = row >= 1 ? m.QuoteTable.Row(row) : nullptr;
  // A high or low outside the loaded range would move every point of the chart, so the pane is
  // drawn afresh. A row that is gone takes the same path.
  if (!r || CompareFloatInt(ps.PaneHigh[up], r->High) < 0 || CompareFloatInt(ps.PaneLow[up], r->Low) > 0) {
    fullRedraw(v, pane);
    return;
  }
  const PaneRange range = rangeOf(m, pane);
  if (!range.usable() || !(ps.PaneMaxVolume[up] > 0)) {
    dgDspNewHq(v, pane);
    return;
  }
  const PaneGeometry g = PaneGeometryOf(*c, labelHeight(v, pane));
  const PriceScale sc = scaleOf(range, g);
  const bool index = isIndexPane(ps, pane);
  PaneDraw& d = v.State.Draw[up];

  if (minute == ps.PaneLength[up]) {
    EraseLiveFigures(v, pane);
  } else {
    ps.PaneLength[up] = minute;
    // The old segment's end becomes the new one's start, and the volume so far the bar's base:
    // 5000 before and 5600 now draws a bar of 600. Minute 0 starts from nothing.
    d.PanePrevPriceY = d.PaneLastPriceY;
    d.PanePrevAvgY = d.PaneLastAvgY;
    d.BarBase = minute == 0 ? 0.0f : static_cast<float>(d.PaneLastVolume);
    d.LivePrice = d.LiveAverage = d.LiveBar = XorFigure{};  // they stay on the pane
  }
  store::MinuteRec& e = ps.PaneMinuteLine[static_cast<std::size_t>(minute)];
  minute::TakeQuoteIntoMinute(e, minute, *r, index);

  const double x0 = minute * g.s, x1 = g.X(minute);
  const double y0 = d.PanePrevPriceY;
  // With no price yet the segment runs level from its start, and the average does the same without
  // volume.
  const double y1 = e.Price > 0 ? sc.Y(e.Price) : y0;
  const double a0 = d.PanePrevAvgY;
  const double a1 = e.CumVolume > 0 ? sc.Y(e.CumAmount / e.CumVolume * 1000.0) : a0;
  d.LivePrice = lineFigure(x0, y0, x1, y1, QBColor(14));
  d.LiveAverage = index ? XorFigure{} : lineFigure(x0, a0, x1, a1, QBColor(15));
  // The largest volume stays as loaded, so a busier live minute is cut off at the top of the
  // volume part.
  d.LiveBar = lineFigure(x1, g.yB, x1, barTop(g, e.CumVolume - d.BarBase, ps.PaneMaxVolume[up]), QBColor(14));
  drawLive(*c, d);
  // The start points are kept unchanged, so another quote in this minute draws from the same
  // place.
  d.PanePrevPriceY = static_cast<float>(y0);
  d.PaneLastPriceY = static_cast<float>(y1);
  d.PanePrevAvgY = static_cast<float>(a0);
  d.PaneLastAvgY = static_cast<float>(a1);
  d.PaneLastVolume = RoundHalfEven(e.CumVolume);
  dgDspNewHq(v, pane);
}

}  // namespace velmo::multistock
