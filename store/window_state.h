#pragma once
// The variables the windows share: which window is in front, and the few
// flags one window sets and another reads (the chart window's mode and paint
// state, the keyboard wizard's box, the overlays' pop-up, the multi-stock
// view's selected pane, the news category).  No window owns them alone, so
// they live here, Qt-free, in one struct the workstation owns; each window
// reaches them by reference.  A window built later adds the shared variables
// it brings here.
#include <cstdint>

namespace velmo::store {

// The window in front, as the receive loop, the key handlers and the status
// strip read it (WindowState::ActiveView).  The detail window shows 3..5.
namespace ActiveViewOf {
inline constexpr int kNone = 0;
inline constexpr int kQuoteTable = 1;
inline constexpr int kChart = 2;
inline constexpr int kTrades = 3;    // detail window: trade-by-trade list
inline constexpr int kBidAsk = 4;    // detail window: bid/ask detail list
inline constexpr int kBook = 5;      // detail window: multi-level book
inline constexpr int kMultiStock = 6;

// Whether `view` names one of the windows above (1..6).
inline constexpr bool NamesAWindow(int view) { return view >= kQuoteTable && view <= kMultiStock; }
}  // namespace ActiveViewOf

struct WindowState {
  // ActiveViewOf: the window in front.  The quote window sets kQuoteTable at
  // its load.
  int ActiveView = ActiveViewOf::kNone;
  // Chart window: -1 while it shows the minute chart, 0 for the K-line chart;
  // kept between openings.  The multi-stock view draws its panes in the same
  // mode.
  std::int16_t MinuteChartFlag = 0;
  // 1 once the chart window's price or minute pane has painted; the quote
  // table's opening of a security clears it so the next paint loads anew.
  std::uint8_t ChartDrawn = 0;
  // 1 while one of the chart window's text boxes is being edited.
  std::uint8_t ChartTextEditing = 0;
  // 1 from the chart window's load until it is minimised, again when restored.
  std::uint8_t ChartWindowShown = 0;
  // 1 while the quote window is shown (the chart window's resize reads it).
  std::uint8_t QuoteWindowShown = 0;
  // Keyboard wizard: 1 while its box is open, so a second one does not open.
  std::int16_t KeyWizardState = 0;
  // Overlays: 1 while the day-information pop-up FrmInq is shown.
  std::uint8_t DayInfoShown = 0;
  // Multi-stock view: the pane whose name label was clicked, -1 for none.
  std::int16_t SelectedPane = -1;
  // News browser: 0 files named by the date, 1 ".SHA", 2 ".SZN", 3 ".YCN".
  std::int16_t NewsCategory = 0;
  // Chart window: the indicator-stepping keys wrap at this id.
  std::int16_t IndicatorCycleLast = 37;
  // Chart window: the pan switch, -1 on, 0 off (toolbar button 10 pressed while on).
  std::int16_t PanMode = 0;
};

}  // namespace velmo::store
