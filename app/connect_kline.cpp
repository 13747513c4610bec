// K-line rendering: the chart window's price, volume and date panes drawn by
// the K-line view's painters, the full redraw with the neighbours' steps in
// its order, and the period cycle.  (The period items are the chart's own
// rows of the command table: app/connect_chart_keys.cpp.)
#include <memory>

#include <QTextEdit>

#include "app/wiring.h"
#include "chart/chart_window.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/kline_window.h"
#include "platform/rounding.h"

namespace velmo {
namespace {

struct KlineParts {
  explicit KlineParts(chart::ChartEnv e) : env(e) {}
  chart::ChartEnv env;
  chart::KlineViewState view;
  chart::KlineBuffers buffers;
};

chart::frmKline* Window(const Wiring& w) { return w.chartHost != nullptr ? w.chartHost->Window() : nullptr; }

// The window's panes as the painters see them, at the panes' current sizes.
chart::KlineWindow ViewOf(Wiring& w, KlineParts& p, chart::frmKline& f) {
  Workstation& ws = w.ws;
  chart::KlineWindow v{ws.Market, ws.Chart, ws.Windows, ws.ChartCommands, p.view, p.buffers, w.klineWindow,
                       chart::KlinePanes{&f.picK->canvas(), &f.picN->canvas(), &f.Picscale->canvas()}, {},
                       w.klineSignals.BottomSignals(), w.klineSignals.RiskWarnings(), &w.klineCursor};
  for (std::size_t i = 0; i < v.picA.size(); ++i) v.picA[i] = &f.picA[i]->canvas();
  return v;
}

// The neighbours' steps of the full redraw that exist now.
void connectRedrawSteps(Wiring& w, KlineParts& p) {
  chart::KlineWindowHooks& h = w.klineWindow;
  const chart::ChartSeams& seams = w.chartSeams;
  auto visible = [&w](chart::Control c, bool shown) {
    if (chart::frmKline* f = Window(w)) f->SetVisible(c, shown);
  };
  h.ShowPicOX = [visible] { visible(chart::Control::PicOX, true); };
  h.HidePanelTracker = [visible] { visible(chart::Control::PakPic, false); };
  h.HideDataWindow = [visible] { visible(chart::Control::labtm, false); };
  h.UnloadRegionStats = [&seams] {
    if (seams.Overlays.RegionStatsLoaded()) seams.Overlays.CloseRegionStats();
  };
  h.ClearF10Text = [&w, visible] {
    if (chart::frmKline* f = Window(w)) f->F10Txt->clear();
    visible(chart::Control::F10Txt, false);
  };
  h.SetCaption = [&w](const std::string& caption) {
    if (chart::frmKline* f = Window(w)) f->SetCaption(caption);
  };
  h.LoadKline = [&seams] { seams.Store.LoadKline(); };
  h.DrawQuotePanel = [&seams] { seams.Minute.DrawQuotePanel(); };
  h.DrawSidePanel = [&seams] { seams.Minute.DrawSidePanel(); };
  // Indicator ids as the chart window validates them (-1: frame only).
  h.DrawIndicator = [&seams, &p](int window, std::int16_t) {
    seams.Indicators.DrawIndicator(window, chart::PaneIndicatorId(p.env, window + 1));
  };
  h.DrawOverlayIndicator = [&seams, &p](std::int16_t) {
    seams.Indicators.DrawOverlayIndicator(chart::PaneIndicatorId(p.env, 0));
  };
  h.DrawBuySellMarks = [&seams](std::int16_t rule) { seams.Indicators.DrawBuySellMarks(rule); };
  // The indicator lines' values as the calculators leave them in the chart
  // state (lines 1..4, panes 0..5, positions 0..150); outside: no value.
  h.PaneLineValue = [&w](int line, int position, int pane) -> float {
    return w.ws.Chart.PaneLineValues.Get(line, pane, position);
  };
  h.SizePaneLineValues = [&w](int lastPosition, int) { w.ws.Chart.PaneLineValues.EnsurePositions(lastPosition); };
}

void connectKline(Wiring& w) {
  Workstation& ws = w.ws;
  KlineParts& p = w.Keep(std::make_unique<KlineParts>(chart::ChartEnv{
      ws.Market, ws.Indicators, ws.Windows, ws.Chart, ws.ChartCommands, ws.Receive.ScreenClass, w.chartSeams}));
  connectRedrawSteps(w, p);
  w.klineViewState = &p.view;
  w.klineBuffers = &p.buffers;

  // The indicator windows draw over the range and geometry of the last full
  // redraw; before one there is no range and they show frame and legend.
  w.klineView.KlineView = [&p](indicators::ChartView& v) {
    const chart::KlineViewState& k = p.view;
    if (k.VisibleRange.LastBar <= 0 || k.VisibleRange.FirstBar > k.VisibleRange.LastBar) return false;
    v.FirstBar = k.VisibleRange.FirstBar;
    v.LastBar = k.VisibleRange.LastBar;
    v.CursorBar = k.CursorBar > 0 ? k.CursorBar : -1;
    v.DrawPeriod = k.DrawPeriod;
    v.Geometry.BarPitch = k.BarPitch;
    v.Geometry.BodyHalfWidth = k.BodyHalfWidth;
    v.Geometry.PaneTitleHeight = k.PaneTitleHeight;
    v.Geometry.PriceAxisBottom = k.PriceAxisBottom;
    v.Geometry.RangeSpan = k.RangeSpan;
    return true;
  };

  w.kline.SetLastVisibleBar = [&p](std::int16_t last) { p.view.VisibleRange.LastBar = last; };
  chart::KlineSeam& k = w.chartSeams.Kline;
  k.ResetAtLoad = [&p] {
    p.view.BarPitch = 5.0f;
    p.view.DrawPeriod = 0;
  };
  w.withKlineView = [&w, &p](const std::function<void(chart::KlineWindow&)>& fn) {
    if (chart::frmKline* f = Window(w)) {
      chart::KlineWindow v = ViewOf(w, p, *f);
      fn(v);
    }
  };
  k.DrawKlineWindow = [&w, &p] {
    if (chart::frmKline* f = Window(w)) {
      chart::KlineWindow v = ViewOf(w, p, *f);
      chart::DrawKlineWindow(v);
    }
  };
  k.RepaintKChart = [&w, &p](int pane) {
    if (chart::frmKline* f = Window(w)) {
      chart::KlineWindow v = ViewOf(w, p, *f);
      const chart::KlineBarOptions options = chart::BarOptionsOf(v);
      chart::KlinePaint paint{p.view, w.ws.Market.Kline, v.Panes, w.ws.Market.Settings.ColorTable, options};
      chart::RepaintKChart(paint, ClampToI16(pane));
    }
  };
  // A pane's paint event: its frame and scale, its bars, then the titles of
  // the selected bar (the last visible one without a cursor).
  k.PaintPane = [&w, &p](int pane) {
    if (chart::frmKline* f = Window(w)) {
      chart::KlineWindow v = ViewOf(w, p, *f);
      const chart::KlineBarOptions options = chart::BarOptionsOf(v);
      chart::KlinePaint paint{p.view, w.ws.Market.Kline, v.Panes, w.ws.Market.Settings.ColorTable, options};
      chart::DrawKlinePaneFrame(paint, ClampToI16(pane), w.ws.Market.CurMarket);
      chart::RepaintKChart(paint, ClampToI16(pane));
      std::int16_t position =
          p.view.CursorBar > 0 ? ClampToI16(p.view.CursorBar - p.view.VisibleRange.FirstBar + 1) : std::int16_t{-1};
      chart::DrawWindowTitles(v, position);
    }
  };
  k.DrawChartTitles = [&w, &p](int position) {
    if (chart::frmKline* f = Window(w)) {
      chart::KlineWindow v = ViewOf(w, p, *f);
      std::int16_t at = ClampToI16(position);
      chart::DrawWindowTitles(v, at);
    }
  };
  k.RedrawOverlay = [&w, &p] {
    if (chart::frmKline* f = Window(w)) {
      chart::KlineWindow v = ViewOf(w, p, *f);
      chart::RedrawOverlay(v);
    }
  };
  k.WithWindow = [&w, &p](const std::function<void(chart::KlineWindow&)>& step) {
    if (chart::frmKline* f = Window(w)) {
      chart::KlineWindow v = ViewOf(w, p, *f);
      step(v);
    }
  };
  k.CyclePeriod = [&w, &p](int direction) {
    if (chart::frmKline* f = Window(w)) {
      chart::KlineWindow v = ViewOf(w, p, *f);
      chart::CyclePeriod(v, ClampToI16(direction));
    }
  };
}

// After the chart window's own step ("chart" runs before "kline" at this order).
const bool registered = RegisterConnectStep({"kline", ConnectOrder::kNeighbours, connectKline});

}  // namespace
}  // namespace velmo
