#pragma once
// The data loads of the quote table window's load, which the start-up runs
// when it first uses that window.  They belong to the quote window: its issue
// moves this call into the window's own load (and adds what the window itself
// does: block menu, column titles, colours applied, menu check marks); until
// then the start-up calls it at the point where the window is loaded.
#include "platform/data_root.h"
#include "store/big_trade_file.h"
#include "store/cond_catalog.h"
#include "store/day_head.h"
#include "store/definition_tables.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/minute_store.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"

namespace velmo::receive {

// What the loads report, for the start-up's tests and a diagnostic line.
struct QuoteWindowDataReport {
  Status StateFile;        // readCfg
  std::int64_t StateFileBeyond = 0;  // bytes behind the state block: not read, not written back
  int QuoteRows = 0;       // QuoteCount after the snapshot load
  bool BuiltFromIndexes = false;
  store::SnapshotLoadReport Snapshot;
  store::TradeChainCheck Trades;  // ReconcileTradeChain
  store::BigTradeLoadReport BigTrades;  // LoadBigTradeIndex
  store::SettingsLoadReport Settings;
  // The day state the settings head gave, or, when it was set aside, the
  // one the folder's files give (store/day_head.h).
  store::JudgedDayState DayState;
  // The snapshot records the state file counts, when they are more than the
  // snapshot holds and the state file was believed (the snapshot is cut); else 0.
  int SnapshotRecordsSaved = 0;
  // Today's minute store, loaded later in the start-up (LoadTodayMinutes).
  store::MinuteLoadReport Minutes;
  store::DefinitionLoadReport Indicators, Rules, Conditions;
  // Read earlier in the start-up (LoadSettings): bytes of the font and order
  // texts past a settings text's cap.
  std::int64_t WinFontBeyond = 0, WinWtBeyond = 0;
  // The keyboard list's index, read later in the start-up (LoadKeyList):
  // bytes past its cap, not read.
  std::int64_t KeyIndexBeyond = 0;
};

// Whether the state file's trade counters can be believed: it was read whole
// and the count of snapshot records it gives (`savedCount`) is one the
// snapshot on disk can have been saved with.  A zero-filled or random file
// fails that; the trade counters are then rebuilt from the trade files.  A
// snapshot holding fewer records than the count is the damaged one when the
// state file's trade counter (`tradeSeq`) fits the trade file's whole records
// (`tradeRecords`): the state file is then believed.
bool StateFileBelievable(const Status& read, int savedCount, const store::SnapshotLoadReport& snapshot,
                         std::int64_t tradeSeq, std::int64_t tradeRecords);

// In this order, every step run whatever the one before it did:
//   1. readCfg (\cfg\winpara.cfg), then LoadQuoteSnapshot (the quote table,
//      its trade indexes and the finance table), then ReconcileTradeChain
//      (the trade counters and index cut back to what the trade file holds,
//      or rebuilt from it when StateFileBelievable says no);
//   2. the definition tables made anew with the built-in indicators and their
//      rules (definitions: the indicator engine's fills), the trade ring
//      emptied;
//   3. the column layout and colour defaults the settings reload starts from:
//      LastColumn 13, FirstColumn 1, slot i showing field i with width 5
//      (field 0: 6) for i = 0..39, TableFontSize 12, QuoteBackColor black,
//      UpColor palette 13, DownColor 10, FlatColor 15, TitleColor 11,
//      VolumeColor 6;
//   4. ReloadSettings (settings: the column formats' loader), then the day
//      state settled (SettleDayState with `today`, the PC's date; 0 compares
//      no date with today): taken from the folder's files when the head is
//      set aside, then LoadBigTradeIndex on that date, LoadIndicatorTable
//      with the engine's mending of damaged built-in entries
//      (definitions.RepairBuiltInEntries), LoadIndRuleTable, LoadCondCatalog;
//   5. RecvMinuteOn and RecvDayMode 0: minute and day-line fill-in start off
//      at every start whatever the settings file holds.
QuoteWindowDataReport LoadQuoteWindowData(store::Market& m, store::IndicatorTable& indicators,
                                          store::IndRuleTable& rules, store::CondCatalog& conditions,
                                          const DataRoot& root, const store::DefinitionHooks& definitions,
                                          const store::SettingsHooks& settings, std::int32_t today = 0);

}  // namespace velmo::receive
