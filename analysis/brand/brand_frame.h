#pragma once
// What the six brand lines of the price pane share: the bars they read, the
// scale the last full redraw left, the scratch value buffers, the walk of the
// exponential averages from bar 1, and the drawing of a line's segments.
// Each routine computes its lines into the buffers with a pure function and
// then draws them from the buffers with DrawBrandSegments.
//
// Mapping (pixels of the price pane):
//   x of the j-th visible bar = BodyHalfWidth + 1 + (j - 1) x BarPitch, kept
//     as a float that grows by BarPitch per bar;
//   y of price v = H - (v - RangeLow) / RangeSpan x (H - PaneTitleHeight),
//     H the pane's full pixel height (one below PriceAxisBottom, so a price
//     lies one pixel lower than on the candles' scale).
// Values are not clamped; the pane cuts off what lies outside it.
//
// Arithmetic: every stored value (an average, a window sum, a line value, a
// y, the x) is a float; the expression that forms it is evaluated in double
// and rounded once when stored.
//
// Bad input: a range that does not lie inside bars 1..BarCount computes and
// draws nothing; a value or y that is not finite (a RangeSpan of 0, say)
// skips the segments that would touch it.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/canvas.h"
#include "store/bar_rec.h"

namespace velmo::analysis {

// The bars: Bars[i] is bar i for i = 1..Count() (Bars[0] is not a bar).
struct BrandBars {
  std::span<const store::BarRec> Bars;
  std::int32_t BarCount = 0;

  // BarCount, held to what the span holds.
  std::int32_t Count() const;
  // Bar i, or the zero bar outside 1..Count().
  const store::BarRec& Bar(std::int32_t i) const;
};

// The price scale and bar geometry as the last full redraw left them.
struct BrandScale {
  float BarPitch = 0;
  float BodyHalfWidth = 0;
  float PaneTitleHeight = 0;
  float RangeLow = 0;
  float RangeSpan = 1;  // never 0 from the redraw; 0 draws nothing
};

// One call's input: bars, scale and the visible bars First..Last.
struct BrandView {
  BrandBars Bars;
  BrandScale Scale;
  std::int32_t First = 1;
  std::int32_t Last = 0;

  // First..Last is at least one bar and lies inside the bars.
  bool Computable() const { return First >= 1 && First <= Last && Last <= Bars.Count(); }
};

inline constexpr int kOverlayLineBufs = 10;

// OverlayLineBuf1..OverlayLineBuf10: scratch for one routine's call.  Entry j
// of a buffer holds its line's value at the j-th visible bar (j = 1 the first
// visible bar); entries without a value are 0.
class OverlayLineBufs {
 public:
  // Buffers 1..count made anew, all zero, with entries 0..(last - first + 10)
  // (0..10 for an empty range); the other buffers stay as they are.  Memory is
  // kept, so a call over the same or a smaller range allocates nothing.
  void Recreate(int count, std::int32_t first, std::int32_t last);
  // 0 outside the buffers; a store outside them is skipped.
  float Get(int buffer, std::int32_t j) const;
  void Set(int buffer, std::int32_t j, float value);
  // Entries of buffer 1..10 (empty for any other number).
  std::span<const float> Entries(int buffer) const;

 private:
  std::array<std::vector<float>, kOverlayLineBufs + 1> buf_;
};

// E := (2 x close + (n - 1) x E) / (n + 1): the average's factor is 2 / (n + 1).
inline float EmaStep(float e, float close, int n) {
  return static_cast<float>((2.0 * close + (n - 1) * static_cast<double>(e)) / (n + 1));
}

// The exponential averages of the close over lengths[k], seeded with the
// close of bar 1 and updated over bars 1..First-1 unseen; then, for each
// visible bar i = First..Last (position j = 1, 2, ...), updated with its
// close and handed to visit(j, i, averages).  The view must be Computable.
template <std::size_t N, class Visit>
void WalkAverages(const BrandView& v, const std::array<int, N>& lengths, Visit&& visit) {
  const std::span<const store::BarRec> bars = v.Bars.Bars;  // 1..Last are bars
  std::array<float, N> e;
  e.fill(bars[1].Close);
  for (std::int32_t i = 1; i <= v.Last; ++i) {
    const float close = bars[static_cast<std::size_t>(i)].Close;
    for (std::size_t k = 0; k < N; ++k) e[k] = EmaStep(e[k], close, lengths[k]);
    if (i >= v.First) visit(i - v.First + 1, i, static_cast<const std::array<float, N>&>(e));
  }
}

// The y of price `value` on a pane `height` pixels high.
float BrandLineY(float value, int height, const BrandScale& s);

// One line as drawn: its buffer, its colour, and the first bar that has a
// value (bars before it have none, and start no segment).
struct BrandLineStroke {
  int Buffer = 1;
  VbColor Color = 0;
  std::int32_t FirstValueBar = 1;
};

// Draws the lines from their buffers over the visible bars with the pane's
// current pen, bar by bar and at each bar in the order of `lines` (so where
// lines cross a later one covers an earlier one).  A segment runs from the
// previous visible bar's point to this bar's; it is drawn only when the
// previous y is above 0 (a point at or above the pane's top starts none), so
// none ends at the first visible bar and none starts before a line's first
// value.  At most kOverlayLineBufs lines.
void DrawBrandSegments(Canvas& pane, const BrandView& v, const OverlayLineBufs& bufs,
                       std::span<const BrandLineStroke> lines);

// Lines 1..colors.size() from buffers 1.., each with a value at every bar,
// line k in colour colors[k - 1] of the 16-colour palette.
void DrawPaletteLines(Canvas& pane, const BrandView& v, const OverlayLineBufs& bufs, std::span<const int> colors);

}  // namespace velmo::analysis
