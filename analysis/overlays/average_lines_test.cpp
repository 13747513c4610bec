/*
 * Checks the average lines against means worked out by hand on short made-up series. Several tests
 * call the tracer directly and look at the row and the segments; the live test compares one live
 * step with a full redraw, and the last two go through the painter with a recording canvas to see
 * the operations and the pen. Bars count from 1, and the price pane is 220 pixels high with a
 * title of 20.
 */
#include "analysis/overlays/average_lines.h"

#include <gtest/gtest.h>

#include "analysis/overlays/overlay_test_fixture.h"
#include "platform/recording_canvas.h"

namespace velmo::analysis {
namespace average_lines_test {
namespace {

using testing_support::MakeBars;
using testing_support::MapRow;
using testing_support::ScaleOver;

AverageLineView PriceView(const std::vector<store::BarRec>& bars, int n, std::int32_t first, std::int32_t last,
                          float low, float high) {
  return AverageLineView{{bars, n}, ScaleOver(first, last, low, high), 220};
}

TEST(AverageLines, ATenDayLineFromBarOneStartsAtBarTenAndItsFirstSegmentEndsAtBarEleven) {
  const auto bars = MakeBars(20, [](int i) { return i; }, [](int) { return 100; });
  const AverageLineView v = PriceView(bars, 20, 1, 20, 0, 20);
  MapRow row;
  std::vector<OverlaySegment> segments;
  // The mean at bar i is i - 4.5, and bars 11..20 get one segment each, so ten in all.
  TraceAverageLine(AverageKind::Price, v, 1, 20, 10, row, segments);
  EXPECT_FLOAT_EQ(row.Get(10), 5.5f);  // (1 + ... + 10) / 10
  EXPECT_FLOAT_EQ(row.Get(20), 15.5f);
  EXPECT_EQ(row.values.count(9), 0u);  // positions before the line keep what they held
  ASSERT_EQ(segments.size(), 10u);
  EXPECT_EQ(segments[0], (OverlaySegment{v.Scale.X(11) - 4, AverageY(AverageKind::Price, v, 5.5f), v.Scale.X(11),
                                         AverageY(AverageKind::Price, v, 6.5f)}));
}

TEST(AverageLines, AnAverageAtRangeLowLiesOnThePaneHeightOnePixelBelowTheAxis) {
  const auto bars = MakeBars(3, [](int) { return 8; }, [](int) { return 0; });
  EXPECT_FLOAT_EQ(AverageY(AverageKind::Price, PriceView(bars, 3, 1, 3, 8, 12), 8.0f), 220.0f);
}

TEST(AverageLines, ALineLongerThanTheBarsDrawsNothingAndLeavesItsRow) {
  const auto bars = MakeBars(20, [](int i) { return i; }, [](int) { return 100; });
  MapRow row;
  row.values[3] = 7.0f;
  std::vector<OverlaySegment> segments;
  // No bar number reaches 30, so no window is ever full; a price line stores nothing at such
  // positions, and the 7 placed beforehand must survive.
  TraceAverageLine(AverageKind::Price, PriceView(bars, 20, 1, 20, 0, 20), 1, 20, 30, row, segments);
  EXPECT_TRUE(segments.empty());
  EXPECT_EQ(row.values, (std::map<std::int32_t, float>{{3, 7.0f}}));
}

TEST(AverageLines, APointAtOrAboveThePaneTopStartsNoSegment) {
  const float closes[] = {0, 10, 10, 30, 10, 10};  // 30 lies above the top of a 0..20 scale
  const auto bars = MakeBars(5, [&](int i) { return closes[i]; }, [](int) { return 0; });
  const AverageLineView v = PriceView(bars, 5, 1, 5, 0, 20);
  MapRow row;
  std::vector<OverlaySegment> segments;
  // With days = 1 each mean is the close itself. Bar 2 lies at y = 120, so the segment into bar 3
  // is kept although it ends at -80; bar 3 then starts none, and the last segment runs from bar 4
  // to bar 5.
  TraceAverageLine(AverageKind::Price, v, 1, 5, 1, row, segments);
  ASSERT_EQ(segments.size(), 3u);  // into bars 2, 3 and 5; none out of bar 3
  EXPECT_FLOAT_EQ(segments[1].Y2, -80.0f);
  EXPECT_FLOAT_EQ(segments[2].X2, v.Scale.X(5));
}

TEST(AverageLines, AVolumeLineZeroesThePositionsWithoutAMean) {
  const auto bars = MakeBars(6, [](int) { return 5; }, [](int i) { return 100 * i; });
  AverageLineView v = PriceView(bars, 6, 1, 6, 0, 10);
  MapRow row;
  // A leftover that the trace must replace with 0, as bars 1 and 2 have no full window of three.
  row.values[1] = 9.0f;
  std::vector<OverlaySegment> segments;
  TraceAverageLine(AverageKind::Volume, v, 1, 6, 3, row, segments);
  EXPECT_EQ(row.Get(1), 0.0f);
  EXPECT_EQ(row.values.count(2), 1u);
  EXPECT_FLOAT_EQ(row.Get(3), 200.0f);
  EXPECT_FLOAT_EQ(row.Get(6), 500.0f);
  // Volume 500 of a largest 1000 lies half way down the volume pane.
  EXPECT_FLOAT_EQ(segments.back().Y2, 99.0f - 0.5f * (99.0f - 20.0f));
}

TEST(AverageLines, TheLiveStepEqualsAFullRedrawOfTheExtendedSeries) {
  for (const AverageKind kind : {AverageKind::Price, AverageKind::Volume}) {
    SCOPED_TRACE(kind == AverageKind::Price ? "price" : "volume");
    auto bars = MakeBars(30, [](int i) { return 10 + i % 7; }, [](int i) { return 200 + 10 * (i % 5); });
    const AverageLineView v = PriceView(bars, 30, 11, 30, 0, 40);
    MapRow live, full;
    std::vector<OverlaySegment> before, after;
    TraceAverageLine(kind, v, 11, 30, 4, live, before);
    bars[30].Close = 25;
    bars[30].Volume = 900;
    // Bars 26..29 close at 15, 16, 10 and 11, a mean of 13, so the live step gives 13 + (25 - 15)
    // / 4 = 15.5; the full window gives (16 + 10 + 11 + 25) / 4 = 15.5. These values are exact in
    // a Single, which lets the rows be compared for equality.
    const LiveAverageStep step = LiveAverageLine(kind, v, 30, 4, live);
    TraceAverageLine(kind, v, 11, 30, 4, full, after);
    EXPECT_EQ(live.values, full.values);
    EXPECT_TRUE(step.Drawn);
    EXPECT_EQ(step.Erase, before.back());
    EXPECT_EQ(step.Draw, after.back());
  }
}

TEST(AverageLines, ALiveCallOverTwoBarsOrBeforeTheLineDrawsAndStoresNothing) {
  const auto bars = MakeBars(12, [](int i) { return i; }, [](int) { return 10; });
  // Each case meets a different guard: 11..12 visible makes f = 1, 13 days exceed bar 12, bar 11
  // is not the last visible bar, and 0 days return before the painter touches the pen.
  struct Case {
    const char* name;
    std::int32_t first, bar;
    int days;
  } cases[] = {{"two visible bars", 11, 12, 3}, {"days beyond the bar", 1, 12, 13}, {"not the last visible bar", 1, 11, 3},
               {"days below 1", 1, 12, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapRow row;
    RecordingCanvas pane(300, 220);
    std::vector<OverlaySegment> scratch;
    // Passing the same bar as first and last selects the live mode.
    DrawAverageLine(pane, AverageKind::Price, PriceView(bars, 12, c.first, 12, 0, 20), c.bar, c.bar, c.days,
                    QBColor(14), row, scratch);
    EXPECT_TRUE(row.values.empty());
    EXPECT_TRUE(pane.ops().empty());
    EXPECT_EQ(pane.DrawMode(), DrawMode::Copy);
  }
}

TEST(AverageLines, TheFullModeDrawsWithTheXorPenAndSetsTheCopyPenBack) {
  const auto bars = MakeBars(8, [](int i) { return i; }, [](int) { return 10; });
  MapRow row;
  RecordingCanvas pane(300, 220);
  std::vector<OverlaySegment> scratch;
  DrawAverageLine(pane, AverageKind::Price, PriceView(bars, 8, 1, 8, 0, 10), 1, 8, 2, QBColor(12), row, scratch);
  // Two-day means exist at bars 2..8 and the first has no segment, which leaves the segments into
  // bars 3..8.
  ASSERT_EQ(pane.ops().size(), 6u);
  for (const CanvasOp& op : pane.ops()) {
    EXPECT_EQ(op.drawMode, DrawMode::Xor);
    EXPECT_EQ(op.color, QBColor(12));
  }
  EXPECT_EQ(pane.DrawMode(), DrawMode::Copy);
}

}  // namespace
}  // namespace average_lines_test
}  // namespace velmo::analysis
