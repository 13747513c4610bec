#pragma once
// The brand lines of the price pane by kind, in the order the redraw draws
// them: 1 "玄隼成本均线" (DrawCyc), 2 "玄隼瀑布线" (DrawPoBu), 3 "玄隼趋势线"
// (DrawQuXi), 4 "玄隼生命线" (DrawLife), 5 "玄隼分水线" (DrawFsl), 6 "薛斯通道叠加"
// (DrawXiol).  Each has a pure function from the bars and the visible range
// to its line values in the scratch buffers, which the tests call directly,
// and a drawing routine that draws those values on the price pane.
//
// Pens: the cost, waterfall, trend, life and divide lines draw with the
// pane's current pen (the copy pen; drawing them again does not erase them,
// the next full redraw does); the channel sets the XOR pen for its strokes
// and restores the copy pen, so drawing it again over the same picture
// erases it.
//
// No routine writes the bars: the cost and life lines mend implausible
// average prices in their own copy.
#include <array>
#include <cstdint>
#include <limits>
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

// --- What the cost, life and divide lines share.
//
// A line's entry at a bar where it has no value (its denominator is 0 or
// less: an amount or volume average of 0, a factor sum of 0) holds
// kNoLineValue.  It is not finite, so the frame draws no segment to or from
// it; the line picks up again where the denominator is positive.
inline constexpr float kNoLineValue = std::numeric_limits<float>::quiet_NaN();

// The average price of bar `b` as the cost and life lines use it: the close
// when the average lies below half the close or above five times it (each
// product taken as a float), else the average itself (both ends kept).  The
// bar is not changed: a routine keeps the mended values in its own copy.
float RepairedAverage(const store::BarRec& b);

// The mean close of the n bars ending at bar i (1..Count()), summed anew
// oldest first; bars before bar 1 add 0 and the divisor stays n.
double MeanClose(const BrandBars& b, std::int32_t i, int n);

// --- 玄隼成本均线: four costs EM(n) / EV(n), the exponential averages over n
// bars of the amount (average price x volume) and of the volume, and a
// turnover cost T, the average price smoothed with the bar's turnover
// (volume / float) as its factor.  Buffers 1..4 the costs of 13, 21, 34 and
// 55 bars, buffer 5 the turnover cost.  The averages are seeded from bar 1 as
// it stands (before its average price is mended).
inline constexpr std::array<int, 4> kCostLengths = {13, 21, 34, 55};
inline constexpr std::int32_t kCostFirstLastBar = 35;
inline constexpr float kFloatWhenNone = 50000000.0f;  // shares
// The float in shares from a quote row's float in units of 10,000: 50,000,000
// when that is 0 or less.
float CostFloatShares(std::int32_t floatTenThousands);
// A bar's turnover factor: volume / float shares, or 0.005 when that is
// above 1 (a turnover of exactly 1 stays 1).  `floatShares` above 0.
float TurnoverFactor(std::int32_t volume, float floatShares);
// The five lines at every visible bar; the number of visible bars with values
// (0: last below 35, or a range outside the bars).
std::int32_t CostValues(const BrandView& v, OverlayLineBufs& bufs);
void DrawCyc(Canvas& picK, const BrandView& v, OverlayLineBufs& bufs);

// --- 玄隼生命线: buffer 1 the mean close of 14 bars, 2 of 30 bars (bars before
// bar 1 add 0, the divisor stays), 3 the exponential average of the close
// over 300 bars, 4..6 the weighted price (3 high + low + open + 2 close) / 7
// smoothed with a factor: the bar's average price over the sum of the last 34
// (4) or 100 (5) average prices, bars before bar 1 counting as bar 1, or the
// bar's amount over the amount since bar 1 (6).  A factor of 1 or more is
// taken as 0.05.  A factor whose sum is 0 or less gives the line no value at
// that bar, and its smoothing keeps its previous value.
inline constexpr float kLifeFactorCap = 0.05f;
// The six lines at every visible bar; the number of visible bars walked (0: a
// range outside the bars).  No minimum bar count.
std::int32_t LifeValues(const BrandView& v, OverlayLineBufs& bufs);
void DrawLife(Canvas& picK, const BrandView& v, OverlayLineBufs& bufs);

// --- 玄隼分水线: buffer 1 the divide line D = ((2 EC + MA60) / 3 + W) / 2, EC
// the 30-bar exponential average of the close, MA60 the mean close of 60 bars
// (bars before bar 1 add 0) and W the smoothed mean of the turnover-weighted
// prices of 13 and 60 bars; 2 the mean close of 45 bars; 3 and 4 the bands
// 1.1 and 0.9 x the mean of D over three bars, from the third visible bar
// on.  A weighted price over a volume average of 0 or less has no value: D
// and the bands have none at that bar and W keeps its previous value.
inline constexpr std::int32_t kDivideFirstLastBar = 71;
// The four lines at the visible bars that have them; the number of visible
// bars walked (0: last below 71, or a range outside the bars).
std::int32_t DivideValues(const BrandView& v, OverlayLineBufs& bufs);
void DrawFsl(Canvas& picK, const BrandView& v, OverlayLineBufs& bufs);

// The routines built so far, by kind.
using BrandLineDraw = void (*)(Canvas& picK, const BrandView& v, OverlayLineBufs& bufs);
struct BrandLineRoutine {
  int Kind;               // 1..6
  std::string_view Name;  // the routine's name
  BrandLineDraw Draw;
};
std::span<const BrandLineRoutine> BrandLineRoutines();

}  // namespace velmo::analysis
