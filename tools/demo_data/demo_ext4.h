#pragma once
// A set of the other quote system's older 4-digit files for a demo market, so
// the 4-digit import can be run and its effect seen.  Used by the demo-data
// builder; deterministic (the same market and date give the same bytes).
#include <cstdint>
#include <span>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/quote_rec.h"

namespace velmo::demo {

// Writes under `root`, replacing what is there:
//   \twhcx1.bin  one record per Shanghai security of `market` (MarketCode
//                17..19 that the Shanghai rule gives its code), market order;
//   \twhcx2.bin  one per Shenzhen security that has a 4-digit code
//                (Ext4CodeOfShenzhen: classes 33, 34 and 35 in their old
//                ranges; the growth board and newer codes are left out), with
//                that code;
//   \hqhc.bin    the date `date` and a second Long 0 (8 bytes);
//   \day\<date>.jsb  two big trades of every third security written whose
//                day volume holds them (each at most a fifth of it, above
//                20,000 shares), Shenzhen ones under their 4-digit codes.
// The same day and market as `market`: the day's volume, amount and last
// trade are the market's own; the split into inner and outer volume, the
// strength and the tick count differ a little, as the other system counted
// them (demo_figures.h).  The big-trade text has the same name as the
// 6-digit demo's (WriteDemoExt6Files): for one date, the one written last
// stays.
Status WriteDemoExt4Files(const DataRoot& root, std::span<const store::QuoteRec> market, std::int32_t date);

}  // namespace velmo::demo
