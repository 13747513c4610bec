#pragma once
// The bar painter of the K-line view: candles, American bars or the close
// line on the price pane, volume bars on the volume pane, the risk-warning
// glyph, and the date axis with the period caption on the date strip.
//
// The painter fixes the vertical geometry every other painter of the view
// shares (KlineViewState: title strip, axis bottoms, span, body width).  The
// last bar of a range that ends at BarCount is drawn with the XOR pen and kept
// in ShownLastBar, so the one-bar call can replace it in place for the live
// refresh.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "chart/kline_state.h"
#include "platform/canvas.h"
#include "store/bars.h"
#include "store/settings_file.h"

namespace velmo::chart {

// ChartStyle values.
namespace KlineChartStyle {
inline constexpr std::uint8_t kCandles = 0;
inline constexpr std::uint8_t kAmericanBars = 1;
inline constexpr std::uint8_t kCloseLine = 2;
}  // namespace KlineChartStyle

// The K-line panes; a missing pane (nullptr) is skipped.
struct KlinePanes {
  Canvas* picK = nullptr;      // price pane
  Canvas* picN = nullptr;      // volume pane
  Canvas* Picscale = nullptr;  // date strip under the panes
};

// What the bar painter reads of the chart window and the classic analyses.
struct KlineBarOptions {
  std::uint8_t ChartStyle = KlineChartStyle::kCandles;
  std::int16_t CurPeriod = 0;            // for the period caption
  std::int16_t BottomSignalSwitch = 0;   // 1 on
  std::int16_t RiskWarningSwitch = 0;    // 1 on
  // One byte per bar of Bars (index = bar); shorter arrays read as 0.
  std::span<const std::uint8_t> BottomSignals;
  std::span<const std::uint8_t> RiskWarnings;
  // The three bottom-signal glyphs (drawn by the signal painter) at a bar's
  // x for its index; empty draws nothing.
  std::function<void(float x, std::int16_t bar, int kind)> DrawBottomGlyph;
};

// One paint of the bar painter.
struct KlinePaint {
  KlineViewState& View;
  store::BarSet& Kline;  // Bars, BarCount, RangeHigh/RangeLow/RangeMaxVolume
  KlinePanes Panes;
  const store::ColorTable& Colors;
  const KlineBarOptions& Options;
};

// The period caption of the date strip ("日线" for the day and any unknown code).
std::string_view PeriodCaption(std::int16_t curPeriod);

// The date-axis label of the first painted bar: yy/mm for day-based dates
// (yyyymmdd), dd/hh for minute dates (MMDD*10000 + hhmm).
std::string FirstDateLabel(std::int32_t date);
// The key whose change starts a new label: the month, or the hour.
int DateAxisKey(std::int32_t date);

// first < last: paints the range.  first = last: the one-bar replace of the
// last visible bar by bar `first` (geometry of the last range paint kept; the
// old bar, ShownLastBar, erased first).  first > last: nothing.  Both panes are
// left with the copy pen.
void DrawKChart(KlinePaint& p, std::int16_t first, std::int16_t last);

// The range paint of DrawKChart for any first <= last, one bar included: the
// full redraw paints a single-bar security through it (the one-bar replace
// would erase the bar of whatever security was shown before).
void PaintKRange(KlinePaint& p, std::int16_t first, std::int16_t last);

// Redraws the bars of one pane (1 price, any other value volume) over
// VisibleRange after the pane's paint event, with the same geometry.
void RepaintKChart(KlinePaint& p, std::int16_t pane);

}  // namespace velmo::chart
