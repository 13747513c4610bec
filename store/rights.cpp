/*
 * Looks for the newest price gap in a bar history and rescales one side of it, and separately
 * scans a range for its extremes. AdjustRights tests neighbouring pairs with IsRightsGap from the
 * newest backward, then runs scaleBar over the chosen side. RangeExtremes goes by the array size,
 * not by BarCount.
 */
#include "store/rights.h"

#include <algorithm>

#include "platform/rounding.h"
#include "store/bars.h"

namespace velmo::store {

namespace {

// Bars actually present: 1..BarCount, and never past the array.
std::int32_t barsInArray(const BarSet& k) {
  // Bar 0 takes a place in the array but is not counted: with 12 places, a BarCount of 50 gives
  // 11.
  return std::clamp<std::int32_t>(k.BarCount, 0, static_cast<std::int32_t>(k.Bars.size()) - 1);
}

void scaleBar(BarRec& b, float e) {
  b.Close = b.Close * e;
  b.Open = b.Open * e;
  b.High = b.High * e;
  b.Low = b.Low * e;
  b.Average = b.Average * e;
  // Dividing keeps price times volume about level: at 0.5, 1001 becomes 2002.
  b.Volume = RoundHalfEven(static_cast<double>(b.Volume) / static_cast<double>(e));
}

}  // namespace

bool IsRightsGap(const BarSet& k, std::int32_t d) {
  // Bar d + 1 must be present too, so the last bar is refused.
  if (d < 1 || d >= barsInArray(k)) return false;
  const BarRec& older = k.Bars[static_cast<std::size_t>(d)];
  const BarRec& newer = k.Bars[static_cast<std::size_t>(d) + 1];
  // A close at or below 0 is damaged data: scaling by it would wipe out or
  // flip the history.
  if (!(older.Close > 0) || !(newer.Close > 0)) return false;
  // Rounding to float first makes 10.00 to 8.99 compare equal, hence no gap.
  const float fallen = static_cast<float>(static_cast<double>(older.Close) * 0.899);
  return fallen > newer.Close && newer.High < older.Low;
}

void AdjustRights(BarSet& k, std::uint8_t mode) {
  if (mode != 1 && mode != 2) return;
  const std::int32_t count = barsInArray(k);
  float e = 1.0f;
  std::int32_t c = 0;
  for (std::int32_t d = count - 1; d >= 1; --d) {
    if (IsRightsGap(k, d)) {
      const float older = k.Bars[static_cast<std::size_t>(d)].Close;
      const float newer = k.Bars[static_cast<std::size_t>(d) + 1].Close;
      e = mode == 1 ? newer / older : older / newer;
      // Bars start at 1, so c == 0 means no gap was found.
      c = d;
      break;
    }
  }
  if (c > 0) {
    if (mode == 1) {
      for (std::int32_t j = c; j >= 1; --j) scaleBar(k.Bars[static_cast<std::size_t>(j)], e);
    } else {
      for (std::int32_t j = c + 1; j <= count; ++j) scaleBar(k.Bars[static_cast<std::size_t>(j)], e);
    }
  }
  k.RightsFactor = k.RightsFactor * e;
}

void RangeExtremes(BarSet& k, std::int16_t first, std::int16_t last) {
  bool started = false;
  const auto size = static_cast<std::int32_t>(k.Bars.size());
  // The 32-bit counter can pass a last of 32767 and end the loop.
  for (std::int32_t i = first; i <= last; ++i) {
    if (i < 1 || i >= size) continue;
    const BarRec& b = k.Bars[static_cast<std::size_t>(i)];
    // The first bar inside the array seeds all three values; starting from zero would hide every
    // positive low.
    if (!started) {
      k.RangeHigh = b.High;
      k.RangeLow = b.Low;
      k.RangeMaxVolume = b.Volume;
      started = true;
      continue;
    }
    if (b.High > k.RangeHigh) k.RangeHigh = b.High;
    if (b.Low < k.RangeLow) k.RangeLow = b.Low;
    if (b.Volume > k.RangeMaxVolume) k.RangeMaxVolume = b.Volume;
  }
}

}  // namespace velmo::store
