// The quote panel picD and the side panel picJ beside the K-line and the
// minute view, and the small indicator panel in the minute view's DynaA,
// reached through the chart seams (the boxes' Paint, the full redraws, the
// live updates) and drawn by the chart's own minute view
// (chart/minute_chart_view.h); the "\" key that steps the side panel.
//
// The receive loop may bring several quotes of the shown security in one
// tick.  While it refreshes the chart (the live minute update, the live
// K-line refresh, the quote panel alone) the two panels are only marked due,
// and painted once when the tick's handler has returned.  Every other caller
// (a Paint, a full redraw, a key) paints at once.
#include <QObject>
#include <QTimer>
#include <memory>

#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "indicators/pane_painter.h"
#include "minute/side_panel.h"
#include "minute/small_indicator.h"

namespace velmo {
namespace {

struct PanelParts;

// The chart as the receive loop sees it, marking the time it spends in the
// chart's live refresh.
class LiveChartView final : public receive::ChartView {
 public:
  LiveChartView(PanelParts& p, receive::ChartView& inner) : p_(p), inner_(inner) {}
  bool ChipDistributionChecked() const override { return inner_.ChipDistributionChecked(); }
  void DrawQuotePanel() override;
  void UpdateMinuteChart() override;
  void RefreshKline() override;
  bool SideListOn() const override { return inner_.SideListOn(); }
  int SideListRows() const override { return inner_.SideListRows(); }
  void UpdateSideListRow(int row) override { inner_.UpdateSideListRow(row); }

 private:
  template <class F>
  void Live(F&& f);
  PanelParts& p_;
  receive::ChartView& inner_;
};

struct PanelParts {
  explicit PanelParts(Wiring& wiring) : w(wiring) {}
  Wiring& w;
  std::unique_ptr<LiveChartView> live;

  int liveDepth = 0;
  bool quoteDue = false;
  bool sideDue = false;
  bool flushQueued = false;
  QObject timerOwner;  // a queued flush dies with the parts

  // The panels of the chart's minute view, on the window's boxes while they
  // are there.
  void PaintQuote() {
    if (w.chartHost) w.chartHost->Minute.DrawQuotePanel();
  }
  void PaintSide() {
    if (w.chartHost) w.chartHost->Minute.DrawSidePanel();
  }
  void PaintSmallIndicator(int kind, int first, int last) {
    if (!w.chartHost) return;
    const indicators::ChartView k = indicators::ChartViewOf(w.ws.Market, w.klineView);
    w.chartHost->Minute.DrawSmallIndicator(
        kind, first, last, {k.Geometry.PaneTitleHeight, k.IndicatorWindows, k.UpColor, k.DownColor});
  }

  // Paints now, or marks it due while the receive loop refreshes the chart.
  void Request(bool& due, void (PanelParts::*paint)()) {
    if (liveDepth == 0) {
      due = false;
      (this->*paint)();
      return;
    }
    due = true;
    if (flushQueued) return;
    flushQueued = true;
    QTimer::singleShot(0, &timerOwner, [this] { Flush(); });
  }

  void Flush() {
    flushQueued = false;
    if (quoteDue) {
      quoteDue = false;
      PaintQuote();
    }
    if (sideDue) {
      sideDue = false;
      PaintSide();
    }
  }

  // "\": the side panel's next mode, drawn at once.
  void StepSidePanel() {
    w.ws.Chart.SidePanelMode = minute::NextSidePanelMode(w.ws.Chart.SidePanelMode);
    Request(sideDue, &PanelParts::PaintSide);
  }
};

template <class F>
void LiveChartView::Live(F&& f) {
  ++p_.liveDepth;
  f();
  --p_.liveDepth;
}
void LiveChartView::DrawQuotePanel() { Live([this] { inner_.DrawQuotePanel(); }); }
void LiveChartView::UpdateMinuteChart() { Live([this] { inner_.UpdateMinuteChart(); }); }
// The K-line view's live refresh draws both panels (the quote panel unless a
// chip distribution holds its box); they are asked for here as well, so they
// follow the feed whatever the refresh draws itself, and are painted once.
void LiveChartView::RefreshKline() {
  Live([this] {
    inner_.RefreshKline();
    if (!inner_.ChipDistributionChecked()) p_.Request(p_.quoteDue, &PanelParts::PaintQuote);
    p_.Request(p_.sideDue, &PanelParts::PaintSide);
  });
}

void connectPanels(Wiring& w) {
  PanelParts& p = w.Keep(std::make_unique<PanelParts>(w));
  chart::MinuteSeam& m = w.chartSeams.Minute;
  m.DrawQuotePanel = [&p] { p.Request(p.quoteDue, &PanelParts::PaintQuote); };
  m.DrawSidePanel = [&p] { p.Request(p.sideDue, &PanelParts::PaintSide); };
  m.StepSidePanel = [&p] { p.StepSidePanel(); };
  w.chartSeams.Indicators.DrawSmallIndicator = [&p](int kind, int first, int last) {
    p.PaintSmallIndicator(kind, first, last);
  };
  if (w.front.Chart) {
    p.live = std::make_unique<LiveChartView>(p, *w.front.Chart);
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
