#pragma once
// The trade figures every demo quote record of the other quote systems' files
// carries (direction, volume, amount, outer and inner volume, strength,
// current volume, tick count).  The other system received the same market on
// the same day: its day volume, amount and last trade are the quote's own.
// What it counted by rules of its own comes out a little apart, each writer
// drawing from its own spread: the side it gave some trades (up to 3% of the
// day volume moves between inner and outer volume, and the strength with it)
// and its count of trades (within 3 of the quote's).
#include <algorithm>
#include <cstdint>
#include <limits>

#include "datatool/ext6_files.h"
#include "platform/rounding.h"
#include "store/quote_rec.h"

namespace velmo::demo {

// `spread(salt)`: a deterministic value 0..999 of the record's security.
template <class Rec, class Spread>
void SetDemoTradeFigures(Rec& r, const store::QuoteRec& q, Spread spread) {
  r.direction = q.LastDir == 1 ? datatool::kExt6DirectionUp : 25;
  r.volume = q.Volume;
  r.amount = q.Amount;
  const double share = (spread(4) % 61 - 30) / 1000.0;  // -3% .. +3%
  const std::int64_t moved = static_cast<std::int64_t>(RoundHalfEven(q.Volume * share / 100.0)) * 100;
  const std::int64_t outer = std::clamp<std::int64_t>(q.OuterVol + moved, 0, std::max(q.Volume, 0));
  r.outerVol = static_cast<std::int32_t>(outer);
  r.innerVol = static_cast<std::int32_t>(std::max<std::int64_t>(q.Volume - outer, 0));
  const std::int64_t strength = q.Strength + (outer - q.OuterVol);
  r.strength = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      strength, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  r.curVol = static_cast<std::int16_t>(std::clamp<std::int32_t>(q.CurVol, 0, std::numeric_limits<std::int16_t>::max()));
  r.tickCount = static_cast<std::int16_t>(
      std::clamp<std::int32_t>(q.TickCount + spread(6) % 7 - 3, 1, std::numeric_limits<std::int16_t>::max()));
}

// The shares of one of a security's big trades in the other system's text:
// `wanted`, but at most a fifth of the day volume, in whole lots; 0 (no such
// trade) when that is not above 20,000 shares, the least a big trade is.
inline std::int32_t DemoBigTradeShares(const store::QuoteRec& q, std::int32_t wanted) {
  const std::int32_t most = std::max(q.Volume, 0) / 5 / 100 * 100;
  const std::int32_t shares = std::min(wanted, most);
  return shares > 20000 ? shares : 0;
}

// The time hhmm `minutes` after `start` (hhmm), the minutes carried into the
// hour: a big trade's time in the other systems' texts.
inline std::int32_t DemoBigTradeTime(std::int32_t start, std::int32_t minutes) {
  const std::int32_t m = start / 100 * 60 + start % 100 + minutes;
  return m / 60 * 100 + m % 60;
}

}  // namespace velmo::demo
