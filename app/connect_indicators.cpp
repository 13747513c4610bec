// The indicator engine: the built-in indicators and their rules that the
// quote window's load puts into the definition tables before the files are
// read over them (and the mending of damaged built-in entries after), and the
// chart's indicator windows picA(0..3) and price-pane overlay, drawn over the
// K-line view on every paint, full redraw and live refresh, with the keys that
// step a window through the built-in indicators; the buy/sell marks of the
// indication rule on the price pane.
#include <memory>

#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/pane_canvas.h"
#include "indicators/buy_sell_marks.h"
#include "indicators/catalogue.h"
#include "indicators/index_bars_cache.h"
#include "indicators/pane_painter.h"

namespace velmo {
namespace {

// Before the quote window is made: it takes these hooks with it.
void connectDefinitions(Wiring& w) { w.startHooks.Definitions = indicators::EngineDefinitionHooks(); }

chart::frmKline* ChartWindow(const Wiring& w) { return w.chartHost ? w.chartHost->Window() : nullptr; }

// The view the engine draws, with the market index's bars for YBVF.
indicators::ChartView EngineView(Wiring& w, indicators::IndexBarsCache& index) {
  indicators::ChartView view = indicators::ChartViewOf(w.ws.Market, w.klineView);
  view.IndexBars = [&w, &index] { return index.Use(w.ws.Market, w.svc.root, w.ws.Market.Settings.CurPeriod); };
  return view;
}

// Window i is indicator pane i + 1 of PaneLineValues (the chart has set
// CurPane to it); an id the chart found unknown (-1) draws the frame only.
void DrawIndicatorWindow(Wiring& w, indicators::IndexBarsCache& index, int window, int id) {
  Canvas* pane = chart::IndicatorWindowCanvas(ChartWindow(w), window);
  if (!pane) return;
  Workstation& ws = w.ws;
  const indicators::ChartView view = EngineView(w, index);
  const indicators::PaneXorFigures f = indicators::DrawIndicator(*pane, window + 1, id, view, ws.Indicators,
                                                                 ws.Chart.PaneLineValues, w.indicatorHooks);
  // The window was cleared: its cursor line is the one just drawn, if any.
  w.chartHost->Kline.Cursor.SetIndicatorWindow(window, chart::CursorMark{f.CursorLine, f.X, f.Top, f.Bottom});
}

void connectChartPanes(Wiring& w) {
  chart::IndicatorSeam& s = w.chartSeams.Indicators;
  indicators::IndexBarsCache& index = w.Keep(std::make_unique<indicators::IndexBarsCache>());
  // Every load of the chart's bars reads the index again at its next use.
  w.chartSeams.Store.LoadKline = [&index, load = w.chartSeams.Store.LoadKline] {
    load();
    index.Renew();
  };
  // The pointer's record of the panes' XOR figures follows every drawn
  // window (its cursor line).
  s.DrawIndicator = [&w, &index](int window, int id) {
    DrawIndicatorWindow(w, index, window, id);
    if (w.chartHost) w.chartHost->Pointer.NoteIndicatorCursor(window);
  };
  // The caller (the overlay redraw) has set the XOR pen and pane 0.
  s.DrawOverlayIndicator = [&w, &index](int id) {
    Canvas* price = chart::PriceCanvas(ChartWindow(w));
    if (!price) return;
    Workstation& ws = w.ws;
    const indicators::ChartView view = EngineView(w, index);
    indicators::DrawOverlayIndicator(*price, id, view, ws.Indicators, ws.Chart.PaneLineValues);
  };
  // The arrows of indication rule `rule` over the price pane, from pane 0 of
  // the chart's line values.
  s.DrawBuySellMarks = [&w, &index](int rule) {
    Canvas* price = chart::PriceCanvas(ChartWindow(w));
    if (!price) return;
    Workstation& ws = w.ws;
    const indicators::ChartView view = EngineView(w, index);
    indicators::DrawBuySellMarks(*price, rule, view, ws.Indicators, ws.IndRules, ws.Chart.PaneLineValues);
  };

  if (!w.chartHost) return;
  // The marks are a row of the K-line redraw's overlays, drawn with the rule
  // of the chart's switches.
  w.chartHost->Kline.Overlays.Add(chart::OverlayRow(
      chart::kOverlayBuySellMarks, [&s](const chart::OverlayFrame& f) { s.DrawBuySellMarks(f.Chart.IndicationRuleNo); }));

  Workstation& ws = w.ws;
  // The stepping keys of the K-line view.
  w.chartHost->Keys.Add("indicators", [&ws, &s](int keyCode, int shift) {
    return indicators::IndicatorStepKey(ws.Market.Settings, ws.Chart, ws.Windows, keyCode, shift, s.DrawIndicator);
  });
}

const bool definitions = RegisterConnectStep({"indicators", ConnectOrder::kReceive, connectDefinitions});
// After the chart window's step, which makes the window's host.
const bool panes = RegisterConnectStep({"indicators", ConnectOrder::kNeighbours, connectChartPanes});

}  // namespace
}  // namespace velmo
