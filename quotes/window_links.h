#pragma once
// What the quote window shares with the windows of the subsystems not built
// yet (chart window, K-line rendering, indicator engine, overlays, reports,
// selection engine, multi-stock view): the few variables both sides read and
// set, and the calls the quote window makes into them.
//
// The variables are the neighbours' own; they live here, in one struct the
// workstation owns, until the neighbour is built and takes them over under
// the same names.  Every hook does nothing by default, so the quote window
// runs alone (tests, the workstation before its chart window exists).
#include <cstdint>
#include <functional>
#include <string>

namespace velmo::quotes {

// Window in front for the receive loop and the key handlers.
namespace ActiveViewOf {
inline constexpr int kQuoteTable = 1;
inline constexpr int kChart = 2;
inline constexpr int kTrades = 3;
inline constexpr int kBidAsk = 4;
inline constexpr int kBook = 5;
inline constexpr int kMultiStock = 6;
}  // namespace ActiveViewOf

struct WindowLinks {
  // 1 quote table, 2 chart window, 3..5 the detail window's views, 6 the
  // multi-stock view.  The quote window sets 1 at its load.
  int ActiveView = 0;
  // Chart window: -1 while it shows the minute chart, 0 for the K-line chart;
  // kept between openings.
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

// Chart window (frmKline) and K-line rendering.
struct ChartHooks {
  // frmKline.Show: loads the chart window when not loaded, shows it, brings
  // it to the front.
  std::function<void()> Show = [] {};
  // frmKline.frmClose: unloads the chart window (its unload sets ActiveView 1).
  std::function<void()> Close = [] {};
  // ShowChartMode(flag): -1 the minute chart, otherwise the K-line chart of
  // CurPeriod, loading the current security's data and drawing the view.
  std::function<void(int flag)> ShowChartMode = [](int) {};
  // DrawKlineWindow: full redraw of the K-line view for the current security.
  std::function<void()> DrawKlineWindow = [] {};
  // DrawIndicator(pane, indicator) on indicator window pane 0..3.
  std::function<void(int pane, int indicator)> DrawIndicator = [](int, int) {};
  // FrmInq: closes the day-information pop-up.
  std::function<void()> CloseDayInfo = [] {};
};

// Market reports, news and F10; selection engine; multi-stock view; the
// other windows the menus open.
struct ReportHooks {
  // FrmHq.InsProc: the market overview of the shown list on PicIns.
  std::function<void()> InsProc = [] {};
  // FrmHq.zhbd(id): a ranked report built into the shown list.
  std::function<void(int id)> zhbd = [](int) {};
  // ShowPickResult(list): picker result list 1..4, 7, 8 into the shown list.
  std::function<void(int list)> ShowPickResult = [](int) {};
  // ShowF10Text: the current security's company text over the chart.
  std::function<void()> ShowF10Text = [] {};
  // ShowNewsFile(name): "\news\" + name over the chart.
  std::function<void(const std::string& name)> ShowNewsFile = [](const std::string&) {};
  // Opens a window of a later subsystem by its form name ("FrmSrh", "FrmSele",
  // "FrmDgpk", ...); true when such a window exists and was shown.
  std::function<bool(const std::string& form)> OpenWindow = [](const std::string&) { return false; };
};

}  // namespace velmo::quotes
