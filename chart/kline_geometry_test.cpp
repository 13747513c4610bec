/*
 * Checks the geometry functions against fixed numbers, the larger sets as tables run through one
 * loop, where SCOPED_TRACE names the failing row. Nothing is drawn and the tests share no state.
 * The pane width 749 with a 7-pixel letter recurs because 749 - 7 x 7 leaves a round 700 pixels
 * for the plot.
 */
#include "chart/kline_geometry.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "store/quote_rec.h"

namespace velmo::chart {
namespace kline_geometry_test {
namespace {

TEST(KlineGeometry, BarPitchTable) {
  struct Case {
    const char* name;
    double width, a;
    std::int16_t visibleBars, analysisDays;
    float pitch;
    std::int16_t visibleAfter;
  };
  // The limit row would have a pitch of 10000 / 17, about 588, without the cap. In the last row -3
  // + 3 makes the divisor 0, so the count becomes 5 before dividing and the pitch is 700 / 8.
  const Case cases[] = {
      {"plain 96 bars", 749, 7, 96, 0, 700.0f / 99.0f, 96},
      {"three bars: pitch over 6, then 5 bars", 749, 7, 3, 0, 700.0f / 6.0f, 5},
      {"no limit without analysis days", 10049, 7, 10, 0, 10000.0f / 13.0f, 10},
      {"analysis days set the count", 749, 7, 96, 100, 700.0f / 107.0f, 100},
      {"analysis days on a wide pane stop at 35", 10049, 7, 96, 10, 35.0f, 10},
      {"pane narrower than the strip gives 0", 30, 7, 50, 0, 0.0f, 50},
      {"a count whose divisor is 0 counts as 5", 749, 7, -3, 0, 700.0f / 8.0f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PitchResult r = BarPitchFor(c.width, c.a, c.visibleBars, c.analysisDays);
    EXPECT_FLOAT_EQ(r.BarPitch, c.pitch);
    EXPECT_EQ(r.VisibleBars, c.visibleAfter);
  }
}

TEST(KlineGeometry, VisibleRangeTable) {
  struct Case {
    const char* name;
    std::int16_t lastBar;
    std::int32_t barCount;
    std::int16_t visibleBars;
    bool pan;
    std::int16_t cursor;
    std::int16_t first, last, cursorAfter;
  };
  // The last row pins the form of an empty range: FirstBar stays at 1 while LastBar is 0, so first
  // > last.
  const Case cases[] = {
      {"pan off clears the cursor", 300, 300, 96, false, 250, 205, 300, -1},
      {"pan off keeps a LastBar beyond the bars", 320, 300, 96, false, 250, 225, 320, -1},
      {"pan on: LastBar beyond BarCount drops and clears", 320, 300, 96, true, 250, 205, 300, -1},
      {"pan on within the bars keeps the cursor", 280, 300, 96, true, 250, 185, 280, 250},
      {"fewer bars than the view start at bar 1", 10, 10, 50, false, -1, 1, 10, -1},
      {"no bars", 0, 0, 96, false, -1, 1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RangeResult r = VisibleRangeFor(c.lastBar, c.barCount, c.visibleBars, c.pan, c.cursor);
    EXPECT_EQ(r.VisibleRange.FirstBar, c.first);
    EXPECT_EQ(r.VisibleRange.LastBar, c.last);
    EXPECT_EQ(r.CursorBar, c.cursorAfter);
  }
}

TEST(KlineGeometry, BodyHalfWidthTable) {
  struct Case {
    float pitch, half;
  };
  // Values lie on both sides of the formula changes at 7 and 15. The half width drops just past
  // each one: 7 gives 2 but 7.5 gives 1.75, and 15 gives 5.5 but 15.5 gives 4.75.
  const Case cases[] = {{0, 0},  {2, 0},  {3, 0},     {3.5f, 0.25f}, {5, 1},   {7, 2},
                        {7.5f, 1.75f}, {10, 3}, {15, 5.5f}, {15.5f, 4.75f}, {20, 7}, {35, 14.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    EXPECT_FLOAT_EQ(BodyHalfWidthFor(c.pitch), c.half);
  }
}

TEST(KlineGeometry, RangeSpanIsNeverZeroOrNonFinite) {
  EXPECT_FLOAT_EQ(RangeSpanFor(15, 10), 5);
  EXPECT_FLOAT_EQ(RangeSpanFor(10, 10), 1);
  EXPECT_FLOAT_EQ(RangeSpanFor(9, 10), 1);
  // NaN already fails the comparison with 0; infinity passes it and is caught by the finiteness
  // test alone.
  EXPECT_FLOAT_EQ(RangeSpanFor(std::numeric_limits<float>::quiet_NaN(), 10), 1);
  EXPECT_FLOAT_EQ(RangeSpanFor(std::numeric_limits<float>::infinity(), 0), 1);
}

TEST(KlineGeometry, BarXPriceYAndVolumeY) {
  KlineViewState s;
  s.VisibleRange = {11, 60};
  s.BarPitch = 10;
  s.BodyHalfWidth = 3;
  s.PaneTitleHeight = 19.2f;
  s.PriceAxisBottom = 299;
  s.VolumeAxisBottom = 99;
  s.RangeSpan = 5;
  // Bar 11 is the first visible one, so its centre is 3 + 1 = 4; bar 13 lies two pitches further,
  // at 24.
  EXPECT_FLOAT_EQ(BarX(s, 11), 4);
  EXPECT_FLOAT_EQ(BarX(s, 13), 24);
  EXPECT_FLOAT_EQ(PriceY(s, 10, 10), 299);
  EXPECT_NEAR(PriceY(s, 10, 15), 19.2f, 1e-4);
  EXPECT_FLOAT_EQ(VolumeY(s, 1000, 0), 99);
  EXPECT_FLOAT_EQ(VolumeY(s, 1000, 500), 99 - 0.5f * (99 - 19.2f));
}

TEST(KlineGeometry, PlotWidthRoundsHalfToEven) {
  EXPECT_EQ(PlotWidth(749, 7), 700);
  // The two ties tell half-to-even from rounding up, which would give 101 for the first.
  EXPECT_EQ(PlotWidth(100.5, 0), 100);
  EXPECT_EQ(PlotWidth(101.5, 0), 102);
  // 20 - 49 stays negative; callers get no clamping to 0.
  EXPECT_EQ(PlotWidth(20, 7), -29);
}

TEST(KlineGeometry, IndexMarketsAreSixteenAndThirtyTwo) {
  EXPECT_TRUE(store::IsIndexMarket(16));
  EXPECT_TRUE(store::IsIndexMarket(32));
  // 17 and 33 contain the bits of 16 and 32, so a bit test in place of equality would fail here.
  EXPECT_FALSE(store::IsIndexMarket(17));
  EXPECT_FALSE(store::IsIndexMarket(33));
  EXPECT_FALSE(store::IsIndexMarket(0));
}

}  // namespace
}  // namespace kline_geometry_test
}  // namespace velmo::chart
