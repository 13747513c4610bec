#pragma once
// The demo market's panel history: one record per past day of an A or B
// share (\pak\<code>.pak), as close of day would have written them, so the
// panel window, indicators and tracker have days to show.  The data date's
// record is the one the close of day writes from the closing quote.
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/big_trade_file.h"
#include "store/pak_rec.h"
#include "store/quote_rec.h"
#include "tools/demo_data/demo_intraday.h"
#include "tools/demo_data/demo_rng.h"

namespace velmo::demo {

// True for the classes whose panel records close of day writes.
bool DemoHasPanel(const store::QuoteRec& q);

// Big trades are made for the last this many past days only, and each of
// those days gets its big-trade file, so every count a panel record gives is
// one the day's file holds; earlier days count none.
inline constexpr std::size_t kDemoBigTradeDays = 20;

struct DemoPanelHistory {
  std::vector<store::PakRec> Records;
  // Beside each record, the day's big trades in time order (Previous unset);
  // their count and their volumes' sum are the record's.
  std::vector<std::vector<store::BigTradeRec>> BigTrades;
};

// The records of `days` (oldest first): strength and position change with
// the sign of the day's move, a place within the market, and on the last
// kDemoBigTradeDays days a few big trades within the day's range, priced on
// the security's `tick` (thousandths).
DemoPanelHistory DemoPakHistory(std::span<const DemoDayFigures> days, std::int32_t tick, DemoRng& rng);

// Writes the big-trade file of each date that `trades` holds: every row of
// `rows` (entry i: row i) and its big trades of that day, numbered in time
// order across the market.  `trades[r]` are row r + 1's trades by date.
Status WriteDemoBigTradeFiles(const DataRoot& root, std::span<const store::QuoteRec> rows,
                              std::span<const std::map<std::int32_t, std::vector<store::BigTradeRec>>> trades);

}  // namespace velmo::demo
