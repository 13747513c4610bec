#pragma once
// The big-trade detail list (FrmJsb): every security's big trades of one
// date, read straight from that date's \pak\<yyyymmdd>.dsb (read only; big
// trades still pending in memory are not in it), grouped by security in the
// order of the file's entries, newest first within a security.  And the
// paging of that list and of the day's big-trade list window (FrmEnd).
#include <cstdint>
#include <vector>

#include "platform/data_root.h"
#include "store/big_trade_file.h"
#include "store/market.h"

namespace velmo::ticks {

struct BigTradeListRow {
  store::BigTradeRec Rec;
  int QuoteIdx = 0;  // the security's QuoteTable row
  bool operator==(const BigTradeListRow&) const = default;
};

struct BigTradeListState {
  // Rows 0..Count - 1 in use.
  std::vector<BigTradeListRow> BigTradeList;
  std::int32_t Count = 0;
  std::int32_t Date = 0;  // the date last asked for
};

// The message of a date without big trades.
inline constexpr const char* kNoBigTradesText = "没有该日大手笔数据";

// Fills `list` from the big-trade file of `date`.  Returns false, with an
// empty list, when the file is missing or empty or its header counts no big
// trades (the caller shows kNoBigTradesText).  Every count the file gives is
// bounded by what the file holds: entries that lie outside the index area or
// the file are not read, a chain stops at its entry's count, at a record the
// file lacks and at a previous number that is not earlier (a loop), and the
// rows never pass the header's count.  An entry is matched to the first
// QuoteTable row of its exchange (MarketCode / 16) and code; one without a
// row is skipped.
bool ShowBigTradeList(const store::Market& m, std::int32_t date, const DataRoot& root, BigTradeListState& list);

// The detail window's page size p: `height` / (1.2 * `textHeight`) - 1, to
// the nearest whole number, at least 0.  A page holds p + 1 rows.
int BigTradePageSize(double height, double textHeight);
// Its scroll bar's maximum, count - p + 1, and 0 when the rows fit.
int BigTradeListScrollMax(std::int32_t count, int p);

// The day's big-trade list window shows 12 rows; with more trades its scroll
// bar runs to n - 11, so the last page shows the last 11.
inline constexpr int kDayBigTradeRows = 12;
int DayBigTradeScrollMax(std::int32_t n);

}  // namespace velmo::ticks
