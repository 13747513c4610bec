#pragma once
// The trade figures every demo quote record of the other quote systems' files
// carries (direction, volume, amount, outer and inner volume, strength,
// current volume, tick count), drawn from the writer's own spread so the two
// kinds of file leave different totals.
#include <cstdint>

#include "datatool/ext6_files.h"

namespace velmo::demo {

// `spread(salt)`: a deterministic value 0..999 of the record's security.
// `price`: the last price in thousandths of a yuan.
template <class Rec, class Spread>
void SetDemoTradeFigures(Rec& r, std::int32_t price, Spread spread) {
  r.direction = spread(2) % 2 == 0 ? datatool::kExt6DirectionUp : 25;
  r.volume = (1 + spread(3)) * 10000;
  r.amount = static_cast<float>(static_cast<double>(r.volume) * price / 1000.0);
  r.outerVol = r.volume / 100 * (40 + spread(4) % 20);
  r.innerVol = r.volume - r.outerVol;
  r.strength = r.outerVol - r.innerVol;
  r.curVol = static_cast<std::int16_t>(1 + spread(5) % 300);
  r.tickCount = static_cast<std::int16_t>(100 + spread(6));
}

}  // namespace velmo::demo
