#pragma once
// Test helpers of the selection engine (header only): bars made in code, a
// context holding them as the bars of the condition being judged, and
// conditions written field by field.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "selection/sel_context.h"
#include "selection/sel_dispatch.h"
#include "store/bar_rec.h"
#include "store/bar_test_fixture.h"
#include "store/cond_rec.h"

namespace velmo::selection::testing_support {

// A candle with the given prices (yuan) and volume.
inline store::BarRec Candle(float open, float high, float low, float close, std::int32_t volume = 1000,
                            std::int32_t date = 0) {
  return store::testing_support::Candle(date, open, high, low, close, volume);
}

// Bars with these closes (open = close: flat candles) and volumes (1000 when
// none are given), dated 1, 2, ...
inline std::vector<store::BarRec> Closes(std::initializer_list<float> closes,
                                         std::initializer_list<std::int32_t> volumes = {}) {
  std::vector<store::BarRec> out;
  auto v = volumes.begin();
  int date = 1;
  for (float c : closes) {
    out.push_back(Candle(c, c + 0.5f, c - 0.5f, c, v != volumes.end() ? *v++ : 1000, date++));
  }
  return out;
}

// A context whose period-0 bars are `bars` (1..n), judged at `lastBar` (0:
// the last bar).
inline void SetBars(SelContext& c, const std::vector<store::BarRec>& bars, int lastBar = 0) {
  store::BarSet& s = c.Periods[0].Set;
  s.Bars.assign(1, store::BarRec{});
  s.Bars.insert(s.Bars.end(), bars.begin(), bars.end());
  s.Bars.resize(s.Bars.size() + 10);
  s.BarCount = static_cast<std::int32_t>(bars.size());
  c.Period = 0;
  c.LastBar = lastBar > 0 ? lastBar : s.BarCount;
  c.FirstBar = std::max(c.LastBar - kSelWindowBack, 1);
}

// A condition: type, P1..P5, options, period and join.
inline store::CondRec Cond(int type, std::array<std::int16_t, 5> p = {}, std::array<std::uint8_t, 3> o = {1, 1, 1},
                           int period = 0, int join = 1) {
  store::CondRec c;
  c.Type = static_cast<std::int16_t>(type);
  c.Text = "条件" + std::to_string(type);
  c.P = p;
  c.Options = o;
  c.Period = static_cast<std::int16_t>(period);
  c.Join = static_cast<std::uint8_t>(join);
  return c;
}

// The verdict of `cond` through the dispatch over `bars`.
inline bool Verdict(store::CondRec cond, const std::vector<store::BarRec>& bars, int lastBar = 0) {
  SelContext c;
  SetBars(c, bars, lastBar);
  return select1(c, cond, 0);
}

}  // namespace velmo::selection::testing_support
