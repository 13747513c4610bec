/*
 * Checks the gap rule, both directions of the adjustment and the range scan on small bar sets
 * built in memory. barsOf turns a list of closes into a BarSet and twoGaps builds on it for the
 * repeated adjustments. The tests change bars or counts afterwards to reach the edge cases, and
 * compare floats exactly, so the inputs and the order of float operations matter.
 */
#include "store/rights.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rounding.h"
#include "store/bar_test_fixture.h"
#include "store/bars.h"

namespace velmo::store {
namespace rights_test {
namespace {

using testing_support::DayBar;

// Bars 1..closes.size() with the given closes; each bar spans close +- 0.1.
BarSet barsOf(const std::vector<float>& closes, std::int32_t volume = 1000) {
  // The 10 extra places leave zero bars behind the last close; the range test relies on them for
  // its low of 0.
  BarSet k;
  MakeBarArray(k.Bars, static_cast<std::int64_t>(closes.size()) + 10);
  for (std::size_t i = 0; i < closes.size(); ++i) {
    // The dates merely count up and stop being calendar days after 31 bars, which is harmless here
    // because the functions under test do not read them.
    BarRec b = DayBar(20030101 + static_cast<std::int32_t>(i), closes[i], volume);
    b.High = closes[i] + 0.1f;
    b.Low = closes[i] - 0.1f;
    k.Bars[i + 1] = b;
  }
  k.BarCount = static_cast<std::int32_t>(closes.size());
  return k;
}

TEST(AdjustRights, GapBoundaries) {
  struct Case {
    const char* name;
    float older, newer;
    float newerHigh;  // high of the newer bar; the older bar's low is older - 0.1
    bool gap;
  } cases[] = {
      {"10.00 to 8.99 is exactly 0.899: no gap", 10.0f, 8.99f, 9.0f, false},
      {"10.00 to 8.98 is a gap", 10.0f, 8.98f, 9.0f, true},
      {"newer high equal to the older low: no gap", 10.0f, 8.0f, 9.9f, false},
      {"newer high above the older low: no gap", 10.0f, 8.0f, 9.95f, false},
      {"a zero newer close is damaged data, no gap", 10.0f, 0.0f, 0.0f, false},
      {"a zero older close, no gap", 0.0f, -5.0f, -6.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarSet k = barsOf({c.older, c.newer});
    // Replaces the default high of close + 0.1, so that the overlap of the two bars can be varied
    // apart from the fall in the close.
    k.Bars[2].High = c.newerHigh;
    EXPECT_EQ(IsRightsGap(k, 1), c.gap);
    const BarSet before = k;
    AdjustRights(k, 1);
    if (c.gap) {
      EXPECT_EQ(k.Bars[1].Close, c.newer);
      // Exact equality works because the expected factor is the same float division that
      // AdjustRights makes.
      EXPECT_EQ(k.RightsFactor, c.newer / c.older);
    } else {
      EXPECT_EQ(k.Bars, before.Bars);
      EXPECT_EQ(k.RightsFactor, 1.0f);
    }
  }
}

// 400 bars around 20 with drops after bars 100 and 300.
BarSet twoGaps() {
  std::vector<float> closes;
  // Each drop halves the close (40, 20, 10), so the factors are exactly 0.5 or 2 and scaling adds
  // no rounding error to the closes.
  for (int i = 1; i <= 400; ++i) closes.push_back(i <= 100 ? 40.0f : i <= 300 ? 20.0f : 10.0f);
  // An odd volume makes the backward halving land on 500.5, so the rounding to a whole number is
  // exercised.
  return barsOf(closes, 1001);
}

TEST(AdjustRights, ForwardRemovesTheMostRecentGapFirst) {
  BarSet k = twoGaps();
  // The search stops at d = 300: bars 1..100 go from 40 to 20 and bars 101..300 from 20 to 10,
  // which leaves the older gap at 100 in place for the next call.
  AdjustRights(k, 1);
  const float e1 = 10.0f / 20.0f;
  EXPECT_EQ(k.Bars[300].Close, 10.0f);
  EXPECT_EQ(k.Bars[1].Close, 40.0f * e1);
  EXPECT_EQ(k.Bars[301].Close, 10.0f) << "the newer side stays";
  EXPECT_EQ(k.Bars[1].Volume, RoundHalfEven(1001 / 0.5));
  EXPECT_EQ(k.RightsFactor, e1);
  AdjustRights(k, 1);
  EXPECT_EQ(k.Bars[100].Close, 10.0f);
  EXPECT_EQ(k.Bars[101].Close, 10.0f);
  // The volume is rounded after each call, not once at the end: 1001, then 2002, then 4004.
  EXPECT_EQ(k.Bars[1].Volume, RoundHalfEven(RoundHalfEven(1001 / 0.5) / 0.5));
  EXPECT_EQ(k.RightsFactor, e1 * (10.0f / 20.0f));
  const BarSet settled = k;
  // All closes are now 10, so the search runs to bar 1 without a hit and the factor is multiplied
  // by 1.
  AdjustRights(k, 1);
  EXPECT_EQ(k.Bars, settled.Bars) << "no gap left";
  EXPECT_EQ(k.RightsFactor, settled.RightsFactor);
}

TEST(AdjustRights, BackwardLiftsEveryBarAfterTheGap) {
  BarSet k = twoGaps();
  AdjustRights(k, 2);
  EXPECT_EQ(k.Bars[301].Close, 20.0f);
  EXPECT_EQ(k.Bars[400].Close, 20.0f);
  EXPECT_EQ(k.Bars[300].Close, 20.0f);
  EXPECT_EQ(k.Bars[400].Volume, RoundHalfEven(1001 / 2.0));
  // The gap at 100 is next, so bars 101..400 double from 20 to 40, including those from 301 on
  // that the first call had already doubled from 10.
  AdjustRights(k, 2);
  EXPECT_EQ(k.Bars[101].Close, 40.0f);
  EXPECT_EQ(k.Bars[400].Close, 40.0f) << "already scaled bars are scaled again";
  EXPECT_EQ(k.Bars[100].Close, 40.0f);
  EXPECT_EQ(k.RightsFactor, 4.0f);
}

TEST(AdjustRights, AGapBetweenTheFirstTwoBars) {
  // The only gap sits at d = 1, the last position the search tries; the closes after it rise, so
  // no newer gap hides it.
  BarSet k = barsOf({20, 10, 10.5f, 11});
  BarSet f = k;
  AdjustRights(f, 1);
  EXPECT_EQ(f.Bars[1].Close, 10.0f);
  EXPECT_EQ(f.Bars[2], k.Bars[2]);
  BarSet b = k;
  AdjustRights(b, 2);
  EXPECT_EQ(b.Bars[1], k.Bars[1]);
  EXPECT_EQ(b.Bars[2].Close, 20.0f);
  EXPECT_EQ(b.Bars[4].Close, 22.0f);
  EXPECT_EQ(b.Bars[4].Average, k.Bars[4].Average * 2.0f);
}

TEST(AdjustRights, OtherModesAndTooFewBarsChangeNothing) {
  for (std::uint8_t mode : {0, 3, 255}) {
    SCOPED_TRACE(static_cast<int>(mode));
    BarSet k = twoGaps();
    // A value other than the initial 1 would reveal a mode that resets the factor instead of
    // leaving it alone.
    k.RightsFactor = 0.75f;
    const BarSet before = k;
    AdjustRights(k, mode);
    EXPECT_EQ(k.Bars, before.Bars);
    EXPECT_EQ(k.RightsFactor, 0.75f);
  }
  BarSet one = barsOf({10});
  // With one bar the search would start at d = 0, so its loop never runs.
  AdjustRights(one, 1);
  EXPECT_EQ(one.RightsFactor, 1.0f);
  BarSet lying = barsOf({40, 20});
  lying.BarCount = 50;  // more than the array holds
  // The count is cut to the array, the zero bars behind bar 2 are passed over as no gap, and the
  // gap at d = 1 doubles bar 2 from 20 to 40.
  AdjustRights(lying, 2);
  EXPECT_EQ(lying.Bars[2].Close, 40.0f);
}

TEST(RangeExtremes, HighestLowestAndLargest) {
  BarSet k = barsOf({10, 12, 9, 11, 13, 8});
  // Puts the largest volume on bar 3 while the highest high of the range is on bar 2, so each
  // value must be tracked by itself.
  k.Bars[3].Volume = 5000;
  RangeExtremes(k, 2, 4);
  EXPECT_EQ(k.RangeHigh, 12.1f);
  EXPECT_EQ(k.RangeLow, 8.9f);
  EXPECT_EQ(k.RangeMaxVolume, 5000);
  // A range of one bar must replace all three values; the 5000 of the wider range before it may
  // not linger.
  RangeExtremes(k, 5, 5);
  EXPECT_EQ(k.RangeHigh, 13.1f);
  EXPECT_EQ(k.RangeLow, 12.9f);
  EXPECT_EQ(k.RangeMaxVolume, 1000);
  RangeExtremes(k, 4, 3);
  EXPECT_EQ(k.RangeHigh, 13.1f) << "first after last: the previous values stay";
  RangeExtremes(k, -5, 0);
  EXPECT_EQ(k.RangeLow, 12.9f) << "no bar in range: the previous values stay";
  RangeExtremes(k, 6, 30000);
  EXPECT_EQ(k.RangeHigh, 8.1f) << "positions beyond the array are skipped";
  EXPECT_EQ(k.RangeLow, 0.0f) << "the zero room bars count, as the chart's range may show them";
}

TEST(RangeExtremes, MatchesANaiveScan) {
  std::vector<float> closes;
  // The multiplier scatters the closes between 10.0 and 20.0, so the extremes fall at varying
  // places instead of at the ends of a range.
  for (int i = 0; i < 300; ++i) closes.push_back(10.0f + static_cast<float>((i * 37) % 101) / 10);
  BarSet k = barsOf(closes);
  for (int i = 1; i <= 300; ++i) k.Bars[static_cast<std::size_t>(i)].Volume = (i * 7919) % 3001;
  for (int first = 1; first <= 300; first += 17) {
    // Each first starts with a range of one bar and widens by 23; last stays within 300, so no
    // zero bar enters the comparison.
    for (int last = first; last <= 300; last += 23) {
      // The same BarSet serves every range, so a value left over from the range before would show
      // up as a mismatch.
      RangeExtremes(k, static_cast<std::int16_t>(first), static_cast<std::int16_t>(last));
      float hi = k.Bars[static_cast<std::size_t>(first)].High, lo = k.Bars[static_cast<std::size_t>(first)].Low;
      std::int32_t vol = k.Bars[static_cast<std::size_t>(first)].Volume;
      for (int i = first; i <= last; ++i) {
        hi = std::max(hi, k.Bars[static_cast<std::size_t>(i)].High);
        lo = std::min(lo, k.Bars[static_cast<std::size_t>(i)].Low);
        vol = std::max(vol, k.Bars[static_cast<std::size_t>(i)].Volume);
      }
      ASSERT_EQ(k.RangeHigh, hi);
      ASSERT_EQ(k.RangeLow, lo);
      ASSERT_EQ(k.RangeMaxVolume, vol);
    }
  }
}

}  // namespace
}  // namespace rights_test
}  // namespace velmo::store
