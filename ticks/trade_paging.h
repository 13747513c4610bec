#pragma once
// The paging of the detail window's two lists, as a state machine over the
// count N of CurTrades: which entry starts the shown page (PageTop), which
// entry is painted next (NextEntry) and at which row (NextRow), and the
// list's scroll bar.  It draws nothing itself: it tells a PagingSink to
// clear the surface and paint the grid, and to paint entry e at row r.
//
// The trade-by-trade list (view 3) holds a page of 2R rows in two columns,
// the bid/ask detail list (view 4) a page of R rows.  The trade list's pages
// start at entry 0, 2R, 4R ..., so every trade of the day is on a page; the
// bid/ask list's at entry 1, R + 1, 2R + 1 ... (its new page found from N).
// Neither starts beyond the newest entry.  Entry numbers are 0-based
// positions in CurTrades.
#include <cstdint>

namespace velmo::ticks {

enum class TradeList {
  kTrades,  // 成交明细, view 3: 2R rows a page
  kBidAsk,  // 买卖盘明细表, view 4: R rows a page
};

class PagingSink {
 public:
  virtual ~PagingSink() = default;
  // Clears the surface and paints the list's grid and heads.
  virtual void Grid() = 0;
  // Paints CurTrades entry `entry` at row position `row` (1-based: 1..2R for
  // the trade list, R + 1.. being the right column; 1..R for the bid/ask list).
  virtual void PaintEntry(int entry, int row) = 0;
};

// The list's scroll bar: minimum 0, small and large change R.
struct ListScroll {
  int Max = 0;
  int Value = 0;
};

struct TradePaging {
  TradeList List = TradeList::kTrades;
  int R = 1;  // RowsPerColumn, at least 1
  int PageTop = 0;
  int NextEntry = 0;
  int NextRow = 1;
  ListScroll Scroll;
  // N as last seen; a smaller N (the list was reloaded shorter) starts the
  // list afresh instead of waiting for N to pass entries it no longer has.
  int Count = 0;

  int PageRows() const { return List == TradeList::kTrades ? 2 * R : R; }
  static TradePaging For(TradeList list, int rows = 1) {
    TradePaging p;
    p.List = list;
    p.R = rows;
    return p;
  }
};

// R of a drawing surface `height` high whose rows are 1.2 * `textHeight`
// apart: height / (1.2 * textHeight) - 1, to the nearest whole number
// (halves to even), less where the last row would then not end above the
// bottom edge (row R spans 1.2 * textHeight * R to textHeight below it); at
// least 1.
int RowsPerColumnFor(double height, double textHeight);

// The page a list opens on for N trades (DspCjMx, DspByboMx step 4/5).
int OpeningPageTop(TradeList list, int R, int n);

// Opens the list on the page holding the newest trade: PageTop from the
// opening formula, the scroll bar from 0 to N - 1 at PageTop, then painted as
// after a scroll (even when the scroll bar already stood there).
void OpenList(TradePaging& p, int n, PagingSink& sink);

// The scroll bar moved to `position` (VSc1_Change, VSc2_Change): that page
// from its first row, on a fresh grid.
void ScrollList(TradePaging& p, int position, int n, PagingSink& sink);

// Paints the entries not yet painted (DspMx, dspbybo); once the page is full
// the next entry starts the page that holds the newest entry.
void PaintPending(TradePaging& p, int n, PagingSink& sink);

// The live refresh after a received quote of the current security (DyDspmx,
// DyDspbybo): PaintPending when fewer than a page minus one entries wait.
// With R of 1 the bid/ask list therefore never follows the live quotes.
void LiveRefresh(TradePaging& p, int n, PagingSink& sink);

// The page on show painted again from its first row on a fresh grid (the
// columns moved), the scroll bar left where it stands.
void RepaintList(TradePaging& p, int n, PagingSink& sink);

// PgUp (`down` false) and PgDn: PageTop moves R entries, within 0..N - 1, and
// the scroll bar is set to it, which repaints as a scroll when its position
// changes.
void PageKey(TradePaging& p, bool down, int n, PagingSink& sink);

}  // namespace velmo::ticks
