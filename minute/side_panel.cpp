/*
 * Paints a small canvas with either a list of recent trades or a miniature minute chart of one
 * quote row, chosen by the panel mode and the market of the security shown. For a chart, the row
 * is looked up and kept in the shared state, its minute series is built from stored records, and
 * then scale, frame and curves are drawn in that order. The drawing functions read the row and the
 * scale back from that state, so it must be set before they run. The boolean result tells the
 * caller whether a chart was attempted with a valid row, as opposed to trades or nothing.
 */
#include "minute/side_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "minute/minute_draw.h"
#include "platform/palette.h"
#include "platform/vkeys.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "store/minute_line.h"
#include "store/settings_rec.h"

namespace velmo::minute {

namespace {

// The small chart's measures in the panel's current font.
struct SideGeometry {
  double L = 0, T = 0, H = 0, P = 0, V = 0, B = 0, W = 0;
  // Canvas y grows downward, so prices are measured up from B. With a scale of 9400 to 10600 the
  // span is 1200, and a price of 10000 lies 600 / 1200, half of P, above B.
  double Y(double price, const SidePanelState& s, double span) const {
    return B - (price - s.SideScaleBottom) / span * P;
  }
  double X(int m) const { return L + m * (W - L) / 240.0; }
};

// The margins come from text sizes, so the result holds only for the font set at the time of the
// call; measure again after a font change.
SideGeometry MeasureSide(const Canvas& c, double chartBottom) {
  SideGeometry g;
  g.L = 7 * c.TextWidth("0");
  g.T = 1.1 * c.TextHeight("上") + 2;
  g.H = chartBottom;
  g.P = 0.6 * (g.H - g.T);
  g.V = 0.4 * (g.H - g.T);
  g.B = g.T + g.P;
  g.W = c.ScaleWidth();
  return g;
}

// Y divides by this value. A previous close of 0 makes top and bottom both 0, and the substitute 1
// keeps that division defined.
float SpanOf(const SidePanelState& s) {
  const float span = s.SideScaleTop - s.SideScaleBottom;
  return span > 0.0f ? span : 1.0f;
}

void PrintAt(Canvas& c, double x, double y, std::string_view text) {
  c.SetCurrentX(x);
  c.SetCurrentY(y);
  c.Print(text);
}

// A label right-aligned on the chart's left margin by its own width (a "."
// is narrower than a digit), and never over the panel's border at x = 0,
// where a leading "1" would be lost in the line of the same colour.
void MarginLabel(Canvas& c, const SideGeometry& g, double y, const std::string& text) {
  PrintAt(c, std::max(2.0, g.L - c.TextWidth(text)), y, text);
}

std::string FmtOrBlank(double v, std::string_view picture) {
  return std::isfinite(v) ? FormatPicture(v, picture) : std::string();
}

}  // namespace

std::int16_t NextSidePanelMode(std::int16_t mode) {
  return static_cast<std::int16_t>(mode < 0 || mode >= 4 ? 0 : mode + 1);
}

// Prices are in thousandths. A stock with previous close 10000, high 10400 and low 9900 fails the
// first pair, since 10300 is below the high, and takes the second, 10600 / 9400; an index would
// take 10500 / 9500. When no pair fits, the loop ends with the third still in s, so prices can
// then lie outside the scale.
SideScale SideScaleLadder(std::int32_t prevClose, std::int32_t high, std::int32_t low, bool index) {
  static constexpr double kStock[3][2] = {{1.03, 0.97}, {1.06, 0.94}, {1.10, 0.90}};
  static constexpr double kIndex[3][2] = {{1.03, 0.97}, {1.05, 0.95}, {1.10, 0.90}};
  const auto& pairs = index ? kIndex : kStock;
  SideScale s;
  for (int k = 0; k < 3; ++k) {
    s.Top = static_cast<float>(prevClose * pairs[k][0]);
    s.Bottom = static_cast<float>(prevClose * pairs[k][1]);
    if (s.Top >= static_cast<float>(high) && s.Bottom <= static_cast<float>(low)) break;
  }
  return s;
}

void LoadSideMinutes(const store::QuoteRec& r, const store::MinuteStore& store, int n, SideMinuteSeries& out) {
  n = std::clamp(n, 0, store::kChartMinutes);
  // Each minute shows what the chart's minute shows (store::ChartMinuteRecord).
  store::MinuteFlagSet flags{};
  // The flags cover 0..n before the series is filled, because SpreadMinuteGaps needs to tell
  // recorded minutes from filled ones.
  for (int k = 0; k <= n; ++k) flags[static_cast<std::size_t>(k)] = store::ChartMinuteRecord(store, r.Slot, k) != nullptr;

  const store::MinuteRec start{0, r.PrevClose, 0.0f, 0.0f};
  out[0] = start;
  // The candidate outlives each pass of the loop. An unrecorded minute tests the last recorded one
  // again: if that was accepted it is repeated, and if it was rejected the entry before is carried
  // on instead.
  store::MinuteRec candidate = start;
  for (int k = 0; k <= n; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    if (flags[uk]) {
      candidate = *store::ChartMinuteRecord(store, r.Slot, k);
      candidate.MinuteIndex = static_cast<std::int16_t>(k);
    }
    // The comparison is made in double because CumVolume is a float and the day volume has another
    // type. A record ahead of the day's volume or outside its price range never enters the series
    // by itself.
    const bool accepted = static_cast<double>(candidate.CumVolume) <= static_cast<double>(r.Volume) &&
                          candidate.Price >= r.Low && candidate.Price <= r.High;
    if (accepted) {
      out[uk] = candidate;
    } else if (k > 0) {
      out[uk] = out[uk - 1];
      out[uk].MinuteIndex = static_cast<std::int16_t>(out[uk].MinuteIndex + 1);
    } else {
      out[0] = start;
    }
  }
  // The gaps are spread before the live values are written, so the steps are worked out from the
  // stored series and minute n then ends exactly on the quote's own figures.
  store::SpreadMinuteGaps(out, flags, 0, n);
  store::MinuteRec& live = out[static_cast<std::size_t>(n)];
  live.Price = r.Last;
  live.CumVolume = static_cast<float>(r.Volume);
  live.CumAmount = r.Amount;
}

float SideVolumeMaxOf(const SideMinuteSeries& s, int n) {
  n = std::clamp(n, 0, kSideMinutes - 1);
  // Entry 0 has no predecessor, so its cumulative volume counts as its own minute. Cumulative
  // volumes 100, 400, 600 give minutes of 100, 300 and 200, so the result is 300. A falling
  // cumulative volume gives a negative difference, which cannot become the maximum.
  float mx = s[0].CumVolume;
  for (int k = 1; k <= n; ++k) {
    const float v = s[static_cast<std::size_t>(k)].CumVolume - s[static_cast<std::size_t>(k) - 1].CumVolume;
    if (v > mx) mx = v;
  }
  return mx > 0.0f ? mx : 1.0f;
}

TradeTail SideTradeTail(int count, int rows) {
  if (count <= 0) return {};
  rows = std::max(rows, 1);
  // With 10 trades and 5 rows this gives 6..9, four lines. With 3 trades it gives 0..2, and with a
  // single row First passes Last, so nothing is listed.
  return {std::max(count - rows + 1, 0), count - 1};
}

std::int16_t SideTradeRows(double height, double textHeight) {
  // The negated test also catches a NaN text height, which a plain "<= 0" would let through to the
  // division.
  if (!(textHeight > 0) || !std::isfinite(height)) return 1;
  // A height of 200 and a text height of 16 give 12.5 + 1 = 13.5, which rounds to 14.
  const std::int32_t rows = RoundHalfEven(height / textHeight + 1);
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(rows, 1, 32767));
}

int FindSideIndexRow(const store::Market& m, SideIndexRows& rows, std::int32_t code) {
  // A code outside the remembered list leaves `at` equal to Codes.size(); it has no slot to
  // remember its result, so it is scanned for on every call.
  const auto at = static_cast<std::size_t>(std::find(rows.Codes.begin(), rows.Codes.end(), code) - rows.Codes.begin());
  const auto isIt = [&](int r) {
    const store::QuoteRec* q = r >= 1 && r <= m.QuoteCount ? m.QuoteTable.Row(r) : nullptr;
    return q && q->Code == code && q->MarketCode == store::MarketCode::kIndex;
  };
  if (at < rows.Codes.size()) {
    const int r = rows.Rows[at];
    if (r > 0 && isIt(r)) return r;
    // A remembered miss stands as long as QuoteCount is unchanged, which avoids a full scan at
    // each repaint. The initial ScannedAt of -1 differs from a real count, so the first lookup
    // does scan.
    if (r == 0 && rows.ScannedAt[at] == m.QuoteCount) return 0;
  }
  ++rows.Scans;
  int found = 0;
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int r = 1; r <= last && found == 0; ++r)
    if (isIt(r)) found = r;
  if (at < rows.Codes.size()) {
    rows.Rows[at] = found;
    rows.ScannedAt[at] = m.QuoteCount;
  }
  return found;
}

bool DrawSidePanel(SidePanelView& v) {
  const std::uint8_t market = v.Security.Market;
  if (store::IsIndexMarket(market) || v.SidePanelMode == 0) {
    DrawSideTrades(v);
    return false;
  }
  const bool sh = market > 16 && market < 32;
  const bool sz = market > 32;
  switch (v.SidePanelMode) {
    case 1:
    case 2:
    case 3:
      if (sh) return ShowSideIndex(v, v.SidePanelMode);
      // Mode 2 gives 399002 here, while the Shanghai branch passes the mode itself as the code.
      if (sz) return ShowSideIndex(v, 399000 + v.SidePanelMode);
      return false;
    case 4:
      return ShowSideStock(v);
    default:
      return false;
  }
}

bool ShowSideIndex(SidePanelView& v, std::int32_t code) {
  // Cleared first, so a failed lookup does not leave the previous row selected. On failure the
  // function returns without painting, and the panel keeps its earlier picture.
  v.State.SideIdx = -1;
  const int row = FindSideIndexRow(v.Tables, v.State.IndexRows, code);
  if (row <= 0) return false;
  // The row must be stored before drawing, since both the chart and its frame find their quote
  // through SideIdx.
  v.State.SideIdx = static_cast<std::int16_t>(row);
  LoadSideMinutes(v.Tables.QuoteTable[row], v.Tables.Minutes, v.Security.Minute, v.SideMinuteLine);
  DrawSideMinuteChart(v);
  return true;
}

bool ShowSideStock(SidePanelView& v) {
  const int idx = v.Security.Index;
  v.State.SideIdx = static_cast<std::int16_t>(std::clamp(idx, -1, 32767));
  if (idx <= 0 || !v.Tables.QuoteTable.Row(idx)) return false;
  LoadSideMinutes(v.Tables.QuoteTable[idx], v.Tables.Minutes, v.Security.Minute, v.SideMinuteLine);
  DrawSideMinuteChart(v);
  return true;
}

void DrawSideMinuteChart(SidePanelView& v) {
  Canvas* c = v.picJ;
  const store::QuoteRec* row = v.State.SideIdx >= 1 ? v.Tables.QuoteTable.Row(v.State.SideIdx) : nullptr;
  if (!c || !row) return;
  const store::QuoteRec& r = *row;
  const int n = std::clamp<int>(v.Security.Minute, 0, store::kChartMinutes);
  const bool index = store::IsIndexMarket(r.MarketCode);
  const SideMinuteSeries& s = v.SideMinuteLine;

  SidePanelState& st = v.State;
  // Volume maximum and price scale go into the state before the frame is drawn, because the frame
  // prints its labels from them.
  st.SideVolumeMax = SideVolumeMaxOf(s, n);
  const SideScale scale = SideScaleLadder(r.PrevClose, r.High, r.Low, index);
  st.SideScaleTop = scale.Top;
  st.SideScaleBottom = scale.Bottom;
  DrawSideMinuteFrame(v);

  // Measured after the frame call, which sets Arial 7 and leaves it current; measuring earlier
  // would use whatever font the canvas had before and shift the curves off the grid.
  const SideGeometry g = MeasureSide(*c, v.ChartBottom);
  const double span = SpanOf(st);
  const auto average = [](const store::MinuteRec& e) {
    // Amount over volume is the average price so far; the factor 1000 brings it to the thousandths
    // that Y expects.
    return static_cast<double>(e.CumAmount) / e.CumVolume * 1000.0;
  };
  const store::MinuteRec& e0 = s[0];
  const double y0 = g.Y(e0.Price, st, span);
  double a0 = e0.CumVolume <= 0 || e0.CumAmount <= 0 ? y0 : g.Y(average(e0), st, span);
  // A larger y is lower on the canvas, so this catches an opening average below the price area and
  // starts its line at the price instead.
  if (a0 > g.B) a0 = y0;
  double xp = g.L, yp = y0, ap = a0;
  for (int k = 0; k <= n; ++k) {
    const store::MinuteRec& e = s[static_cast<std::size_t>(k)];
    // These defaults serve a minute without a positive price: both lines run on level and the bar
    // has no height.
    double y = yp, a = ap, barTop = g.H;
    if (e.Price > 0) {
      y = g.Y(e.Price, st, span);
      a = e.CumVolume <= 0 ? ap : g.Y(average(e), st, span);
      const double w = k == 0 ? e.CumVolume : e.CumVolume - s[static_cast<std::size_t>(k) - 1].CumVolume;
      barTop = g.H - w / st.SideVolumeMax * g.V;
    }
    const double x = g.X(k);
    // The last minute's strokes go on with the XOR pen.
    if (k == n) c->SetDrawMode(DrawMode::Xor);
    DrawFinite(*c, xp, yp, x, y, QBColor(14));
    if (!index) DrawFinite(*c, xp, ap, x, a, QBColor(15));
    // A negative minute volume puts barTop below the base line and a NaN fails the comparison;
    // neither draws a bar.
    if (barTop <= g.H) DrawFinite(*c, x, g.H, x, barTop, QBColor(14));
    xp = x;
    // A value that is not finite is not carried forward, so the next segment starts from the last
    // usable point.
    if (std::isfinite(y)) yp = y;
    if (std::isfinite(a)) ap = a;
  }
  // Restores plain drawing, so later strokes on this canvas replace pixels and are not combined
  // with them.
  c->SetDrawMode(DrawMode::Copy);
}

void DrawSideMinuteFrame(SidePanelView& v) {
  Canvas* c = v.picJ;
  if (!c) return;
  c->SetFontName("Arial");
  c->SetFontBold(false);
  c->SetFontSize(7);
  c->Cls();
  const SideGeometry g = MeasureSide(*c, v.ChartBottom);
  const SidePanelState& st = v.State;
  const VbColor scale = static_cast<VbColor>(v.Colors.ScaleColor);
  const double W = g.W;
  c->Line(0, 0, W - 1, c->ScaleHeight(), scale, LineKind::Box);
  c->Line(g.L, g.T, W - 1, g.H, scale, LineKind::Box);

  // Eight columns over 240 minutes make 30 minutes each. Dotted lines stand at the odd eighths,
  // solid ones at the even eighths inside the box.
  const double col = (W - g.L - 1) / 8;
  for (int i = 0; i <= 3; ++i)
    DottedColumn(*c, g.L + (2 * i + 1) * col, RoundHalfEven(g.T + 2), RoundHalfEven(g.H), scale);
  for (int i = 1; i <= 3; ++i) c->Line(g.L + 2 * i * col, g.T, g.L + 2 * i * col, g.H, scale);

  c->SetForeColor(scale);
  const double w0 = c->TextWidth("0");
  static constexpr std::pair<const char*, int> kTimes[] = {{"09:30", 0}, {"10:30", 2}, {"13:00", 4}, {"15:00", 8}};
  // Moving left by two digit widths roughly centres the five-character time on its grid line.
  for (const auto& [label, line] : kTimes) PrintAt(*c, g.L + line * col - 2 * w0, g.H + 1, label);

  const auto price = [](double v) { return FmtOrBlank(v / 1000.0, "####.00"); };
  MarginLabel(*c, g, g.T, price(st.SideScaleTop));
  // Raised by one text height to sit above line B, leaving the space just below it for the volume
  // label.
  MarginLabel(*c, g, g.B - c->TextHeight("0"), price(st.SideScaleBottom));
  for (int i = 1; i <= 3; ++i) {
    const double y = g.T + i * g.P / 4;
    DottedRow(*c, RoundHalfEven(g.L), RoundHalfEven(W), y, scale);
    c->SetForeColor(scale);
    // On a scale of 10600 to 9400, i = 1 gives 10300, printed as 10.30.
    const double value = st.SideScaleTop - (static_cast<double>(st.SideScaleTop) - st.SideScaleBottom) * i / 4;
    MarginLabel(*c, g, y - c->TextHeight("A") / 2, price(value));
  }
  c->Line(g.L, g.B, W, g.B, scale);

  c->SetForeColor(scale);
  // Shown in hundreds of shares: a maximum of 50000 prints 500, and the half-way label, divided by
  // 200, prints 250.
  MarginLabel(*c, g, g.B + 1, FmtOrBlank(st.SideVolumeMax / 100.0, "######"));
  DottedRow(*c, RoundHalfEven(g.L), RoundHalfEven(W), g.B + g.V / 2, scale);
  MarginLabel(*c, g, g.B + g.V / 2, FmtOrBlank(st.SideVolumeMax / 200.0, "######"));

  const store::QuoteRec* row = st.SideIdx >= 1 ? v.Tables.QuoteTable.Row(st.SideIdx) : nullptr;
  c->SetFontSize(9);
  c->SetForeColor(QBColor(15));
  if (row) PrintAt(*c, g.L, 2, store::QuoteName(*row));
  // Back to size 7 after the larger name, because the chart measures its geometry with the current
  // font right after this returns.
  c->SetFontSize(7);
}

void DrawSideTrades(SidePanelView& v) {
  Canvas* c = v.picJ;
  if (!c) return;
  const bool index = store::IsIndexMarket(v.Security.Market);
  const int count = static_cast<int>(v.Trades.size());
  const auto line = [index](const store::TradeRec& tr) {
    std::array<std::string, 4> items{FormatPicture(tr.Time, index ? " ####  " : " ####   "),
                                     FormatPicture(tr.Price / 1000.0, index ? "###.00" : "##0.00#"),
                                     tr.Side == store::kSideBuy ? "↑" : "↓",
                                     FormatPicture(tr.Volume, index ? " ######0" : "  ####0")};
    return items;
  };
  // The table font, a size smaller where a line would run past the box's
  // right edge.
  c->SetFontName(std::string(v.TableFontName));
  const double right = c->ScaleWidth() - 1;
  // The tail is worked out again at each size tried, because a smaller font fits more rows and so
  // brings in older trades whose lines may be wider.
  FitFontSize(*c, v.TableFontSize, store::kMinTableFontSize, [&] {
    const TradeTail shown = SideTradeTail(count, SideTradeRows(v.ChartBottom, c->TextHeight("A")));
    const double gap = c->TextWidth("0") / 2;
    for (int k = shown.First; k <= shown.Last; ++k) {
      double width = 0;
      for (const std::string& item : line(v.Trades[static_cast<std::size_t>(k)])) width += c->TextWidth(item);
      if (width > right - gap) return false;
    }
    return true;
  });
  // Taken only after the font is settled, since the row count depends on its text height.
  v.SideRows = SideTradeRows(v.ChartBottom, c->TextHeight("A"));

  const TradeTail tail = SideTradeTail(count, v.SideRows);
  c->Cls();
  c->Line(0, 0, c->ScaleWidth() - 1, c->ScaleHeight() - 1, static_cast<VbColor>(v.Colors.ScaleColor), LineKind::Box);
  c->SetCurrentX(0);
  c->SetCurrentY(0);

  const store::QuoteRec* cur = v.Security.Row;
  // Without a live row the previous close counts as 0, so a trade at a positive price takes the
  // colour for a rise.
  const std::int32_t prev = cur ? cur->PrevClose : 0;
  for (int k = tail.First; k <= tail.Last; ++k) {
    const store::TradeRec& tr = v.Trades[static_cast<std::size_t>(k)];
    const std::array<std::string, 4> items = line(tr);
    c->SetForeColor(QBColor(15));
    c->Print(items[0]);
    c->SetForeColor(QBColor(tr.Price > prev ? 12 : tr.Price == prev ? 15 : 10));
    c->Print(items[1]);
    c->SetForeColor(QBColor(tr.Side == store::kSideBuy ? 12 : 10));
    c->Print(items[2]);
    c->SetForeColor(QBColor(14));
    // The first three items stay on one line, each in its own colour; only this last one moves on
    // to the next line.
    c->PrintLine(items[3]);
  }
}

bool SidePanelKey(int keyCode, const std::function<void()>& step) {
  if (keyCode != vbKeyOemBackslash) return false;
  // The callback must hold a function, as calling an empty std::function throws. For other keys it
  // is not called.
  step();
  return true;
}

}  // namespace velmo::minute
