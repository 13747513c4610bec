#pragma once
// The chip distributions in the quote panel picD: going back from the chip
// bar B, each bar's volume is spread evenly over the price bins its own
// low-to-high span covers, until the walk's total reaches the float (流通筹码
// 分布, DrawFloatChips) or three times the float (成交筹码分布（长期）,
// DrawTradeChips); the bins are drawn as horizontal bars from the panel's
// right edge, above B's close in colour 11, at or below it in colour 14.
//
// Bins: bin k stands for the price RangeLow + k x step, step = (RangeHigh -
// RangeLow) / K (at least 0.01, or 0.001 on market 18, quoted to three
// decimals); a bar from low to high fills the bins nearest its low through
// the bin nearest its high, each with the same share (its volume / their
// number, to a whole share, halves to even), so the distribution stands at
// the prices that traded.  Bins and the walk's total (whole hands) are 64-bit:
// three times a large float over a long history does not overflow them.
//
// The walk: every bar from B down to bar 1 adds its volume to the total; only
// a bar wholly inside the visible price range (low >= RangeLow, high <=
// RangeHigh, low <= high) spreads its volume, and only such a bar ends the
// walk once the total reaches the float's share count.  A bar outside the
// range never ends it.  A negative volume counts as 0.
//
// Drawing: y = H - (k x step / RangeSpan) x (H - PaneTitleHeight), at least 0,
// H the price pane's height (picD's top is picK's); length = bin / the
// longest bin x the panel's width.  The distribution stays in picD until the
// quote panel is painted again.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "indicators/calc_context.h"
#include "platform/canvas.h"

namespace velmo::analysis {

enum class ChipVariant : std::uint8_t { Float, Trade };

struct ChipVariantRules {
  int Bins;          // K: bins over the visible price range
  int FloatTimes;    // the walk ends at the float x this
  int DrawnLast;     // bins 0..DrawnLast are drawn
  bool IndexFloat;   // an index takes a float of kIndexChipFloat
};
const ChipVariantRules& RulesOf(ChipVariant v);

inline constexpr float kMissingChipFloat = 8000;  // units of 10,000 shares, when none is on record
inline constexpr float kIndexChipFloat = 9900;
inline constexpr int kChipAboveColor = 11;  // palette colours
inline constexpr int kChipAtOrBelowColor = 14;
inline constexpr int kChipTitleColor = 14;
inline constexpr double kChipTitleFontSize = 11;

// The shown security, as the panel reads it.
struct ChipSecurity {
  int Market = 0;                 // MarketCode
  std::int32_t FloatShares = 0;   // units of 10,000 shares; 0 or less: none on record
  std::string Name;               // the 8-byte name field in UTF-8, blanks included
  std::string Code;               // six digits
};

struct ChipView {
  indicators::BarSeries Bars;
  float RangeLow = 0, RangeHigh = 0, RangeSpan = 1;
  float PaneTitleHeight = 0;
  int PriceHeight = 0;  // picK's height in pixels
  ChipSecurity Security;
};

// One walk's result.
struct ChipModel {
  bool Computable = false;       // a usable step: the bins hold the walk
  float Step = 0;
  float Float = 0;               // F used, units of 10,000 shares
  std::int64_t WalkTotal = 0;    // hands walked
  std::int32_t LastWalked = 0;   // the oldest bar the walk reached (0: none)
  std::vector<std::int64_t> Bins;  // 0..DrawnLast + 1 (shares)
};
// The walk from bar `bar` (above BarCount: the last bar).  `m` keeps its
// memory from call to call.
void ChipWalk(ChipVariant variant, const ChipView& v, std::int32_t bar, ChipModel& m);

struct ChipLine {
  float Y = 0, Length = 0;
  int Color = 0;  // palette colour
  bool operator==(const ChipLine&) const = default;
};
// The bars drawn for the bins of `m` on a panel `width` pixels wide, bin 0
// first (bins below 1 share draw none).
void ChipLines(ChipVariant variant, const ChipView& v, std::int32_t bar, const ChipModel& m, double width,
               std::vector<ChipLine>& lines);

// Clears picD and draws the distribution of `bar` with its title (name and
// code at (2, 2), font size 11, colour 14), with the copy pen; the box's
// font size is as it was on entry afterwards.
struct ChipScratch {
  ChipModel Model;
  std::vector<ChipLine> Lines;
};
void DrawChips(Canvas& picD, ChipVariant variant, const ChipView& v, std::int32_t bar, ChipScratch& scratch);
inline void DrawFloatChips(Canvas& picD, const ChipView& v, std::int32_t bar, ChipScratch& s) {
  DrawChips(picD, ChipVariant::Float, v, bar, s);
}
inline void DrawTradeChips(Canvas& picD, const ChipView& v, std::int32_t bar, ChipScratch& s) {
  DrawChips(picD, ChipVariant::Trade, v, bar, s);
}

}  // namespace velmo::analysis
