// The indicator engine: the built-in indicators and their rules that the
// quote window's load puts into the definition tables before the files are
// read over them (and the mending of damaged built-in entries after), and the
// chart's indicator windows picA(0..3) and price-pane overlay, drawn over the
// K-line view on every paint, full redraw and live refresh, with the keys that
// step a window through the built-in indicators.
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "indicators/catalogue.h"
#include "indicators/pane_painter.h"

namespace velmo {
namespace {

// Before the quote window is made: it takes these hooks with it.
void connectDefinitions(Wiring& w) { w.startHooks.Definitions = indicators::EngineDefinitionHooks(); }

chart::frmKline* ChartWindow(const Wiring& w) { return w.chartHost ? w.chartHost->Window() : nullptr; }

void connectChartPanes(Wiring& w) {
  chart::IndicatorSeam& s = w.chartSeams.Indicators;
  // Window i is indicator pane i + 1 of PaneLineValues (the chart has set
  // CurPane to it); an id the chart found unknown (-1) draws the frame only.
  s.DrawIndicator = [&w](int window, int id) {
    chart::frmKline* win = ChartWindow(w);
    if (!win || window < 0 || window > 3 || !win->picA[static_cast<std::size_t>(window)]) return;
    Workstation& ws = w.ws;
    const indicators::ChartView view = indicators::ChartViewOf(ws.Market, w.klineView);
    const indicators::PaneXorFigures f =
        indicators::DrawIndicator(win->picA[static_cast<std::size_t>(window)]->canvas(), window + 1, id, view,
                                  ws.Indicators, ws.Chart.PaneLineValues, w.indicatorHooks);
    // The window was cleared: its cursor line is the one just drawn, if any.
    w.klineCursor.SetIndicatorWindow(window, chart::CursorMark{f.CursorLine, f.X, f.Top, f.Bottom});
  };
  // The caller (the overlay redraw) has set the XOR pen and pane 0.
  s.DrawOverlayIndicator = [&w](int id) {
    chart::frmKline* win = ChartWindow(w);
    if (!win || !win->picK) return;
    Workstation& ws = w.ws;
    const indicators::ChartView view = indicators::ChartViewOf(ws.Market, w.klineView);
    indicators::DrawOverlayIndicator(win->picK->canvas(), id, view, ws.Indicators, ws.Chart.PaneLineValues);
  };

  // The stepping keys of the K-line view; every other key goes on to the
  // chart's own handling.
  if (!w.chartHost) return;
  chart::FrmKlineHooks& keys = w.chartHost->FormHooks;
  keys.KeyDown = [&w, next = keys.KeyDown](int keyCode, int shift) {
    Workstation& ws = w.ws;
    if (ws.Windows.MinuteChartFlag == 0 && ws.Chart.TextViewOn == 0) {
      const int window = indicators::StepPaneIndicator(ws.Market.Settings, ws.Chart.CurPane, keyCode, shift);
      if (window >= 0) {
        const int id = ws.Market.Settings.PaneIndicator[static_cast<std::size_t>(window + 1)];
        w.chartSeams.Indicators.DrawIndicator(window, id);
        return;
      }
    }
    next(keyCode, shift);
  };
}

const bool definitions = RegisterConnectStep({"indicators", ConnectOrder::kReceive, connectDefinitions});
// After the chart window's step, which makes the window's host.
const bool panes = RegisterConnectStep({"indicators", ConnectOrder::kNeighbours, connectChartPanes});

}  // namespace
}  // namespace velmo
