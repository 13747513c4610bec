// The fast window forms give the very bits of the plain ones: the window
// extremes against the bar-by-bar scan over series full of ties, signed
// zeros, infinities, NaN and lows of 0; NPR and YTUN against their windows
// summed one by one, YDI against its smoothing bar by bar; ASI's branch-free
// choice against its tests.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "indicators/calc_asi.h"
#include "indicators/calc_rsi.h"
#include "indicators/calc_test_fixture.h"
#include "indicators/calc_ydi.h"
#include "indicators/sliding_extremes.h"

namespace velmo::indicators {
namespace sliding_extremes_test {
namespace {

// Tests compare bit patterns because == is too loose and too strict at once: it takes 0.0f and
// -0.0f as equal, and never takes a NaN as equal to itself.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Prices drawn from a few values, so windows hold many equal extremes.
std::vector<store::BarRec> Awkward(int n, unsigned seed, bool withNan) {
  const float inf = std::numeric_limits<float>::infinity();
  const float pool[] = {0.0f, -0.0f, 1.0f, 1.0f, 2.5f, 2.5f, -3.0f, 7.0f, 7.0f, inf, -inf, 0.5f};
  std::mt19937 rng(seed);
  // One record more than n, so that the bars count from 1; no price is drawn for element 0.
  std::vector<store::BarRec> bars(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    store::BarRec& b = bars[static_cast<std::size_t>(i)];
    b.High = pool[rng() % std::size(pool)];
    b.Low = pool[rng() % std::size(pool)];
    b.Close = pool[rng() % std::size(pool)];
    b.Volume = static_cast<std::int32_t>(rng() % 4) * 1000 - (rng() % 9 == 0 ? 500 : 0);
    if (withNan && rng() % 97 == 0) (rng() % 2 ? b.High : b.Low) = std::numeric_limits<float>::quiet_NaN();
  }
  return bars;
}

template <LowRule kRule>
void ExpectScannedBits(const BarSeries& s, int from, int to, int n) {
  // The next bar a run has to begin at. Checking it against First() shows that the runs neither
  // skip nor repeat a bar.
  int expected = from;
  for (WindowRuns<kRule> runs(s, from, to, n); runs.Next();) {
    ASSERT_EQ(runs.First(), expected);
    for (int t = 0; t < runs.Count(); ++t, ++expected) {
      // The window is the n bars ending at this one: for bar 10 and n = 3, bars 8 to 10.
      const HighLow w = ScannedHighLow<kRule>(s, expected - n + 1, expected);
      ASSERT_EQ(Bits(runs.High(t)), Bits(w.High)) << "bar " << expected << " n " << n;
      ASSERT_EQ(Bits(runs.Low(t)), Bits(w.Low)) << "bar " << expected << " n " << n;
    }
  }
  // Fails if the runs stop before `to`, which the checks inside the loop cannot see.
  EXPECT_EQ(expected, to + 1);
}

TEST(WindowRuns, GiveTheBitsOfTheBarByBarScan) {
  for (bool withNan : {false, true}) {
    const std::vector<store::BarRec> bars = Awkward(1500, withNan ? 7u : 3u, withNan);
    // BarCount short of the room: the last windows reach the zero bars.
    const BarSeries s{bars, 1400};
    for (int n : {2, 3, 9, 21, 55, 255, 256, 257, 400}) {
      SCOPED_TRACE(n);
      // Starting at bar n makes the first window bars 1 to n, the earliest that is whole.
      ExpectScannedBits<LowRule::Plain>(s, n, 1450, n);
      // Starts inside the series instead: the first window begins at bar 38, whatever n is.
      ExpectScannedBits<LowRule::AboveZeroOnly>(s, n + 37, 1300, n);
    }
    ExpectScannedBits<LowRule::Plain>(s, 1, 700, 1);
  }
}

// NPR of bar i over n pairs, each pair added to its side in bar order.
float NprOneByOne(const BarSeries& s, int i, int n) {
  float u = 0, d = 0;
  for (int k = i - n + 1; k <= i; ++k) {
    const store::BarRec& p = s.Bar(k - 1);
    // The earlier volume is a divisor below. A skipped pair adds to neither side, yet the sums are
    // still divided by the full n.
    if (p.Volume <= 0) continue;
    const store::BarRec& b = s.Bar(k);
    // The volumes are subtracted as whole numbers and rounded once. Turned into floats first,
    // 2147483647 and 2147483000 would differ by 640 instead of 647.
    const float v = (b.Close - p.Close) +
                    (p.High - p.Low) * static_cast<float>(static_cast<std::int64_t>(b.Volume) - p.Volume) /
                        static_cast<float>(p.Volume);
    if (v > 0) {
      u += v;
    } else {
      d -= v;
    }
  }
  u /= static_cast<float>(n);
  d /= static_cast<float>(n);
  // A window without falls gives 100, even if nothing rose either. Otherwise u = 3 and d = 1 give
  // 100 - 100 / 4 = 75.
  return d != 0 ? 100.0f - 100.0f / (u / d + 1.0f) : 100.0f;
}

TEST(WindowRuns, NprGivesTheBitsOfItsWindowsSummedOneByOne) {
  std::vector<Bar> in = Wave(1200);
  std::mt19937 rng(11);
  for (Bar& b : in) {
    if (rng() % 13 == 0) b.Volume = 0;
    if (rng() % 17 == 0) b.Close = b.Open;
    // Comes after the zeroing above and may replace it. Volumes this near the 32-bit limit show up
    // any change in where the rounding happens.
    if (rng() % 29 == 0) b.Volume = std::numeric_limits<std::int32_t>::max() - static_cast<std::int32_t>(rng() % 1000);
  }
  Fixture f(in);
  for (int n : {1, 2, 5, 10, 256, 300}) {
    for (int first : {1, 40, n + 1}) {
      SCOPED_TRACE(testing::Message() << n << " from " << first);
      CalcContext c = f.RuleCtx(first, 1210);  // past the last bar as well
      CalcNPR(c, n, 10, 2);
      // Bar n + 1 is the first with n whole pairs, the oldest being bars 1 and 2. Positions before
      // it are not compared.
      for (int i = std::max(first, n + 1); i <= 1210; ++i) {
        ASSERT_EQ(Bits(f.Get(2, i - first + 1)), Bits(NprOneByOne(f.Series(), i, n))) << i;
      }
    }
  }
}

TEST(WindowRuns, YtunGivesTheBitsOfItsWindowsSummedOneByOne) {
  std::vector<Bar> in = Wave(900);
  std::mt19937 rng(5);
  for (Bar& b : in) b.Volume = static_cast<std::int32_t>(rng() % 3000000);
  Fixture f(in);
  f.security.FloatShares = 7;
  f.security.VolumeUnit = 100.0f;
  for (std::int16_t n : {2, 25, 256, 300}) {
    SCOPED_TRACE(n);
    f.Params(kYtunId, {n, 10, -1, 0});
    f.Rule(CalcYTUN, 3, 905);
    const BarSeries s = f.Series();
    for (int i = std::max(3, n + 1); i <= 905; ++i) {
      float t = 0;
      // The factors stay in this order. Cancelling the two hundreds would be the same in algebra,
      // but would round differently and change the bits.
      for (int k = i - n + 1; k <= i; ++k) t += static_cast<float>(s.Bar(k).Volume) * 100.0f / 7.0f / 100.0f;
      ASSERT_EQ(Bits(f.Get(1, i - 3 + 1)), Bits(t)) << i;
    }
  }
}

// ASI of bars first..last written out as its tests read, a later true test
// overriding an earlier one.
std::vector<float> AsiOneByOne(const BarSeries& s, int first, int last) {
  std::vector<float> out;
  float asi = 0;
  for (int i = first; i <= last; ++i) {
    const store::BarRec& b = s.Bar(i);
    const store::BarRec& p = s.Bar(i - 1);
    float a = std::fabs(b.High - p.Close), bb = std::fabs(b.Low - p.Close);
    float c = std::fabs(b.High - p.Low), d = std::fabs(p.Close - p.Open);
    float x = (b.Close - p.Close) + (b.Close - b.Open) * 0.5f + (p.Close - p.Open);
    // Bar 1 has no bar before it, so only half its own body counts. With the distances at 0, k is
    // 0 and finite prices start the total at 0.
    if (i <= 1) a = bb = c = d = 0, x = (b.Close - b.Open) * 0.5f;
    float r = 0;
    // The three tests overlap on ties and the last true one wins: a = c = 4, bb = 2, d = 4 gives 6
    // here, then 5 from the third. A NaN in a, bb or c makes all three false, leaving r at 0.
    if (a >= bb && a >= c) r = a + bb * 0.5f + d * 0.25f;
    if (bb >= a && bb >= c) r = bb + a * 0.5f + d * 0.25f;
    if (c >= a && c >= bb) r = c + d * 0.25f;
    const float k = a > bb ? a : bb;
    // The first bar sets the total, dividing by 1 when r is 0; a later bar with r = 0 leaves the
    // total as it was.
    if (i == first) {
      asi = 50.0f * x * k / (r != 0 ? r : 1.0f) / 3.0f;
    } else if (r != 0) {
      asi += 50.0f * x * k / r / 3.0f;
    }
    out.push_back(asi);
  }
  return out;
}

TEST(WindowRuns, AsiChoosesItsRangeTermWithoutBranchesAsTheTestsRead) {
  for (bool withNan : {false, true}) {
    std::vector<store::BarRec> bars = Awkward(1200, withNan ? 13u : 9u, withNan);
    std::mt19937 rng(withNan ? 2u : 1u);
    // Awkward draws no opens. Taking them from the closes gives ties between the two, and
    // infinities among the opens too.
    for (store::BarRec& b : bars) b.Open = bars[rng() % bars.size()].Close;
    const BarSeries s{bars, 1150};
    PaneLineValues scratch;
    store::IndRule rule;
    NullCanvas none;
    // The ranges start at the bar with none before it, at the next one, and deep in the series;
    // the first also runs ten bars past the end.
    for (const auto& [first, last] : {std::pair{1, 1160}, std::pair{2, 700}, std::pair{377, 1150}}) {
      SCOPED_TRACE(testing::Message() << first << ".." << last);
      CalcContext c = RuleContext(s, first, last, rule, scratch, none);
      CalcASI(c);
      const std::vector<float> want = AsiOneByOne(s, first, last);
      for (int i = first; i <= last; ++i) {
        ASSERT_EQ(Bits(scratch.Get(1, 0, i - first + 1)), Bits(want[static_cast<std::size_t>(i - first)])) << i;
      }
    }
  }
}

TEST(WindowRuns, YdiGivesTheBitsOfItsSmoothingBarByBar) {
  std::vector<Bar> in = Wave(1100);
  std::mt19937 rng(23);
  for (Bar& b : in) {
    if (rng() % 7 == 0) b.Average = b.High + 1.0f;  // outside the bar: the mean of four prices instead
    if (rng() % 11 == 0) b.High = b.Low = b.Close;  // no range in short windows
  }
  for (bool index : {false, true}) {
    Fixture f(in);
    f.security.Index = index;
    const BarSeries s = f.Series();
    f.Params(kYdiId, {13, 3, 55, -1});
    const int first = 5, last = 1110;
    f.Rule(CalcYDI, first, last);
    const int n[3] = {13, 3, 55};
    for (int r = 0; r < 3; ++r) {
      // Each line smooths from 50 afresh, and stays there until the first bar of the range that
      // has a whole window.
      float k = 50;
      for (int i = first; i <= last; ++i) {
        if (i < n[r]) continue;
        const store::BarRec& b = s.Bar(i);
        const float mean = (b.Open + b.High + b.Low + b.Close) / 4.0f;
        const float price = index || b.Average < b.Low || b.Average > b.High ? mean : b.Average;
        const HighLow w = ScannedHighLow<LowRule::Plain>(s, i - n[r] + 1, i);
        // A window with no range would divide by 0, so it counts as 100.
        const float v = w.High != w.Low ? (price - w.Low) / (w.High - w.Low) * 100.0f : 100.0f;
        // From k = 50, a value of 100 gives 35 + 30 = 65. The steps are kept apart, as folding
        // 2.1f / 3.0f into one factor could round differently.
        k = k * 2.1f / 3.0f + v * 0.9f / 3.0f;
        ASSERT_EQ(Bits(f.Get(r + 1, i - first + 1)), Bits(k)) << "line " << r + 1 << " bar " << i;
      }
    }
  }
}

}  // namespace
}  // namespace sliding_extremes_test
}  // namespace velmo::indicators
