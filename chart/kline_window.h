#pragma once
// The entry points of the K-line view: the full redraw in its fixed order,
// the period cycle and the overlay indicator.  (The chart mode switch, which
// lays the panes out and then calls the full redraw, is the chart window's:
// chart/chart_window.h.)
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

#include "chart/chart_menu.h"
#include "chart/kline_frame.h"
#include "chart/kline_painter.h"
#include "chart/kline_state.h"
#include "chart/kline_titles.h"
#include "store/chart_state.h"
#include "store/market.h"
#include "store/window_state.h"

namespace velmo::chart {

struct KlineCursorMarks;

inline constexpr std::string_view kChartCaptionPrefix = "银帆《澄川》[精研版Ver 2.12]-[技术分析]";

// Steps of the neighbours, in the order the redraw calls them.  Bar indexes
// are 1-based into Bars.
struct KlineWindowHooks {
  // Chart window: its controls and pop-ups.
  std::function<void()> ShowPicOX = [] {};
  std::function<void()> HidePanelTracker = [] {};
  // FrmQy: unloaded when loaded.
  std::function<void()> UnloadRegionStats = [] {};
  // F10Txt emptied and hidden (TextViewOn was 1).
  std::function<void()> ClearF10Text = [] {};
  std::function<void()> HideDataWindow = [] {};
  // The cross-hair of the last pointer move erased, when one is shown.
  std::function<void()> LostMousemove = [] {};
  std::function<void(const std::string&)> SetCaption = [](const std::string&) {};
  std::function<void()> DrawKeptLines = [] {};
  // Market data store: LoadKline(0) for CurPeriod.
  std::function<void()> LoadKline = [] {};
  // Quote panels.
  std::function<void()> DrawQuotePanel = [] {};
  std::function<void()> DrawSidePanel = [] {};
  // Indicator engine: PaneLineValues made to hold positions 0..lastPosition
  // of panes 0..lastPane; DrawIndicator on window 0..3 (CurPane set); the
  // overlay indicator on the price pane; a stored indicator value.
  std::function<void(int lastPosition, int lastPane)> SizePaneLineValues = [](int, int) {};
  std::function<void(int window, std::int16_t indicator)> DrawIndicator = [](int, std::int16_t) {};
  std::function<void(std::int16_t indicator)> DrawOverlayIndicator = [](std::int16_t) {};
  std::function<float(int line, int position, int pane)> PaneLineValue;
  std::function<void(std::int16_t rule)> DrawBuySellMarks = [](std::int16_t) {};
  // Overlays and classic analyses (CurAvgLine / CurVolAvgLine set before each).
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
  // The SAR overlay (XOR), repeated like the other mark-only overlays so its
  // mark never stands without its line.
  std::function<void()> DrawSarOverlay = [] {};
  // The six brand lines, kind 1 DrawCyc, 2 DrawPoBu, 3 DrawQuXi, 4 DrawLife,
  // 5 DrawFsl, 6 DrawXiol, over bars first..last on the price pane.
  std::function<void(int kind, std::int16_t first, std::int16_t last)> DrawBrandLine =
      [](int, std::int16_t, std::int16_t) {};
  // Bottom-signal glyphs 1..3 (signal painter).
  std::function<void(float x, std::int16_t bar, int kind)> DrawBottomGlyph;
  // Chart window: the pointer's record of XOR figures brought up to date with
  // the panes just drawn (a kept selection gets its line), as the last step.
  std::function<void()> AfterRedraw = [] {};
};

// One K-line view: the state it draws from and into, its panes and hooks.
struct KlineWindow {
  store::Market& Market;  // bars, current security, CurPeriod and the tables of Settings
  store::ChartState& Chart;  // the chart's switches, VisibleBars, CurPane, drag state
  store::WindowState& Windows;  // PanMode
  const ChartCommandState& Commands;  // check marks of the overlay menu items
  KlineViewState& View;
  KlineBuffers& Buffers;
  const KlineWindowHooks& Hooks;
  KlinePanes Panes;
  std::array<Canvas*, kIndicatorPanes> picA{};
  // One byte per bar (index = bar), from the signal rules.
  std::span<const std::uint8_t> BottomSignals;
  std::span<const std::uint8_t> RiskWarnings;
  // The cursor lines on screen (chart/kline_cursor.h); the full redraw
  // clears the panes and forgets them.  nullptr: none kept.
  KlineCursorMarks* CursorMarks = nullptr;
};

// The caption: the prefix, ten blanks, then an index's name or a stock's code,
// two blanks and name (the 8-byte name field, blanks included).
std::string KlineCaption(const store::Market& m);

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

// The price pane's overlays in the full redraw's order: those whose menu
// item carries its check mark (divergence, Bollinger, basis, channel, dark
// horse), the overlay indicator when on, then the six brand lines whose
// switch is 1, over the visible range.
void DrawCheckedPriceOverlays(KlineWindow& w);
// The price and volume average lines of period slot DrawPeriod, CurAvgLine
// (CurVolAvgLine) set before each.
void DrawPriceAverageLines(KlineWindow& w);
void DrawVolumeAverageLines(KlineWindow& w);

// The bar painter and title inputs of the window as it stands.
KlineBarOptions BarOptionsOf(const KlineWindow& w);
void DrawWindowTitles(KlineWindow& w, std::int16_t& position);

}  // namespace velmo::chart
