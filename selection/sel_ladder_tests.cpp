/*
 * Decides the price, ladder, index-trend, float-value and tower-line conditions directly from a
 * security's bars. The two ladder tests share the price, resistance and support functions, which
 * work out their value afresh for the bar asked. The trend test walks the stock's and the index's
 * bars side by side in one pass, so both must be in date order. A test with too few bars or an
 * unusable parameter returns false before it reads prices.
 */
#include "selection/sel_ladder_tests.h"

#include <algorithm>
#include <array>

#include "platform/rounding.h"
#include "store/quote_rec.h"

namespace velmo::selection {

namespace {

template <typename Field>
float ThirteenBarLevel(const SelBars& b, int i, Field field) {
  float sum = 0.0f;
  for (int k = i - 12; k <= i; ++k)
    if (k >= 1) sum += field(b.Bar(k));
  return sum / 13.0f;
}

}  // namespace

float LadderPrice(const SelBars& b, int i) {
  const store::BarRec& r = b.Bar(i);
  if (r.Low <= r.Average && r.Average <= r.High) return r.Average;
  return (r.Open + r.High + r.Low + r.Close) / 4.0f;
}

float LadderResistance(const SelBars& b, int i) {
  return ThirteenBarLevel(b, i, [](const store::BarRec& r) { return r.High; });
}

float LadderSupport(const SelBars& b, int i) {
  return ThirteenBarLevel(b, i, [](const store::BarRec& r) { return r.Low; });
}

bool SelTestLastPrice(const SelBars& b, std::int16_t P4, std::uint8_t O1) {
  if (P4 < 1 || b.LastBar < 1) return false;
  const float c = b.Bar(b.LastBar).Close;
  const float l = static_cast<float>(P4) / 100.0f;
  return O1 == 1 ? c > l : c < l;
}

bool SelTestVolLadder(const SelBars& b, std::int16_t P4) {
  if (P4 < 1 || b.LastBar < 1) return false;
  const int n = b.LastBar;
  // Bars before the first are cut off rather than refused, so a new listing can still be judged.
  const int s = n - P4 < 1 ? 1 : n - P4;
  if (LadderPrice(b, n) <= LadderResistance(b, n)) return false;
  for (int k = n - 1; k >= s; --k)
    if (LadderPrice(b, k) < LadderSupport(b, k)) return true;
  return false;
}

bool SelTestVolLadder2(const SelBars& b, std::int16_t P4) {
  if (P4 <= 0) return false;
  const int n = b.LastBar;
  const int first = n - P4;
  // The turn can be as early as bar first and two bars before it are read, so first >= 5 keeps
  // those reads at bar 3 or later.
  if (first < 5) return false;
  if (LadderPrice(b, n) < LadderResistance(b, n)) return false;
  int rises = 0, t = 0;
  // Walks back over the rising bars to the first that did not rise, the turn t. With n = 23, P4 =
  // 2 and rises at 23 and 22, t is 21; with P4 = 1 the second rise exceeds P4 and fails.
  for (int k = n; k >= first; --k) {
    if (LadderPrice(b, k) > LadderPrice(b, k - 1)) {
      if (++rises > P4) return false;
      continue;
    }
    if (rises == 0) return false;
    t = k;
    break;
  }
  if (t == 0) return false;
  const float pt = LadderPrice(b, t), p1 = LadderPrice(b, t - 1), p2 = LadderPrice(b, t - 2);
  if (pt < LadderSupport(b, t)) return false;
  if (pt > p1 || p1 > p2) return false;
  return true;
}

const store::BarRec& SelIndexView::Bar(int i) const {
  // Static, so the reference returned for an index out of range stays valid.
  static constexpr store::BarRec kZeroBar{};
  return i >= 1 && i <= Count && static_cast<std::size_t>(i) < Bars.size() ? Bars[static_cast<std::size_t>(i)]
                                                                           : kZeroBar;
}

bool SelTestBullBear(const SelBars& b, std::uint8_t market, const SelIndexView& index, std::int16_t P4) {
  const int n = b.LastBar;
  if (P4 < 1 || n < P4 + 14 || n > b.BarCount) return false;
  if (store::IsIndexMarket(market)) return false;
  // Element 0 is not a bar, hence size - 1; an empty span gives -1 and fails.
  const int count = std::min(index.Count, static_cast<int>(index.Bars.size()) - 1);
  if (count < 1) return false;
  // Thirteen bars of run-up precede bar n - P4. For n = 30 and P4 = 3, s is 14 and bar 27 is point
  // 14, whose average takes points 5 to 14.
  const int s = n - P4 - 13;
  int v = 1;
  while (v <= count && index.Bar(v).Date < b.Bar(s).Date) ++v;
  if (v > count) return false;  // no index bar on or after bar s

  // T of the last ten points, for Q; k0 = K - P4 is the point of bar n - P4.
  constexpr int kAverage = 10;
  std::array<float, kAverage> ring{};
  float e = 0.0f, t = 0.0f;
  const int k0 = 14;
  for (int i = s, k = 1; i <= n; ++i, ++k) {
    const float prev = i - 1 >= 1 ? b.Bar(i - 1).Close : 0.0f;
    const float ci = prev > 0.0f ? (b.Bar(i).Close - prev) * 100.0f / prev : 0.0f;
    float xi = ci;
    while (v <= count && index.Bar(v).Date < b.Bar(i).Date) ++v;
    if (v <= count) {
      const float ip = v - 1 >= 1 ? index.Bar(v - 1).Close : 0.0f;
      xi = ip > 0.0f ? (index.Bar(v).Close - ip) * 100.0f / ip : 0.0f;
    }
    e = e + ci - xi;
    t = k == 1 ? e : (e + t) / 2.0f;
    // Ten slots are enough, as each average needs only the latest ten points; the zeros first in
    // the ring are overwritten by point 10, before any average is taken.
    ring[static_cast<std::size_t>(k % kAverage)] = t;
    if (k < k0) continue;
    float sum = 0.0f;
    for (int j = k - kAverage + 1; j <= k; ++j) sum += ring[static_cast<std::size_t>(j % kAverage)];
    const float q = sum / static_cast<float>(kAverage);
    // Equality passes both ways, so a trend lying on its average counts as the starting state and
    // as holding since.
    if (k == k0 ? q < t : q > t) return false;
  }
  return true;
}

bool SelTestFloatValue(const SelBars& b, std::int32_t floatShares, std::int16_t P1, std::uint8_t O1) {
  if (floatShares <= 0 || b.LastBar < 1) return false;
  const float v = static_cast<float>(floatShares) * b.Bar(b.LastBar).Close / 10000.0f;
  return O1 == 1 ? CompareFloatInt(v, P1) > 0 : CompareFloatInt(v, P1) < 0;
}

bool SelTestTowerThree(const SelBars& b) {
  const int n = b.LastBar;
  if (n < 5) return false;
  const auto c = [&](int i) { return b.Bar(i).Close; };
  // Closes 12, 11, 9, 9.5, 10 pass: 9 and 9.5 lie under 11, and 10 is above both.
  return c(n) > c(n - 1) && c(n) > c(n - 2) && c(n - 1) > c(n - 2) && c(n - 1) < c(n - 3) && c(n - 2) < c(n - 3) &&
         c(n - 2) < c(n - 4);
}

bool SelTestTowerTwo(const SelBars& b) {
  const int n = b.LastBar;
  if (n < 5) return false;
  const auto c = [&](int i) { return b.Bar(i).Close; };
  return c(n) > c(n - 1) && c(n) > c(n - 2) && c(n - 1) < c(n - 2) && c(n - 1) < c(n - 3);
}

}  // namespace velmo::selection
