/*
 * Supplies the current security's live day together with a strength rank that is worked out only
 * on demand. CurrentLiveDay fills in the quote and stores a callback. Calling it goes through
 * MarketStrengthRank to the cache, which ranks the whole table again only when its inputs differ.
 */
#include "ticks/pak_current.h"

#include <algorithm>

#include "platform/rounding.h"

namespace velmo::ticks {

namespace {

// Rows 1..QuoteCount of the table, as far as it holds them.
std::span<const store::QuoteRec> rowsOf(const store::Market& m) {
  const int n = std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0));
  if (m.QuoteTable.HighestRow() < 0) return {};
  // Row 0 is included so that an index into the span is the row number.
  return {&m.QuoteTable[0], static_cast<std::size_t>(n) + 1};
}

}  // namespace

std::int16_t StrengthRankCache::Rank(const store::Market& m, int row) {
  const std::span<const store::QuoteRec> rows = rowsOf(m);
  const std::size_t n = rows.size();
  // held_ forces the first ranking even for an empty table, whose size would already match.
  bool same = held_ && strength_.size() == n;
  for (std::size_t i = 1; same && i < n; ++i)
    same = strength_[i] == rows[i].Strength && market_[i] == rows[i].MarketCode;
  if (!same) {
    StrengthRanks(rows, place_);
    strength_.resize(n);
    market_.resize(n);
    for (std::size_t i = 1; i < n; ++i) {
      strength_[i] = rows[i].Strength;
      market_[i] = rows[i].MarketCode;
    }
    held_ = true;
  }
  return row >= 1 && static_cast<std::size_t>(row) < place_.size()
             ? ClampToI16(place_[static_cast<std::size_t>(row)])
             : std::int16_t{0};
}

std::int16_t MarketStrengthRank(const store::Market& m, int row, StrengthRankCache& cache) {
  return cache.Rank(m, row);
}

PakLiveDay CurrentLiveDay(const store::Market& m, StrengthRankCache& cache) {
  PakLiveDay d;
  d.DataDate = m.DataDate;
  d.DayClosed = m.DayClosed != 0;
  if (m.CurIdx >= 1 && m.CurIdx <= m.QuoteCount) d.Quote = m.QuoteTable.Row(m.CurIdx);
  // The callback refers to m and the cache, which must outlive it, and reads CurIdx when called,
  // not now.
  d.Rank = [&m, &cache] { return MarketStrengthRank(m, m.CurIdx, cache); };
  return d;
}

}  // namespace velmo::ticks
