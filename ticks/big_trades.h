#pragma once
// Big trades: the recorder the tick analysis hands each big trade to (two
// beeps, the one-line notice on the status strip's events pane, the
// security's chain of the day and the pending list), the flush of the pending
// list into the day's big-trade file \pak\<yyyymmdd>.dsb, and the load of one
// security's big trades of a date back from that file.  The file format and
// the index with its counters are the store's (store/big_trade_file.h).
//
// Big trades are numbered from 0 in the order they happen, all securities
// mixed; BigTradeSeq is the number the next one gets, BigTradeFlushed the
// count already in the file, and pending entry j is number BigTradeFlushed + j.
// Only big trades that can be kept are numbered: so every number an entry or a
// record names is, once flushed, written at BigTradeBase + 15 * number, and the
// header's count is the number of records written.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/status.h"
#include "store/market.h"

namespace velmo::ticks {

// Colours of the notice (16-colour palette): light red for up, light cyan for down.
inline constexpr std::uint8_t kBigTradeUpColor = 12;
inline constexpr std::uint8_t kBigTradeDownColor = 11;

// What the recorder reaches beyond the market.
struct BigTradeEnv {
  // Where the day's big-trade file lies.
  const DataRoot& Root;
  // The system's beep; empty: silent.
  std::function<void()> Beep;
  // Clears the status strip's events pane and prints `line` at its top left
  // in `color`; empty: no notice.
  std::function<void(std::uint8_t color, std::string_view line)> Notice;
  // The clock a big trade's time is read from when the quote that shows it
  // comes in: the feed's packets carry no time of their own, and the market
  // clock lags behind it (it moves only with the index records, and a
  // restart brings back the one the settings kept).  Null: MarketTime.
  const Clock* QuoteClock = nullptr;
};

// The time a big trade found now carries, hhmm: the quote clock's (at most
// 1500, as the market time), else MarketTime.
std::int32_t BigTradeTime(const store::Market& m, const BigTradeEnv& env);

// The notice of a big trade of the security in `row`, its price in
// thousandths and its volume in shares: the code as six digits, the name
// without trailing blanks, the price in yuan ("##0.00#"), the arrow ("↓" when
// `down`, else "↑"), two blanks and the volume in hands ("####").
std::string BigTradeNoticeText(const store::QuoteRec& row, std::int32_t price, std::int32_t volume, bool down);

// Whether a big trade recorded now belongs to the file of DataDate: the
// clock's date (Today) is DataDate, or it is no weekday, on which the market
// clock never moves the date.  Otherwise the clock is on a new trading day
// whose date the market clock has not reached yet, and DataDate's file closed
// with its day.
bool BigTradeDayIsDataDate(const store::Market& m);

// A big trade of QuoteTable row `index`: its volume in shares and its price
// in thousandths.  Called before the row is updated, so the row still holds
// the previous last price, which decides the direction (below it: down, mark
// 25; else up, mark 24).  Beeps twice, fills the pending entry (time
// BigTradeTime) and links it into the security's chain, announces it, and
// writes the file when the pending list holds a batch of 200.  A big trade of
// a new day that DataDate has not reached yet (BigTradeDayIsDataDate false)
// is announced and held instead, never put into DataDate's file.  Returns
// whether the big trade was kept or held: one whose row has no entry in the
// index area of the file, or that finds the pending or held list at its
// largest, is still announced but neither numbered nor linked.
bool RecordBigTrade(store::Market& m, int index, std::int32_t volume, std::int32_t price, const BigTradeEnv& env);

// Numbers and links the held big trades of the new day, in the order they
// happened, once DataDate is their day; a security no longer in the table
// loses its held trades.  Otherwise does nothing.  Every flush runs it first,
// so the open of day, which resets the index and then saves, starts the new
// day's file with them.
void PlaceHeldBigTrades(store::Market& m, const DataRoot& root);

// Places the held big trades whose day DataDate now is (PlaceHeldBigTrades),
// then writes the pending big trades into the big-trade file of DataDate
// (created when missing) with one open and one positioned write per area, in this
// order: the new records at BigTradeBase + 15 * (BigTradeFlushed + j), synced
// to the disk, then the index entries 1..QuoteCount (as far as the index area
// before BigTradeBase reaches) and the header (BigTradeBase, BigTradeSeq, the
// entry count).  So a write cut short, or a power cut, never leaves a header
// or an entry naming a record not yet written.  Only after the whole write does BigTradeFlushed become
// BigTradeSeq and the pending list empty.  It stops at its first failure:
// the pending big trades stay, with room reserved for a further batch, and the
// next flush writes them again at the same offsets.
Status FlushBigTrades(store::Market& m, const DataRoot& root);

// Fills DayBigTrades and DayBigTradeCount with the big trades of the current
// security (its row at CurIdx, else CurCode and CurMarket) on `date`, newest
// first.  For DataDate the pending big trades are written first.  The entry
// is the first of the file's entries with the security's exchange (MarketCode
// / 16) and code.  Its chain is read up to its count, to the file's end, and
// while each record's previous is an earlier number; a missing or damaged
// file, or a security without an entry, gives no big trades.
void LoadDayBigTrades(store::Market& m, std::int32_t date, const DataRoot& root);

}  // namespace velmo::ticks
