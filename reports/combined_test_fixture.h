#pragma once
// Test helper of the combined report window's fillers (header only).
#include <cstddef>
#include <vector>

#include "reports/combined_window.h"

namespace velmo::reports::testing_support {

// Positions 1..ZhbdCount of column k, in rank order.
inline std::vector<int> ZhbdColumn(const ZhbdState& z, int k) {
  const auto& c = z.ZhbdList[static_cast<std::size_t>(k)];
  return std::vector<int>(c.begin() + 1, c.begin() + 1 + z.ZhbdCount);
}

}  // namespace velmo::reports::testing_support
