// The quote panel picD and the side panel picJ beside the K-line and the
// minute view, and the small indicator panel in the minute view's DynaA,
// reached through the chart seams (the boxes' Paint, the full redraws, the
// live updates) and drawn by the chart's own minute view
// (chart/minute_chart_view.h); the "\" key that steps the side panel.  While
// the receive loop refreshes the chart the two panels are painted once per
// tick (chart/live_panels.h).
#include <QObject>
#include <QTimer>
#include <memory>

#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/live_panels.h"
#include "indicators/pane_painter.h"
#include "minute/side_panel.h"
#include "minute/small_indicator.h"

namespace velmo {
namespace {

using Panel = chart::LivePanels::Panel;

struct PanelParts {
  explicit PanelParts(Wiring& w)
      : panels(
            // The panels of the chart's minute view, on the window's boxes
            // while they are there.
            [&w] {
              if (w.chartHost) w.chartHost->Minute.DrawQuotePanel();
            },
            [&w] {
              if (w.chartHost) w.chartHost->Minute.DrawSidePanel();
            },
            [this](std::function<void()> flush) { QTimer::singleShot(0, &timerOwner, std::move(flush)); }) {}
  chart::LivePanels panels;
  std::unique_ptr<chart::LiveChartView> live;
  QObject timerOwner;  // a posted flush dies with the parts
};

void connectPanels(Wiring& w) {
  PanelParts& p = w.Keep(std::make_unique<PanelParts>(w));
  chart::MinuteSeam& m = w.chartSeams.Minute;
  m.DrawQuotePanel = [&p] { p.panels.Request(Panel::kQuote); };
  m.DrawSidePanel = [&p] { p.panels.Request(Panel::kSide); };
  // "\": the side panel's next mode, drawn at once.
  m.StepSidePanel = [&w, &p] {
    w.ws.Chart.SidePanelMode = minute::NextSidePanelMode(w.ws.Chart.SidePanelMode);
    p.panels.Request(Panel::kSide);
  };
  w.chartSeams.Indicators.DrawSmallIndicator = [&w](int kind, int first, int last) {
    if (w.chartHost == nullptr) return;
    const indicators::ChartView k = indicators::ChartViewOf(w.ws.Market, w.klineView);
    w.chartHost->Minute.DrawSmallIndicator(
        kind, first, last, {k.Geometry.PaneTitleHeight, k.IndicatorWindows, k.UpColor, k.DownColor});
  };
  if (w.front.Chart) {
    p.live = std::make_unique<chart::LiveChartView>(p.panels, *w.front.Chart);
    w.front.Chart = p.live.get();
  }

  // "\" in either view.  The chart's key dispatcher may call StepSidePanel
  // itself; this takes the key first, so it steps once.
  if (!w.chartHost) return;
  w.chartHost->Keys.Add("panels", [&w](int keyCode, int) {
    return minute::SidePanelKey(keyCode, w.chartSeams.Minute.StepSidePanel);
  });
}

const bool registered = RegisterConnectStep({"panels", ConnectOrder::kNeighbours, connectPanels});

}  // namespace
}  // namespace velmo
