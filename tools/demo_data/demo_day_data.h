#pragma once
// The demo folder's bar files and the data date's minute store and trades,
// written through the store's writers.
#include "platform/data_root.h"
#include "platform/status.h"
#include "store/market.h"
#include "tools/demo_data/demo_market.h"

namespace velmo::demo {

// For every row 1..QuoteCount of `m` (sorted into its sections, Slot = row,
// DataDate and the snapshot flags set): writes the day file (MakeDemoHistory
// over DemoTradingDays(DataDate, market.DayYears)) and, when
// market.FiveMinuteDays > 0, the 5-minute file of its last FiveMinuteDays
// days, the data date's bars made from the same minutes as the store; fills
// the minute store with the data date's minutes 0..240 and saves it; appends
// the day's trades of all rows in time order (AppendTrade, which flushes the
// full ring) and ends with SaveTrades, which also saves the quote snapshot and
// the state file with the trade counters.  Stops at the first failure.
// `report` gets the counts.
Status WriteDemoDayData(store::Market& m, const DataRoot& root, const DemoMarket& market, DemoWriteReport& report);

}  // namespace velmo::demo
