#pragma once
// Loading and drawing the panes of a new layout (paging, a new pane count,
// the view's load) or of the same panes resized, once the window has placed
// the panes and their labels.
#include <cstdint>
#include <span>

#include "multistock/multistock_view.h"
#include "platform/data_root.h"

namespace velmo::multistock {

// Frames every pane of the layout (gPic_lab), gives the panes the securities
// of list positions PageStart + 1 onwards (AssignPanes) and loads and draws
// each in turn: the minute chart when minuteChartFlag is -1, else the bars of
// CurPeriod and dgKline; then the shared cursor again in every pane at
// PaneCursorBar.  Answers the number of panes filled.
int FillPanes(MultiStockView& v, const DataRoot& root, std::span<const std::int16_t> shownList, int shownCount,
              int minuteChartFlag);
// The same panes laid out anew (the window resized): each framed, and each
// that holds a security loaded and drawn again with the security it holds,
// a pane the keyboard wizard filled among them; the shared cursor again.
void RedrawPanes(MultiStockView& v, const DataRoot& root, int minuteChartFlag);

}  // namespace velmo::multistock
