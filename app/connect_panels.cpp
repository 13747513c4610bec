// The quote panel picD and the side panel picJ beside the K-line and the
// minute view, and the small indicator panel in the minute view's DynaA,
// reached through the chart seams (the boxes' Paint, the full redraws, the
// live updates); the "\" key that steps the side panel.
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
#include "chart/forms/frm_kline.h"
#include "indicators/pane_painter.h"
#include "minute/forms/minute_panes.h"
#include "minute/quote_panel.h"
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
  minute::SidePanelState side;
  // What DrawMinuteIndFrame reads besides the panes.
  minute::MinuteSwitches switches;
  minute::MinuteViewState minuteState;
  minute::MinuteHooks minuteHooks;
  std::unique_ptr<LiveChartView> live;

  int liveDepth = 0;
  bool quoteDue = false;
  bool sideDue = false;
  bool flushQueued = false;
  QObject timerOwner;  // a queued flush dies with the parts

  chart::frmKline* Window() const { return w.chartHost ? w.chartHost->Window() : nullptr; }

  void PaintQuote() {
    chart::frmKline* win = Window();
    if (!win || !win->picD) return;
    Workstation& ws = w.ws;
    const store::Settings& s = ws.Market.Settings;
    const minute::QuotePanelView v{ws.Market,
                                   s.ColorTable,
                                   s.TableFontName,
                                   static_cast<double>(s.TableFontSize),
                                   ws.Receive.ScreenClass,
                                   s.CurPeriod == 0 && ws.Windows.MinuteChartFlag == 0,
                                   ws.Chart.WideViewOn == 1,
                                   &win->picD->canvas(),
                                   win->picK ? &win->picK->canvas() : nullptr};
    minute::DrawQuotePanel(v);
  }

  void PaintSide() {
    chart::frmKline* win = Window();
    if (!win || !win->picJ) return;
    Workstation& ws = w.ws;
    const store::Settings& s = ws.Market.Settings;
    const double bottom = win->Picscale ? win->Picscale->y() - win->picJ->y() : win->picJ->height();
    minute::SidePanelView v{ws.Market,        s.ColorTable,      s.TableFontName, static_cast<double>(s.TableFontSize),
                            ws.Chart.SidePanelMode, ws.Chart.SidePanelRows, ws.Chart.SideMinuteLine, side,
                            &win->picJ->canvas(), bottom};
    minute::DrawSidePanel(v);
  }

  void PaintSmallIndicator(int kind, int first, int last) {
    chart::frmKline* win = Window();
    if (!win || !win->DynaA) return;
    Workstation& ws = w.ws;
    minute::MinuteView v{ws.Market, ws.Market.Settings.ColorTable, switches, minuteState,
                         minute::MinutePanesOf({win->DynaP, win->DynaN, win->DynaA, win->Picscale, win->gPic}),
                         minuteHooks};
    const indicators::ChartView k = indicators::ChartViewOf(ws.Market, w.klineView);
    indicators::ScaleLabelStyle style{k.Geometry.PaneTitleHeight, k.IndicatorWindows, k.UpColor, k.DownColor};
    // Before any K-line drawing: the title strip the K-line view would give it.
    if (style.PaneTitleHeight <= 0 && v.Panes.DynaA)
      style.PaneTitleHeight = static_cast<float>(1.2 * v.Panes.DynaA->TextHeight("A"));
    minute::DrawSmallIndicator(v, kind, first, last, style);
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
