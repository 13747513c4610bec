#pragma once
// The crossing and turn rule the indicator tests share.  A value X is
// compared with a reference Y position by position (positions of the data
// window, 1 = FirstBar):
//   - at the judged position m the relation Now must hold, else false;
//   - then for i = 1..bars the position k = m - i is examined, skipping
//     positions below Lowest; the first k where Then holds gives true;
//   - none: false.
// A turn is the same rule with Y(k) = X(k - 1).  The level rule asks every
// examined position to satisfy one relation (all skipped counts as true).
#include <cstdint>

namespace velmo::selection {

enum class SelRel : std::uint8_t { Ge, Gt, Le, Lt };

constexpr bool Holds(SelRel r, float x, float y) {
  switch (r) {
    case SelRel::Ge:
      return x >= y;
    case SelRel::Gt:
      return x > y;
    case SelRel::Le:
      return x <= y;
    case SelRel::Lt:
      return x < y;
  }
  return false;
}

struct SelCrossRule {
  SelRel Now = SelRel::Ge;
  SelRel Then = SelRel::Lt;
  int Lowest = 2;  // the lowest position examined

  // The usual pair: the first option crosses upwards (now on or above, then
  // strictly below), any other option the mirror image.
  static constexpr SelCrossRule Upwards(std::uint8_t o1, int lowest = 2) {
    return o1 == 1 ? SelCrossRule{SelRel::Ge, SelRel::Lt, lowest} : SelCrossRule{SelRel::Le, SelRel::Gt, lowest};
  }
};

// Whether Then holds at one of the positions m - 1 .. m - bars (those below
// Lowest skipped).
template <typename X, typename Y>
bool SelAnyWithin(int m, int bars, SelRel then, int lowest, X&& x, Y&& y) {
  for (int i = 1; i <= bars; ++i) {
    const int k = m - i;
    if (k < lowest) break;  // every later i is lower still
    if (Holds(then, x(k), y(k))) return true;
  }
  return false;
}

template <typename X, typename Y>
bool SelCrossWithin(int m, int bars, const SelCrossRule& r, X&& x, Y&& y) {
  if (!Holds(r.Now, x(m), y(m))) return false;
  return SelAnyWithin(m, bars, r.Then, r.Lowest, x, y);
}

// Every examined position m - 1 .. m - bars (those below `lowest` skipped)
// satisfies `rel` against `level`.
template <typename X>
bool SelLevelWithin(int m, int bars, SelRel rel, float level, int lowest, X&& x) {
  for (int i = 1; i <= bars; ++i) {
    const int k = m - i;
    if (k < lowest) break;
    if (!Holds(rel, x(k), level)) return false;
  }
  return true;
}

}  // namespace velmo::selection
