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

// The on/off switches of the chart's overlays, analyses and panels, each
// mirrored by the check mark of a menu item and, for some, by a toolbar
// button (the chart window's switch table, chart/chart_switches.h).  Seven
// overlays keep no switch: their menu item's check mark is their state.
struct OverlaySwitches {
  std::int16_t PriceAvgOn = -1;    // -1 on: "股价移动平均线"
  std::int16_t VolAvgOn = -1;      // -1 on: "量移动平均线"
  std::int16_t MainLifeLineOn = 0; // -1 on: "主力生命线"
  std::int16_t RiskWarningOn = 1;  // 1 on: "风险预警"
  std::int16_t CdpOn = 0;          // 1 on: "逆向系统预测"
  std::uint8_t CostAvgOn = 0;      // 1 on: "玄隼成本均线"
  std::uint8_t WaterfallOn = 0;    // 1 on: "玄隼瀑布线"
  std::uint8_t TrendLinesOn = 0;   // 1 on: "玄隼趋势线"
  std::uint8_t LifeLineOn = 0;     // 1 on: "玄隼生命线"
  std::uint8_t DivideLineOn = 0;   // 1 on: "玄隼分水线"
  std::uint8_t XiolOn = 0;         // 1 on: "薛斯通道叠加"
  std::uint8_t BottomSignalOn = 0;     // 1 on: "大底乾坤"
  std::int16_t IndicationSwitch = 0;   // -1 on: "买卖指示"
  std::int16_t IndOverlayOn = 0;       // -1 on: "技术指标叠加"
  std::int16_t SupportPressureOn = 0;  // -1 on: "支撑压力叠加图"
  std::int16_t MinuteVolPriceOn = 0;   // 1 on: "走势图量价累积"
  std::int16_t KeepLinesOn = 0;        // 1 on: "保留图形划线"
  std::int16_t LimitScaleOn = 0;       // -1 on: "涨跌停幅度"
  std::int16_t OpenRulerOn = 0;        // -1 on: "开盘价标尺"
  std::int16_t IndexOverlayOn = 0;     // 1 on: "指数走势叠加"
  std::int16_t HexagramPanelOn = 0;    // -1 on: "银帆dedi"
  std::int16_t OXChartOn = 0;          // -1 on: "点数图（OX图）"
  std::int16_t NClockOn = 0;           // -1 on: "逆时针图"
  std::int16_t VolAccumOn = 0;         // -1 on: "价量累积分析"
};

// The chart's program-wide state: it lives as long as the program, whether
// the chart window is loaded or not, and keeps its values when the window
// closes and opens again.  Members that other windows set first live with
// them (chart/chart_names.h lists every name and its home): CurPeriod,
// IndicatorWindows, PaneIndicator and the saved switches in store::Settings;
// RightsFactor and the range extremes in store::BarSet; ActiveView,
// MinuteChartFlag, PanModeOn and the window flags in store::WindowState; the
// visible range, bar pitch, cursor and scales in the K-line view's state.
struct ChartState : OverlaySwitches {
  std::int16_t CurPane = 1;
  std::int16_t VisibleBars = 96;
  std::int16_t AnalysisDays = 0;   // 0: the analysis-days setting is off
  float RangeSpan = 1.0f;
  std::uint8_t RightsMode = 0;     // 0 no ex-rights adjustment
  std::int16_t ToolbarOn = 1;      // "工具栏"
  std::int16_t SidePanelMode = 0;  // recent trades
  std::int16_t MinuteWindowKind = 0;  // "常规窗口"
  std::uint8_t ChartStyle = 0;     // 0 candles, 1 American bars, 2 close line
  std::int16_t CurAvgLine = 1;     // 1-based price average line being drawn
  std::int16_t CurVolAvgLine = 1;  // 1-based volume average line being drawn
  std::uint8_t DrawTool = 0;       // 0..8, the active drawing tool
  std::int32_t DrawStage = 0;      // points of the current drawing so far
  std::int16_t WideViewOn = 0;     // 1: quote and side panels hidden
  std::uint8_t SideListOn = 0;     // 1: the side list selPic shown
  std::int16_t SidePanelRows = 0;  // text rows of the side panel
  std::int16_t TextViewOn = 0;     // 1: an F10 or news text covers the chart
  std::int16_t BigTradeListShown = 0;  // 1 while FrmEnd is loaded
  // Sized at start-up, filled by the chart's drawing: four arrays of panes
  // 0..5, the price average lines 0..10 and the volume ones 0..4, each by
  // positions 0..150; the side panel's minute series 0..245.
  std::array<std::array<ChartValueLine, 6>, 4> PaneLineValues{};
  std::array<ChartValueLine, 11> MaValues{};
  std::array<ChartValueLine, 5> VolMaValues{};
  std::array<MinuteRec, kMinutesPerSlot + 1> SideMinuteLine{};
};

}  // namespace velmo::store
