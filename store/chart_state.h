#pragma once
// The chart window's own state: its switches and the value arrays its drawing
// fills.  The start-up gives every member its start value before any window
// is shown; the chart window and its panels read and set them.  Qt-free, one
// struct the workstation owns (Workstation::Chart); the chart window adds its
// further members here.
#include <array>
#include <cstdint>

#include "store/minute_store.h"

namespace velmo::store {

inline constexpr int kChartPositions = 151;  // positions 0..150 of the chart's value arrays
using ChartValueLine = std::array<float, kChartPositions>;

struct ChartState {
  std::int16_t CurPane = 1;
  std::int16_t VisibleBars = 96;
  std::int16_t AnalysisDays = 0;   // 0: the analysis-days setting is off
  float RangeSpan = 1.0f;
  std::uint8_t RightsMode = 0;     // 0 no ex-rights adjustment
  std::int16_t ToolbarOn = 1;      // "工具栏"
  std::int16_t SidePanelMode = 0;  // recent trades
  std::int16_t MinuteWindowKind = 0;  // "常规窗口"
  // Overlay switches.
  std::int16_t PriceAvgOn = -1;    // "股价移动平均线"
  std::int16_t VolAvgOn = -1;      // "量移动平均线"
  std::int16_t MainLifeLineOn = 0; // "主力生命线"
  std::int16_t RiskWarningOn = 1;  // "风险预警"
  std::int16_t CdpOn = 0;          // "逆向系统预测"
  std::uint8_t CostAvgOn = 0;      // "玄隼成本均线"
  std::uint8_t WaterfallOn = 0;    // "玄隼瀑布线"
  std::uint8_t TrendLinesOn = 0;   // "玄隼趋势线"
  std::uint8_t LifeLineOn = 0;     // "玄隼生命线"
  std::uint8_t DivideLineOn = 0;   // "玄隼分水线"
  std::uint8_t XiolOn = 0;         // "薛斯通道叠加"
  // Sized at start-up, filled by the chart's drawing: four arrays of panes
  // 0..5, the price average lines 0..10 and the volume ones 0..4, each by
  // positions 0..150; the side panel's minute series 0..245.
  std::array<std::array<ChartValueLine, 6>, 4> PaneLineValues{};
  std::array<ChartValueLine, 11> MaValues{};
  std::array<ChartValueLine, 5> VolMaValues{};
  std::array<MinuteRec, kMinutesPerSlot + 1> SideMinuteLine{};
};

}  // namespace velmo::store
