#pragma once
// Tick analysis: every received quote of a security that differs from its
// stored row becomes a trade.  AnalyseTick merges the received record into the
// row, derives the trade-level fields (current volume, trade count, last-trade
// direction, strength, inner and outer volume, big-trade count and volume),
// records a TradeRec through store::AppendTrade and hands big trades on.
//
// Units as in QuoteRec: prices in thousandths of a yuan, day volume, inner and
// outer volume, strength and big-trade volume in shares, the current volume and
// a trade's volume in lots of 100 shares.
//
// It is the only code that derives these fields of a security during the day
// (open of day clears them) and the only maker of a security's TradeRec.  It
// draws nothing: quote intake refreshes the window in front afterwards from the
// record handed back.
#include <cstdint>
#include <functional>
#include <string_view>

#include <string>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/market.h"
#include "store/quote_rec.h"
#include "store/trade_file.h"

namespace velmo::ticks {

// Status-strip notice (events pane, light red) when the trade ring could not be
// written; the ring is kept and written by a later flush.
inline constexpr std::string_view kTradeFlushFailedText = "分笔成交未能写入";
// The notice in full: kTradeFlushFailedText, the writer's message (the file and
// the system's reason), and that the trades wait in memory for the next try.
std::string TradeFlushFailedLine(const Status& why);

// A big trade found: QuoteTable row, its volume in shares (the rise of the day
// volume) and the new last price in thousandths.  Called before the stored
// row is updated, so the row still holds the previous last price.
using RecordBigTradeFn = std::function<void(int index, std::int32_t volume, std::int32_t price)>;

struct TickEnv {
  // Where the trade ring is written when it is nearly full.
  const DataRoot& Root;
  // Passed on to that write (its snapshot save flushes pending big trades).
  store::TradeHooks Trades{};
  // The big-trade recorder (beep, status-strip notice, the day's chain and
  // pending list).  Empty: big trades are still counted in the row, nothing
  // else happens.
  RecordBigTradeFn RecordBigTrade;
  // Told when a write of the trade ring failed (the ring is kept and the write
  // retried later).  Empty: not told.
  std::function<void(const Status&)> TradeFlushFailed;
};

// Analyses the received record `rec` of QuoteTable row `index` (1..QuoteCount)
// and merges it into the row.  On return `rec` equals the stored row, except
// after a pre-open record (no last, high or low above 0): then only the row's
// open, previous close (each when above 0) and name change, and `rec` keeps its
// received values apart from the counts and figures carried over from the row.
// A record whose day volume fell, received between 09:32 and 14:59 by the PC
// clock (Market::ClockTime), is stale: only the row's name changes.
// Reads Market::ClockTime, MarketTime, ElapsedMinutes and the big-trade
// settings.  An index outside the rows in use changes nothing; a 16-bit count
// at its largest value, or a sum that would pass the 32-bit range, keeps its
// old value.
void AnalyseTick(store::Market& m, int index, store::QuoteRec& rec, const TickEnv& env);

// The function quote intake's AnalyseTick hook takes, running AnalyseTick with
// these surroundings.  The data root is copied; `trades.Snapshot`, when set,
// must outlive the hook.
std::function<void(store::Market&, int, store::QuoteRec&)> TickAnalysisHook(
    const DataRoot& root, store::TradeHooks trades = {}, RecordBigTradeFn recordBigTrade = {},
    std::function<void(const Status&)> tradeFlushFailed = {});

}  // namespace velmo::ticks
