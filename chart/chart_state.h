#pragma once
// ChartState and OverlaySwitches: the chart window's program-wide state.  It
// lives as long as the program, whether the window is loaded or not, and
// keeps its values when the window closes and opens again.  Every member
// starts at 0 unless it says otherwise.
//
// Several members of the chart's state have a home elsewhere, because other
// windows or the start-up read and set them first; they are reached under
// those names (see chart/chart_names.h for the whole table) and are not
// copied here:
//   store::Settings     CurPeriod, IndicatorWindows, PaneIndicator (saved),
//                       PanelTrackOn, BigTradeAlertOn, RecvMinuteOn, RecvDayMode
//   store::BarSet       RightsFactor, RangeHigh, RangeLow, RangeMaxVolume
//   receive start-up    CurPane, VisibleBars, AnalysisDays, RightsMode,
//                       ToolbarOn, SidePanelMode, MinuteWindowKind, PriceAvgOn,
//                       VolAvgOn, MainLifeLineOn, RiskWarningOn, CdpOn,
//                       CostAvgOn, WaterfallOn, TrendLinesOn, LifeLineOn,
//                       DivideLineOn, XiolOn
//   window links        ActiveView, MinuteChartFlag, PanModeOn, ChartPainted,
//                       ChartInputActive, ChartWindowUp, QuoteWindowUp,
//                       KeyWizardState, DayInfoShown
//   K-line view         VisibleRange, BarPitch, DrawPeriod, CursorBar,
//                       BodyHalfWidth and the scales (K-line rendering's own)
#include <cstdint>

#include "chart/chart_menu.h"

namespace velmo::chart {

struct ChartState {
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
};

// The switches of the overlays, analyses and panels that have no home
// elsewhere; the others are listed above.  Seven overlays keep no switch at
// all: their menu item's check mark in Commands is their state.
struct OverlaySwitches {
  std::uint8_t BottomSignalOn = 0;      // 1 on: 大底乾坤
  std::int16_t IndicationSwitch = 0;    // -1 on: 买卖指示
  std::int16_t IndOverlayOn = 0;        // -1 on: 技术指标叠加
  std::int16_t SupportPressureOn = 0;   // -1 on: 支撑压力叠加图
  std::int16_t MinuteVolPriceOn = 0;    // 1 on: 走势图量价累积
  std::int16_t KeepLinesOn = 0;         // 1 on: 保留图形划线
  std::int16_t LimitScaleOn = 0;        // -1 on: 涨跌停幅度
  std::int16_t OpenRulerOn = 0;         // -1 on: 开盘价标尺
  std::int16_t IndexOverlayOn = 0;      // 1 on: 指数走势叠加
  std::int16_t HexagramPanelOn = 0;     // -1 on: 银帆dedi
  std::int16_t OXChartOn = 0;           // -1 on: 点数图（OX图）
  std::int16_t NClockOn = 0;            // -1 on: 逆时针图
  std::int16_t VolAccumOn = 0;          // -1 on: 价量累积分析
};

// What the chart keeps between openings: its state, its switches and the
// state of its menu items and toolbar buttons (the full redraw reads the
// check marks of the overlays that have no switch).
struct ChartWindowState {
  ChartState Chart;
  OverlaySwitches Switches;
  ChartCommandState Commands;
};

}  // namespace velmo::chart
