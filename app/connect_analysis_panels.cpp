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
#include "chart/kline_titles.h"
#include "platform/file_caps.h"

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

// 螺旋预测 into LstRoll, LabRoll and the price pane.
void SpiralForecast(Wiring& w) {
  chart::frmKline* f = ChartWindow(w);
  chart::ChartPanelsQt* panels = f != nullptr ? PanelsOn(*f) : nullptr;
  if (panels == nullptr) return;
  const chart::KlineViewState& v = w.chartHost->Kline.State;
  analysis::SpiralForecastOut out;
  out.ClearList = [panels] { panels->LstRoll()->clear(); };
  out.AddToList = [panels](const std::string& text) { panels->LstRoll()->addItem(QString::fromStdString(text)); };
  out.SetLabRoll = [panels](const std::string& text) { panels->SetLabRoll(text); };
  out.PaintLines = [f](const analysis::SpiralLines& lines, const analysis::SpiralGeometry& g) {
    if (f->picK == nullptr) return;
    analysis::PaintSpiralLines(f->picK->canvas(), lines, g);
    f->picK->update();
  };
  analysis::ShowSpiralForecast(BarsOf(w.ws.Market.Kline, v), v.CursorBar, w.ws.Market.Settings.CurPeriod,
                               {v.BarPitch, v.BodyHalfWidth, v.PaneTitleHeight, v.PriceAxisBottom}, out);
}

void connectAnalysisPanels(Wiring& w) {
  w.startHooks.LoadHexagramTable = [&w] {
    std::size_t beyond = 0;
    (void)analysis::LoadHexagramTable(w.svc.root, w.ws.Hexagrams, &beyond);
    return beyond > 0 ? caps::BeyondCapNotice(analysis::kHexagramFilePath, beyond, false) : std::string();
  };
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
                             inPicOX([&w](Canvas& c, const analysis::ClassicBars& b, const chart::OverlayFrame& o) {
                               const store::Market& m = w.ws.Market;
                               analysis::PaintVolumeAccumulation(c, b, o.Bars.RangeHigh, o.Bars.RangeLow,
                                                                 chart::QuotedInThousandths(m.CurMarket, m.CurCode));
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
