/*
 * Checks both reference lines against small bar series whose means, dates and heights can be
 * worked out by hand. The trace functions are tested through the segments they return, and the
 * draw functions through the operations and pen mode a recording canvas holds. Bars and scales
 * come from the shared fixture, where the pitch is 4 and the price axis runs from y 20 down to
 * 219.
 */
#include "analysis/overlays/reference_lines.h"

#include <gtest/gtest.h>

#include "analysis/overlays/overlay_test_fixture.h"
#include "platform/recording_canvas.h"

namespace velmo::analysis {
namespace reference_lines_test {
namespace {

using testing_support::MakeBars;
using testing_support::ScaleOver;

// Repeats the mapping here because the one under test sits in another source file's unnamed
// namespace and cannot be called.
float OnAxis(const OverlayScale& s, float v, float low, float span) {
  return s.PriceAxisBottom - (v - low) / span * (s.PriceAxisBottom - s.PaneTitleHeight);
}

TEST(MainLifeLine, EachPointIsTheMeanOfTheClosesFromBarOne) {
  // Closes of 2i make the mean of bars 1..i equal to i + 1, so bars 1, 5, 11 and 12 give 2, 6, 12
  // and 13.
  const auto bars = MakeBars(12, [](int i) { return 2 * i; }, [](int) { return 1; });
  struct Case {
    const char* name;
    std::int32_t first;
    float firstValue;  // the mean at the first visible bar
  } cases[] = {{"from bar 1: its close", 1, 2.0f}, {"from bar 5", 5, 6.0f}, {"from bar 11", 11, 12.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A range of 0 to 30 keeps the points well below the pane's top, so no segment is dropped for
    // a y of 0 or less.
    const OverlayScale s = ScaleOver(c.first, 12, 0, 30);
    std::vector<OverlaySegment> segments;
    TraceMainLifeLine({bars, 12}, s, c.first, 12, segments);
    // One segment fewer than the visible bars: from bar 5 to 12 there are 8 points and 7 segments.
    ASSERT_EQ(segments.size(), static_cast<std::size_t>(12 - c.first));
    EXPECT_FLOAT_EQ(segments.front().Y1, OnAxis(s, c.firstValue, 0, 30));
    // Positions count from the start of the view, so the first segment ends at position 2
    // whichever bar the view starts with.
    EXPECT_FLOAT_EQ(segments.front().X2, s.X(2));
    EXPECT_FLOAT_EQ(segments.back().Y2, OnAxis(s, 13.0f, 0, 30));  // (2 + ... + 24) / 12
  }
}

TEST(MainLifeLine, ASingleBarDrawsNothing) {
  const auto bars = MakeBars(5, [](int i) { return i; }, [](int) { return 1; });
  RecordingCanvas picK(300, 220);
  std::vector<OverlaySegment> segments;
  DrawMainLifeLine(picK, {bars, 5}, ScaleOver(5, 5, 0, 10), 5, 5, segments);
  EXPECT_TRUE(picK.ops().empty());
  // The mode is checked although nothing was stroked, as the painter switches the pen even for an
  // empty list.
  EXPECT_EQ(picK.DrawMode(), DrawMode::Copy);
}

// A security's bars on dates 20240101 + i and an index on the dates given.
std::vector<store::BarRec> IndexOn(std::initializer_list<std::pair<std::int32_t, float>> dated) {
  // Entry 0 is a placeholder, because bars are counted from 1; the first dated bar lands at index
  // 1.
  std::vector<store::BarRec> index(1);
  for (const auto& [date, close] : dated) {
    store::BarRec b;
    b.Date = date;
    b.Close = close;
    index.push_back(b);
  }
  return index;
}

TEST(BasisLine, MatchesByDateSkipsMissingDaysAndLeavesAGapOfOnePitch) {
  const auto bars = MakeBars(5, [](int i) { return i; }, [](int) { return 1; });
  // Bar 3 (20240103) has no index bar; the index has days before, after and
  // twice within the bars.
  const auto index = IndexOn({{20240100, 50}, {20240101, 100}, {20240102, 110}, {20240104, 120}, {20240104, 120},
                              {20240105, 140}, {20240107, 999}});
  // The count leaves out entry 0: 8 entries hold 7 bars.
  BasisLineView v{{bars, 5}, {index, static_cast<int>(index.size()) - 1}, false, ScaleOver(1, 5, 1, 5)};
  const BasisRange r = BasisRangeOf(v);
  ASSERT_TRUE(r.Found);
  // Index bar 2 carries the first visible date and bar 6 the last. Bars 1 and 7, with closes 50
  // and 999, stay outside, so the scale runs from 100 to 140.
  EXPECT_EQ(r.Start, 2);
  EXPECT_EQ(r.End, 6);
  EXPECT_FLOAT_EQ(r.Low, 100);
  EXPECT_FLOAT_EQ(r.Span, 40);
  std::vector<OverlaySegment> segments;
  TraceBasisLine(v, segments);
  const OverlayScale& s = v.Scale;
  const auto y = [&](float close) { return OnAxis(s, close, 100, 40); };
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0], (OverlaySegment{s.X(1), y(100), s.X(2), y(110)}));
  // Bar 2 lies at x 6 and bar 4 at x 14; the segment starts at x 10 with bar 2's height, leaving 6
  // to 10 open.
  EXPECT_EQ(segments[1], (OverlaySegment{s.X(4) - 4, y(110), s.X(4), y(120)}));  // the gap over bar 3
  EXPECT_EQ(segments[2], (OverlaySegment{s.X(4), y(120), s.X(5), y(140)}));
}

TEST(BasisLine, AViewBeforeTheIndexStartsAtIndexBarOneAndNeverReadsOutside) {
  const auto bars = MakeBars(6, [](int i) { return i; }, [](int) { return 1; });
  const auto index = IndexOn({{20240104, 10}, {20240105, 30}, {20240106, 20}});
  BasisLineView v{{bars, 6}, {index, 3}, false, ScaleOver(1, 6, 1, 6)};
  const BasisRange r = BasisRangeOf(v);
  ASSERT_TRUE(r.Found);
  // The first visible bar, dated 20240101, finds no index bar; the resulting 0 is raised to 1.
  EXPECT_EQ(r.Start, 1);
  EXPECT_EQ(r.End, 3);
  EXPECT_FLOAT_EQ(r.Low, 10);
  EXPECT_FLOAT_EQ(r.Span, 20);
  std::vector<OverlaySegment> segments;
  TraceBasisLine(v, segments);
  // Visible bars 4 to 6 match, and three points make two segments.
  EXPECT_EQ(segments.size(), 2u);
  // A count beyond the bars the index holds reads only those.
  v.IndexBars.BarCount = 50;
  EXPECT_EQ(BasisRangeOf(v).End, 3);
}

TEST(BasisLine, DrawsNothingWithoutIndexBarsForAnIndexOrForAViewBeforeThem) {
  const auto bars = MakeBars(4, [](int i) { return i; }, [](int) { return 1; });
  const auto later = IndexOn({{20240201, 10}, {20240202, 12}});
  // Only the first two of the four visible dates occur here, which gives two points and one
  // segment.
  const auto flat = IndexOn({{20240101, 7}, {20240102, 7}});
  struct Case {
    const char* name;
    indicators::BarSeries index;
    bool indexSecurity;
    // The expected number of recorded operations, one for each segment.
    std::size_t segments;
  } cases[] = {{"no index bars", {}, false, 0},
               {"an index security", {flat, 2}, true, 0},
               {"the view before the index", {later, 2}, false, 0},
               {"a flat index lies on the bottom", {flat, 2}, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BasisLineView v{{bars, 4}, c.index, c.indexSecurity, ScaleOver(1, 4, 1, 4)};
    RecordingCanvas picK(300, 220);
    std::vector<OverlaySegment> segments;
    DrawBasisLine(picK, v, segments);
    EXPECT_EQ(picK.ops().size(), c.segments);
    if (c.segments == 1) {
      EXPECT_EQ(picK.ops()[0].y1, 219);  // the pane's height - 1, set by the painter
      EXPECT_EQ(picK.ops()[0].drawMode, DrawMode::Xor);
      EXPECT_EQ(picK.ops()[0].color, QBColor(14));
    }
    // Holds in the empty cases too, because the painter sets the axis before tracing; the
    // fixture's 20 becomes 19.2.
    EXPECT_FLOAT_EQ(v.Scale.PaneTitleHeight, 1.2f * 16);
    EXPECT_EQ(picK.DrawMode(), DrawMode::Copy);
  }
}

}  // namespace
}  // namespace reference_lines_test
}  // namespace velmo::analysis
