#pragma once
// The entry points of the K-line view: the chart mode switch, the full
// redraw in its fixed order, the period cycle and the overlay indicator.
//
// The steps that belong to subsystems not part of the K-line painter (the
// chart window's controls, the minute chart, average lines and overlays,
// indicator windows, panels, F10 text) are reached through KlineWindowHooks,
// each doing nothing by default, called in their place in the order.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "chart/kline_frame.h"
#include "chart/kline_painter.h"
#include "chart/kline_state.h"
#include "chart/kline_titles.h"
#include "store/market.h"

namespace velmo::chart {

inline constexpr std::string_view kChartCaptionPrefix = "银帆《澄川》[精研版Ver 2.12]-[技术分析]";

// The chart window's switches and values the K-line entry points read and
// write.  The window copies them in before a call and takes back what a call
// changes (VisibleBars, CurPane, the menu check of 平移画面, F10TextShown,
// RegionStatsOpen, PanDragged and the drag state).  Coding as the window's:
// the "-1 on" switches, the "1 on" switches, PanSwitch on when not 0.
struct KlineChartVars {
  std::int16_t VisibleBars = 96;
  std::int16_t AnalysisDays = 0;  // 0: off
  std::uint8_t ChartStyle = KlineChartStyle::kCandles;
  std::int16_t PanSwitch = 0;
  std::int16_t CurPane = 1;
  std::int16_t IndicationRuleNo = 0;
  std::int16_t NClockDays = 0;
  std::int16_t OXReversal = 0;
  // -1 on.
  std::int16_t PriceAvgSwitch = -1;
  std::int16_t VolAvgSwitch = -1;
  std::int16_t LifeLineSwitch = 0;
  std::int16_t IndicationSwitch = 0;
  std::int16_t SupportPressureSwitch = 0;
  std::int16_t HexagramPanelSwitch = 0;
  std::int16_t NClockSwitch = 0;
  std::int16_t VolAccumSwitch = 0;
  std::int16_t OXChartSwitch = 0;
  std::int16_t IndicatorOverlaySwitch = 0;
  // 1 on.
  std::int16_t KeepLinesSwitch = 0;
  std::int16_t SideListSwitch = 0;
  std::int16_t BottomSignalSwitch = 0;
  std::int16_t RiskWarningSwitch = 1;
  std::int16_t CostLineSwitch = 0;
  std::int16_t WaterfallSwitch = 0;
  std::int16_t TrendLinesSwitch = 0;
  std::int16_t BrandLifeSwitch = 0;
  std::int16_t DivideLineSwitch = 0;
  std::int16_t XiolSwitch = 0;
  // Check marks of the overlay menu items without a switch variable.
  struct {
    bool MoveP = false;   // 平移画面
    bool Cmfb = false;    // 流通筹码分布
    bool Cjfb = false;    // 成交筹码分布（长期）
    bool RsiAdd = false;  // 背离指标叠加
    bool Boll = false;    // 布林通道叠加
    bool JCfx = false;    // 基差分析
    bool tarn = false;    // 银帆通道趋势
    bool Endavg = false;  // 黑马指标线
  } Checks;
  std::int16_t F10TextShown = 0;
  std::int16_t RegionStatsOpen = 0;
  // The cross-hair's coordinates; -1 while none is shown.
  std::int16_t CrossHairX = -1;
  std::int16_t CrossHairY = -1;
  // Pointer-drag state.
  std::int16_t PanDragged = 0;
  float DragAnchorX = -1.0f;
  float DragAnchorY = -1.0f;
  std::int16_t DragBoxMark = 0;
};

// Steps of the neighbours, in the order the redraw calls them.  Bar indexes
// are 1-based into Bars.
struct KlineWindowHooks {
  // Chart window: pane visibility, layouts, controls.
  std::function<void(bool klineView)> ShowViewPanes = [](bool) {};  // K-line or minute panes
  std::function<void()> HidePicOX = [] {};
  std::function<void()> ShowPicOX = [] {};
  std::function<void()> f_init = [] {};
  std::function<void()> dyna_init = [] {};
  std::function<void()> HidePanelTracker = [] {};
  std::function<void()> UnloadRegionStats = [] {};
  std::function<void()> ClearF10Text = [] {};
  std::function<void()> HideDataWindow = [] {};
  std::function<void()> LostMousemove = [] {};
  std::function<void(const std::string&)> SetCaption = [](const std::string&) {};
  std::function<void()> DrawKeptLines = [] {};
  // Market data store: LoadKline(0) for CurPeriod; LoadMinuteLine(CurSlot).
  std::function<void()> LoadKline = [] {};
  std::function<void()> LoadMinuteLine = [] {};
  // Minute chart and panels.
  std::function<void()> DrawMinuteChart = [] {};
  std::function<void()> DrawQuotePanel = [] {};
  std::function<void()> DrawSidePanel = [] {};
  std::function<void()> ShowSideList = [] {};
  // Indicator engine: PaneLineValues made to hold positions 0..lastPosition
  // of panes 0..lastPane; DrawIndicator on window 0..3 (CurPane set); the
  // overlay indicator on the price pane; a stored indicator value.
  std::function<void(int lastPosition, int lastPane)> SizePaneLineValues = [](int, int) {};
  std::function<void(int window, std::int16_t indicator)> DrawIndicator = [](int, std::int16_t) {};
  std::function<void(std::int16_t indicator)> DrawOverlayIndicator = [](std::int16_t) {};
  std::function<float(int line, int position, int pane)> PaneLineValue;
  std::function<void(std::int16_t rule)> DrawBuySellMarks = [](std::int16_t) {};
  // Overlays and classic analyses (AvgLineNo / VolAvgLineNo set before each).
  std::function<void(std::int16_t first, std::int16_t last, std::int16_t days, std::int32_t colour)>
      DrawPriceAverages = [](std::int16_t, std::int16_t, std::int16_t, std::int32_t) {};
  std::function<void(std::int16_t first, std::int16_t last, std::int16_t days, std::int32_t colour)>
      DrawVolumeAverages = [](std::int16_t, std::int16_t, std::int16_t, std::int32_t) {};
  std::function<void(std::int16_t first, std::int16_t last)> DrawMainLifeLine = [](std::int16_t, std::int16_t) {};
  std::function<void()> DrawPriceVolumeBands = [] {};
  std::function<void(std::int16_t bar)> DrawHexagramPanel = [](std::int16_t) {};
  std::function<void(std::int16_t days)> DrawNClock = [](std::int16_t) {};
  std::function<void()> DrawVolumeAccumulation = [] {};
  std::function<void(std::int16_t reversal)> DrawOXChart = [](std::int16_t) {};
  std::function<void(std::int16_t bar)> DrawFloatChips = [](std::int16_t) {};
  std::function<void(std::int16_t bar)> DrawTradeChips = [](std::int16_t) {};
  std::function<void()> DrawDivergenceOverlay = [] {};
  std::function<void()> DrawBollOverlay = [] {};
  std::function<void()> DrawBasisLine = [] {};
  std::function<void()> DrawChannelOverlay = [] {};
  std::function<void()> DrawDarkHorseLine = [] {};
  // The six brand lines, kind 1 DrawCyc, 2 DrawPoBu, 3 DrawQuXi, 4 DrawLife,
  // 5 DrawFsl, 6 DrawXiol, over bars first..last on the price pane.
  std::function<void(int kind, std::int16_t first, std::int16_t last)> DrawBrandLine =
      [](int, std::int16_t, std::int16_t) {};
  // Bottom-signal glyphs 1..3 (signal painter).
  std::function<void(float x, std::int16_t bar, int kind)> DrawBottomGlyph;
};

// One K-line view: the state it draws from and into, its panes and hooks.
struct KlineWindow {
  store::Market& Market;  // bars, current security, CurPeriod and the tables of Settings
  KlineViewState& View;
  KlineBuffers& Buffers;
  KlineChartVars& Vars;
  const KlineWindowHooks& Hooks;
  KlinePanes Panes;
  std::array<Canvas*, kIndicatorPanes> picA{};
  // One byte per bar (index = bar), from the signal rules.
  std::span<const std::uint8_t> BottomSignals;
  std::span<const std::uint8_t> RiskWarnings;
};

// The caption: the prefix, ten blanks, then an index's name or a stock's code,
// two blanks and name (the 8-byte name field, blanks included).
std::string KlineCaption(const store::Market& m);

// -1: the minute view; any other flag: the K-line view of CurPeriod.
void ShowChartMode(KlineWindow& w, std::int16_t flag);

// The full redraw of the K-line view.
void DrawKlineWindow(KlineWindow& w);

// The period after `curPeriod` (direction 0) or before it in `cycle` (its
// positions 0..12; -1 ends the list); a period not in the list stays, -1 and
// codes outside the period table become the day.
std::int16_t CycledPeriod(std::int16_t curPeriod, const std::array<std::int16_t, 14>& cycle,
                          std::int16_t direction);
// CurPeriod := CycledPeriod(...), then LoadKline and the full redraw.
void CyclePeriod(KlineWindow& w, std::int16_t direction);

// The overlay indicator PaneIndicator(0) on the price pane with the XOR pen.
void RedrawOverlay(KlineWindow& w);

// The bar painter and title inputs of the window as it stands.
KlineBarOptions BarOptionsOf(const KlineWindow& w);
void DrawWindowTitles(KlineWindow& w, std::int16_t& position);

}  // namespace velmo::chart
