#pragma once
// One bar of a chart's bar set by its position.
#include "store/bars.h"

namespace velmo::store {

// Bar `bar` of the set (1-based, 1..BarCount and held by Bars), or nullptr
// for any other position.
const BarRec* BarAt(const BarSet& k, int bar);

}  // namespace velmo::store
