#pragma once
// Preparing the quote table for a new trading day: the sort into market
// sections and the reset of every record's day fields, slots and trade
// indexes.
//
// Slots: TradeIndex, BigTradeIndex and the minute store are addressed by each
// record's Slot, which travels inside the record when the sort moves it.  So
// the sort moves only the records and leaves those tables alone: a sort
// without the reset (the code-table append) keeps every security's trade
// chain, big trades and minutes reachable through its Slot.  The reset then
// makes Slot equal to the table position and rebuilds both index tables row by
// row beside their records.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/status.h"
#include "store/quote_table.h"
#include "store/trade_rec.h"

namespace velmo::store {

struct Market;

// Rows 1..QuoteCount: a MarketCode below 16 becomes 37 (growth board); the rows
// are ordered by MarketCode and, inside each of the ten sections, by Code;
// SectionTable gets each section's first and last row (an empty section has
// SectionLast = SectionFirst - 1); SortedCount := QuoteCount.
void SortQuoteTable(Market& m);

// Orders rows first..last by Code (signed).  Rows outside 1..the table's
// highest row are never touched; first >= last does nothing.
void SortQuoteRange(Market& m, int first, int last);

// For every row 1..QuoteCount: clears the day fields (open, high, low, last,
// the five-level book, volume, amount, inner and outer volume, strength,
// current volume, trade count, big-trade count and volume; previous close,
// direction, code, class, float shares, EPS, yesterday's and 5-day volume and
// the name stay), sets Slot := row, and empties its TradeIndex entry (its code
// taken from the record) and BigTradeIndex entry (code, class, -1, 0).  Rows
// above QuoteCount get empty entries too.  The trade and big-trade counters go
// to 0, BigTradeBase is laid out for the table's capacity, and the big-trade
// file of the PC date (clock.Today(): the day being opened, not a Today left
// from before midnight) is deleted.  Returns the status of the delete.
Status OpenDayReset(Market& m, const Clock& clock, const DataRoot& root);

// Before the save that empties the trade set after the reset, the counts that
// name trade records go to the disk first: the state file counts no trade
// (with `sections`, those of the snapshot still on the disk, and its saved
// count kept), then the trade index as the market holds it (entries
// 1..QuoteCount, naming no record after the reset).  A kill at any moment of
// the save that follows and cuts the trade file then leaves no count larger
// than the records on file.  Stops at the first failure.
Status SaveEmptiedTradeCounts(const Market& m, const SectionTable& sections, const DataRoot& root);

// The trade index file made of `entries` (slots 1..n), replaced atomically;
// `bytes` is the encoding's buffer.  Nothing is written for no entries.
Status WriteTradeIndexFile(const DataRoot& root, std::span<const TradeIdxRec> entries, std::vector<std::byte>& bytes);

}  // namespace velmo::store
