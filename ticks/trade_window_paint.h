#pragma once
// What the trade windows paint on their drawing surfaces: the grids, heads
// and rows of the detail window's three views, the big-trade detail list's
// page and the day's big-trade list.  Positions follow the surface's font:
// TH is the height of "A", AW its width, ZW the width of "时", W the width of
// the surface; row k of a column has its top at 1.2 * TH * k.
#include <array>
#include <cstdint>

#include "platform/canvas.h"
#include "store/big_trade_file.h"
#include "store/market.h"
#include "store/trade_rec.h"
#include "ticks/big_trade_list.h"
#include "ticks/order_book.h"

namespace velmo::ticks {

// The colour settings the windows print in (colour values, red low).
struct TradeColors {
  VbColor Up = 0, Flat = 0, Down = 0, Title = 0, QuoteBack = 0;
};
TradeColors TradeColorsOf(const store::Settings& s);

// The measures of a surface in its current font.
struct TextMeasures {
  double TH = 0, AW = 0, ZW = 0, W = 0, H = 0;
};
TextMeasures MeasuresOf(const Canvas& c);

// --- The detail window's columns.  A column stands where the lists' design
// puts it (its head, its values and the grid line before it, in ZW and AW)
// unless the column before needs more room for its widest value: then it and
// every column after it move right by what is missing, so no value runs into
// the next column.

// The widest values of the day's trades in characters (digits, point and
// sign), as the lists print them; 0 before any trade.
struct TradeTextWidths {
  int Price = 0;       // the trade's price ("###.00#", an index "###.00")
  int Change = 0;      // price less the previous close ("##0.00#")
  int Volume = 0;      // the trade's hands ("#####")
  int BookPrice = 0;   // a price of the book after it, levels 1 to 5
  int BookVolume = 0;  // a volume of that book ("#####", the book view "####0")
  bool operator==(const TradeTextWidths&) const = default;
};
// Widened to hold trade `t`, its change taken against `prevClose`.
void WidenFor(TradeTextWidths& w, const store::TradeRec& t, std::int32_t prevClose, bool index);

// Where one column stands, from the left of its list (the right half of the
// trade list and of the book adds W/2); Line < 0: no line before it.
struct ColumnX {
  double Head = 0, Value = 0, Line = -1;
  bool operator==(const ColumnX&) const = default;
};
struct ListColumns {
  std::array<ColumnX, 15> X{};
  int Count = 0;
};
// The trade list's six columns, the bid/ask list's fifteen, the book's six
// (a half: 序号, price and volume twice).
ListColumns TradeListColumns(const Canvas& c, const TradeTextWidths& w);
ListColumns BidAskColumns(const Canvas& c, const TradeTextWidths& w);
ListColumns BookColumns(const Canvas& c, const TradeTextWidths& w);

// --- The trade-by-trade list (view 3): two columns of R rows.
void cjmxLabel(Canvas& c, int R, const ListColumns& cols);
// Entry `t` at row position `row` (1..2R); its price coloured against
// `prevClose`, two decimals for an index.
void PaintTradeRow(Canvas& c, const store::TradeRec& t, int row, int R, std::int32_t prevClose, bool index,
                   const TradeColors& colors, const ListColumns& cols);

// --- The bid/ask detail list (view 4): one column of R rows.
void byboLabel(Canvas& c, int R, const ListColumns& cols);
void PaintBidAskRow(Canvas& c, const store::TradeRec& t, int row, std::int32_t prevClose, const TradeColors& colors,
                    const ListColumns& cols);

// --- The multi-level book (view 5): asks in the left half, bids in the right.
void byboSumLabel(Canvas& c, int R, const ListColumns& cols);
// Up to 40 rows a side, the first R in a half's first sub-column.
void ByboSumDsp(Canvas& c, const OrderBook& book, int R, const ListColumns& cols);

// --- The big-trade detail list: rows first..first + p of `list`, the code
// and name before a security's first row on the page.
void DispBigTradeList(Canvas& c, const store::Market& m, const BigTradeListState& list, std::int32_t first, int p,
                      const TradeColors& colors);

// --- The day's big-trade list: its header strip, and up to 12 rows from
// position `first` of DayBigTrades.
void PrintDayBigTradeHeader(Canvas& c);
void DspDayBigTrades(Canvas& c, const store::BigTradeState& bt, int first, VbColor upColor);

}  // namespace velmo::ticks
