/*
 * Checks the average and trend tests in two ways. Tables of small hand-made series go through
 * Verdict, and so through the dispatch, to pin down guards, ties and edges. A generated series is
 * then judged by calling the functions directly and comparing them with plain reference versions.
 * The references must keep the same order of additions, since averages are compared for exact
 * equality.
 */
#include "selection/sel_trend_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "selection/sel_test_fixture.h"

namespace velmo::selection {
namespace sel_trend_tests_test {
namespace {

using namespace testing_support;
using store::BarRec;

// Each bar is made alone, so they all carry date 1 and volume 1000; that is enough because the
// tests read only Close or Volume.
std::vector<BarRec> Rising(int n, float from = 1.0f) {
  std::vector<BarRec> out;
  for (int i = 0; i < n; ++i) out.push_back(Closes({from + static_cast<float>(i)})[0]);
  return out;
}

std::vector<BarRec> Flat(int n, float close = 10.0f) {
  std::vector<BarRec> out(static_cast<std::size_t>(n), Closes({close})[0]);
  return out;
}

// The close stays 10, so a volume test that looked at closes by mistake would see a flat series.
std::vector<BarRec> Volumes(std::initializer_list<std::int32_t> v) {
  std::vector<BarRec> out;
  for (std::int32_t x : v) out.push_back(Closes({10.0f}, {x})[0]);
  return out;
}

struct Case {
  const char* name;
  store::CondRec cond;
  std::vector<BarRec> bars;
  bool want;
};

// The trace adds the row's name and parameters to a failure, and EXPECT lets the remaining rows
// run after one has failed.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.name << ": type " << k.cond.Type << " P " << k.cond.P[0] << ','
                                    << k.cond.P[1] << ',' << k.cond.P[2] << ',' << k.cond.P[3] << ','
                                    << k.cond.P[4] << " O1 " << int(k.cond.Options[0]) << " bars "
                                    << k.bars.size());
    EXPECT_EQ(Verdict(k.cond, k.bars), k.want);
  }
}

// Conditions by their fields: Cond(type, {P1, P2, P3, P4, P5}, {O1, O2, O3}).
constexpr std::uint8_t kFirst = 1, kSecond = 2;

TEST(SelTrendTests, PriceAgainstItsAverage) {
  // With P1 3, bar 6 closes at 12 over its average 31 / 3 = 10.33, while bar 5 closes at 9 under
  // 29 / 3 = 9.67. So P4 1 passes and P4 2 fails.
  const std::vector<BarRec> lastOnly = Closes({10, 10, 10, 10, 9, 12});  // bar 6 above, bar 5 below
  std::vector<BarRec> spikeBeforeWindow = Rising(300);
  // The 100-bar average at bar 300 covers bars 201 to 300. The spike lifts it from 250.5 to
  // 348.45, above the close 300; a sum that left out the bars before the window would miss this.
  spikeBeforeWindow[204].Close = 10000;  // bar 205, before the window's first bar 220
  RunCases({
      {"P4 0 judges the last bar alone", Cond(0, {3, 0, 0, 0, 0}, {kFirst}), lastOnly, true},
      {"as P4 1 does", Cond(0, {3, 0, 0, 1, 0}, {kFirst}), lastOnly, true},
      {"P4 2 reaches the bar below", Cond(0, {3, 0, 0, 2, 0}, {kFirst}), lastOnly, false},
      {"LastBar 14 < P4 + P1", Cond(0, {10, 0, 0, 5, 0}, {kFirst}), Rising(14), false},
      {"LastBar 15", Cond(0, {10, 0, 0, 5, 0}, {kFirst}), Rising(15), true},
      {"on the average: above", Cond(0, {3, 0, 0, 2, 0}, {kFirst}), Flat(10), true},
      {"on the average: below", Cond(0, {3, 0, 0, 2, 0}, {kSecond}), Flat(10), true},
      {"a rising close is not below", Cond(0, {3, 0, 0, 2, 0}, {kSecond}), Rising(10), false},
      {"option 0 is the second option", Cond(0, {3, 0, 0, 2, 0}, {0}), Rising(10), false},
      {"P4 0 with LastBar = P1", Cond(0, {6, 0, 0, 0, 0}, {kFirst}), Rising(6), false},
      {"P1 0", Cond(0, {0, 0, 0, 1, 0}, {kFirst}), Rising(10), false},
      {"P4 below 0", Cond(0, {3, 0, 0, -1, 0}, {kFirst}), Rising(10), false},
      {"a 100-bar average reads before the window", Cond(0, {100, 0, 0, 5, 0}, {kFirst}), spikeBeforeWindow,
       false},
      {"without the spike it passes", Cond(0, {100, 0, 0, 5, 0}, {kFirst}), Rising(300), true},
  });
}

TEST(SelTrendTests, VolumeAgainstItsAverage) {
  // In 1, 1000, 100, 200, 400, 800 with P1 2, bars 6, 5 and 4 beat their averages 600, 300 and
  // 150, but bar 3 has 100 against 550, so P4 decides. In 1000, 1, 5000, 9000 bar 2 would fail
  // with 1 against 500.5 if it were not skipped.
  RunCases({
      {"on the average at the last bar: above", Cond(2, {3, 0, 0, 0, 0}, {kFirst}), Volumes({5, 5, 5, 5}), true},
      {"on the average at the last bar: below", Cond(2, {3, 0, 0, 0, 0}, {kSecond}), Volumes({5, 5, 5, 5}), true},
      {"on the average before it: above", Cond(2, {3, 0, 0, 1, 0}, {kFirst}), Volumes({5, 5, 5, 5, 5}), false},
      {"on the average before it: below", Cond(2, {3, 0, 0, 1, 0}, {kSecond}), Volumes({5, 5, 5, 5, 5}), false},
      {"P4 3 judges bar LastBar - 3 too", Cond(2, {2, 0, 0, 3, 0}, {kFirst}), Volumes({1, 1000, 100, 200, 400, 800}),
       false},
      {"P4 2 stops before it", Cond(2, {2, 0, 0, 2, 0}, {kFirst}), Volumes({1, 1000, 100, 200, 400, 800}), true},
      {"the oldest of P4 + 1 bars skipped at LastBar = P4 + P1", Cond(2, {2, 0, 0, 2, 0}, {kFirst}),
       Volumes({1000, 1, 5000, 9000}), true},
      // 16777217 shares against the Single average 16777216: above in double,
      // equal if the volume were taken to a Single.
      {"volume against average in double: above", Cond(2, {2, 0, 0, 0, 0}, {kFirst}),
       Volumes({1, 16777217, 16777217}), true},
      {"volume against average in double: below", Cond(2, {2, 0, 0, 0, 0}, {kSecond}),
       Volumes({1, 16777217, 16777217}), false},
      {"LastBar < P4 + P1", Cond(2, {3, 0, 0, 2, 0}, {kFirst}), Volumes({1, 2, 3, 4}), false},
  });
}

TEST(SelTrendTests, AveragesCrossing) {
  // Closes falling then rising: the 2-bar average crosses the 4-bar one from
  // below at the last bar.
  const std::vector<BarRec> golden = Closes({20, 18, 16, 14, 12, 10, 10, 14, 18});
  // For P1 2 and P2 4 the averages are 16 and 13 at bar 9, 12 and 11.5 at bar 8, 10 and 11.5 at
  // bar 7. Bar 9 rules out the death cross at once; bar 7, within P4 3, proves the golden one.
  RunCases({
      {"golden cross", Cond(1, {2, 4, 0, 3, 0}, {kFirst}), golden, true},
      {"no death cross there", Cond(1, {2, 4, 0, 3, 0}, {kSecond}), golden, false},
      {"equal averages: golden", Cond(1, {2, 3, 0, 2, 0}, {kFirst}), Flat(10), true},
      {"equal averages: death", Cond(1, {2, 3, 0, 2, 0}, {kSecond}), Flat(10), true},
      {"P4 0", Cond(1, {2, 3, 0, 0, 0}, {kFirst}), Flat(10), false},
      {"P2 10 on 10 bars skips the last bar", Cond(1, {2, 10, 0, 5, 0}, {kFirst}), Flat(10), false},
      {"P2 10 on 12 bars", Cond(1, {2, 10, 0, 5, 0}, {kFirst}), Flat(12), true},
      {"P1 1: the close crossing its average", Cond(1, {1, 3, 0, 1, 0}, {kFirst}), Closes({10, 10, 10, 10, 12}),
       true},
      {"P1 1: no death cross", Cond(1, {1, 3, 0, 1, 0}, {kSecond}), Closes({10, 10, 10, 10, 12}), false},
      {"P1 0", Cond(1, {0, 3, 0, 2, 0}, {kFirst}), Flat(10), false},
      {"volumes: golden cross", Cond(3, {2, 4, 0, 3, 0}, {kFirst}), Volumes({20, 18, 16, 14, 12, 10, 10, 14, 18}),
       true},
      {"volumes: equal averages, death", Cond(3, {2, 3, 0, 2, 0}, {kSecond}), Volumes({7, 7, 7, 7, 7}), true},
      {"volumes: P4 0", Cond(3, {2, 3, 0, 0, 0}, {kFirst}), Volumes({7, 7, 7, 7, 7}), false},
  });
}

TEST(SelTrendTests, BarToBarTrend) {
  const std::vector<BarRec> upThenDown = Closes({1, 2, 3, 4, 5, 6, 7, 8, 3, 2});
  // P2 2 and P4 3 compare bars 6, 7 and 8 with the bar before each. With P2 0 the same P4 takes in
  // bar 9, where 8 drops to 3.
  RunCases({
      {"P2 2 leaves the last two bars out", Cond(5, {0, 2, 0, 3, 0}, {kFirst}), upThenDown, true},
      {"P2 0 meets them", Cond(5, {0, 0, 0, 3, 0}, {kFirst}), upThenDown, false},
      {"falling", Cond(5, {0, 0, 0, 2, 0}, {kSecond}), upThenDown, true},
      {"flat: rising", Cond(5, {0, 0, 0, 4, 0}, {kFirst}), Flat(6), true},
      {"flat: falling", Cond(5, {0, 0, 0, 4, 0}, {kSecond}), Flat(6), true},
      {"P4 0", Cond(5, {0, 0, 0, 0, 0}, {kFirst}), Flat(6), false},
      {"LastBar < P2 + P4 + 1", Cond(5, {0, 1, 0, 4, 0}, {kFirst}), Flat(5), false},
      {"LastBar = P2 + P4 + 1", Cond(5, {0, 1, 0, 3, 0}, {kFirst}), Flat(5), true},
      {"P2 below 0", Cond(5, {0, -1, 0, 2, 0}, {kFirst}), Flat(6), false},
      {"volumes rising", Cond(4, {0, 0, 0, 3, 0}, {kFirst}), Volumes({1, 2, 3, 3}), true},
      {"volumes not falling", Cond(4, {0, 0, 0, 3, 0}, {kSecond}), Volumes({1, 2, 3, 3}), false},
  });
}

TEST(SelTrendTests, TrendOfAnAverage) {
  // The rows without a comparison ask for a falling average on a rising series, so true can come
  // only from nothing being compared. The guard row needs 2 + 8 + 1 = 11 bars and has 10.
  RunCases({
      {"rising average", Cond(6, {3, 0, 0, 4, 0}, {kFirst}), Rising(10), true},
      {"not falling", Cond(6, {3, 0, 0, 4, 0}, {kSecond}), Rising(10), false},
      {"P4 0 makes no comparison", Cond(6, {3, 0, 0, 0, 0}, {kSecond}), Rising(10), true},
      {"P4 below 0", Cond(6, {3, 0, 0, -1, 0}, {kSecond}), Rising(10), true},
      {"no bar beyond P1", Cond(6, {20, 0, 0, 3, 0}, {kSecond}), Rising(10), true},
      {"guard: LastBar < P2 + P4 + 1", Cond(6, {3, 2, 0, 8, 0}, {kFirst}), Rising(10), false},
      {"P1 0", Cond(6, {0, 0, 0, 3, 0}, {kFirst}), Rising(10), false},
      // Averages 0, 0, 250, 300: the zeros and the first after them are not
      // compared.
      {"volume averages after zeros: rising", Cond(7, {2, 0, 0, 4, 0}, {kFirst}), Volumes({0, 0, 0, 0, 500, 100}),
       true},
      {"volume averages after zeros: falling", Cond(7, {2, 0, 0, 4, 0}, {kSecond}),
       Volumes({0, 0, 0, 0, 500, 100}), false},
  });
}

// ---- A naive reference for the averages and the four average tests ----

// The average as the words have it: the Single sum of the closes or volumes
// of bars i - n + 1 .. i from the oldest, stored after each addition.
float NaiveAverage(const std::vector<BarRec>& bars, int i, int n, bool volume) {
  float sum = 0;
  for (int j = i - n + 1; j <= i; ++j) {
    const BarRec& b = bars[static_cast<std::size_t>(j - 1)];
    if (volume) {
      const double exact = static_cast<double>(sum) + b.Volume;
      sum = static_cast<float>(exact);
    } else {
      sum = sum + b.Close;
    }
  }
  return sum / static_cast<float>(n);
}

// Judges the last bar, then searches the others from the oldest up, the reverse of the tested
// walk. The verdict is the same, since one qualifying bar is enough wherever it lies.
bool NaiveCross(const std::vector<BarRec>& bars, int last, int p4, int p1, int p2, bool golden, bool volume) {
  if (p1 <= 0 || p2 <= 0 || last <= std::max(p1, p2)) return false;
  const auto a1 = [&](int i) { return NaiveAverage(bars, i, p1, volume); };
  const auto a2 = [&](int i) { return NaiveAverage(bars, i, p2, volume); };
  if (golden ? !(a1(last) >= a2(last)) : !(a1(last) <= a2(last))) return false;
  for (int j = std::max(last - p4, 1); j < last; ++j)
    if (j > std::max(p1, p2) && (golden ? a1(j) <= a2(j) : a1(j) >= a2(j))) return true;
  return false;
}

// Collects the averages first and compares neighbours afterwards, so the rule for zeros is a
// condition on the left neighbour, not a running value. A list of none or one passes.
bool NaiveAverageTrend(const std::vector<BarRec>& bars, int last, int p4, int p1, bool up, int p2, bool volume) {
  if (p1 <= 0 || p2 < 0 || last < p2 + p4 + 1) return false;
  std::vector<float> averages;
  for (int i = std::max(last - p2 - p4, 1); i <= last - p2; ++i)
    if (i > p1) averages.push_back(NaiveAverage(bars, i, p1, volume));
  for (std::size_t k = 1; k < averages.size(); ++k)
    if (averages[k - 1] > 0 && (up ? averages[k] < averages[k - 1] : averages[k] > averages[k - 1])) return false;
  return true;
}

bool NaivePriceMa(const std::vector<BarRec>& bars, int last, int p4, int p1, bool above) {
  if (p1 <= 0 || p4 < 0 || last < p4 + p1) return false;
  for (int j = last - std::max(p4, 1) + 1; j <= last; ++j) {
    // Fails the whole test, where the cross and trend references skip such a bar.
    if (j <= p1) return false;
    const float a = NaiveAverage(bars, j, p1, false);
    const float c = bars[static_cast<std::size_t>(j - 1)].Close;
    if (above ? c < a : c > a) return false;
  }
  return true;
}

TEST(SelTrendTests, MatchANaiveReferenceOnAGeneratedSeries) {
  std::vector<BarRec> bars;
  std::uint32_t seed = 4242;
  // The comma operator steps the seed first, then returns its bits 8 to 23, a number from 0 to
  // 65535. The fixed starting seed repeats the same bars and trials in each run, so a failure can
  // be reproduced.
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  float close = 10;
  for (int i = 0; i < 160; ++i) {
    close = std::max(1.0f, close + static_cast<float>(static_cast<int>(next() % 41) - 20) / 100.0f);
    // About one volume in five is 0, which gives zero averages at short lengths. The others run
    // from 16777000 to 80804695, nearly all beyond 2^24, where the Single sum has to round.
    bars.push_back(Candle(close, close + 0.1f, close - 0.1f, close,
                          next() % 5 == 0 ? 0 : static_cast<std::int32_t>(next() * 977 + 16777000)));
  }
  // Each trial adds five verdicts, so a full run compares 15000, and between 1500 and 13500 of
  // them (both excluded) must be true.
  int compared = 0, passed = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    // The last bar lies between 20 and 160 while P1 + P4 reaches 27, so trials can fall on both
    // sides of the length guards.
    const int last = 20 + static_cast<int>(next() % 141);
    const auto p1 = static_cast<std::int16_t>(1 + next() % 15);
    // The unsigned branch makes -1 wrap to a large number, and the 16-bit cast brings -1 back. P2
    // is thus -1 or 1 to 15, and the cross and the average trend must both turn -1 down.
    const auto p2 = static_cast<std::int16_t>(next() % 6 == 0 ? -1 : 1 + next() % 15);
    const auto p4 = static_cast<std::int16_t>(static_cast<int>(next() % 14) - 1);
    const std::uint8_t o1 = next() % 2 ? 1 : 2;
    SCOPED_TRACE(testing::Message() << "last " << last << " P1 " << p1 << " P2 " << p2 << " P4 " << p4 << " O1 "
                                    << int(o1));
    SelContext c;
    SetBars(c, bars, last);
    const SelBars b = c.View();
    for (bool volume : {false, true}) {
      // Here i is the length of the average, not a bar; the bar is `last`. A P2 of -1 is no length
      // and is left out below.
      for (int i : {static_cast<int>(p1), static_cast<int>(p2)}) {
        if (i >= 1 && i <= last) {
          ASSERT_EQ(volume ? VolumeAverage(b, last, i) : CloseAverage(b, last, i),
                    NaiveAverage(bars, last, i, volume));
        }
      }
      const bool cross = volume ? SelTestVolMaCross(b, p4, p1, p2, o1) : SelTestMaCross(b, p4, p1, p2, o1);
      ASSERT_EQ(cross, NaiveCross(bars, last, p4, p1, p2, o1 == 1, volume));
      const bool trend = volume ? SelTestVolMaTrend(b, p4, p1, o1, p2) : SelTestMaTrend(b, p4, p1, o1, p2);
      ASSERT_EQ(trend, NaiveAverageTrend(bars, last, p4, p1, o1 == 1, p2, volume));
      passed += cross + trend;
      compared += 2;
    }
    const bool priceMa = SelTestPriceMa(b, p4, p1, o1);
    ASSERT_EQ(priceMa, NaivePriceMa(bars, last, p4, p1, o1 == 1));
    passed += priceMa;
    ++compared;
  }
  // Both verdicts occur often enough for the comparison to mean something.
  EXPECT_GT(passed, compared / 10);
  EXPECT_LT(passed, compared * 9 / 10);
}

}  // namespace
}  // namespace sel_trend_tests_test
}  // namespace velmo::selection
