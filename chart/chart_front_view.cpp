#include "chart/chart_front_view.h"

namespace velmo::chart {

bool ChartFrontView::ChipDistributionChecked() const {
  return env_.commands().Checked("Kmenu_Cmfb") || env_.commands().Checked("Kmenu_Cjfb");
}

void ChartFrontView::DrawQuotePanel() {
  if (Up()) env_.seams.Minute.DrawQuotePanel();
}

void ChartFrontView::UpdateMinuteChart() {
  if (Up()) env_.seams.Minute.UpdateMinuteChart();
}

void ChartFrontView::RefreshKline() {
  if (Up()) env_.kline.Refresh();
}

bool ChartFrontView::SideListOn() const { return Up() && env_.chart().SideListOn == 1; }

int ChartFrontView::SideListRows() const { return Up() ? env_.kline.SideListRows() : 0; }

void ChartFrontView::UpdateSideListRow(int row) {
  if (Up()) env_.kline.UpdateSideListRow(row);
}

void ChartFrontView::CatchUp() {
  if (!Up()) return;
  // While the chart was covered the minute store went on filling the minutes
  // that the live step, which draws from the last minute it drew, would
  // fill with repeats of that one.
  if (env_.windows.MinuteChartFlag != 0) {
    env_.seams.Store.LoadMinuteLine();
    env_.seams.Minute.DrawMinuteChart();
    env_.seams.Minute.UpdateMinuteChart();
  } else {
    env_.kline.Refresh();
  }
  if (SideListOn()) env_.kline.PaintSideList();
}

}  // namespace velmo::chart
