#pragma once
// store::Market: the process-wide market tables of the data store, one plain
// struct.  The workstation owns one; every test makes its own.  Procedures are
// free functions that take it by reference.
//
// Other parts of the store add their own state structs here as one member each
// (the minute store, the trade chain, the bar state, the settings).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/bar_loader.h"
#include "store/bars.h"
#include "store/big_trade_file.h"
#include "store/day_volume_tails.h"
#include "store/finance_rec.h"
#include "store/minute_store.h"
#include "store/pane_state.h"
#include "store/quote_code_index.h"
#include "store/quote_rec.h"
#include "store/quote_table.h"
#include "store/settings_rec.h"
#include "store/trade_file.h"

namespace velmo::store {

// Index codes received without an index row, waiting to be added.
struct PendingIndex {
  std::int32_t PendingIndexCode = 0;
  int PendingIndexSightings = 0;  // times the code was received (a 16-bit count)
};
inline constexpr int kPendingIndexMax = 9;

inline constexpr std::array<std::int16_t, 4> kDefaultSessionTimes = {930, 1130, 1300, 1500};

struct Market {
  // --- Quote table and its counts (all 16-bit in the files; int in memory).
  store::QuoteTable QuoteTable;
  int QuoteCount = 0;   // rows in use: 1..QuoteCount
  int SortedCount = 0;  // rows as loaded or last sorted; rows above were appended today
  int QuoteSpare = 0;   // free rows kept for securities first seen during the day
  int IndexCount = 0;   // index rows heading the table, at least 39 once loaded
  store::SectionTable SectionTable{};
  // (Code, MarketCode) -> first row, kept current by the table's writers
  // (store/quote_code_index.h); whoever reorders rows calls RebuildCodeIndex.
  QuoteCodeIndex CodeIndex;

  // Entries 1..PendingIndexCount in use; entry 0 unused.
  std::array<PendingIndex, kPendingIndexMax + 1> PendingIndexList{};
  int PendingIndexCount = 0;

  // --- The current security: CurIdx, CurMarket, CurCode and CurSlot are
  // always set together.
  int CurIdx = 0;              // QuoteTable row
  std::uint8_t CurMarket = 0;  // its MarketCode
  std::string CurCode;         // its code as six-digit text
  int CurSlot = 0;             // its Slot
  QuoteRec CurQuote;           // copy taken by the bar loader

  // --- Finance table: entries 1..FinanceCount in use, entry 0 unused.
  // LoadFinanceTable gives it room for every entry of its files and every
  // row the quote table can hold; AppendFinanceRec grows it beyond that.
  std::vector<FinanceRec> FinanceTable;
  int FinanceCount = 0;
  int FinanceChanged = 0;  // 1 when an entry changed since the cache was written
  FinanceRec CurFinance;

  // --- Day and clock state.
  std::int32_t Today = 0;          // PC date, yyyymmdd
  std::int32_t DataDate = 0;       // date of the data held, yyyymmdd
  int DayOpened = 0;               // 1 after open of day, 0 after close of day
  int DayClosed = 0;               // 1 after close of day
  float MarketSeconds = 0.0f;      // seconds since midnight of the last market-clock update
  std::int32_t MarketTime = 0;     // market time, hhmm, at most 1500
  std::int32_t ClockTime = 0;      // PC clock, hhmm
  // hhmm of the last market minute the receive tick handled: the market
  // clock's minute, 1500 once the session is over (a close marks it so).  It
  // may stand past the day's last recorded minute (an exit, a start after
  // the session); the day's minutes are the minute store's flags.
  std::int32_t LastMinuteTime = 0;
  std::int32_t CurMinute = 0;      // minute index of LastMinuteTime
  int ElapsedMinutes = 0;          // trading minutes elapsed today
  int InSession = 0;               // -1 in a trading session, else 0
  std::array<std::int16_t, 4> SessionTimes = kDefaultSessionTimes;  // hhmm S0..S3

  // The account book's one-way fee rate in percent; kept here because the
  // state file carries it.
  float FeeRate = 0.0f;

  // Set by RenewQuoteFiles: the next snapshot save replaces the whole file
  // (exactly the records written) instead of writing in place.
  bool SnapshotRenewPending = false;

  // --- Other parts of the store: one member line each below.
  BarSet Kline;  // bars of the chart, index and pane bars (store/bars.h)
  BarLoadContext KlineLoad;  // what LoadKline keeps from load to load (store/bar_loader.h)
  MinuteStore Minutes;      // today's minute store and MinuteLine (store/minute_store.h)
  TradeChain Trades;        // trade ring, trade index, CurTrades (store/trade_file.h)
  BigTradeState BigTrades;  // big-trade index and counters (store/big_trade_file.h)
  DayVolumeTails DayTails;  // the day files' last volumes, for the open of day (store/day_volume_tails.h)
  PaneState Panes;          // multi-stock panes as the loaders see them (store/pane_state.h)
  store::Settings Settings;  // lasting settings of \Velmo.dat and the text settings (store/settings_rec.h)
};

}  // namespace velmo::store
