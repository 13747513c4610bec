/*
 * Computes the running mean of the closes and the date-matched index line as segments, then
 * strokes them. The trace functions touch no canvas and fill a vector the caller owns; the draw
 * functions hand it to DrawXor. For the index line, BasisRangeOf first picks the index bars that
 * fix the scale, and TraceBasisLine then walks both series by date. DrawBasisLine must refresh the
 * axis before tracing, since each y is derived from it.
 */
#include "analysis/overlays/reference_lines.h"

#include <algorithm>

#include "platform/palette.h"

namespace velmo::analysis {
namespace {

float OnAxis(const OverlayScale& s, float value, float low, float span) {
  return s.PriceAxisBottom - (value - low) / span * (s.PriceAxisBottom - s.PaneTitleHeight);
}

// The newest index bar of 1..count dated on or before `date`; 0 for none.
std::int32_t NewestOnOrBefore(const indicators::BarSeries& index, std::int32_t date) {
  // Searching down from the newest bar means that of two bars with the same date the later one is
  // found.
  for (std::int32_t k = index.LastHeld(); k >= 1; --k)
    if (index.Bar(k).Date <= date) return k;
  return 0;
}

void DrawXor(Canvas& picK, const std::vector<OverlaySegment>& segments, int color) {
  picK.SetDrawMode(DrawMode::Xor);
  DrawSegments(picK, segments, QBColor(color));
  // The pen is left in Copy whatever mode it had before, so later painting replaces pixels instead
  // of inverting them.
  picK.SetDrawMode(DrawMode::Copy);
}

}  // namespace

void TraceMainLifeLine(const indicators::BarSeries& bars, const OverlayScale& s, std::int32_t first,
                       std::int32_t last, std::vector<OverlaySegment>& segments) {
  segments.clear();
  first = std::max<std::int32_t>(first, 1);
  if (last <= first) return;
  float sum = 0, previousY = 0;
  // With closes 2, 4, 6, ... and first = 5 this gives 20; bar 5 adds 10, and 30 / 5 puts the first
  // point at 6.
  for (std::int32_t k = 1; k < first; ++k) sum += bars.Bar(k).Close;
  for (std::int32_t i = first, p = 1; i <= last; ++i, ++p) {
    sum += bars.Bar(i).Close;
    const float y = OnAxis(s, sum / static_cast<float>(i), s.RangeLow, s.RangeSpan);
    const float x = s.X(p);
    if (p > 1 && previousY > 0) segments.push_back({x - s.BarPitch, previousY, x, y});
    previousY = y;
  }
}

void DrawMainLifeLine(Canvas& picK, const indicators::BarSeries& bars, const OverlayScale& s, std::int32_t first,
                      std::int32_t last, std::vector<OverlaySegment>& segments) {
  TraceMainLifeLine(bars, s, first, last, segments);
  DrawXor(picK, segments, kMainLifeLineColor);
}

BasisRange BasisRangeOf(const BasisLineView& v) {
  const indicators::BarSeries& index = v.IndexBars;
  const OverlayScale& s = v.Scale;
  BasisRange r;
  // Must come before the date look-ups, which read the bars at FirstBar and LastBar.
  if (v.IndexSecurity || index.LastHeld() < 1 || s.FirstBar < 1 || s.FirstBar > s.LastBar ||
      s.LastBar > v.Bars.LastHeld())
    return r;
  r.End = NewestOnOrBefore(index, v.Bars.Bar(s.LastBar).Date);
  if (r.End < 1) return r;  // the whole view lies before the index's first bar
  r.Start = std::max<std::int32_t>(1, NewestOnOrBefore(index, v.Bars.Bar(s.FirstBar).Date));
  float hi = index.Bar(r.Start).Close, lo = hi;
  for (std::int32_t k = r.Start + 1; k <= r.End; ++k) {
    hi = std::max(hi, index.Bar(k).Close);
    lo = std::min(lo, index.Bar(k).Close);
  }
  r.Found = true;
  r.Low = lo;
  // A flat index, say closes 7 and 7, would divide by 0; with a span of 1 its points lie on the
  // axis bottom.
  r.Span = hi - lo > 0 ? hi - lo : 1.0f;
  return r;
}

void TraceBasisLine(const BasisLineView& v, std::vector<OverlaySegment>& segments) {
  segments.clear();
  const BasisRange r = BasisRangeOf(v);
  if (!r.Found) return;
  const OverlayScale& s = v.Scale;
  const indicators::BarSeries& index = v.IndexBars;
  std::int32_t search = r.Start;
  bool matched = false;
  float previousY = 0;
  for (std::int32_t i = s.FirstBar, p = 1; i <= s.LastBar; ++i, ++p) {
    const std::int32_t date = v.Bars.Bar(i).Date;
    // The dates run forward in both series: the search stops at the first
    // index bar dated after the bar.
    std::int32_t k = search;
    while (k <= r.End && index.Bar(k).Date < date) ++k;
    // A miss leaves `search` at the last match, so the next visible bar resumes there and no index
    // bar is lost.
    if (k > r.End || index.Bar(k).Date != date) continue;
    // Staying on k rather than k + 1 lets another visible bar of the same date match the same
    // index bar.
    search = k;
    const float y = OnAxis(s, index.Bar(k).Close, r.Low, r.Span);
    const float x = s.X(p);
    if (matched) segments.push_back({x - s.BarPitch, previousY, x, y});
    matched = true;
    previousY = y;
  }
}

void PriceAxisOf(const Canvas& pane, OverlayScale& s) {
  s.PaneTitleHeight = static_cast<float>(1.2 * pane.TextHeight("A"));
  s.PriceAxisBottom = static_cast<float>(pane.ScaleHeight() - 1.0);
}

void DrawBasisLine(Canvas& picK, BasisLineView& v, std::vector<OverlaySegment>& segments) {
  PriceAxisOf(picK, v.Scale);
  TraceBasisLine(v, segments);
  DrawXor(picK, segments, kBasisLineColor);
}

}  // namespace velmo::analysis
