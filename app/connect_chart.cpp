// The chart window: one window over the workstation's chart state, opened by
// the quote window's openers (Enter, double click, the keyboard wizard)
// through its chart hooks; its neighbours reach it through the chart seams.
#include <memory>

#include "app/wiring.h"
#include "chart/chart_front_view.h"
#include "chart/chart_window.h"
#include "chart/forms/chart_window_qt.h"
#include "platform/forms/front_windows.h"
#include "platform/twips.h"
#include "quotes/forms/frm_hq.h"
#include "receive/forms/vm_mform.h"
#include "receive/startup.h"
#include "store/kline_loader.h"
#include "store/minute_line.h"
#include "store/quote_rows.h"
#include "store/rights.h"

namespace velmo {
namespace {

struct ChartParts {
  explicit ChartParts(chart::ChartData d) : host(d), front(host.Env(), [this] { return host.Window() != nullptr; }) {}
  chart::ChartWindowHost host;
  chart::ChartFrontView front;
};

// The store's loaders and the store's calls back into the chart's switches.
void connectStore(Wiring& w) {
  Workstation& ws = w.ws;
  const DataRoot& root = w.svc.root;
  chart::StoreSeam& s = w.chartSeams.Store;
  s.LoadKline = [&w, &ws, &root] { store::LoadKline(ws.Market, root, ws.Market.Settings.CurPeriod, w.kline); };
  s.LoadMinuteLine = [&ws, &root] { store::LoadMinuteLine(ws.Market, ws.Market.CurSlot, root); };
  s.AdjustRights = [&ws](std::uint8_t mode) { store::AdjustRights(ws.Market.Kline, mode); };
  w.kline.BottomSignalSwitch = [&ws] { return int{ws.Chart.BottomSignalOn}; };
  w.kline.RiskWarningSwitch = [&ws] { return int{ws.Chart.RiskWarningOn}; };
  w.kline.KeepLinesSwitch = [&ws] { return int{ws.Chart.KeepLinesOn}; };
}

// The status strip, the task bar and the receive timer.
void connectReceive(Wiring& w) {
  Workstation& ws = w.ws;
  chart::ReceiveSeam& r = w.chartSeams.Receive;
  r.HideTaskbarWindow = [&ws] { (void)receive::HideTaskbarWindow(ws.Market.Settings); };
  r.ShowTaskbarWindow = [&ws] { (void)receive::ShowTaskbarWindow(ws.Market.Settings); };
  r.ShowStatusStrip = [&w](bool shown) {
    if (w.strip) w.strip->setVisible(shown);
  };
  // The strip's height as the start-up placed it, unrounded: the chart's
  // bottom then meets the strip's top to the pixel, as the quote window's does.
  r.StripHeight = [&ws] { return ws.Startup.Strip.Height; };
}

// The quote window.
void connectQuotes(Wiring& w) {
  chart::QuoteSeam& q = w.chartSeams.Quotes;
  q.hqdisp = [&w] {
    if (w.hq) w.hq->hqdisp();
  };
  q.ShowQuoteWindow = [&w](bool shown) {
    if (w.hq) w.hq->setVisible(shown);
  };
  q.OpenKeyWizard = [&w](int key) { w.stripEvents.OpenKeyWizard(key, 0); };
  q.CloseQuoteWindow = [&w] {
    if (w.hq) w.hq->close();
  };
}

void connectChart(Wiring& w) {
  Workstation& ws = w.ws;
  connectStore(w);
  connectReceive(w);
  connectQuotes(w);
  ChartParts& p = w.Keep(std::make_unique<ChartParts>(chart::ChartData{
      ws.Market, ws.Indicators, ws.Windows, ws.Chart, ws.ChartCommands, ws.Receive.ScreenClass, w.chartSeams}));
  // Replaces the quote window's stand-in: Enter, the double click and the
  // wizard now open the chart window, and closing it brings the table back.
  p.host.ConnectHooks(w.chart);
  // Every menu item runs its one row of the command table.
  p.host.FormHooks.MenuClick = [&host = p.host](const std::string& item) { (void)host.Commands.Run(item); };
  w.chartHost = &p.host;
  w.front.Chart = &p.front;
  if (w.frontWindows)
    w.frontWindows->Add([&p](const QWidget* win) {
      return win && win == p.host.Window() ? store::ActiveViewOf::kChart : 0;
    });
  // The wizard's switch between the minute and K-line views raises the pan
  // button.
  w.wizardHooks.ReleasePanButton = [&p, &ws] {
    ws.ChartCommands.SetPressed(10, false);
    if (chart::frmKline* win = p.host.Window()) win->ShowCommandState(ws.ChartCommands);
  };
}

const bool registered = RegisterConnectStep({"chart", ConnectOrder::kNeighbours, connectChart});

}  // namespace
}  // namespace velmo
