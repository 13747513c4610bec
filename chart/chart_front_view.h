#pragma once
// What the receive loop redraws of the chart window while it is in front:
// the quote panel, the live minute chart or K-line bar, the side list's rows.
// Each call goes to the painter that serves it (the chart's K-line view and
// its side list, the minute seams of chart/chart_seams.h), and only while the
// window exists.
#include <functional>

#include "chart/chart_env.h"
#include "receive/front_views.h"

namespace velmo::chart {

class ChartFrontView final : public receive::ChartView {
 public:
  // `windowExists` tells whether the chart window is loaded now.
  ChartFrontView(ChartEnv env, std::function<bool()> windowExists)
      : env_(env), windowExists_(std::move(windowExists)) {}

  bool ChipDistributionChecked() const override;
  void DrawQuotePanel() override;
  void UpdateMinuteChart() override;
  void RefreshKline() override;
  bool SideListOn() const override;
  int SideListRows() const override;
  void UpdateSideListRow(int row) override;
  // The minute view's line read again from the minute store and drawn whole,
  // then the current quote taken in; the K-line view's live bar; the side
  // list painted again.
  void CatchUp() override;

 private:
  bool Up() const { return windowExists_(); }
  ChartEnv env_;
  std::function<bool()> windowExists_;
};

}  // namespace velmo::chart
