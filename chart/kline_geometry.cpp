/*
 * Turns pane sizes, text metrics and bar counts into the pitch, visible range and axes that the
 * K-line painters share. Results are returned, except by SetPaneGeometry, which writes into the
 * view and derives BodyHalfWidth from the BarPitch already there, so the pitch has to be stored
 * first.
 */
#include "chart/kline_geometry.h"

#include <cmath>

#include "platform/rounding.h"

namespace velmo::chart {

std::int16_t PlotWidth(double paneWidth, double charWidthA) {
  return RoundHalfEven16(paneWidth - kScaleStripChars * charWidthA);
}

std::int16_t ClampVisibleBars(std::int16_t visibleBars) {
  return visibleBars <= kMinVisibleBars ? kMinVisibleBars : visibleBars;
}

PitchResult BarPitchFor(double paneWidth, double charWidthA, std::int16_t visibleBars,
                        std::int16_t analysisDays) {
  PitchResult r;
  const bool analysis = analysisDays != 0;
  int bars = analysis ? analysisDays : visibleBars;
  const int extra = analysis ? 7 : 3;
  if (bars + extra <= 0) bars = kMinVisibleBars;
  const double usable = paneWidth - kScaleStripChars * charWidthA;
  // The divisor takes the count before it is raised to 5: 3 bars on 700 usable pixels give 700 /
  // 6, although VisibleBars comes back as 5.
  float pitch = static_cast<float>(usable) / static_cast<float>(bars + extra);
  if (!std::isfinite(pitch) || pitch < 0.0f) pitch = 0.0f;
  if (analysis && pitch > kMaxAnalysisPitch) pitch = kMaxAnalysisPitch;
  r.BarPitch = pitch;
  r.VisibleBars = ClampVisibleBars(static_cast<std::int16_t>(bars));
  return r;
}

RangeResult VisibleRangeFor(std::int16_t lastBar, std::int32_t barCount, std::int16_t visibleBars,
                            bool panOn, std::int16_t cursorBar) {
  RangeResult r;
  r.CursorBar = cursorBar;
  std::int32_t last = lastBar;
  if (panOn) {
    if (last > barCount) {
      last = barCount;
      r.CursorBar = -1;
    }
  } else {
    r.CursorBar = -1;
  }
  // Both ends are inclusive, hence the + 1: last 300 with 96 bars starts at 205. With last 0 the
  // result is 1..0, an empty range.
  std::int32_t first = last - visibleBars + 1;
  if (first < 1) first = 1;
  r.VisibleRange.LastBar = ClampToI16(last);
  r.VisibleRange.FirstBar = ClampToI16(first);
  return r;
}

float BodyHalfWidthFor(float p) {
  // Written as a negation so that a NaN pitch lands here too; it then fails h > 0 and gives 0.
  if (!(p > 7.0f)) {
    const float h = (p - 3.0f) / 2.0f;
    return h > 0.0f ? h : 0.0f;
  }
  if (p <= 15.0f) return p / 2.0f - 2.0f;
  return p / 2.0f - 3.0f;
}

float RangeSpanFor(float rangeHigh, float rangeLow) {
  const float span = rangeHigh - rangeLow;
  return (span > 0.0f && std::isfinite(span)) ? span : 1.0f;
}

void SetPaneGeometry(KlineViewState& s, double priceHeight, double volumeHeight,
                     double textHeightA) {
  s.PaneTitleHeight = static_cast<float>(1.2 * textHeightA);
  s.PriceAxisBottom = static_cast<float>(priceHeight - 1.0);
  s.VolumeAxisBottom = static_cast<float>(volumeHeight - 1.0);
  s.BodyHalfWidth = BodyHalfWidthFor(s.BarPitch);
}

}  // namespace velmo::chart
