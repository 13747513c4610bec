#pragma once
// What the chart window uses of its neighbours, one narrow struct per
// neighbour.  Each member does nothing (or reports nothing) by default; the
// wiring connects those whose subsystem exists (the store, receiving and day
// processing, the quote window) and the work that builds a neighbour fills
// its struct.  Pane arguments are the chart's own controls.
#include <cstdint>
#include <functional>
#include <string_view>

#include "chart/chart_form.h"
#include "platform/window_registry.h"

namespace velmo::chart {

// Market data store: the loaders the chart's commands call.
struct StoreSeam {
  std::function<void()> LoadKline = [] {};       // bars of CurPeriod for the current security
  std::function<void()> LoadMinuteLine = [] {};  // the current security's minute series
  std::function<void(std::uint8_t mode)> AdjustRights = [](std::uint8_t) {};
  std::function<void()> SelectByCodeText = [] {};
};

// Start-up and receiving (the day jobs run through receive::DayEnv).
struct ReceiveSeam {
  std::function<void()> HideTaskbarWindow = [] {};
  std::function<void()> ShowTaskbarWindow = [] {};
  std::function<void(bool shown)> ShowStatusStrip = [](bool) {};
  // The status strip's outer height, twips (the chart's window height).
  std::function<double()> StripHeight = [] { return 0.0; };
};

// Quote table window.
struct QuoteSeam {
  std::function<void()> hqdisp = [] {};
  std::function<void(bool shown)> ShowQuoteWindow = [](bool) {};
  std::function<void(int keyCode)> OpenKeyWizard = [](int) {};
  std::function<void()> ShowStockChooser = [] {};  // FrmBlk
  std::function<void()> CloseQuoteWindow = [] {};  // the program's exit
};

// Indicator engine: window i is picA(i); ids are positions in
// IndicatorTable, validated by the caller: -1 stands for an unknown id, for
// which the window shows its frame only.
struct IndicatorSeam {
  std::function<void(int window, int id)> DrawIndicator = [](int, int) {};
  std::function<void(int id)> DrawOverlayIndicator = [](int) {};
  std::function<void(int rule)> DrawBuySellMarks = [](int) {};
  std::function<void(int kind, int first, int last)> DrawSmallIndicator = [](int, int, int) {};
};

// Minute chart and quote panels.
struct MinuteSeam {
  std::function<void()> DrawMinuteChart = [] {};
  // The live update of the minute chart on a received quote.
  std::function<void()> UpdateMinuteChart = [] {};
  std::function<void()> DrawMinutePriceVolume = [] {};
  std::function<void(double x)> MinuteCursorAtX = [](double) {};
  std::function<void(int direction)> MoveMinuteCursor = [](int) {};
  // Takes the minute cursor off (line and tip box); MinuteCursorShown is then false.
  std::function<void()> HideMinuteCursor = [] {};
  // Whether the minute cursor is shown; the small indicator pane under the
  // minute chart stepped one kind on (forward) or back, wrapping.
  std::function<bool()> MinuteCursorShown = [] { return false; };
  std::function<void(bool forward)> StepSmallIndicator = [](bool) {};
  std::function<void()> DrawQuotePanel = [] {};
  std::function<void()> DrawSidePanel = [] {};
  // The "\" key: the side panel's next mode (0 after 4), drawn at once.
  std::function<void()> StepSidePanel = [] {};
};

// Overlays and classic analyses: the pop-ups the chart's life cycle closes
// and the dialogs its menus open (the painters come with their menus).
struct OverlaySeam {
  std::function<bool()> DayInfoLoaded = [] { return false; };   // FrmInq
  std::function<void()> CloseDayInfo = [] {};                    // FrmInq's own closing steps
  std::function<bool()> RegionStatsLoaded = [] { return false; }; // FrmQy
  std::function<void()> CloseRegionStats = [] {};
  std::function<void(int bar)> ShowDayInfo = [](int) {};
  std::function<void()> ShowIndicationDialog = [] {};  // FrmInd
};

// Trade details and order-book analysis.
struct TradeSeam {
  std::function<bool()> BigTradeListLoaded = [] { return false; };  // FrmEnd
  std::function<void()> CloseBigTradeList = [] {};
  std::function<void(int view)> ShowDetails = [](int) {};  // FrmMx in view 3, 4 or 5
  std::function<void(int mode)> ShowPanelAnalysis = [](int) {};  // FrmPak
  std::function<void()> DrawPanelTrack = [] {};
  std::function<void(int bar)> ShowDayBigTrades = [](int) {};
  // The big-trade list's picture Pic1 cleared; FrmEnd stays loaded.
  std::function<void()> ClearBigTradeList = [] {};
  std::function<void(std::int32_t date)> ShowBigTradeList = [](std::int32_t) {};
};

// The windows of later subsystems the chart's menus open (reports and F10,
// selection engine and dialog, formula manager, multi-stock view, account
// book), by form name, from the program's one registry; false when no such
// window exists yet (or no registry is given).
struct WindowSeam {
  const WindowRegistry* Registry = nullptr;
  bool Open(std::string_view form) const { return Registry != nullptr && Registry->Open(form); }
  // Whether the window `form` is there to open; the items that open one are
  // disabled until it is.
  bool HasWindow(std::string_view form) const { return Registry != nullptr && Registry->Exists(form); }
  std::function<void()> ShowF10Text = [] {};
  std::function<void(int kind)> ShowPickResult = [](int) {};
};

struct ChartSeams {
  StoreSeam Store;
  ReceiveSeam Receive;
  QuoteSeam Quotes;
  IndicatorSeam Indicators;
  MinuteSeam Minute;
  OverlaySeam Overlays;
  TradeSeam Trades;
  WindowSeam Windows;
};

}  // namespace velmo::chart
