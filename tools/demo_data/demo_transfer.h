#pragma once
// Transfer files for a demo market, so the day and panel appends can be run
// and their effect seen (and, appended into an empty folder, a demo market's
// day and panel files).  Used by the demo-data builder and the tests;
// deterministic: the same market and dates give the same bytes.
#include <cstdint>
#include <span>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/quote_rec.h"

namespace velmo::demo {

// Writes under `root`, replacing what is there:
//   \add\day21.add  a day bar of every security of `market` (indices
//                   included) for each of `days` weekdays from `firstDate` on;
//   \add\pak21.add  a panel record of every security but the indices for the
//                   same days.
// Each header names the first and the last of those days.  Securities are in
// market order, each with its days oldest first.  Bars follow a made-up walk
// around the security's previous close (an index: its last value), prices in
// yuan within the tidy's range; panel figures are made up from code and day.
// Securities with a code outside 0..999999 or an unknown MarketCode are left
// out (an append would refuse them).  `days` below 1 writes headers alone;
// `firstDate` must be a real date.
Status WriteDemoTransferFiles(const DataRoot& root, std::span<const store::QuoteRec> market, std::int32_t firstDate,
                              int days);

}  // namespace velmo::demo
