/*
 * Turns the overlay painters into rows of the chart's overlay table. Adding a row stores a
 * closure; at a redraw the closure gets the frame, converts its bars and view into the structure
 * the painter takes, and calls the painter. The closures keep references to the caller's scratch,
 * so the scratch must outlive the rows. The band and basis painters settle the title strip and
 * axis bottom in a copy of the scale, and their rows write both back to the frame's view.
 */
#include "analysis/overlays/overlay_rows.h"

#include <algorithm>
#include <string>

#include "analysis/overlays/average_lines.h"
#include "analysis/overlays/indicator_overlays.h"
#include "analysis/overlays/reference_lines.h"
#include "analysis/overlays/volume_bands.h"
#include "chart/chart_avg_lines.h"
#include "platform/gbk.h"

namespace velmo::analysis {
namespace {

// One line's row of a value table.
class MatrixRow final : public AverageValueRow {
 public:
  // Keeps a reference to the table, so a row object is built inside the painter call that uses it
  // and must not outlive the frame's buffers.
  MatrixRow(chart::ValueMatrix& m, int row) : m_(m), row_(row) {}
  float Get(std::int32_t p) const override { return m_.Get(row_, p); }
  // The interface has no way to report an outcome, so what the table returns is dropped here.
  void Set(std::int32_t p, float v) override { (void)m_.Set(row_, p, v); }

 private:
  chart::ValueMatrix& m_;
  int row_;
};

indicators::BarSeries SeriesOf(const store::BarSet& k) { return {k.Bars, k.BarCount}; }

using IndicatorOverlay = void (*)(Canvas&, const indicators::ChartView&, store::IndicatorTable&,
                                  store::PaneLineValues&);

}  // namespace

indicators::ChartView EngineViewOf(const chart::OverlayFrame& f, const ChipSecurity& s) {
  const chart::KlineViewState& v = f.View;
  indicators::ChartView e;
  e.Bars = SeriesOf(f.Bars);
  e.FirstBar = v.VisibleRange.FirstBar;
  e.LastBar = v.VisibleRange.LastBar;
  // Values of 0 and below collapse into the one marker -1: 0 and -3 both arrive as -1, while 7
  // stays 7.
  e.CursorBar = v.CursorBar > 0 ? v.CursorBar : -1;
  e.DrawPeriod = v.DrawPeriod;
  e.Geometry.BarPitch = v.BarPitch;
  e.Geometry.BodyHalfWidth = v.BodyHalfWidth;
  e.Geometry.PaneTitleHeight = v.PaneTitleHeight;
  e.Geometry.PriceAxisBottom = v.PriceAxisBottom;
  e.Geometry.RangeLow = f.Bars.RangeLow;
  e.Geometry.RangeHigh = f.Bars.RangeHigh;
  // The extremes come from the bar set but the span from the view, so both must describe the same
  // visible range or prices land at wrong heights.
  e.Geometry.RangeSpan = v.RangeSpan;
  e.Geometry.RangeMaxVolume = std::max(f.Bars.RangeMaxVolume, 1);
  e.Security.Index = store::IsIndexMarket(s.Market);
  e.Security.FloatShares = s.FloatShares;
  e.Security.VolumeUnit = indicators::VolumeUnitOfPeriod(v.DrawPeriod);
  return e;
}

ChipSecurity CurrentChipSecurity(const store::Market& m) {
  // Filled by position: market, float, name, code. The float of 0 and the name of kQuoteNameSize
  // blanks remain when CurIdx has no quote row.
  ChipSecurity s{m.CurMarket, 0, std::string(store::kQuoteNameSize, ' '), m.CurCode};
  if (const store::QuoteRec* r = m.QuoteTable.Row(m.CurIdx)) {
    s.FloatShares = r->FloatShares;
    // The field is read by its fixed size, not up to a terminator, so any padding in it reaches
    // the conversion too.
    s.Name = GbkToUtf8Lossy(std::string_view(r->Name.data(), r->Name.size()));
  }
  return s;
}

std::int32_t CurrentFloatShares(const store::Market& m) {
  const store::QuoteRec* row = m.QuoteTable.Row(m.CurIdx);
  return row != nullptr ? row->FloatShares : 0;
}

// The result is a copy: a painter that changes it does not change the view, which is why some rows
// below write values back.
OverlayScale OverlayScaleOf(const chart::KlineViewState& v, const store::BarSet& k) {
  OverlayScale s;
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

void AddAverageLineRows(chart::KlineOverlayTable& rows, std::vector<OverlaySegment>& scratch) {
  const auto painter = [&scratch](AverageKind kind) {
    // `kind` is captured by value because the parameter is gone by the time the row runs.
    return [&scratch, kind](const chart::OverlayFrame& f, int line, std::int16_t first, std::int16_t last,
                            std::int16_t days, std::int32_t colour) {
      const bool price = kind == AverageKind::Price;
      Canvas* pane = price ? f.Panes.picK : f.Panes.picN;
      // Leaves before the value row is touched, so without a pane the stored averages stay as they
      // were.
      if (pane == nullptr) return;
      const AverageLineView v{SeriesOf(f.Bars), OverlayScaleOf(f.View, f.Bars), pane->PixelHeight()};
      MatrixRow row(price ? f.Buffers.MaValues : f.Buffers.VolMaValues, line);
      DrawAverageLine(*pane, kind, v, first, last, days, colour, row, scratch);
    };
  };
  rows.Add(chart::PriceAverageRow(painter(AverageKind::Price)));
  rows.Add(chart::VolumeAverageRow(painter(AverageKind::Volume)));
}

// `src` is copied into the closures that use it, so the caller's object may go; `scratch` and the
// table behind src.Indicators are not copied and must live as long as the rows. The line rows can
// share one segment vector because tracing empties it first.
void AddOverlayRows(chart::KlineOverlayTable& rows, OverlayScratch& scratch, OverlaySources src) {
  auto& segments = scratch.Segments;
  rows.Add(chart::OverlayRow(chart::kOverlayMainLifeLine, [&segments](const chart::OverlayFrame& f) {
    if (f.Panes.picK == nullptr) return;
    const chart::VisibleRange r = f.View.VisibleRange;
    DrawMainLifeLine(*f.Panes.picK, SeriesOf(f.Bars), OverlayScaleOf(f.View, f.Bars), r.FirstBar,
                               r.LastBar, segments);
  }));
  rows.Add(chart::OverlayRow(chart::kOverlayPriceVolumeBands, [](const chart::OverlayFrame& f) {
    if (f.Panes.picK == nullptr) return;
    OverlayScale s = OverlayScaleOf(f.View, f.Bars);
    DrawPriceVolumeBands(*f.Panes.picK, SeriesOf(f.Bars), s);
    // Without this the view would keep the old strip and axis, and a scale taken from it
    // afterwards would not fit the bands just drawn.
    f.View.PaneTitleHeight = s.PaneTitleHeight;
    f.View.PriceAxisBottom = s.PriceAxisBottom;
  }));
  const auto chips = [&scratch, src](ChipVariant variant) {
    return [&scratch, src, variant](const chart::OverlayFrame& f) {
      // The chips go to the quote panel, so a missing price pane does not end the row; it makes
      // the height 0.
      const int height = f.Panes.picK != nullptr ? f.Panes.picK->PixelHeight() : 0;
      const ChipView v{SeriesOf(f.Bars), f.Bars.RangeLow,          f.Bars.RangeHigh, f.View.RangeSpan,
                                 f.View.PaneTitleHeight, height, src.Security()};
      // The callback captures locals of this closure by reference, so OnQuotePanel has to run it
      // before returning and must not store it.
      src.OnQuotePanel([&](Canvas& picD) { DrawChips(picD, variant, v, f.Bar, scratch.Chips); });
    };
  };
  rows.Add(chart::OverlayRow(chart::kOverlayFloatChips, chips(ChipVariant::Float)));
  rows.Add(chart::OverlayRow(chart::kOverlayTradeChips, chips(ChipVariant::Trade)));
  rows.Add(chart::OverlayRow(chart::kOverlayBasisLine, [&segments, src](const chart::OverlayFrame& f) {
    if (f.Panes.picK == nullptr) return;
    BasisLineView v{SeriesOf(f.Bars), {}, store::IsIndexMarket(src.Security().Market),
                              OverlayScaleOf(f.View, f.Bars)};
    // The index bars are asked for only when the shown security is not itself an index; otherwise
    // the series stays empty.
    if (!v.IndexSecurity) v.IndexBars = src.IndexBars();
    DrawBasisLine(*f.Panes.picK, v, segments);
    f.View.PaneTitleHeight = v.Scale.PaneTitleHeight;
    f.View.PriceAxisBottom = v.Scale.PriceAxisBottom;
  }));
  // The five painters share one signature, so a plain function pointer picks the painter and the
  // checks stand in one place. They also share IndicatorValues, which therefore holds no lasting
  // result of a single overlay.
  const auto indicator = [&scratch, src](IndicatorOverlay draw) {
    return [&scratch, src, draw](const chart::OverlayFrame& f) {
      if (f.Panes.picK == nullptr || src.Indicators == nullptr) return;
      draw(*f.Panes.picK, EngineViewOf(f, src.Security()), *src.Indicators, scratch.IndicatorValues);
    };
  };
  rows.Add(chart::OverlayRow(chart::kOverlayDivergence, indicator(DrawDivergenceOverlay)));
  rows.Add(chart::OverlayRow(chart::kOverlayBoll, indicator(DrawBollOverlay)));
  rows.Add(chart::OverlayRow(chart::kOverlayChannel, indicator(DrawChannelOverlay)));
  rows.Add(chart::OverlayRow(chart::kOverlayDarkHorseLine, indicator(DrawDarkHorseLine)));
  rows.Add(chart::OverlayRow(chart::kOverlaySar, indicator(DrawSarOverlay)));
}

}  // namespace velmo::analysis
