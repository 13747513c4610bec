#pragma once
// A set of the other quote system's 6-digit files for a demo market, so the
// 6-digit import can be run and its effect seen.  Used by the demo-data
// builder; deterministic (the same market and date give the same bytes).
#include <cstdint>
#include <span>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/quote_rec.h"

namespace velmo::demo {

// Writes under `root`, replacing what is there:
//   \nthcx1.bin  one record per Shanghai security of `market` (MarketCode 17..19),
//   \nthcx2.bin  one per Shenzhen security (33..35 and 37), in market order;
//   \nhqhc.bin   date `date`, 150818, and the 39 index entries from the market's
//                index rows (MarketCode 16) in order, zero entries for missing ones;
//   \day\<date>.jsb  two big trades of every third security whose day
//                volume holds them (each at most a fifth of it, above 20,000
//                shares), at its last price.
// The same day and market as `market`: prices and the day's volume, amount
// and last trade are the market's own (prices in the file's price units);
// what the other system counted by its own rules, the split into inner and
// outer volume, the strength and the tick count, differs a little
// (demo_figures.h), so an import changes just those.  Securities whose code
// the file's class rule does not give their MarketCode are left out (the
// import could not match them anyway).
Status WriteDemoExt6Files(const DataRoot& root, std::span<const store::QuoteRec> market, std::int32_t date);

}  // namespace velmo::demo
