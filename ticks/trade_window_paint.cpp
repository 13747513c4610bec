#include "ticks/trade_window_paint.h"

#include <string>
#include <string_view>

#include "platform/gbk.h"
#include "platform/picture.h"

namespace velmo::ticks {

namespace {

// Palette numbers the lists use for their fixed colours.
constexpr int kGrey = 8, kLightGrey = 7, kWhite = 15, kLightRed = 12, kLightGreen = 10, kYellow = 14, kLightCyan = 11;

void PrintAt(Canvas& c, double x, double y, std::string_view text, VbColor color) {
  c.SetForeColor(color);
  c.SetCurrentX(x);
  c.SetCurrentY(y);
  c.Print(text);
}

std::string Yuan(std::int32_t thousandths, std::string_view picture) { return FormatPicture(thousandths / 1000.0, picture); }

VbColor PriceColor(std::int32_t price, std::int32_t prevClose, const TradeColors& colors) {
  return price > prevClose ? colors.Up : price == prevClose ? colors.Flat : colors.Down;
}

VbColor SideColor(const store::TradeRec& t) { return QBColor(t.Side == store::kSideBuy ? kLightRed : kLightGreen); }

void RowLines(Canvas& c, const TextMeasures& s, int R) {
  for (int k = 1; k <= R; ++k) {
    const double y = 1.2 * s.TH * k - 0.1 * s.TH;
    c.Line(0, y, s.W, y, QBColor(kGrey));
  }
}

void VerticalAt(Canvas& c, const TextMeasures& s, double x, int color) { c.Line(x, 0, x, s.H, QBColor(color)); }

void Frame(Canvas& c, const TextMeasures& s) {
  c.Line(0, 0, s.W - c.FromPixels(1), s.H - c.FromPixels(1), QBColor(kLightGrey), LineKind::Box);
}

struct Head {
  const char* Text;
  double Zw;  // offset in ZW; 0 stands for AW
};

void Heads(Canvas& c, const TextMeasures& s, std::span<const Head> heads, double x0) {
  for (const Head& h : heads) PrintAt(c, x0 + (h.Zw == 0 ? s.AW : h.Zw * s.ZW), 0.15 * s.TH, h.Text, QBColor(kWhite));
}

constexpr Head kTradeHeads[] = {{"时间", 0}, {"成交价", 3.5}, {"涨跌值", 8.5}, {"买入价", 13}, {"卖出价", 17}, {"现手", 21}};
constexpr double kTradeLines[] = {3, 7, 12, 16.5, 20.5};

constexpr Head kBidAskHeads[] = {{"时间", 0},     {"成交价", 4},    {"现手", 7.5},    {"申买一", 10.5}, {"买手", 14},
                                 {"申买二", 17},  {"买手", 20.5},   {"申买三", 23.5}, {"买手", 27},     {"申卖一", 30},
                                 {"卖手", 33.5},  {"申卖二", 36.5}, {"卖手", 40},     {"申卖三", 43},   {"卖手", 46.5}};
constexpr double kBidAskGrey[] = {3, 7, 13.5, 16.5, 20, 23, 26.5, 33, 36, 39.5, 42.5, 46};
constexpr double kBidAskWhite[] = {10, 29.5};

constexpr Head kAskSumHeads[] = {{"序号", 0}, {"申卖价", 4}, {"申卖手", 8}, {"序号", 13}, {"申卖价", 17}, {"申卖手", 21}};
constexpr Head kBidSumHeads[] = {{"序号", 0}, {"申买价", 4}, {"申买手", 8}, {"序号", 13}, {"申买价", 17}, {"申买手", 21}};
constexpr double kSumGrey[] = {3.5, 7.5, 16.5, 20.5};

const char* Arrow(std::uint8_t mark) { return mark == store::kBigTradeMarkUp ? "↑" : "↓"; }

}  // namespace

TradeColors TradeColorsOf(const store::Settings& s) {
  const store::ColorTable& t = s.ColorTable;
  return {ResolveVbColor(t.UpColor), ResolveVbColor(t.FlatColor), ResolveVbColor(t.DownColor),
          ResolveVbColor(t.TitleColor), ResolveVbColor(t.QuoteBackColor)};
}

TextMeasures MeasuresOf(const Canvas& c) {
  return {c.TextHeight("A"), c.TextWidth("A"), c.TextWidth("时"), c.ScaleWidth(), c.ScaleHeight()};
}

void cjmxLabel(Canvas& c, int R) {
  c.Cls();
  const TextMeasures s = MeasuresOf(c);
  RowLines(c, s, R);
  for (double x0 : {0.0, s.W / 2})
    for (double z : kTradeLines) VerticalAt(c, s, x0 + z * s.ZW, kGrey);
  VerticalAt(c, s, s.W / 2, kWhite);
  Frame(c, s);
  Heads(c, s, kTradeHeads, 0);
  Heads(c, s, kTradeHeads, s.W / 2);
}

void PaintTradeRow(Canvas& c, const store::TradeRec& t, int row, int R, std::int32_t prevClose, bool index,
                   const TradeColors& colors) {
  const TextMeasures s = MeasuresOf(c);
  const bool right = row > R;
  const double x0 = right ? s.W / 2 : 0;
  const double y = 1.2 * s.TH * (right ? row - R : row);
  const std::string_view price = index ? "###.00" : "###.00#";
  const VbColor pc = PriceColor(t.Price, prevClose, colors);
  PrintAt(c, x0 + s.AW, y, FormatPicture(t.Time, "0###"), QBColor(kLightGrey));
  PrintAt(c, x0 + 3.5 * s.ZW, y, Yuan(t.Price, price), pc);
  PrintAt(c, x0 + 8.5 * s.ZW, y, Yuan(t.Price - prevClose, "##0.00#"), pc);
  if (t.Book[0] >= 1) PrintAt(c, x0 + 13 * s.ZW, y, Yuan(t.Book[0], price), pc);
  if (t.Book[10] >= 1) PrintAt(c, x0 + 17 * s.ZW, y, Yuan(t.Book[10], price), pc);
  PrintAt(c, x0 + 21 * s.ZW, y, FormatPicture(t.Volume, "#####"), SideColor(t));
}

void byboLabel(Canvas& c, int R) {
  c.Cls();
  const TextMeasures s = MeasuresOf(c);
  RowLines(c, s, R);
  Heads(c, s, kBidAskHeads, 0);
  for (double z : kBidAskGrey) VerticalAt(c, s, z * s.ZW, kGrey);
  for (double z : kBidAskWhite) VerticalAt(c, s, z * s.ZW, kWhite);
  Frame(c, s);
}

void PaintBidAskRow(Canvas& c, const store::TradeRec& t, int row, std::int32_t prevClose, const TradeColors& colors) {
  const TextMeasures s = MeasuresOf(c);
  const double y = 1.2 * s.TH * row;
  const VbColor pc = PriceColor(t.Price, prevClose, colors);
  PrintAt(c, s.AW, y, FormatPicture(t.Time, "0###"), QBColor(kLightGrey));
  PrintAt(c, 7.5 * s.ZW, y, FormatPicture(t.Volume, "#####"), SideColor(t));
  PrintAt(c, 4 * s.ZW, y, Yuan(t.Price, "###.00#"), pc);
  // Levels 1..3 of each side: price, then volume.
  constexpr double kCells[2][3] = {{10.5, 17, 23.5}, {30, 36.5, 43}};
  for (int side = 0; side < 2; ++side) {
    for (int k = 0; k < 3; ++k) {
      const std::int32_t price = t.Book[static_cast<std::size_t>(side * 10 + k)];
      const std::int32_t volume = t.Book[static_cast<std::size_t>(side * 10 + 5 + k)];
      const double x = kCells[side][k] * s.ZW;
      if (price >= 1) PrintAt(c, x, y, Yuan(price, "###.00#"), pc);
      PrintAt(c, x + 3.5 * s.ZW, y, FormatPicture(volume, "#####"), pc);
    }
  }
}

void byboSumLabel(Canvas& c, int R) {
  c.Cls();
  const TextMeasures s = MeasuresOf(c);
  RowLines(c, s, R);
  Heads(c, s, kAskSumHeads, 0);
  Heads(c, s, kBidSumHeads, s.W / 2);
  for (double x0 : {0.0, s.W / 2}) {
    for (double z : kSumGrey) VerticalAt(c, s, x0 + z * s.ZW, kGrey);
    VerticalAt(c, s, x0 + 12.5 * s.ZW, kLightGrey);
  }
  VerticalAt(c, s, s.W / 2, kWhite);
  Frame(c, s);
}

void ByboSumDsp(Canvas& c, const OrderBook& book, int R) {
  const TextMeasures s = MeasuresOf(c);
  int a = 1, b = 1;
  for (int i = 0; i < book.BookCount; ++i) {
    const BookLevel& l = book.BookLevels[static_cast<std::size_t>(i)];
    const bool ask = l.Price < 0;
    int& r = ask ? a : b;
    if (r > kBookRowsPerSide) continue;
    const int row = r++;
    // Rows beyond 2R lie below the surface.
    if (row > 2 * R) continue;
    const bool first = row <= R;
    const double x0 = ask ? 0 : s.W / 2;
    const double y = 1.2 * s.TH * (first ? row : row - R);
    PrintAt(c, x0 + (first ? 2 * s.AW : 14 * s.ZW), y, FormatPicture(row, "00"), QBColor(kLightGrey));
    PrintAt(c, x0 + (first ? 4 : 17) * s.ZW, y, Yuan(ask ? -l.Price : l.Price, "###.00#"),
            QBColor(ask ? kLightRed : kLightGreen));
    PrintAt(c, x0 + (first ? 8 : 21) * s.ZW, y, FormatPicture(l.Volume, "####0"), QBColor(kYellow));
  }
}

void DispBigTradeList(Canvas& c, const store::Market& m, const BigTradeListState& list, std::int32_t first, int p,
                      const TradeColors& colors) {
  c.Cls();
  const double h = c.TextHeight("金");
  const double w = c.TextWidth("A");
  int row = 0;
  int shown = 0;  // the security printed before, 0 none
  for (std::int64_t i = std::max<std::int32_t>(first, 0); i <= static_cast<std::int64_t>(first) + p && i < list.Count;
       ++i) {
    const BigTradeListRow& r = list.BigTradeList[static_cast<std::size_t>(i)];
    const double y = row * 1.2 * h + h / 8;
    if (r.QuoteIdx != shown) {
      shown = r.QuoteIdx;
      if (const store::QuoteRec* q = m.QuoteTable.Row(r.QuoteIdx)) {
        PrintAt(c, w, y, FormatPicture(q->Code, "000000"), QBColor(kLightCyan));
        PrintAt(c, 10 * w, y, GbkToUtf8Lossy(TrimRight(std::string_view(q->Name.data(), q->Name.size()))),
                QBColor(kLightCyan));
      }
    }
    PrintAt(c, 20 * w, y, FormatPicture(r.Rec.Time, "0000"), colors.Title);
    const VbColor color = r.Rec.Mark == store::kBigTradeMarkUp ? colors.Up : colors.Down;
    PrintAt(c, 28 * w, y, Yuan(r.Rec.Price, "##0.00#") + Arrow(r.Rec.Mark), color);
    PrintAt(c, 38 * w, y, FormatPicture(r.Rec.Volume, "######0"), color);
    ++row;
  }
}

void PrintDayBigTradeHeader(Canvas& c) {
  c.Cls();
  PrintAt(c, 0, c.TextHeight("A") / 10, " 时间    价位      大笔量", c.ForeColor());
}

void DspDayBigTrades(Canvas& c, const store::BigTradeState& bt, int first, VbColor upColor) {
  c.Cls();
  const double h = c.TextHeight("A");
  const double w = c.TextWidth("A");
  for (int i = 1; i <= kDayBigTradeRows; ++i) {
    const std::int64_t q = static_cast<std::int64_t>(first) + i - 1;
    if (q < 0) continue;
    if (q >= bt.DayBigTradeCount || q >= static_cast<std::int64_t>(bt.DayBigTrades.size())) break;
    const store::BigTradeRec& r = bt.DayBigTrades[static_cast<std::size_t>(q)];
    const VbColor color = r.Mark == store::kBigTradeMarkUp ? upColor : vbBlack;
    const double y = (i - 0.7) * h;
    PrintAt(c, w, y, FormatPicture(r.Time, "0000"), color);
    PrintAt(c, 7 * w, y, Yuan(r.Price, "##0.00#") + Arrow(r.Mark), color);
    PrintAt(c, 14 * w, y, FormatPicture(r.Volume, "######0"), color);
  }
}

}  // namespace velmo::ticks
