#pragma once
// K-line geometry as pure functions, shared by every painter of the K-line
// view and its indicator windows.  All values are pixels of the panes, origin
// at the top left.
#include <cstdint>
#include <optional>

#include "chart/kline_state.h"

namespace velmo::chart {

// The strip at the right edge of every K-line pane that holds the scale labels
// is this many widths of "A" wide.
inline constexpr double kScaleStripChars = 7.0;
// Analysis days on: the pitch is at most this.
inline constexpr float kMaxAnalysisPitch = 35.0f;
inline constexpr std::int16_t kMinVisibleBars = 5;

// Plot width P: paneWidth - 7a to a 16-bit integer, halves to even.  Bars,
// grids and lines stay within 0..P; the scale strip lies right of it.
std::int16_t PlotWidth(double paneWidth, double charWidthA);

struct PitchResult {
  float BarPitch = 0.0f;
  std::int16_t VisibleBars = 0;  // what VisibleBars becomes
};
// Bar pitch of the full redraw.  With analysis days (not 0) VisibleBars takes
// their value and the pitch is (W - 7a) / (VisibleBars + 7), at most 35;
// otherwise (W - 7a) / (VisibleBars + 3) without a limit.  VisibleBars is then
// raised to 5 (after the pitch).  A pane narrower than its scale strip gives
// pitch 0, and a count whose divisor would be 0 or negative is taken as 5.
PitchResult BarPitchFor(double paneWidth, double charWidthA, std::int16_t visibleBars,
                        std::int16_t analysisDays);

// VisibleBars of 5 or less becomes 5.
std::int16_t ClampVisibleBars(std::int16_t visibleBars);

struct RangeResult {
  chart::VisibleRange VisibleRange;
  std::int16_t CursorBar = -1;
};
// Visible range of the full redraw.  Pan on: LastBar beyond BarCount drops to
// BarCount and clears the cursor, else the cursor stays.  Pan off: the cursor
// is cleared and LastBar used as it is.  FirstBar = LastBar - VisibleBars + 1,
// at least 1.
RangeResult VisibleRangeFor(std::int16_t lastBar, std::int32_t barCount, std::int16_t visibleBars,
                            bool panOn, std::int16_t cursorBar);

// Half width of a candle body from the pitch: (pitch - 3) / 2 (at least 0) up
// to 7, pitch / 2 - 2 up to 15, pitch / 2 - 3 beyond.  Not rounded.
float BodyHalfWidthFor(float barPitch);

// Centre of bar i (1-based index into Bars).
inline float BarX(const KlineViewState& s, int bar) {
  return s.BodyHalfWidth + 1.0f +
         static_cast<float>(bar - s.VisibleRange.FirstBar) * s.BarPitch;
}
// y of a price in the price pane.
inline float PriceY(const KlineViewState& s, float rangeLow, float price) {
  return s.PriceAxisBottom -
         (price - rangeLow) / s.RangeSpan * (s.PriceAxisBottom - s.PaneTitleHeight);
}
// y of a volume (as stored) in the volume pane; maxVolume is at least 1.
inline float VolumeY(const KlineViewState& s, float maxVolume, float volume) {
  return s.VolumeAxisBottom - volume / maxVolume * (s.VolumeAxisBottom - s.PaneTitleHeight);
}

// RangeHigh - RangeLow, or 1 when that is not above 0 or not finite.
float RangeSpanFor(float rangeHigh, float rangeLow);

// The vertical geometry of a range paint from the panes' heights and the text
// height of "A" in picK's font.
void SetPaneGeometry(KlineViewState& s, double priceHeight, double volumeHeight,
                     double textHeightA);

}  // namespace velmo::chart
