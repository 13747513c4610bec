/*
 * Lays out and paints a list page on a canvas. ListGeometryOf measures the font and picture, and
 * that geometry turns rows into positions when painting and a click's height back into a row in
 * ListRowAt. dspjynum clears the picture, prints the heads and calls dspjyone for the rows that
 * have records, which takes its strings from TradeCellTexts. Page rows count from 1; adding the
 * scroll offset gives the record number.
 */
#include "accounts/trade_list.h"

#include <algorithm>
#include <cmath>

#include "platform/gbk.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::accounts {

const std::array<const char*, kTradeColumns> kTradeHeads = {
    "交易日期", "代  码", "证券名称", "买卖", "价  格", "数  量", "买卖金额", "资金余额", "费率%"};

ListGeometry ListGeometryOf(const Canvas& c) {
  ListGeometry g;
  g.RowHeight = 1.2 * c.TextHeight("A");
  g.CharWidth = c.TextWidth("A");
  g.Width = c.ScaleWidth();
  g.PageRows = ListPageRows(c.ScaleHeight(), g.RowHeight);
  return g;
}

int ListPageRows(double height, double rowHeight) {
  // The negated tests also catch NaN, and a zero row height never reaches the division.
  if (!(rowHeight > 0) || !(height > 0)) return 0;
  // Rounding can go up: 12.6 bands give 11.6, hence 12 rows, but with the heads that is 13 bands,
  // so the loop drops to 11. The 1e-9 keeps an exact fit despite floating-point error.
  int rows = RoundHalfEven(height / rowHeight - 1.0);
  while (rows > 0 && (rows + 1) * rowHeight > height + 1e-9) --rows;
  return rows < 0 ? 0 : rows;
}

ListScroll BringUpList(int count, int pageRows) {
  ListScroll s;
  if (count < 1) return s;
  s.Paint = true;
  if (count > pageRows) {
    s.Visible = true;
    s.Max = std::max(count - pageRows + 1, 0);
    s.LargeChange = std::max(pageRows - 1, 1);
    s.Value = s.Max;
  }
  return s;
}

int ListRowAt(double y, const ListGeometry& g, int offset, int count, int selectedRow) {
  if (!(g.RowHeight > 0) || !(y >= 0)) return 0;
  const double band = std::floor(y / g.RowHeight);
  // Compared while still a double, since converting a value too large for int is undefined.
  if (band > g.PageRows) return 0;
  const int row = static_cast<int>(band);
  if (row <= 0 || row + offset > count || row == selectedRow) return 0;
  return row;
}

namespace {

std::string fenText(std::int64_t fen) { return FormatPicture(static_cast<double>(fen) / 100.0, "#######0.00"); }

}  // namespace

int LeadingDigitCount(std::span<const char> codeField) {
  std::size_t d = 0;
  while (d < 6 && d < codeField.size() && codeField[d] >= '0' && codeField[d] <= '9') ++d;
  return static_cast<int>(d);
}

std::string ListCodeText(std::span<const char> codeField) {
  std::string code(codeField.data(), static_cast<std::size_t>(LeadingDigitCount(codeField)));
  code.resize(6, ' ');
  return code;
}

std::string ListNameText(std::span<const char> nameField) {
  return GbkToUtf8Lossy(FieldText(nameField.first(std::min<std::size_t>(8, nameField.size()))));
}

std::array<std::string, kTradeColumns> TradeCellTexts(const TradeRow& row) {
  const AccountTradeRec& r = row.Rec;
  std::array<std::string, kTradeColumns> t;
  t[0] = FormatPicture(r.Date, "00000000");
  t[1] = ListCodeText(r.Code);
  t[2] = ListNameText(r.Name);
  // Every mark but 'B' reads as a sell, cash deposits included.
  t[3] = r.Mark == 'B' ? "买" : "卖";
  t[4] = FormatPictureSingle(r.Price, "##0.00#");
  t[5] = FormatPicture(r.Quantity, "######0");
  t[6] = fenText(row.Fen.Amount);
  t[7] = fenText(row.Fen.Balance);
  t[8] = FormatPictureSingle(r.FeeRate, "0.00");
  return t;
}

void dspjynum(Canvas& c, const ListGeometry& g, const Account& a, int first, int selectedRow) {
  c.SetBackColor(QBColor(15));
  c.Cls();
  c.SetCurrentX(0);
  c.SetForeColor(QBColor(0));
  for (int i = 0; i < kTradeColumns; ++i) {
    c.SetCurrentX(kTradeColumnAt[static_cast<std::size_t>(i)] * g.CharWidth);
    c.SetCurrentY(0);
    c.Print(kTradeHeads[static_cast<std::size_t>(i)]);
  }
  for (int p = 1; p <= g.PageRows && p + first <= a.TradeCount(); ++p) dspjyone(c, g, a, p, first, p == selectedRow);
}

void dspjyone(Canvas& c, const ListGeometry& g, const Account& a, int row, int first, bool selected) {
  if (row < 1 || row > g.PageRows) return;
  const int k = row + first;
  const double top = row * g.RowHeight;
  // Ends one pixel short of the next row, so repainting this one leaves its neighbour alone.
  const double bottom = (row + 1) * g.RowHeight - c.FromPixels(1);
  // The box covers old text and highlight, so one row can be repainted without clearing the page.
  // It precedes the record check so that a row past the last record is blanked too.
  c.Line(0, top, g.Width, bottom, QBColor(selected ? 1 : 15), LineKind::FilledBox);
  if (k < 1 || k > a.TradeCount()) return;
  const TradeRow& r = a.TradeTable[static_cast<std::size_t>(k)];
  c.SetForeColor(QBColor(r.Rec.Mark == 'B' ? 3 : 8));
  const auto cells = TradeCellTexts(r);
  for (int i = 0; i < kTradeColumns; ++i) {
    c.SetCurrentX(kTradeColumnAt[static_cast<std::size_t>(i)] * g.CharWidth);
    c.SetCurrentY(top);
    c.Print(cells[static_cast<std::size_t>(i)]);
  }
}

}  // namespace velmo::accounts
