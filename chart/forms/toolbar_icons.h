#pragma once
// The chart toolbar's pictures, drawn here in code: one small figure per
// button 1..24 that says what the button does (a price line, candles, panes,
// a pen, ...).  Any other number gives an empty picture.
#include <QIcon>
#include <QSize>

namespace velmo::chart {

inline constexpr QSize kToolbarIconSize(26, 22);

QIcon ToolbarIcon(int button);

}  // namespace velmo::chart
