#pragma once
// The demo market's panel history: one record per past day of an A or B
// share (\pak\<code>.pak), as close of day would have written them, so the
// panel window, indicators and tracker have days to show.  Today's record is
// the live one the workstation adds itself.
#include <span>
#include <vector>

#include "store/pak_rec.h"
#include "store/quote_rec.h"
#include "tools/demo_data/demo_intraday.h"
#include "tools/demo_data/demo_rng.h"

namespace velmo::demo {

// True for the classes whose panel records close of day writes.
bool DemoHasPanel(const store::QuoteRec& q);

// The records of `days` (oldest first): strength and position change with
// the sign of the day's move, a place within the market, a few big trades.
std::vector<store::PakRec> DemoPakHistory(std::span<const DemoDayFigures> days, DemoRng& rng);

}  // namespace velmo::demo
