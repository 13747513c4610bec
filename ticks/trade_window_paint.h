#pragma once
// What the trade windows paint on their drawing surfaces: the grids, heads
// and rows of the detail window's three views, the big-trade detail list's
// page and the day's big-trade list.  Positions follow the surface's font:
// TH is the height of "A", AW its width, ZW the width of "时", W the width of
// the surface; row k of a column has its top at 1.2 * TH * k.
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

// --- The trade-by-trade list (view 3): two columns of R rows.
void cjmxLabel(Canvas& c, int R);
// Entry `t` at row position `row` (1..2R); its price coloured against
// `prevClose`, two decimals for an index.
void PaintTradeRow(Canvas& c, const store::TradeRec& t, int row, int R, std::int32_t prevClose, bool index,
                   const TradeColors& colors);

// --- The bid/ask detail list (view 4): one column of R rows.
void byboLabel(Canvas& c, int R);
void PaintBidAskRow(Canvas& c, const store::TradeRec& t, int row, std::int32_t prevClose, const TradeColors& colors);

// --- The multi-level book (view 5): asks in the left half, bids in the right.
void byboSumLabel(Canvas& c, int R);
// Up to 40 rows a side, the first R in a half's first sub-column.
void ByboSumDsp(Canvas& c, const OrderBook& book, int R);

// --- The big-trade detail list: rows first..first + p of `list`, the code
// and name before a security's first row on the page.
void DispBigTradeList(Canvas& c, const store::Market& m, const BigTradeListState& list, std::int32_t first, int p,
                      const TradeColors& colors);

// --- The day's big-trade list: its header strip, and up to 12 rows from
// position `first` of DayBigTrades.
void PrintDayBigTradeHeader(Canvas& c);
void DspDayBigTrades(Canvas& c, const store::BigTradeState& bt, int first, VbColor upColor);

}  // namespace velmo::ticks
