#pragma once
// The panel table of the chart's current security (CurIdx, CurMarket,
// CurCode of the store): its live day, with the strength rank from a cache
// of one sort of the quote table.
#include <cstdint>
#include <vector>

#include "store/market.h"
#include "ticks/pak_table.h"

namespace velmo::ticks {

// The strength ranks of a quote table, from one run of StrengthRanks, kept
// until a row's strength or MarketCode (or the row count) changes.
class StrengthRankCache {
 public:
  std::int16_t Rank(const store::Market& m, int row);

 private:
  std::vector<std::int32_t> strength_;
  std::vector<std::uint8_t> market_;
  std::vector<std::int32_t> place_;
  bool held_ = false;
};

// The StrengthRank of QuoteTable row `row` (0 for a row outside 1..QuoteCount).
std::int16_t MarketStrengthRank(const store::Market& m, int row, StrengthRankCache& cache);

// The live day of the current security (CurIdx) of `m`.
PakLiveDay CurrentLiveDay(const store::Market& m, StrengthRankCache& cache);

}  // namespace velmo::ticks
