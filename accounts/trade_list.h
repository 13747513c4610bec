#pragma once
// The account book's lists on their pictures, and the trade list itself.
//
// Page geometry, shared by the three lists: a row is 1.2 heights of "A" in
// the list's font, band 0 holds the heads and bands 1..PageRows the rows;
// columns start at multiples of the width of "A" (the lists' font is fixed
// pitch, so a Chinese character is two of them and the columns line up).
// Each picture counts its own rows from its own height, and never more rows
// than its height holds, so no list's last row is cut off.
//
// The trade list shows every posting in the order posted; the page's first
// record is the scroll bar's value plus one; SelectedTradeRow is a row on
// the page (1-based), not a record.
#include <array>
#include <span>
#include <string>

#include "accounts/account_book.h"
#include "platform/canvas.h"

namespace velmo::accounts {

struct ListGeometry {
  double RowHeight = 0;  // in the picture's units
  double CharWidth = 0;  // the width of "A"
  double Width = 0;      // the picture's width
  int PageRows = 0;      // ListPageRows
};
// From the picture's font and size (its own units).
ListGeometry ListGeometryOf(const Canvas& c);
// Rows of a picture `height` high at `rowHeight`: (height / rowHeight) - 1,
// halves to even, less any row that would reach past the bottom; at least 0.
int ListPageRows(double height, double rowHeight);

// The scroll bar of a list brought up.
struct ListScroll {
  bool Paint = false;    // false: nothing painted, the picture keeps its image
  bool Visible = false;  // the bar shown
  int Min = 0;
  int Max = 0;
  int LargeChange = 1;
  int Value = 0;         // the first-record offset painted with
};
// Past a page the bar shows at its end, leaving the bottom row empty (the
// last page shows records count - pageRows + 2 .. count).
ListScroll BringUpList(int count, int pageRows);

// The row a click at `y` selects, 0 when it is ignored: the head band, a
// band below the page or below the last record, or the row already selected.
int ListRowAt(double y, const ListGeometry& g, int offset, int count, int selectedRow);

// The cells every list shows of a record: the code's leading digit
// characters (at most six, up to the first byte that is not 0..9), padded
// with blanks to six; the first eight bytes of the name, as UTF-8.
int LeadingDigitCount(std::span<const char> codeField);
std::string ListCodeText(std::span<const char> codeField);
std::string ListNameText(std::span<const char> nameField);

inline constexpr int kTradeColumns = 9;
inline constexpr std::array<int, kTradeColumns> kTradeColumnAt = {0, 10, 18, 28, 33, 40, 48, 60, 71};
extern const std::array<const char*, kTradeColumns> kTradeHeads;

// The nine cells of a posting (UTF-8): date, code, name, 买/卖, price,
// quantity, amount and balance (from the exact fen) and the fee rate in
// percent.
std::array<std::string, kTradeColumns> TradeCellTexts(const TradeRow& r);

// dspjynum: the whole page from record first + 1, row `selectedRow`
// highlighted.
void dspjynum(Canvas& c, const ListGeometry& g, const Account& a, int first, int selectedRow);
// dspjyone: row `row` of the page (record row + first), highlighted or
// plain; a row without a record stays a bare band.
void dspjyone(Canvas& c, const ListGeometry& g, const Account& a, int row, int first, bool selected);

}  // namespace velmo::accounts
