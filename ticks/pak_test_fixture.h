#pragma once
// A panel table made in memory from its records, oldest first.
#include <vector>

#include "ticks/pak_table.h"

namespace velmo::ticks::testing_support {

inline PakTable PakTableOf(const std::vector<store::PakRec>& recs, std::uint8_t market = 0, const char* code = "") {
  PakTable t;
  t.PakCount = static_cast<int>(recs.size());
  t.Table.assign(recs.size() + 2, store::PakRec{});
  for (std::size_t i = 0; i < recs.size(); ++i) t.Table[i + 1] = recs[i];
  t.PakMarket = market;
  t.PakCode = code;
  return t;
}

}  // namespace velmo::ticks::testing_support
