#pragma once
// The brand lines of the price pane by kind, in the order the redraw draws
// them: 1 "玄隼成本均线" (DrawCyc), 2 "玄隼瀑布线" (DrawPoBu), 3 "玄隼趋势线"
// (DrawQuXi), 4 "玄隼生命线" (DrawLife), 5 "玄隼分水线" (DrawFsl), 6 "薛斯通道叠加"
// (DrawXiol).  Each has a pure function from the bars and the visible range
// to its line values in the scratch buffers, which the tests call directly,
// and a drawing routine that draws those values on the price pane.
//
// Pens: the trend and waterfall lines draw with the pane's current pen (the
// copy pen; drawing them again does not erase them, the next full redraw
// does); the channel sets the XOR pen for its strokes and restores the copy
// pen, so drawing it again over the same picture erases it.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "analysis/brand/brand_frame.h"

namespace velmo::analysis {

// --- 玄隼瀑布线: six lines, each the mean of an exponential average over n
// bars and simple averages over 2n and 4n bars of the close.  Bars before
// bar 1 add 0 to a simple average, whose divisor stays 2n or 4n, so a line
// starts low on a short history and climbs until its longer average is full.
inline constexpr std::array<int, 6> kWaterfallLengths = {4, 6, 9, 13, 18, 24};
inline constexpr std::int32_t kWaterfallFirstLastBar = 97;  // the lowest last visible bar that draws
// Lines 1..6 into buffers 1..6 at every visible bar; the number of visible
// bars with values (0: last below 97, or a range outside the bars).
std::int32_t WaterfallValues(const BrandView& v, OverlayLineBufs& bufs);
void DrawPoBu(Canvas& picK, const BrandView& v, OverlayLineBufs& bufs);

// --- 玄隼趋势线: ten exponential averages of the close.
inline constexpr std::array<int, 10> kTrendLengths = {5, 8, 11, 15, 19, 24, 29, 34, 40, 48};
inline constexpr std::int32_t kTrendFirstLastBar = 49;
// Lines 1..10 into buffers 1..10 at every visible bar; the number of visible
// bars with values (0: last below 49, or a range outside the bars).
std::int32_t TrendValues(const BrandView& v, OverlayLineBufs& bufs);
void DrawQuXi(Canvas& picK, const BrandView& v, OverlayLineBufs& bufs);

// --- 薛斯通道叠加: a slow channel of 25 bars (mean high x 1.11, mean low x
// 0.89) and a fast one of 8 bars (mean high x 1.03, mean low x 0.97), from
// running window sums.  Buffers: 1 slow upper, 2 fast upper, 3 fast lower,
// 4 slow lower; a slow value exists from bar 25, a fast one from bar 8.
inline constexpr std::int32_t kXiolFirstLastBar = 31;
inline constexpr std::int32_t kXiolSlowBars = 25;
inline constexpr std::int32_t kXiolFastBars = 8;
// The four lines at the visible bars that have them; the number of visible
// bars walked (0: last below 31, a one-bar range, or a range outside the
// bars).
std::int32_t XiolValues(const BrandView& v, OverlayLineBufs& bufs);
void DrawXiol(Canvas& picK, const BrandView& v, OverlayLineBufs& bufs);

// The routines built so far, by kind.
using BrandLineDraw = void (*)(Canvas& picK, const BrandView& v, OverlayLineBufs& bufs);
struct BrandLineRoutine {
  int Kind;               // 1..6
  std::string_view Name;  // the routine's name
  BrandLineDraw Draw;
};
std::span<const BrandLineRoutine> BrandLineRoutines();

}  // namespace velmo::analysis
