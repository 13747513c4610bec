#pragma once
// The entry points of the K-line view: the full redraw in its fixed order,
// the period cycle and the overlay indicator.  (The chart mode switch, which
// lays the panes out and then calls the full redraw, is the chart window's:
// chart/chart_window.h.)
//
// The steps that belong to subsystems not part of the K-line painter are
// reached in their place in the order: the overlays and classic analyses
// through the overlay table (chart/kline_overlays.h), the chart window's
// controls, the indicator windows, panels and average lines through
// KlineWindowHooks, each doing nothing by default.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "chart/chart_menu.h"
#include "chart/kline_frame.h"
#include "chart/kline_overlays.h"
#include "chart/kline_painter.h"
#include "chart/kline_state.h"
#include "chart/kline_titles.h"
#include "platform/version.h"
#include "store/chart_state.h"
#include "store/market.h"
#include "store/window_state.h"

namespace velmo::chart {

struct KlineCursorMarks;

inline constexpr std::string_view kChartCaptionPrefix = VELMO_CAPTION_HEAD "技术分析]";

// Steps of the neighbours that are not overlays, in the order the redraw
// calls them (the overlays and classic analyses are rows of the overlay
// table, chart/kline_overlays.h).  Bar indexes are 1-based into Bars.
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
  // Whether that value is one even where it is 0 (a user formula's line).
  std::function<bool(int line, int position, int pane)> PaneLineValued;
  // Bottom-signal glyphs 1..3 (signal painter).
  std::function<void(float x, std::int16_t bar, int kind)> DrawBottomGlyph;
  // Chart window: the pointer's record of XOR figures brought up to date with
  // the panes just drawn (a kept selection gets its line), as the last step.
  std::function<void()> AfterRedraw = [] {};
};

// The security a view shows: its market code, code and name.
struct KlineSecurity {
  int Market = 0;    // store::MarketCode
  std::string Code;  // six digits
  std::string Name;  // the 8-byte name field in UTF-8, blanks included
};
// The current security of the market (blank name when CurIdx is no row).
KlineSecurity KlineSecurityOf(const store::Market& m);

// One K-line view: the bars and security it shows, the state it draws from
// and into, its panes, hooks and overlays.  Nothing here is the chart's
// current security: a second chart or a pane of the multi-stock view hands
// its own bars, security and view state.
struct KlineWindow {
  store::BarSet& Bars;  // Bars, BarCount, the range extremes, RightsFactor
  const KlineSecurity& Security;
  std::int16_t Period;               // the bars' period (a CurPeriod code)
  const store::Settings& Settings;   // colour, average-line and indicator tables
  store::ChartState& Chart;  // the chart's switches, VisibleBars, CurPane, drag state
  store::WindowState& Windows;  // PanMode
  const ChartCommandState& Commands;  // check marks of the overlay menu items
  KlineViewState& View;
  KlineBuffers& Buffers;
  const KlineWindowHooks& Hooks;
  const KlineOverlayTable& Overlays;
  KlinePanes Panes;
  std::array<Canvas*, kIndicatorPanes> picA{};
  // One byte per bar (index = bar), from the signal rules.
  std::span<const std::uint8_t> BottomSignals;
  std::span<const std::uint8_t> RiskWarnings;
  // The cursor lines on screen (chart/kline_cursor.h); the full redraw
  // clears the panes and forgets them.  nullptr: none kept.
  KlineCursorMarks* CursorMarks = nullptr;
};

// What the window's overlays are handed, for bar `bar`.
OverlayFrame OverlayFrameOf(const KlineWindow& w, std::int16_t bar);

// The caption: the prefix, ten blanks, then an index's name or a stock's code,
// two blanks and name (the 8-byte name field, blanks included).
std::string KlineCaption(const KlineSecurity& s);

// The full redraw of the K-line view.
void DrawKlineWindow(KlineWindow& w);

// The period after `curPeriod` (direction 0) or before it in `cycle` (its
// positions 0..12; -1 ends the list); a period not in the list stays, -1 and
// codes outside the period table become the day.
std::int16_t CycledPeriod(std::int16_t curPeriod, const std::array<std::int16_t, 14>& cycle,
                          std::int16_t direction);

// The overlay indicator PaneIndicator(0) on the price pane with the XOR pen.
void RedrawOverlay(KlineWindow& w);

// The price pane's overlay rows with Order from `from` on, in the full
// redraw's order, the overlay indicator (when on) in its place.
void DrawPriceOverlays(KlineWindow& w, int from);
// The volume pane's overlay rows (the volume average lines), in order.
void DrawVolumeOverlays(KlineWindow& w);

// The bar painter and title inputs of the window as it stands.
KlineBarOptions BarOptionsOf(const KlineWindow& w);
void DrawWindowTitles(KlineWindow& w, std::int16_t& position);

}  // namespace velmo::chart
