#pragma once
// Wiring: what the connect files of the subsystems share while the
// workstation is put together.  Each subsystem has one file
// app/connect_<subsystem>.cpp; it registers its connect steps
// (RegisterConnectStep), makes its windows and parts, keeps them (Keep) and
// fills the hooks it serves.  Its menu items go into the command table of
// the window whose menus hold them (chartHost->Commands, hq->Commands;
// platform/command_table.h), its windows into the window registry
// (windows, platform/window_registry.h), its keys and toolbar buttons into
// the chart window's key and button tables (chartHost->Keys,
// chartHost->Buttons, platform/handler_table.h), one row each: no step wraps
// another's handler.  The hook structs here are the seams between
// subsystems: the subsystem that calls a hook declares the struct, the one
// that serves it fills it in, and a hook nobody fills keeps its do-nothing
// default (app/hook_census.h lists those).
//
// A later subsystem adds app/connect_<name>.cpp with a step at
// ConnectOrder::kNeighbours (after the stand-ins it replaces), and touches no
// other connect file.
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "app/workstation.h"
#include "app/workstation_app.h"
#include "chart/chart_seams.h"
#include "chart/chart_tools.h"
#include "chart/kline_cursor.h"
#include "chart/kline_glyphs.h"
#include "chart/drawing_seam.h"
#include "indicators/pane_painter.h"
#include "platform/window_registry.h"
#include "chart/kline_window.h"
#include "quotes/key_wizard.h"
#include "quotes/neighbour_hooks.h"
#include "receive/day_job.h"
#include "receive/front_views.h"
#include "receive/receive_hooks.h"
#include "receive/receive_state.h"
#include "receive/startup.h"
#include "reports/report_engine.h"
#include "selection/panels/sel_panel.h"
#include "selection/sel_dialog.h"
#include "store/kline_loader.h"
#include "store/quote_snapshot.h"
#include "store/trade_file.h"
#include "ticks/tick_analysis.h"

namespace velmo::chart {
class ChartWindowHost;
}

namespace velmo {
class FrontWindows;
}

namespace velmo {

namespace chart {
class ChartWindowHost;
}

struct Wiring {
  explicit Wiring(AppServices s) : svc(std::move(s)) {
    reports.Windows = &windows;
    chartSeams.Windows.Registry = &windows;
  }
  // The parts kept, last made first.
  ~Wiring() {
    while (!kept_.empty()) kept_.pop_back();
  }
  Wiring(const Wiring&) = delete;
  Wiring& operator=(const Wiring&) = delete;

  AppServices svc;
  Workstation ws;

  // The windows of the subsystems by form name, which the quote window's and
  // the chart's menus ask (open, exists); a subsystem that builds a window
  // adds it from its connect step.
  WindowRegistry windows;

  // --- Seams of the receive loop: the windows it redraws (null: no such
  // window), the subsystems that act on what arrives, the start-up's calls
  // into the windows, the strip's events, the day jobs' calls.
  receive::FrontViews front{.Windows = &ws.Windows};
  // Which view window the window manager has in front: each subsystem that
  // makes a view window adds its row (platform/forms/front_windows.h); the
  // one activated becomes the front view (receive::BringViewToFront).  Made
  // at ConnectOrder::kReceive.
  FrontWindows* frontWindows = nullptr;
  receive::ReceiveHooks receiveHooks;
  // The big-trade recorder, called by the tick analysis on each big trade.
  ticks::RecordBigTradeFn recordBigTrade;
  // Copied by the tick analysis at ConnectOrder::kAnalysis: a subsystem that
  // sets them registers its step before that.
  store::TradeHooks tradeHooks;
  store::SnapshotHooks snapshotHooks;
  receive::StartupHooks startHooks;
  receive::StripEventHooks stripEvents;
  receive::ReceiveTimerHooks timerHooks;
  receive::DayHooks dayHooks;

  // --- Seams of the quote window: the chart window, the reports and other
  // windows, the bar loader's chart switches and rules, the wizard's calls
  // into the chart and the multi-stock view.
  quotes::ChartHooks chart;
  quotes::ReportHooks reports;
  // The combined report pages the report builder hands ids 36..39 to.
  reports::CombinedPageHooks combinedPages;
  store::KlineHooks kline;
  quotes::KeyWizardHooks wizardHooks;

  // --- Seams of the chart window: what it uses of each neighbour.  The
  // neighbour's connect step fills its struct; the chart's own step makes the
  // window (app/connect_chart.cpp).
  chart::ChartSeams chartSeams;
  // --- Seams of the indicator engine: the K-line view its windows draw over
  // (K-line rendering), the user formulas and the panel indicators it hands on.
  indicators::KlineViewHooks klineView;
  indicators::IndicatorHooks indicatorHooks;
  // What the toolbar, the analysis menu's switches and the classic-analysis
  // panels call beyond the redraw's painters (app/connect_toolbar.cpp).
  chart::ToolSeams toolSeams;
  // The signal rules' arrays the K-line view's glyphs read.  (The K-line
  // view itself, with its state, cursor lines, hooks and overlay table, is
  // the chart's: chartHost->Kline.)
  chart::KlineSignalHooks klineSignals;
  // --- Seams of the selection dialog: the hexagram names of its catalogue and
  // the condition panels it shows.
  selection::SelDialogHooks selectionHooks;
  selection::PanelHooks panelHooks;

  // --- Parts that other subsystems reach, set by the step that makes them.
  receive::StartupEnv* startEnv = nullptr;
  receive::ReceiveEnv* receiveEnv = nullptr;
  receive::DayEnv* dayEnv = nullptr;
  receive::vmMForm* strip = nullptr;  // the status strip
  quotes::FrmHq* hq = nullptr;        // the quote window
  chart::ChartWindowHost* chartHost = nullptr;  // the chart window's host
  // What the chart's pointer uses of a later neighbour
  // (app/connect_pointer.cpp).
  chart::DrawingSeam drawing;

  // Keeps a part for the whole run; parts go in the reverse order of keeping.
  template <class T>
  T& Keep(std::unique_ptr<T> part) {
    T& ref = *part;
    kept_.push_back(std::shared_ptr<void>(std::move(part)));
    return ref;
  }

 private:
  std::vector<std::shared_ptr<void>> kept_;
};

// When a step runs: steps run in increasing order, each after the parts of
// the steps before it exist.
namespace ConnectOrder {
inline constexpr int kAnalysis = 10;    // what the receive loop calls on each quote
inline constexpr int kReceive = 20;     // receive loop, status strip, start-up, day jobs
inline constexpr int kWindows = 30;     // the windows, their keys, menus and shut-down
inline constexpr int kNeighbours = 50;  // later subsystems, over the stand-ins above
}  // namespace ConnectOrder

struct ConnectStep {
  const char* Subsystem;  // the connect file's subsystem, e.g. "quotes"
  int Order;              // ConnectOrder
  void (*Connect)(Wiring&);
};

// Adds a step; called from a connect file's namespace-scope initializer, so a
// connect file is linked in and run by being there.  The table only grows
// before main and is read-only afterwards; it holds no state of a run.
bool RegisterConnectStep(ConnectStep step);

// Every registered step, by Order (steps of one Order by subsystem name).
std::vector<ConnectStep> ConnectSteps();

// Runs every step on `w`.
void ConnectAll(Wiring& w);

}  // namespace velmo
