#pragma once
// Two single lines over the price pane, both drawn with the XOR pen (so a
// second drawing over the same picture takes them away):
//
//   主力生命线 (DrawMainLifeLine): at every visible bar i the mean of the
//     closes of bars 1..i, in colour 6, on the candles' scale
//     y = PriceAxisBottom - (v - RangeLow) / RangeSpan x (PriceAxisBottom -
//     PaneTitleHeight).  Its sum is a Single: the closes before the range
//     summed once, then one close added per bar.  Drawn only over a range of
//     more than one bar; the first visible bar starts the line without a
//     segment, and a segment starts only from a point whose y is above 0.
//
//   基差分析 (DrawBasisLine): the market index's closes matched to the
//     visible bars by date, in colour 14, on a scale of their own over the
//     pane: the index bars Start..End, Start the newest index bar dated on or
//     before the first visible bar and End the same for the last one; lo and
//     hi their lowest and highest close, the span hi - lo (1 when not
//     positive); y = PriceAxisBottom - (close - lo) / span x
//     (PriceAxisBottom - PaneTitleHeight).  A visible bar without an index
//     bar of its date has no point; the segment to the next matched point
//     still starts one pitch to that point's left, at the last matched
//     height, so a gap of one pitch stays open.  Nothing is drawn for an
//     index security or without index bars.  When the view begins before the
//     index's first bar, Start is index bar 1; when it ends before it,
//     nothing is drawn.  Only index bars 1..count are ever read.
#include <cstdint>
#include <vector>

#include "analysis/overlays/overlay_scale.h"
#include "indicators/calc_context.h"

namespace velmo::analysis {

inline constexpr int kMainLifeLineColor = 6;  // palette colours
inline constexpr int kBasisLineColor = 14;

// The life line's segments over bars first..last (made empty first).
void TraceMainLifeLine(const indicators::BarSeries& bars, const OverlayScale& s, std::int32_t first,
                       std::int32_t last, std::vector<OverlaySegment>& segments);
void DrawMainLifeLine(Canvas& picK, const indicators::BarSeries& bars, const OverlayScale& s, std::int32_t first,
                      std::int32_t last, std::vector<OverlaySegment>& segments);

struct BasisLineView {
  indicators::BarSeries Bars;       // the security's
  indicators::BarSeries IndexBars;  // its exchange's index for the same period (none: nothing drawn)
  bool IndexSecurity = false;       // IsIndexMarket of the shown security
  OverlayScale Scale;               // the visible range and geometry
};

// The index bars the scale stands on: Start..End (1-based), with their
// extreme closes; Found false when nothing can be drawn.
struct BasisRange {
  bool Found = false;
  std::int32_t Start = 0, End = 0;
  float Low = 0, Span = 1;
};
BasisRange BasisRangeOf(const BasisLineView& v);

// The basis line's segments over the visible range (made empty first).
void TraceBasisLine(const BasisLineView& v, std::vector<OverlaySegment>& segments);

// The painter: PaneTitleHeight (1.2 x the text height of "A") and
// PriceAxisBottom (the pane's height - 1) set from the pane into `v.Scale`
// first, as the bar painter sets them, then the line with the XOR pen.
void DrawBasisLine(Canvas& picK, BasisLineView& v, std::vector<OverlaySegment>& segments);

// The title strip and price axis bottom that the bar painter fixes for `pane`.
void PriceAxisOf(const Canvas& pane, OverlayScale& s);

}  // namespace velmo::analysis
