// The overlays of the K-line view (analysis/overlays/): the rows at the
// chart's places for the price and volume average lines, 主力生命线, 支撑压力叠加图, both chip
// distributions in the quote panel, 基差分析 and the five indicator overlays
// of the price pane.  The basis line reads the market index's bars through a
// cache of its own, read again after every load of the chart's bars.
#include "app/connect_overlays.h"

#include <algorithm>
#include <memory>

#include "analysis/overlays/average_lines.h"
#include "analysis/overlays/indicator_overlays.h"
#include "analysis/overlays/reference_lines.h"
#include "analysis/overlays/volume_bands.h"
#include "app/wiring.h"
#include "chart/chart_avg_lines.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "indicators/index_bars_cache.h"
#include "platform/gbk.h"

namespace velmo {
namespace {

// One line's row of a value table.
class MatrixRow final : public analysis::AverageValueRow {
 public:
  MatrixRow(chart::ValueMatrix& m, int row) : m_(m), row_(row) {}
  float Get(std::int32_t p) const override { return m_.Get(row_, p); }
  void Set(std::int32_t p, float v) override { (void)m_.Set(row_, p, v); }

 private:
  chart::ValueMatrix& m_;
  int row_;
};

indicators::BarSeries SeriesOf(const store::BarSet& k) { return {k.Bars, k.BarCount}; }

// The indicator engine's view of the frame, for the calculators.
indicators::ChartView EngineViewOf(const chart::OverlayFrame& f, const analysis::ChipSecurity& s) {
  const chart::KlineViewState& v = f.View;
  indicators::ChartView e;
  e.Bars = SeriesOf(f.Bars);
  e.FirstBar = v.VisibleRange.FirstBar;
  e.LastBar = v.VisibleRange.LastBar;
  e.CursorBar = v.CursorBar > 0 ? v.CursorBar : -1;
  e.DrawPeriod = v.DrawPeriod;
  e.Geometry.BarPitch = v.BarPitch;
  e.Geometry.BodyHalfWidth = v.BodyHalfWidth;
  e.Geometry.PaneTitleHeight = v.PaneTitleHeight;
  e.Geometry.PriceAxisBottom = v.PriceAxisBottom;
  e.Geometry.RangeLow = f.Bars.RangeLow;
  e.Geometry.RangeHigh = f.Bars.RangeHigh;
  e.Geometry.RangeSpan = v.RangeSpan;
  e.Geometry.RangeMaxVolume = std::max(f.Bars.RangeMaxVolume, 1);
  e.Security.Index = store::IsIndexMarket(s.Market);
  e.Security.FloatShares = s.FloatShares;
  e.Security.VolumeUnit = indicators::VolumeUnitOfPeriod(v.DrawPeriod);
  return e;
}

using IndicatorOverlay = void (*)(Canvas&, const indicators::ChartView&, store::IndicatorTable&,
                                  store::PaneLineValues&);

void connectOverlays(Wiring& w) {
  if (w.chartHost == nullptr) return;
  chart::KlineView& view = w.chartHost->Kline;
  store::Market& m = w.ws.Market;

  AddAverageLineRows(view.Overlays, w.Keep(std::make_unique<std::vector<analysis::OverlaySegment>>()));

  indicators::IndexBarsCache& index = w.Keep(std::make_unique<indicators::IndexBarsCache>());
  w.chartSeams.Store.LoadKline = [&index, load = w.chartSeams.Store.LoadKline] {
    load();
    index.Renew();
  };
  OverlaySources sources;
  sources.Security = [&m] {
    analysis::ChipSecurity s{m.CurMarket, 0, std::string(store::kQuoteNameSize, ' '), m.CurCode};
    if (const store::QuoteRec* r = m.QuoteTable.Row(m.CurIdx)) {
      s.FloatShares = r->FloatShares;
      s.Name = GbkToUtf8Lossy(std::string_view(r->Name.data(), r->Name.size()));
    }
    return s;
  };
  sources.OnQuotePanel = [&w](const std::function<void(Canvas&)>& draw) {
    chart::frmKline* f = w.chartHost->Window();
    if (f == nullptr || f->picD == nullptr) return;
    draw(f->picD->canvas());
    f->picD->update();
  };
  sources.IndexBars = [&w, &index] { return index.Use(w.ws.Market, w.svc.root, w.ws.Market.Settings.CurPeriod); };
  sources.Indicators = &w.ws.Indicators;
  AddOverlayRows(view.Overlays, w.Keep(std::make_unique<OverlayScratch>()), std::move(sources));
}

// After the chart window's step, which makes the window's host ("chart"
// sorts before "overlays" at this order).
const bool registered = RegisterConnectStep({"overlays", ConnectOrder::kNeighbours, connectOverlays});

}  // namespace

analysis::OverlayScale OverlayScaleOf(const chart::KlineViewState& v, const store::BarSet& k) {
  analysis::OverlayScale s;
  s.FirstBar = v.VisibleRange.FirstBar;
  s.LastBar = v.VisibleRange.LastBar;
  s.BarPitch = v.BarPitch;
  s.BodyHalfWidth = v.BodyHalfWidth;
  s.PaneTitleHeight = v.PaneTitleHeight;
  s.PriceAxisBottom = v.PriceAxisBottom;
  s.VolumeAxisBottom = v.VolumeAxisBottom;
  s.RangeLow = k.RangeLow;
  s.RangeHigh = k.RangeHigh;
  s.RangeSpan = v.RangeSpan;
  s.RangeMaxVolume = std::max(k.RangeMaxVolume, 1);
  return s;
}

void AddAverageLineRows(chart::KlineOverlayTable& rows, std::vector<analysis::OverlaySegment>& scratch) {
  const auto painter = [&scratch](analysis::AverageKind kind) {
    return [&scratch, kind](const chart::OverlayFrame& f, int line, std::int16_t first, std::int16_t last,
                            std::int16_t days, std::int32_t colour) {
      const bool price = kind == analysis::AverageKind::Price;
      Canvas* pane = price ? f.Panes.picK : f.Panes.picN;
      if (pane == nullptr) return;
      const analysis::AverageLineView v{SeriesOf(f.Bars), OverlayScaleOf(f.View, f.Bars), pane->PixelHeight()};
      MatrixRow row(price ? f.Buffers.MaValues : f.Buffers.VolMaValues, line);
      analysis::DrawAverageLine(*pane, kind, v, first, last, days, colour, row, scratch);
    };
  };
  rows.Add(chart::PriceAverageRow(painter(analysis::AverageKind::Price)));
  rows.Add(chart::VolumeAverageRow(painter(analysis::AverageKind::Volume)));
}

void AddOverlayRows(chart::KlineOverlayTable& rows, OverlayScratch& scratch, OverlaySources src) {
  auto& segments = scratch.Segments;
  rows.Add(chart::OverlayRow(chart::kOverlayMainLifeLine, [&segments](const chart::OverlayFrame& f) {
    if (f.Panes.picK == nullptr) return;
    const chart::VisibleRange r = f.View.VisibleRange;
    analysis::DrawMainLifeLine(*f.Panes.picK, SeriesOf(f.Bars), OverlayScaleOf(f.View, f.Bars), r.FirstBar,
                               r.LastBar, segments);
  }));
  rows.Add(chart::OverlayRow(chart::kOverlayPriceVolumeBands, [](const chart::OverlayFrame& f) {
    if (f.Panes.picK == nullptr) return;
    analysis::OverlayScale s = OverlayScaleOf(f.View, f.Bars);
    analysis::DrawPriceVolumeBands(*f.Panes.picK, SeriesOf(f.Bars), s);
    f.View.PaneTitleHeight = s.PaneTitleHeight;
    f.View.PriceAxisBottom = s.PriceAxisBottom;
  }));
  const auto chips = [&scratch, src](analysis::ChipVariant variant) {
    return [&scratch, src, variant](const chart::OverlayFrame& f) {
      const int height = f.Panes.picK != nullptr ? f.Panes.picK->PixelHeight() : 0;
      const analysis::ChipView v{SeriesOf(f.Bars), f.Bars.RangeLow,          f.Bars.RangeHigh, f.View.RangeSpan,
                                 f.View.PaneTitleHeight, height, src.Security()};
      src.OnQuotePanel([&](Canvas& picD) { analysis::DrawChips(picD, variant, v, f.Bar, scratch.Chips); });
    };
  };
  rows.Add(chart::OverlayRow(chart::kOverlayFloatChips, chips(analysis::ChipVariant::Float)));
  rows.Add(chart::OverlayRow(chart::kOverlayTradeChips, chips(analysis::ChipVariant::Trade)));
  rows.Add(chart::OverlayRow(chart::kOverlayBasisLine, [&segments, src](const chart::OverlayFrame& f) {
    if (f.Panes.picK == nullptr) return;
    analysis::BasisLineView v{SeriesOf(f.Bars), {}, store::IsIndexMarket(src.Security().Market),
                              OverlayScaleOf(f.View, f.Bars)};
    if (!v.IndexSecurity) v.IndexBars = src.IndexBars();
    analysis::DrawBasisLine(*f.Panes.picK, v, segments);
    f.View.PaneTitleHeight = v.Scale.PaneTitleHeight;
    f.View.PriceAxisBottom = v.Scale.PriceAxisBottom;
  }));
  const auto indicator = [&scratch, src](IndicatorOverlay draw) {
    return [&scratch, src, draw](const chart::OverlayFrame& f) {
      if (f.Panes.picK == nullptr || src.Indicators == nullptr) return;
      draw(*f.Panes.picK, EngineViewOf(f, src.Security()), *src.Indicators, scratch.IndicatorValues);
    };
  };
  rows.Add(chart::OverlayRow(chart::kOverlayDivergence, indicator(analysis::DrawDivergenceOverlay)));
  rows.Add(chart::OverlayRow(chart::kOverlayBoll, indicator(analysis::DrawBollOverlay)));
  rows.Add(chart::OverlayRow(chart::kOverlayChannel, indicator(analysis::DrawChannelOverlay)));
  rows.Add(chart::OverlayRow(chart::kOverlayDarkHorseLine, indicator(analysis::DrawDarkHorseLine)));
  rows.Add(chart::OverlayRow(chart::kOverlaySar, indicator(analysis::DrawSarOverlay)));
}

}  // namespace velmo
