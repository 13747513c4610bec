#pragma once
// The data date moving to a new day during a run.  Besides the open of day,
// the market clock moves it when the composite index first reports on a new
// weekday.  What belongs to a data date moves with it: the big trades
// recorded so far go to the old date's file, the big-trade index and its
// counters continue the new date's file (from its header's count and chains,
// or empty when there is none), and the settings head, which a restart reads
// the data date and day flags from, is rewritten at once.  So a run killed
// afterwards restarts on the same day's files and never numbers big trades
// over records already on file.
#include <cstdint>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/big_trade_file.h"

namespace velmo::store {

struct Market;
struct SnapshotHooks;

struct DataDateMove {
  bool moved = false;        // the date was another one before
  BigTradeLoadReport bigTrades;  // the new date's big-trade file as loaded
  Status head;               // the settings head's write
};

// Sets DataDate to `date` when that is later (any date follows a data date
// that is none).  Then the pending big trades are flushed first
// (hooks->FlushBigTrades, when given), then LoadBigTradeIndex on the new
// date, then SaveSettingsHead.  The same date does nothing, and so does an
// earlier one: the rows hold the data date's figures, and a PC clock set back
// never dates them back (only a confirmed day import of the data tool does).
DataDateMove MoveDataDate(Market& m, std::int32_t date, const DataRoot& root, const SnapshotHooks* hooks);

}  // namespace velmo::store
