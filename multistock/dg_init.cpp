/*
 * Loads and draws the panes of a multi-stock layout in passes: all frames first, then each pane's
 * data and chart, then the shared cursor. FillPanes hands out securities from the list before it
 * loads, while RedrawPanes reuses the quote index each pane already holds. Both rely on
 * LoadAndDraw, which fills the market store before it calls the painter.
 */
#include "multistock/dg_init.h"

#include <algorithm>

#include "multistock/kline_pane.h"
#include "multistock/pane_cursor.h"
#include "multistock/pane_painter.h"
#include "multistock/pane_table.h"
#include "store/index_bars.h"
#include "store/minute_line.h"

namespace velmo::multistock {

namespace {

// Pane `i`'s security loaded and drawn: the minute chart when
// minuteChartFlag is -1, else the bars of CurPeriod and dgKline.
void LoadAndDraw(MultiStockView& v, const DataRoot& root, int i, int minuteChartFlag) {
  store::Market& m = v.Market;
  if (minuteChartFlag == -1) {
    store::LoadPaneMinuteLine(m, i);
    dgDynaP(v, i);
  } else {
    store::LoadPaneKline(m, root, m.Settings.CurPeriod, static_cast<std::int16_t>(i));
    dgKline(v, i);
  }
}

}  // namespace

int FillPanes(MultiStockView& v, const DataRoot& root, std::span<const std::int16_t> shownList, int shownCount,
              int minuteChartFlag) {
  store::Market& m = v.Market;
  const int count = std::clamp(m.Panes.PaneCount, 0, kMaxPanes);
  for (int i = 0; i < count; ++i) gPic_lab(v, i);
  const int filled = AssignPanes(m, v.State.PageStart, shownList, shownCount);
  // With a list too short for the layout, the panes from `filled` onwards are framed but get no
  // data.
  for (int i = 0; i < filled; ++i) LoadAndDraw(v, root, i, minuteChartFlag);
  for (int i = 0; i < count; ++i) ShowPaneCursor(v, i);
  return filled;
}

void RedrawPanes(MultiStockView& v, const DataRoot& root, int minuteChartFlag) {
  store::Market& m = v.Market;
  const int count = std::clamp(m.Panes.PaneCount, 0, kMaxPanes);
  for (int i = 0; i < count; ++i) gPic_lab(v, i);
  // A pane whose index is 0 or less holds no security, so its frame stays empty.
  for (int i = 0; i < count; ++i)
    if (m.Panes.PaneQuoteIdx[static_cast<std::size_t>(i)] > 0) LoadAndDraw(v, root, i, minuteChartFlag);
  for (int i = 0; i < count; ++i) ShowPaneCursor(v, i);
}

}  // namespace velmo::multistock
