#pragma once
// The demo market's signal security (velmo-demo-data --signal-security): one
// share whose day bars take a shape on which every signal rule of the day
// chart marks at least once: a long flat stretch, a long fall, a turn, a
// base, a rally on rising volume with a jump, a spike, and a drift down.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/bar_rec.h"

namespace velmo::demo {

// The number of bars the shape takes.
inline constexpr std::size_t kSignalShapeBars = 190;

// Gives the kSignalShapeBars day bars that end just before position `end`
// of `days` (dates kept) the shape, ending at the open of the bar at `end`, on price steps of `tick` yuan, the volumes
// around those the bars had.  The bars from `end` on stay as they are.  Does
// nothing when the days before `end` are too few.
void ShapeForSignals(std::vector<store::BarRec>& days, std::size_t end, float tick);

}  // namespace velmo::demo
