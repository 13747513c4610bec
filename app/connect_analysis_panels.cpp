// The classic analyses of the chart's two panels: the hexagram table read at
// start-up and its panel in FrmeRoll, the spiral forecast's list and dotted
// lines, and the counter-clockwise, point-and-figure and price-volume
// accumulation charts in PicOX.  The redraw's rows and the panels' commands
// hand the painters the chart's bars, visible range and geometry.
#include <QListWidget>

#include "analysis/classic/classic_panels.h"
#include "app/wiring.h"
#include "chart/forms/chart_panels_qt.h"
#include "chart/forms/chart_window_qt.h"

namespace velmo {
namespace {

chart::frmKline* ChartWindow(const Wiring& w) { return w.chartHost != nullptr ? w.chartHost->Window() : nullptr; }

// The panels' controls on the chart window (made by the toolbar's commands
// with the window), or nullptr.
chart::ChartPanelsQt* PanelsOn(chart::frmKline& f) {
  for (QObject* o : f.children())
    if (auto* p = dynamic_cast<chart::ChartPanelsQt*>(o)) return p;
  return nullptr;
}

analysis::ClassicBars BarsOf(const store::BarSet& k, const chart::KlineViewState& v) {
  return {k.Bars, k.BarCount, v.VisibleRange.FirstBar, v.VisibleRange.LastBar};
}

bool IsIntraday(std::int16_t period) { return period >= store::ChartPeriod::kMin5 && period <= store::ChartPeriod::kMin120; }

// The forecast from the date of CursorBar (a visible bar: the menu's handler
// has seen to it).  Intraday bars and bad dates carry no calendar date: the
// list stays empty and LabRoll says why.
void SpiralForecast(Wiring& w) {
  chart::frmKline* f = ChartWindow(w);
  chart::ChartPanelsQt* panels = f != nullptr ? PanelsOn(*f) : nullptr;
  if (panels == nullptr) return;
  const store::BarSet& k = w.ws.Market.Kline;
  const chart::KlineViewState& v = w.chartHost->Kline.State;
  const analysis::ClassicBars bars = BarsOf(k, v);
  const std::int32_t date = bars.Bar(v.CursorBar).Date;
  QListWidget* list = panels->LstRoll();
  list->clear();
  if (IsIntraday(w.ws.Market.Settings.CurPeriod)) {
    panels->SetLabRoll(analysis::SpiralListText(date) + " 分钟线周期不作螺旋预测");
    return;
  }
  const analysis::SpiralDates dates = analysis::SpiralForecastDates(date);
  if (!dates.Valid) {
    panels->SetLabRoll(analysis::SpiralListText(date) + " 日期无效，不作螺旋预测");
    return;
  }
  for (int i = 0; i < dates.Count; ++i)
    list->addItem(QString::fromStdString(analysis::SpiralListText(dates.Dates[static_cast<std::size_t>(i)])));
  if (f->picK == nullptr) return;
  const analysis::SpiralGeometry g{v.BarPitch, v.BodyHalfWidth, v.PaneTitleHeight, v.PriceAxisBottom};
  analysis::PaintSpiralLines(f->picK->canvas(), analysis::SpiralLinesOf(dates, bars, g), g);
  f->picK->update();
}

void connectAnalysisPanels(Wiring& w) {
  w.startHooks.LoadHexagramTable = [&w] { (void)analysis::LoadHexagramTable(w.svc.root, w.ws.Hexagrams); };
  if (w.chartHost == nullptr) return;
  chart::KlineOverlayTable& rows = w.chartHost->Kline.Overlays;

  // The six lines of the bar and the five before it, with the hexagram they
  // make, in PicFB; its date in LabRoll.
  rows.Add(chart::OverlayRow(chart::kOverlayHexagramPanel, [&w](const chart::OverlayFrame& o) {
    chart::frmKline* f = ChartWindow(w);
    chart::ChartPanelsQt* panels = f != nullptr ? PanelsOn(*f) : nullptr;
    if (panels == nullptr) return;
    const analysis::HexagramPanelView v = analysis::HexagramPanelOf(w.ws.Hexagrams, o.Bars.Bars, o.Bar);
    panels->SetLabRoll(analysis::HexagramDateCaption(v));
    analysis::PaintHexagramPanel(panels->PicFB()->canvas(), v);
    panels->PicFB()->update();
  }));

  // The three charts of PicOX.
  const auto inPicOX = [&w](auto paint) {
    return [&w, paint](const chart::OverlayFrame& o) {
      chart::frmKline* f = ChartWindow(w);
      if (f == nullptr || f->PicOX == nullptr) return;
      paint(f->PicOX->canvas(), BarsOf(o.Bars, o.View), o);
      f->PicOX->update();
    };
  };
  rows.Add(chart::OverlayRow(chart::kOverlayNClock, inPicOX([](Canvas& c, const analysis::ClassicBars& b,
                                                                const chart::OverlayFrame& o) {
                               analysis::PaintNClock(c, b, o.Chart.NClockDays, o.Bars.RangeLow);
                             })));
  rows.Add(chart::OverlayRow(chart::kOverlayVolumeAccumulation,
                             inPicOX([](Canvas& c, const analysis::ClassicBars& b, const chart::OverlayFrame& o) {
                               analysis::PaintVolumeAccumulation(c, b, o.Bars.RangeHigh, o.Bars.RangeLow);
                             })));
  // The chart has settled base, box and reversal (all above 0).
  w.toolSeams.PaintOXChart = [&w](float base, float box, std::int16_t reversal) {
    chart::frmKline* f = ChartWindow(w);
    if (f == nullptr || f->PicOX == nullptr) return;
    const store::Market& m = w.ws.Market;
    analysis::PaintOXChart(f->PicOX->canvas(), BarsOf(m.Kline, w.chartHost->Kline.State), base, box, reversal,
                           m.Settings.ColorTable.ScaleColor);
    f->PicOX->update();
  };
  w.toolSeams.SpiralForecast = [&w] { SpiralForecast(w); };
}

// After the chart window's step, which makes the window's host.
const bool registered = RegisterConnectStep({"classic", ConnectOrder::kNeighbours, connectAnalysisPanels});

}  // namespace
}  // namespace velmo
