#include "receive/quote_window_data.h"

#include "platform/clock.h"
#include "platform/record_file.h"
#include "store/day_head.h"
#include "store/big_trade_file.h"
#include "store/quote_snapshot.h"
#include "store/state_file.h"
#include "store/trade_file.h"

namespace velmo::receive {

bool StateFileBelievable(const Status& read, int savedCount, const store::SnapshotLoadReport& snapshot,
                         std::int64_t tradeSeq, std::int64_t tradeRecords) {
  if (!read.ok()) return false;
  // A snapshot that could not be loaded gives nothing to compare with.
  if (snapshot.builtFromIndexes) return true;
  // A save keeps the snapshot's tail behind the records it writes, so the
  // file may hold more than the count; never fewer, never none.
  if (savedCount < 1) return false;
  if (savedCount <= snapshot.recordsInFile) return true;
  // Fewer: either file may be the damaged one.  A state file whose trade
  // counter fits the trade file is whole; the snapshot lost its end.
  return savedCount <= store::kSnapshotMaxRecords && tradeSeq >= 0 && tradeSeq <= tradeRecords;
}

QuoteWindowDataReport LoadQuoteWindowData(store::Market& m, store::IndicatorTable& indicators,
                                          store::IndRuleTable& rules, store::CondCatalog& conditions,
                                          const DataRoot& root, const store::DefinitionHooks& definitions,
                                          const store::SettingsHooks& settings, std::int32_t today) {
  QuoteWindowDataReport rep;
  std::size_t stateBeyond = 0;
  rep.StateFile = store::readCfg(m, root, &stateBeyond);
  rep.StateFileBeyond = static_cast<std::int64_t>(stateBeyond);
  const int savedCount = m.SortedCount;  // the snapshot load replaces it
  rep.Snapshot = store::LoadQuoteSnapshot(m, root);
  std::error_code ec;
  const auto tradeBytes = fs::file_size(root.Resolve(store::kTradeFilePath), ec);
  const std::int64_t tradeRecords = ec ? 0 : static_cast<std::int64_t>(tradeBytes / store::kTradeRecSize);
  const bool believed = StateFileBelievable(rep.StateFile, savedCount, rep.Snapshot, m.Trades.TradeSeq, tradeRecords);
  if (believed && !rep.Snapshot.builtFromIndexes && savedCount > rep.Snapshot.recordsInFile)
    rep.SnapshotRecordsSaved = savedCount;
  rep.Trades = store::ReconcileTradeChain(m, root, believed);
  rep.QuoteRows = m.QuoteCount;
  rep.BuiltFromIndexes = rep.Snapshot.builtFromIndexes;

  store::PrepareDefinitionTables(indicators, rules, conditions, definitions);
  store::ResetTradeRing(m.Trades);

  store::Settings& s = m.Settings;
  s.LastColumn = 13;
  s.FirstColumn = 1;
  s.ColumnField = store::DefaultColumnField();
  s.ColumnWidth = store::DefaultColumnWidth();
  s.TableFontSize = 12;
  s.ColorTable.QuoteBackColor = 0;
  s.ColorTable.UpColor = store::kPaletteLightMagenta;
  s.ColorTable.DownColor = store::kPaletteLightGreen;
  s.ColorTable.FlatColor = store::kPaletteWhite;
  s.ColorTable.TitleColor = store::kPaletteLightCyan;
  s.ColorTable.VolumeColor = store::kPaletteBrown;

  rep.Settings = store::ReloadSettings(m, indicators, rules, conditions, root, settings);
  // Before any day rule reads the state: a head that leaves it in none of
  // the rules' states, or that is not the folder's day, gives way to what the
  // folder's files hold of the day (the snapshot, saved with every trade
  // flush, carries the rows' date).  Without a date the next exit save would
  // write date 0 into both files for good.
  rep.DayState = store::SettleDayState(m, root, rep.Settings, rep.Snapshot.headerDataDate, today);
  // The big trades continue the file of the data date the start settled on.
  rep.BigTrades = store::LoadBigTradeIndex(m, root);
  rep.Indicators = store::LoadIndicatorTable(indicators, root);
  if (definitions.RepairBuiltInEntries) definitions.RepairBuiltInEntries(indicators);
  rep.Rules = store::LoadIndRuleTable(rules, indicators, root);
  if (definitions.RepairIndRules) definitions.RepairIndRules(indicators, rules);
  rep.Conditions = store::LoadCondCatalog(conditions, root);

  s.RecvMinuteOn = 0;
  s.RecvDayMode = 0;
  return rep;
}

}  // namespace velmo::receive
