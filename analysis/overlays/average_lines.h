#pragma once
// The price and volume average lines of the K-line view: one moving average
// of the closes over the price pane (the PriceAverages row) or of the volumes
// over the volume pane (the VolumeAverages row) per call, its value kept at
// every visible position for the chart titles.
//
// Modes by the bars asked for: first < last draws the whole line (full
// mode); first = last = the last visible bar replaces only the segment that
// ends there (live mode, after the live refresh merged the quote into the
// last bar); first > last draws nothing.
//
// Scales:
//   price   y = H - (MA - RangeLow) / RangeSpan x (H - PaneTitleHeight), H
//           the price pane's full height in whole pixels (one below
//           PriceAxisBottom, where the lowest low is drawn);
//   volume  y = VolumeAxisBottom - MA / RangeMaxVolume x (VolumeAxisBottom -
//           PaneTitleHeight); an index's volume field is its amount, averaged
//           the same way.
// Sums and means are Singles: the full mode sums the first window and then
// runs (price S = C(i) + (S - C(i - days)), volume S = S - V(i - days) +
// V(i)); the live mode moves the previous position's mean by (V(L) -
// V(L - days)) / days.
//
// A segment joins the previous bar's point to this one only when that
// previous point's y is above 0 (a point at or above the pane's top starts
// none); the first point of a line has none.
#include <cstdint>
#include <vector>

#include "analysis/overlays/overlay_scale.h"
#include "indicators/calc_context.h"

namespace velmo::analysis {

enum class AverageKind : std::uint8_t { Price, Volume };

// One line's row of the value table (MaValues or VolMaValues) by visible
// position (1 = the first visible bar).  Reads outside the table give 0,
// stores outside it are skipped: the table decides.
class AverageValueRow {
 public:
  virtual ~AverageValueRow() = default;
  virtual float Get(std::int32_t position) const = 0;
  virtual void Set(std::int32_t position, float value) = 0;
};

struct AverageLineView {
  indicators::BarSeries Bars;
  OverlayScale Scale;
  int PaneHeight = 0;  // the price pane's height in whole pixels (price lines)
};

// The y of mean `value` on the line's scale.
float AverageY(AverageKind kind, const AverageLineView& v, float value);

// Full mode over bars first..last (positions 1..): the mean at every bar from
// bar `days` on stored into `row`, the segments into `segments` (made
// empty first).  Volume lines store 0 at the positions without a mean; price
// lines leave them as they were.  Days below 1, or first not below last:
// nothing stored, no segment.
void TraceAverageLine(AverageKind kind, const AverageLineView& v, std::int32_t first, std::int32_t last, int days,
                      AverageValueRow& row, std::vector<OverlaySegment>& segments);

// What the live mode replaced on the pane.
struct LiveAverageStep {
  bool Drawn = false;    // Erase and Draw were drawn
  OverlaySegment Erase;  // the segment of the bar's previous state
  OverlaySegment Draw;   // the segment to its new mean
  bool operator==(const LiveAverageStep&) const = default;
};
// Live mode for bar `bar`, which must be the last visible bar of a range of
// more than two bars; days below 1 or above the bar: nothing.  The new mean
// goes to position f + 1 (f = LastBar - FirstBar).  When the bar before it
// has no mean (bar = days) the new one is the window's own mean and nothing
// is drawn, as the full mode starts a line without a segment.  O(1), no
// allocation.
LiveAverageStep LiveAverageLine(AverageKind kind, const AverageLineView& v, std::int32_t bar, int days,
                                AverageValueRow& row);

// The painter: the mode by first and last, in `color` with the XOR pen (set
// on entry, the copy pen set back on exit; days below 1 leave the pen
// alone).  `segments` is the caller's scratch for the full mode.
void DrawAverageLine(Canvas& pane, AverageKind kind, const AverageLineView& v, std::int32_t first,
                     std::int32_t last, int days, VbColor color, AverageValueRow& row,
                     std::vector<OverlaySegment>& segments);

}  // namespace velmo::analysis
