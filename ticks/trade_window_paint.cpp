/*
 * Paints the grids, heads and rows of the trade views on a Canvas. WidenFor collects the widest
 * values trade by trade, FitColumns turns them and a table of column specs into ListColumns, and
 * both the label functions and the row painters take their positions from that result, so they
 * need the same one. A label function clears the surface and must therefore run before the rows
 * are painted. The two big-trade lists skip this and stand at fixed multiples of a character's
 * width. Nothing is kept here between calls.
 */
#include "ticks/trade_window_paint.h"

#include <algorithm>
#include <cstdlib>
#include <span>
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

// Row k's text starts at 1.2 * TH * k, and its line lies 0.1 * TH above that, midway in the gap of
// 0.2 * TH between two rows. With TH 16, row 1 starts at 19.2 and its line is at 17.6.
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

// One column of a list as designed: its head, where the head and the values
// stand (ZW and AW from the list's left), the grid line before it (ZW; < 0
// none, the W/2 line of a half is drawn apart) and what it prints.
enum class Prints { Time, Price, Change, Volume, BookPrice, BookVolume, Number };
struct ColumnSpec {
  const char* Head;
  double HeadZw, HeadAw, ValueZw, ValueAw, LineZw;
  int LineColor;
  Prints What;
};

// The order matters twice: PaintTradeRow addresses the columns by index, and FitColumns carries
// each column's right edge on to the next, so the entries must run from left to right.
constexpr ColumnSpec kTradeSpecs[] = {
    {"时间", 0, 1, 0, 1, -1, 0, Prints::Time},           {"成交价", 3.5, 0, 3.5, 0, 3, kGrey, Prints::Price},
    {"涨跌值", 8.5, 0, 8.5, 0, 7, kGrey, Prints::Change}, {"买入价", 13, 0, 13, 0, 12, kGrey, Prints::BookPrice},
    {"卖出价", 17, 0, 17, 0, 16.5, kGrey, Prints::BookPrice}, {"现手", 21, 0, 21, 0, 20.5, kGrey, Prints::Volume}};

// PaintBidAskRow computes the index from side and level, so each price must be followed by its
// volume, and the three bid pairs by the three ask pairs. White lines mark where a side begins.
constexpr ColumnSpec kBidAskSpecs[] = {
    {"时间", 0, 1, 0, 1, -1, 0, Prints::Time},
    {"成交价", 4, 0, 4, 0, 3, kGrey, Prints::Price},
    {"现手", 7.5, 0, 7.5, 0, 7, kGrey, Prints::Volume},
    {"申买一", 10.5, 0, 10.5, 0, 10, kWhite, Prints::BookPrice},
    {"买手", 14, 0, 14, 0, 13.5, kGrey, Prints::BookVolume},
    {"申买二", 17, 0, 17, 0, 16.5, kGrey, Prints::BookPrice},
    {"买手", 20.5, 0, 20.5, 0, 20, kGrey, Prints::BookVolume},
    {"申买三", 23.5, 0, 23.5, 0, 23, kGrey, Prints::BookPrice},
    {"买手", 27, 0, 27, 0, 26.5, kGrey, Prints::BookVolume},
    {"申卖一", 30, 0, 30, 0, 29.5, kWhite, Prints::BookPrice},
    {"卖手", 33.5, 0, 33.5, 0, 33, kGrey, Prints::BookVolume},
    {"申卖二", 36.5, 0, 36.5, 0, 36, kGrey, Prints::BookPrice},
    {"卖手", 40, 0, 40, 0, 39.5, kGrey, Prints::BookVolume},
    {"申卖三", 43, 0, 43, 0, 42.5, kGrey, Prints::BookPrice},
    {"卖手", 46.5, 0, 46.5, 0, 46, kGrey, Prints::BookVolume}};

// A half of the book; the heads say 申卖 on the left and 申买 on the right.
constexpr ColumnSpec kBookSpecs[] = {
    {"序号", 0, 1, 0, 2, -1, 0, Prints::Number},           {"申卖价", 4, 0, 4, 0, 3.5, kGrey, Prints::BookPrice},
    {"申卖手", 8, 0, 8, 0, 7.5, kGrey, Prints::BookVolume}, {"序号", 13, 0, 14, 0, 12.5, kLightGrey, Prints::Number},
    {"申卖价", 17, 0, 17, 0, 16.5, kGrey, Prints::BookPrice}, {"申卖手", 21, 0, 21, 0, 20.5, kGrey, Prints::BookVolume}};
// Heads indexes these with the positions of kBookSpecs, so there must be one text for each of its
// columns.
constexpr const char* kBidBookHeads[] = {"序号", "申买价", "申买手", "序号", "申买价", "申买手"};

double ValueWidth(const Canvas& c, Prints what, const TradeTextWidths& w) {
  int chars = 0;
  switch (what) {
    case Prints::Time: chars = 4; break;
    case Prints::Number: chars = 2; break;
    case Prints::Price: chars = w.Price; break;
    case Prints::Change: chars = w.Change; break;
    case Prints::Volume: chars = w.Volume; break;
    case Prints::BookPrice: chars = w.BookPrice; break;
    case Prints::BookVolume: chars = w.BookVolume; break;
  }
  // Digits stand for the point and the sign too: no narrower in any font.
  return chars > 0 ? c.TextWidth(std::string(static_cast<std::size_t>(chars), '0')) : 0;
}

// Walks the columns from left to right with one running shift that applies to the current column
// and those after it. With AW 7 and ZW 14, a trade list price of seven characters (1000.00) starts
// at 49 and ends at 98. The next line is designed at 7 * 14 = 98, but the value needs a gap of 7 /
// 3, so that line, its head and its values move right by about 2.33.
ListColumns FitColumns(const Canvas& c, std::span<const ColumnSpec> specs, const TradeTextWidths& w) {
  const TextMeasures s = MeasuresOf(c);
  // What a value keeps free before the next column's line; a head may reach it.
  const double gap = s.AW / 3;
  ListColumns out;
  out.Count = static_cast<int>(std::min(specs.size(), out.X.size()));
  double shift = 0, headRight = 0, valueRight = 0;
  for (int i = 0; i < out.Count; ++i) {
    const ColumnSpec& col = specs[static_cast<std::size_t>(i)];
    if (col.LineZw >= 0) {
      const double line = col.LineZw * s.ZW;
      // The right edges already include the shift while `line` does not, so the difference is the
      // whole shift needed, to be compared and not added. The maximum keeps a later column from
      // falling back to a smaller shift.
      shift = std::max({shift, valueRight + gap - line, headRight - line});
    }
    ColumnX& x = out.X[static_cast<std::size_t>(i)];
    x.Head = col.HeadZw * s.ZW + col.HeadAw * s.AW + shift;
    x.Value = col.ValueZw * s.ZW + col.ValueAw * s.AW + shift;
    x.Line = col.LineZw >= 0 ? col.LineZw * s.ZW + shift : -1;
    headRight = x.Head + c.TextWidth(col.Head);
    valueRight = x.Value + ValueWidth(c, col.What, w);
  }
  return out;
}

// Heads across one list or half, with the list's own texts where given.
void Heads(Canvas& c, const TextMeasures& s, std::span<const ColumnSpec> specs, const ListColumns& cols, double x0,
           const char* const* texts = nullptr) {
  for (int i = 0; i < cols.Count && i < static_cast<int>(specs.size()); ++i) {
    const auto ui = static_cast<std::size_t>(i);
    PrintAt(c, x0 + cols.X[ui].Head, 0.15 * s.TH, texts ? texts[ui] : specs[ui].Head, QBColor(kWhite));
  }
}

void Lines(Canvas& c, const TextMeasures& s, std::span<const ColumnSpec> specs, const ListColumns& cols, double x0) {
  for (int i = 0; i < cols.Count && i < static_cast<int>(specs.size()); ++i) {
    const auto ui = static_cast<std::size_t>(i);
    // The test for "no line" comes before x0 is added, since in the right half the sum would be
    // positive even for -1.
    if (cols.X[ui].Line >= 0) VerticalAt(c, s, x0 + cols.X[ui].Line, specs[ui].LineColor);
  }
}

// Gives 0 for zero and for negative numbers, as a picture made of # alone shows no digit; callers
// whose picture has a fixed 0 raise the result to one.
int Digits(std::int64_t n) {
  int d = 0;
  for (; n > 0; n /= 10) ++d;
  return d;
}

// Characters of a price in thousandths as "###.00#" prints it (two places
// with an index's "###.00"): no whole digit for a price below one yuan.
int PriceChars(std::int32_t thousandths, bool twoPlaces) {
  // Widened first, because the absolute value of the smallest 32-bit number does not fit in 32
  // bits.
  const std::int64_t v = std::abs(static_cast<std::int64_t>(thousandths));
  // The 5 allows for rounding to two places: 9996 becomes 10.00 with five characters, where 9996 /
  // 1000 alone would count only four.
  if (twoPlaces) return Digits((v + 5) / 1000) + 3;
  return Digits(v / 1000) + (v % 10 != 0 ? 4 : 3);
}

const char* Arrow(std::uint8_t mark) { return mark == store::kBigTradeMarkUp ? "↑" : "↓"; }

}  // namespace

TradeColors TradeColorsOf(const store::Settings& s) {
  const store::ColorTable& t = s.ColorTable;
  return {ResolveVbColor(t.UpColor), ResolveVbColor(t.FlatColor), ResolveVbColor(t.DownColor),
          ResolveVbColor(t.TitleColor), ResolveVbColor(t.QuoteBackColor)};
}

// The values fill TextMeasures by position and come from the current font, so columns fitted under
// one font do not suit rows painted under another.
TextMeasures MeasuresOf(const Canvas& c) {
  return {c.TextHeight("A"), c.TextWidth("A"), c.TextWidth("时"), c.ScaleWidth(), c.ScaleHeight()};
}

void WidenFor(TradeTextWidths& w, const store::TradeRec& t, std::int32_t prevClose, bool index) {
  w.Price = std::max(w.Price, PriceChars(t.Price, index));
  const std::int64_t change = static_cast<std::int64_t>(t.Price) - prevClose;
  const std::int64_t a = change < 0 ? -change : change;
  // A change of -10 counts one for the sign, one for the fixed 0 and three for the point and two
  // places: "-0.01", five characters. The index flag plays no part, as the change prints with
  // "##0.00#" for an index too.
  const int changeChars = (change < 0 ? 1 : 0) + std::max(1, Digits(a / 1000)) + (a % 10 != 0 ? 4 : 3);
  w.Change = std::max(w.Change, changeChars);
  w.Volume = std::max(w.Volume, Digits(t.Volume));
  for (int side = 0; side < 2; ++side) {
    for (int k = 0; k < 5; ++k) {
      const std::int32_t price = t.Book[static_cast<std::size_t>(side * 10 + k)];
      const std::int32_t volume = t.Book[static_cast<std::size_t>(side * 10 + 5 + k)];
      // Prices below 1 are left blank by the row painters and need no room, while a zero volume
      // still takes one character in the book view's picture.
      if (price >= 1) w.BookPrice = std::max(w.BookPrice, PriceChars(price, index));
      w.BookVolume = std::max(w.BookVolume, std::max(1, Digits(volume)));
    }
  }
}

ListColumns TradeListColumns(const Canvas& c, const TradeTextWidths& w) { return FitColumns(c, kTradeSpecs, w); }
ListColumns BidAskColumns(const Canvas& c, const TradeTextWidths& w) { return FitColumns(c, kBidAskSpecs, w); }
ListColumns BookColumns(const Canvas& c, const TradeTextWidths& w) { return FitColumns(c, kBookSpecs, w); }

void cjmxLabel(Canvas& c, int R, const ListColumns& cols) {
  c.Cls();
  const TextMeasures s = MeasuresOf(c);
  RowLines(c, s, R);
  for (double x0 : {0.0, s.W / 2}) Lines(c, s, kTradeSpecs, cols, x0);
  VerticalAt(c, s, s.W / 2, kWhite);
  Frame(c, s);
  Heads(c, s, kTradeSpecs, cols, 0);
  Heads(c, s, kTradeSpecs, cols, s.W / 2);
}

void PaintTradeRow(Canvas& c, const store::TradeRec& t, int row, int R, std::int32_t prevClose, bool index,
                   const TradeColors& colors, const ListColumns& cols) {
  const TextMeasures s = MeasuresOf(c);
  // Rows past R continue at the top of the right half: with R 10, row 13 is painted as row 3
  // there.
  const bool right = row > R;
  const double x0 = right ? s.W / 2 : 0;
  const double y = 1.2 * s.TH * (right ? row - R : row);
  const std::string_view price = index ? "###.00" : "###.00#";
  const VbColor pc = PriceColor(t.Price, prevClose, colors);
  const auto at = [&](int column) { return x0 + cols.X[static_cast<std::size_t>(column)].Value; };
  PrintAt(c, at(0), y, FormatPicture(t.Time, "0###"), QBColor(kLightGrey));
  PrintAt(c, at(1), y, Yuan(t.Price, price), pc);
  PrintAt(c, at(2), y, Yuan(t.Price - prevClose, "##0.00#"), pc);
  if (t.Book[0] >= 1) PrintAt(c, at(3), y, Yuan(t.Book[0], price), pc);
  if (t.Book[10] >= 1) PrintAt(c, at(4), y, Yuan(t.Book[10], price), pc);
  PrintAt(c, at(5), y, FormatPicture(t.Volume, "#####"), SideColor(t));
}

void byboLabel(Canvas& c, int R, const ListColumns& cols) {
  c.Cls();
  const TextMeasures s = MeasuresOf(c);
  RowLines(c, s, R);
  Heads(c, s, kBidAskSpecs, cols, 0);
  Lines(c, s, kBidAskSpecs, cols, 0);
  Frame(c, s);
}

void PaintBidAskRow(Canvas& c, const store::TradeRec& t, int row, std::int32_t prevClose, const TradeColors& colors,
                    const ListColumns& cols) {
  const TextMeasures s = MeasuresOf(c);
  const double y = 1.2 * s.TH * row;
  const VbColor pc = PriceColor(t.Price, prevClose, colors);
  const auto at = [&](int column) { return cols.X[static_cast<std::size_t>(column)].Value; };
  PrintAt(c, at(0), y, FormatPicture(t.Time, "0###"), QBColor(kLightGrey));
  PrintAt(c, at(2), y, FormatPicture(t.Volume, "#####"), SideColor(t));
  PrintAt(c, at(1), y, Yuan(t.Price, "###.00#"), pc);
  // Levels 1..3 of each side: price, then volume (columns 3.. and 9..).
  for (int side = 0; side < 2; ++side) {
    for (int k = 0; k < 3; ++k) {
      const std::int32_t price = t.Book[static_cast<std::size_t>(side * 10 + k)];
      const std::int32_t volume = t.Book[static_cast<std::size_t>(side * 10 + 5 + k)];
      // Prices stand at 3, 5, 7 for bids and 9, 11, 13 for asks, each volume one further on. Side
      // 1 with k 2 gives 3 + 6 + 4 = 13, and its volume at 14 is the last of the fifteen columns.
      const int column = 3 + 6 * side + 2 * k;
      if (price >= 1) PrintAt(c, at(column), y, Yuan(price, "###.00#"), pc);
      PrintAt(c, at(column + 1), y, FormatPicture(volume, "#####"), pc);
    }
  }
}

void byboSumLabel(Canvas& c, int R, const ListColumns& cols) {
  c.Cls();
  const TextMeasures s = MeasuresOf(c);
  RowLines(c, s, R);
  Heads(c, s, kBookSpecs, cols, 0);
  Heads(c, s, kBookSpecs, cols, s.W / 2, kBidBookHeads);
  for (double x0 : {0.0, s.W / 2}) Lines(c, s, kBookSpecs, cols, x0);
  VerticalAt(c, s, s.W / 2, kWhite);
  Frame(c, s);
}

// Levels are painted in the order they have in the book, with each side counted on its own, so
// each side must be stored nearest the market first for row 1 to show its best price.
void ByboSumDsp(Canvas& c, const OrderBook& book, int R, const ListColumns& cols) {
  const TextMeasures s = MeasuresOf(c);
  const auto at = [&](int column) { return cols.X[static_cast<std::size_t>(column)].Value; };
  int a = 1, b = 1;
  for (int i = 0; i < book.BookCount; ++i) {
    const BookLevel& l = book.BookLevels[static_cast<std::size_t>(i)];
    const bool ask = l.Price < 0;
    int& r = ask ? a : b;
    // Skips on instead of stopping, since levels of the other side may still follow.
    if (r > kBookRowsPerSide) continue;
    const int row = r++;
    // Rows beyond 2R lie below the surface.
    if (row > 2 * R) continue;
    const int first = row <= R ? 0 : 3;  // the sub-column's first column
    const double x0 = ask ? 0 : s.W / 2;
    const double y = 1.2 * s.TH * (first == 0 ? row : row - R);
    PrintAt(c, x0 + at(first), y, FormatPicture(row, "00"), QBColor(kLightGrey));
    PrintAt(c, x0 + at(first + 1), y, Yuan(ask ? -l.Price : l.Price, "###.00#"), QBColor(ask ? kLightRed : kLightGreen));
    PrintAt(c, x0 + at(first + 2), y, FormatPicture(l.Volume, "####0"), QBColor(kYellow));
  }
}

void DispBigTradeList(Canvas& c, const store::Market& m, const BigTradeListState& list, std::int32_t first, int p,
                      const TradeColors& colors) {
  c.Cls();
  const double h = c.TextHeight("金");
  const double w = c.TextWidth("A");
  int row = 0;
  int shown = 0;  // the security printed before, 0 none
  // Both ends count, so p = 3 gives four rows. The end is taken from `first` before it is raised
  // to 0: -2 with p 3 shows rows 0 and 1. The 64-bit sum cannot overflow.
  for (std::int64_t i = std::max<std::int32_t>(first, 0); i <= static_cast<std::int64_t>(first) + p && i < list.Count;
       ++i) {
    const BigTradeListRow& r = list.BigTradeList[static_cast<std::size_t>(i)];
    const double y = row * 1.2 * h + h / 8;
    // `shown` starts anew at each call, which puts code and name on a page's first row even when
    // the security began on the page before.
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
    // Positions before the first trade leave their rows blank, unlike DispBigTradeList, which then
    // starts at the top.
    if (q < 0) continue;
    // Positions only grow, so the first one past the end finishes the list; both the count and the
    // array's size bound the reading.
    if (q >= bt.DayBigTradeCount || q >= static_cast<std::int64_t>(bt.DayBigTrades.size())) break;
    const store::BigTradeRec& r = bt.DayBigTrades[static_cast<std::size_t>(q)];
    const VbColor color = r.Mark == store::kBigTradeMarkUp ? upColor : vbBlack;
    // Rows stand one text height apart, the first 0.3 of a height below the top.
    const double y = (i - 0.7) * h;
    PrintAt(c, w, y, FormatPicture(r.Time, "0000"), color);
    PrintAt(c, 7 * w, y, Yuan(r.Price, "##0.00#") + Arrow(r.Mark), color);
    PrintAt(c, 14 * w, y, FormatPicture(r.Volume, "######0"), color);
  }
}

}  // namespace velmo::ticks
