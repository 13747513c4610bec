/*
 * Turns last indices into sizes, so -1 or less gives an empty matrix whose accessors reject
 * everything.
 */
#include "chart/kline_state.h"

#include <algorithm>

namespace velmo::chart {

void ValueMatrix::Recreate(int lastRow, int lastPosition) {
  rows_ = std::max(0, lastRow + 1);
  positions_ = std::max(0, lastPosition + 1);
  v_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(positions_), 0.0f);
}

}  // namespace velmo::chart
