#include "minute/quote_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "platform/utf8.h"
#include "store/settings_rec.h"

namespace velmo::minute {

namespace {

// The title font of both panels.
constexpr const char* kTitleFont = "楷体_GB2312";

// A value in its picture; nothing for a value that is not a real number.
std::string Fmt(double v, std::string_view picture) {
  if (!std::isfinite(v)) return {};
  return FormatPicture(v, picture);
}

double Thousandths(std::int32_t v) { return static_cast<double>(v) / 1000.0; }

// A book level: the price in its picture, then the volume as a number prints:
// a sign place (blank or "-"), the digits, one blank.
std::string BookValue(std::int32_t price, std::int32_t volume) {
  std::string s = Fmt(Thousandths(price), " ##0.00#");
  s += volume < 0 ? "-" : " ";
  s += std::to_string(volume < 0 ? -static_cast<std::int64_t>(volume) : static_cast<std::int64_t>(volume));
  s += ' ';
  return s;
}

double TitleSize(int screenClass, double tableFontSize) {
  return tableFontSize * (screenClass == 1 ? 1.6 : 1.8);
}

void SetFont(Canvas& c, std::string_view name, double size) {
  c.SetFontName(std::string(name));
  c.SetFontSize(size);
}

void PrintAt(Canvas& c, double x, double y, std::string_view text, VbColor color) {
  c.SetCurrentX(x);
  c.SetCurrentY(y);
  c.SetForeColor(color);
  c.Print(text);
}

// The caption in MarkColor, the value directly after it.
void PrintCell(Canvas& c, double x, double y, const PanelCell& cell, const store::ColorTable& colors) {
  PrintAt(c, x, y, cell.Caption, static_cast<VbColor>(colors.MarkColor));
  if (cell.Value.empty()) return;
  c.SetForeColor(cell.ValueColor);
  c.Print(cell.Value);
}

// Room kept between a text and the next column or the box's edge: half a
// "0" in the font being tried.
double Gap(const Canvas& c) { return c.TextWidth("0") / 2; }

// Each cell's caption and value end before the column to its right (the
// right column's start for a left cell beside a right one) or the box's
// right edge, in the font the box has now; `x(cell)` is where it starts.
template <class StartOf>
bool CellsFit(const Canvas& c, const PanelCells& cells, double right, double W, StartOf x) {
  const double gap = Gap(c);
  for (const PanelCell& cell : cells.View()) {
    bool beside = false;
    if (cell.Column == 0)
      for (const PanelCell& o : cells.View()) beside = beside || (o.Row == cell.Row && o.Column == 1);
    const double end = x(cell) + c.TextWidth(cell.Caption) + c.TextWidth(cell.Value);
    if (end > (beside ? right : W - 1) - gap) return false;
  }
  return true;
}

std::int64_t SumOf(const std::array<std::int32_t, store::kBookLevels>& v) {
  std::int64_t s = 0;
  for (std::int32_t x : v) s += x;
  return s;
}

}  // namespace

VbColor UpDownColor(std::int32_t value, std::int32_t reference, const store::ColorTable& colors) {
  if (value > reference) return static_cast<VbColor>(colors.UpColor);
  if (value == reference) return static_cast<VbColor>(colors.FlatColor);
  return static_cast<VbColor>(colors.DownColor);
}

void SetUpDownColor(Canvas& picD, std::int32_t value, std::int32_t reference, const store::ColorTable& colors) {
  picD.SetForeColor(UpDownColor(value, reference, colors));
}

int RatioMinutes(int elapsedMinutes) { return std::clamp(elapsedMinutes, 1, 240); }

std::int32_t VolumeRatioBase(const store::QuoteRec& q, bool dayKlineView, std::span<const store::BarRec> bars,
                             std::int32_t barCount) {
  std::int32_t a = q.AvgVolume5;
  if (!dayKlineView) return a;
  const std::int32_t held = std::min<std::int32_t>(barCount, static_cast<std::int32_t>(bars.size()) - 1);
  const std::int32_t s = held > 5 ? held - 5 : 1;
  float sum = 0.0f;
  float count = 0.0f;
  for (std::int32_t i = s; i <= held - 1; ++i) {
    sum += static_cast<float>(bars[static_cast<std::size_t>(i)].Volume);
    count += 1.0f;
  }
  if (count > 0.0f) {
    const float mean = sum / count;
    if (std::isfinite(mean)) a = RoundHalfEven(mean);
  }
  return a;
}

std::string VolumeRatioText(std::int32_t dayVolume, std::int32_t base, int elapsedMinutes) {
  if (base <= 0) return {};
  const int minutes = RatioMinutes(elapsedMinutes);
  return Fmt(static_cast<double>(dayVolume) / base * (240.0 / minutes), "###0.00");
}

PanelCells StockQuoteCells(const store::QuoteRec& q, std::int32_t base, int elapsedMinutes,
                           const store::ColorTable& colors) {
  PanelCells out;
  const std::int32_t prev = q.PrevClose;
  const VbColor volumeColor = static_cast<VbColor>(colors.VolumeColor);
  const VbColor lastColor = UpDownColor(q.Last, prev, colors);

  // Row 1: the book's balance, in lots as the book holds them.
  const std::int64_t bid = SumOf(q.BidVol);
  const std::int64_t ask = SumOf(q.AskVol);
  const VbColor balance = bid - ask >= 0 ? static_cast<VbColor>(colors.UpColor) : static_cast<VbColor>(colors.DownColor);
  out.Add({"委比 ", bid + ask > 0 ? Fmt(static_cast<double>(bid - ask) / static_cast<double>(bid + ask), "##0.0#%") : "",
           balance, 1, 0});
  out.Add({"委差 ", Fmt(static_cast<double>(bid - ask), "#####0"), balance, 1, 1});

  // Rows 2..6 the asks from level 5 down, rows 7..11 the bids from level 1.
  static constexpr std::string_view kAsk[5] = {"卖五", "卖四", "卖三", "卖二", "卖一"};
  static constexpr std::string_view kBid[5] = {"买一", "买二", "买三", "买四", "买五"};
  for (int k = 0; k < 5; ++k) {
    const auto lv = static_cast<std::size_t>(4 - k);
    const std::int32_t p = q.AskPrice[lv];
    out.Add({kAsk[k], p > 0 ? BookValue(p, q.AskVol[lv]) : "", UpDownColor(p, prev, colors), 2 + k, 0});
  }
  for (int k = 0; k < 5; ++k) {
    const auto lv = static_cast<std::size_t>(k);
    const std::int32_t p = q.BidPrice[lv];
    out.Add({kBid[k], p > 0 ? BookValue(p, q.BidVol[lv]) : "", UpDownColor(p, prev, colors), 7 + k, 0});
  }

  const double amount = static_cast<double>(q.Amount);
  // Before the day's first trade the last price is not received: it and the
  // change worked from it stay blank, never a fall to 0.
  const bool traded = store::PriceReceived(q.Last);
  const bool change = traded && prev > 0;
  out.Add({"最新", traded ? Fmt(Thousandths(q.Last), " ##0.00#") : "", lastColor, 12, 0});
  out.Add({"均价", q.Volume > 0 ? Fmt(amount / q.Volume, " ##0.000") : "", lastColor, 12, 1});
  out.Add({"涨跌", change ? Fmt(Thousandths(q.Last - prev), " ##0.0##") : "", lastColor, 13, 0});
  out.Add({"昨收", Fmt(Thousandths(prev), " ##0.00#"), static_cast<VbColor>(colors.FlatColor), 13, 1});
  out.Add({"幅度", change ? Fmt(static_cast<double>(q.Last - prev) / prev, " ##0.0#%") : "", lastColor, 14, 0});
  out.Add({"今开", q.Open > 0 ? Fmt(Thousandths(q.Open), " ##0.00#") : "", UpDownColor(q.Open, prev, colors), 14, 1});
  out.Add({"总手 ", q.Volume > 0 ? Fmt(q.Volume / 100.0, "#######0") : "", volumeColor, 15, 0});
  out.Add({"最高", q.High > 0 ? Fmt(Thousandths(q.High), " ##0.00#") : "", UpDownColor(q.High, prev, colors), 15, 1});
  // The amount shows once there is one (not when only a high is known).
  out.Add({"金额 ", amount > 0 ? Fmt(amount / 10000.0, "#######0") : "", volumeColor, 16, 0});
  out.Add({"最低", q.Low > 0 ? Fmt(Thousandths(q.Low), " ##0.00#") : "", UpDownColor(q.Low, prev, colors), 16, 1});
  out.Add({"现手 ", Fmt(q.CurVol, "#######0"), volumeColor, 17, 0});
  out.Add({"量比 ", VolumeRatioText(q.Volume, base, elapsedMinutes), volumeColor, 17, 1});
  out.Add({"外盘 ", Fmt(q.OuterVol / 100.0, "#######0"), volumeColor, 18, 0});
  out.Add({"内盘 ", Fmt(q.InnerVol / 100.0, "#######0"), volumeColor, 18, 1});
  return out;
}

PanelCells IndexQuoteCells(const store::QuoteRec& q, const store::ColorTable& colors) {
  PanelCells out;
  const std::int32_t prev = q.PrevClose;
  const VbColor mark = static_cast<VbColor>(colors.MarkColor);
  const VbColor lastColor = UpDownColor(q.Last, prev, colors);
  const std::int64_t bid = q.InnerVol;  // the market's five bid volumes, lots
  const std::int64_t ask = q.OuterVol;
  // Before the index's first record of the day its prices are not received:
  // they and the change worked from them stay blank, never a fall to 0.
  const bool received = store::PriceReceived(q.Last);
  const auto price = [&](std::int32_t p) { return store::PriceReceived(p) ? Fmt(Thousandths(p), "###0.00#") : ""; };
  out.Add({" 最新指数   ", received ? Fmt(Thousandths(q.Last), "####.00#") : "", lastColor, 1, 0});
  out.Add({" 指数涨跌   ", received ? Fmt(Thousandths(q.Last - prev), "###0.00#") : "", lastColor, 2, 0});
  out.Add({" 涨跌幅度   ", received && prev > 0 ? Fmt(static_cast<double>(q.Last - prev) / prev, "###0.00%") : "",
           lastColor, 3, 0});
  out.Add({" 成交总额   ", Fmt(q.Amount, "########"), mark, 4, 0});
  out.Add({" 成交总手   ", Fmt(q.Volume, "########"), mark, 5, 0});
  out.Add({" 委买总手   ", Fmt(static_cast<double>(bid), " #######"), mark, 6, 0});
  out.Add({" 委卖总手   ", Fmt(static_cast<double>(ask), " #######"), mark, 7, 0});
  out.Add({" 委        比    ",
           bid + ask > 0 ? Fmt(static_cast<double>(bid - ask) / static_cast<double>(bid + ask), "###0.00#%") : "", mark,
           8, 0});
  out.Add({" 开盘指数   ", price(q.Open), UpDownColor(q.Open, prev, colors), 9, 0});
  out.Add({" 最高指数   ", price(q.High), UpDownColor(q.High, prev, colors), 10, 0});
  out.Add({" 最低指数   ", price(q.Low), UpDownColor(q.Low, prev, colors), 11, 0});
  out.Add({" 上涨家数   ", Fmt(q.Strength, "###0"), static_cast<VbColor>(colors.UpColor), 12, 0});
  out.Add({" 下跌家数   ", Fmt(q.AskVol[1], "###0"), static_cast<VbColor>(colors.DownColor), 13, 0});
  out.Add({" 平盘家数   ", Fmt(q.AskVol[2], "###0"), static_cast<VbColor>(colors.FlatColor), 14, 0});
  return out;
}

void DrawQuotePanel(const QuotePanelView& v) {
  const MinuteSecurity& sec = v.Security;
  if (store::IsIndexMarket(sec.Market)) {
    DrawIndexQuotePanel(v);
    return;
  }
  Canvas* d = v.picD;
  const store::QuoteRec* row = sec.Row;
  if (!d || !row) return;
  const store::QuoteRec q = *row;
  const double f = v.ScreenClass == 1 ? 1.02 : 1.2;
  const store::ColorTable& colors = v.Colors;
  const std::string name = store::QuoteName(q);

  if (v.WideViewOn && v.picK) {
    Canvas& k = *v.picK;
    PrintAt(k, k.ScaleWidth() - 5 * k.TextWidth("金"), 1, name, QBColor(14));
  }

  const double W = d->ScaleWidth();
  const double H = d->ScaleHeight();
  const double right = (W - 4) / 2 + 2;
  const PanelCells cells =
      StockQuoteCells(q, VolumeRatioBase(q, v.DayKlineView, v.Bars, v.BarCount), v.ElapsedMinutes, colors);

  // The table font, a size smaller where the panel's text would not fit its
  // columns, the code its title line, or the 18 rows the box.  The title
  // line's height L is the row pitch P of the font drawn with, not of the
  // font the box carries on entry: that is the last drawing's (a size
  // smaller, perhaps), so each drawing would fit another size than the one
  // before, and the panel's rows would move at every repaint (after a chip
  // distribution among others).
  const auto codeXAt = [&](double size) {
    SetFont(*d, kTitleFont, TitleSize(v.ScreenClass, size));
    const double x = 4 * d->TextWidth("金") + 2;
    SetFont(*d, v.TableFontName, size);
    return x;
  };
  d->SetFontName(std::string(v.TableFontName));
  const double size = FitFontSize(*d, v.TableFontSize, store::kMinTableFontSize, [&] {
    const double fontSize = d->FontSize();
    const double codeEnd = codeXAt(fontSize) + d->TextWidth(sec.Code);
    const double P = d->TextHeight("金") * f;
    return codeEnd <= W - 1 - Gap(*d) && 19 * P + 2 + d->TextHeight("金") <= H &&
           CellsFit(*d, cells, right, W, [right](const PanelCell& c) { return c.Column == 0 ? 2 : right; });
  });

  d->Cls();
  d->Line(0, 0, W - 1, H, static_cast<VbColor>(colors.ScaleColor), LineKind::Box);

  SetFont(*d, kTitleFont, TitleSize(v.ScreenClass, size));
  PrintAt(*d, 2, 2, name, QBColor(14));
  const double codeX = 4 * d->TextWidth("金") + 2;
  SetFont(*d, v.TableFontName, size);
  PrintAt(*d, codeX, d->TextHeight("8") / 2, sec.Code, QBColor(13));
  const double P = d->TextHeight("金") * f, L = P;

  const VbColor scale = static_cast<VbColor>(colors.ScaleColor);
  for (double y : {P + L - 1, 2 * P + L + 1, 7 * P + L + 1, 12 * P + L, 18 * P + L}) d->Line(0, y, W, y, scale);

  for (const PanelCell& c : cells.View()) {
    const double y = c.Row == 1 ? P + L : c.Row == 2 ? 2 * P + L + 3 : c.Row * P + L + 2;
    PrintCell(*d, c.Column == 0 ? 2 : right, y, c, colors);
  }
}

void DrawIndexQuotePanel(const QuotePanelView& v) {
  const MinuteSecurity& sec = v.Security;
  Canvas* d = v.picD;
  const store::QuoteRec* row = sec.Row;
  if (!d || !row) return;
  const store::QuoteRec q = *row;
  const store::ColorTable& colors = v.Colors;
  const double W = d->ScaleWidth();
  const double H = d->ScaleHeight();
  const PanelCells cells = IndexQuoteCells(q, colors);
  // The table font, a size smaller where a row's text would not fit the box's
  // width, the code its title line, or the 14 rows the box.
  SetFont(*d, v.TableFontName, v.TableFontSize);
  d->SetFontBold(false);
  const double size = FitFontSize(*d, v.TableFontSize, store::kMinTableFontSize, [&] {
    const double fontSize = d->FontSize();
    d->SetFontBold(true);
    SetFont(*d, kTitleFont, TitleSize(v.ScreenClass, fontSize));
    const double codeX = 4.05 * d->TextWidth("金") + 2;
    SetFont(*d, v.TableFontName, fontSize);
    const double codeEnd = codeX + d->TextWidth(sec.Code);
    d->SetFontBold(false);
    const double T = d->TextHeight("金");
    return codeEnd <= W - 1 - Gap(*d) && 1.2 * 14 * T + 0.9 * T + 2 + T <= H &&
           CellsFit(*d, cells, W, W, [](const PanelCell&) { return 2.0; });
  });
  d->Cls();
  const VbColor scale = static_cast<VbColor>(colors.ScaleColor);
  d->Line(0, 0, W - 1, H, scale, LineKind::Box);

  const double titleX = d->TextWidth("A") / 2;
  d->SetFontBold(true);
  SetFont(*d, kTitleFont, TitleSize(v.ScreenClass, size));
  PrintAt(*d, titleX, 2, Utf8Prefix(store::QuoteName(q), 4), QBColor(14));
  const double codeX = 4.05 * d->TextWidth("金") + 2;
  SetFont(*d, v.TableFontName, size);
  PrintAt(*d, codeX, d->TextHeight("8") / 2, sec.Code, QBColor(13));
  d->SetFontBold(false);

  const double T = d->TextHeight("金");
  for (int n : {1, 4, 6, 9, 12}) {
    const double y = 1.2 * n * T + 0.9 * T;
    d->Line(0, y, W, y, scale);
  }
  for (const PanelCell& c : cells.View()) PrintCell(*d, 2, 1.2 * c.Row * T + 0.9 * T + 2, c, colors);
}

}  // namespace velmo::minute
