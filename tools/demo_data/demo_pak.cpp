#include "tools/demo_data/demo_pak.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"

namespace velmo::demo {

bool DemoHasPanel(const store::QuoteRec& q) {
  using namespace store::MarketCode;
  return q.MarketCode == kShA || q.MarketCode == kShB || q.MarketCode == kSzA || q.MarketCode == kSzB;
}

std::vector<store::PakRec> DemoPakHistory(std::span<const DemoDayFigures> days, DemoRng& rng) {
  std::vector<store::PakRec> out;
  out.reserve(days.size());
  for (const DemoDayFigures& f : days) {
    store::PakRec r;
    r.Date = f.Date;
    const double volume = std::clamp(f.Volume, 0.0, 2.0e9);
    r.Volume = RoundHalfEven(volume);
    // The move decides the side most days; a tenth go against it.
    const double move = f.Reference > 0 ? static_cast<double>(f.Close - f.Reference) / f.Reference : 0.0;
    const double side = (move >= 0 ? 1.0 : -1.0) * (rng.uniform() < 0.1 ? -1.0 : 1.0);
    r.Strength = RoundHalfEven(side * volume * rng.uniform(0.01, 0.12));
    r.OuterMinusInner = RoundHalfEven(side * volume * rng.uniform(-0.02, 0.08));
    r.TickCount = static_cast<std::int32_t>(std::clamp(volume / 20000.0, 3.0, 4000.0));
    r.AmountPerTrade = r.TickCount > 0 ? RoundHalfEven(f.Amount / r.TickCount) : 0;
    // Strong days are placed near the ends of the market's ranking.
    const double strength = std::abs(move);
    r.StrengthPlace = static_cast<std::int16_t>(
        std::clamp<std::int64_t>(strength > 0.05 ? rng.between(1, 16) : rng.between(1, 400), 1, 400));
    r.BigTradeCount = static_cast<std::int16_t>(rng.uniform() < 0.4 ? rng.between(0, 2) : rng.between(3, 9));
    r.BigTradeVol = r.BigTradeCount * static_cast<std::int32_t>(rng.between(20001, 90000));
    out.push_back(r);
  }
  return out;
}

}  // namespace velmo::demo
