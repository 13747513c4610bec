// Kept drawings: pixels to dates, slots and prices and back, the clamps, the
// period and date filters, and the fast date search against the plain one.
#include "chart/kept_lines.h"

#include <gtest/gtest.h>

#include <random>

#include "chart/kline_geometry.h"
#include "chart/kline_test_fixture.h"
#include "platform/palette.h"

namespace velmo::chart {
namespace kept_lines_test {
namespace {

using namespace testing_support;

struct KFixture {
  RecordingCanvas K{700, 300};
  KlineViewState view;
  store::BarSet k;
  UserLines lines;
  std::vector<int> runs;
  KFixture() {
    SetBars(k, WaveBars(Weekdays(20030102, 50)));
    k.RangeLow = 7;
    view.VisibleRange = {11, 50};
    view.BarPitch = 10;
    view.BodyHalfWidth = 3;
    view.RangeSpan = 6;
  }
  KlineLinesView V(std::int16_t period = 0) { return KlineLinesView{view, k, period, &K}; }
  double X(int bar) const { return BarX(view, bar); }
};

// The plain search: from `last` down, the first bar whose date is not after.
int PlainBarOfDate(const store::BarSet& k, int last, std::int32_t date) {
  for (int j = last; j >= 1; --j)
    if (k.Bars[static_cast<std::size_t>(j)].Date <= date) return j;
  return 0;
}

TEST(KeptLines, KlinePointsBecomeDatesAndPricesHeldWithinTheBars) {
  KFixture f;
  // Bar 20's line at the price 10 (y = 299 - 3/6 x 279.8); an arc channel's
  // points left of bar 1 and beyond the last bar are held at bars 1 and 50.
  ASSERT_EQ(KeepKLineDrawing(f.lines, f.V(3), f.X(20), 159.1f, f.X(30), 20, 1), KeepResult::Kept);
  ASSERT_EQ(KeepKLineDrawing(f.lines, f.V(3), 5000, 299, -500, 19.2f, 3), KeepResult::Kept);
  EXPECT_FLOAT_EQ(f.view.PaneTitleHeight, 19.2f);
  EXPECT_FLOAT_EQ(f.view.PriceAxisBottom, 299);
  ASSERT_EQ(f.lines.Count, 2);
  const KeptLineRec& a = f.lines.Lines[1];
  EXPECT_EQ(a.Tool, 1);
  EXPECT_EQ(a.Period, 3);
  EXPECT_EQ(a.X1, f.k.Bars[20].Date);
  EXPECT_NEAR(a.Y1, 10, 1e-4);
  EXPECT_EQ(a.X2, f.k.Bars[30].Date);
  const KeptLineRec& b = f.lines.Lines[2];
  EXPECT_EQ(b.X1, f.k.Bars[50].Date);
  EXPECT_EQ(b.X2, f.k.Bars[1].Date);
  EXPECT_FLOAT_EQ(b.Y1, 7);
  EXPECT_FLOAT_EQ(b.Y2, 13);
  // No bars: refused, nothing stored.
  store::BarSet none;
  KlineLinesView v{f.view, none, 0, &f.K};
  EXPECT_EQ(KeepKLineDrawing(f.lines, v, 10, 10, 20, 20, 1), KeepResult::Refused);
  EXPECT_EQ(f.lines.Count, 2);
}

// A line's end beyond the bars shown (over the price scale's column, or left
// of the first bar shown) is kept where the line crosses the nearest bar
// shown, so the line drawn again from the record is the line drawn.
TEST(KeptLines, ALinesEndBeyondTheBarsShownIsKeptWhereTheLineCrossesTheNearest) {
  struct Case {
    const char* name;
    int tool;
    double x2;  // the second point's x; the first is bar 20's line at y 159.1
    int bar;    // where the second point is kept
  };
  KFixture f;
  const double scale = f.X(50) + 30;   // right of the last bar
  const double before = f.X(11) - 40;  // left of the first bar shown (bar 7)
  const Case cases[] = {{"trend line to the scale column", 1, scale, 50},
                        {"parallels' base left of the range", 2, before, 11},
                        {"end on a bar shown", 1, f.X(40), 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.lines.Count = 0;
    const double x1 = f.X(20), y1 = 159.1, y2 = 60;
    ASSERT_EQ(KeepKLineDrawing(f.lines, f.V(), static_cast<float>(x1), static_cast<float>(y1),
                               static_cast<float>(c.x2), static_cast<float>(y2), c.tool),
              KeepResult::Kept);
    const KeptLineRec& r = f.lines.Lines[1];
    EXPECT_EQ(r.X1, f.k.Bars[20].Date);
    EXPECT_EQ(r.X2, f.k.Bars[static_cast<std::size_t>(c.bar)].Date);
    // The kept price is the line's at that bar.
    const double y = y1 + (f.X(c.bar) - x1) * (y2 - y1) / (c.x2 - x1);
    EXPECT_NEAR(r.Y2, 7 + (299 - y) / (299 - 19.2) * 6, 1e-3);
  }
}

TEST(KeptLines, TheHundredAndTwentyFirstIsNotKept) {
  KFixture f;
  for (int i = 0; i < kMaxKeptLines; ++i)
    ASSERT_EQ(KeepKLineDrawing(f.lines, f.V(), f.X(20), 100, f.X(30), 50, 1), KeepResult::Kept);
  EXPECT_EQ(KeepKLineDrawing(f.lines, f.V(), f.X(20), 100, f.X(30), 50, 1), KeepResult::Full);
  EXPECT_EQ(f.lines.Count, kMaxKeptLines);
}

TEST(KeptLines, DatesMapToTheLastBarNotAfterThemWithinTheVisibleRange) {
  KFixture f;
  const std::int32_t d20 = f.k.Bars[20].Date, d21 = f.k.Bars[21].Date;
  struct Case {
    const char* name;
    std::int32_t date;
    int bar;
  };
  const Case cases[] = {{"a bar's own date", d20, 20},
                        {"between two bars: the earlier", d20 + (d21 > d20 + 1 ? 1 : 0), 20},
                        {"after the last visible bar: the last visible", 20991231, 50},
                        {"before every bar: bar 0", 19990101, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BarOfDate(f.k, 50, c.date, f.runs), c.bar);
  }
  f.view.VisibleRange.LastBar = 40;
  EXPECT_EQ(BarOfDate(f.k, f.view.VisibleRange.LastBar, 20991231, f.runs), 40);
  // Drawn: a line through bar 0 (one pitch left of bar 1) still spans the pane.
  f.lines.Lines[1] = KeptLineRec{1, 0, 19990101, 10, f.k.Bars[30].Date, 12};
  f.lines.Count = 1;
  DrawKeptLines(f.lines, f.V(), f.runs);
  const std::vector<CanvasOp> ops = Figures(f.K);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_DOUBLE_EQ(ops[0].x1, 0);
  EXPECT_DOUBLE_EQ(ops[0].x2, 700);
  EXPECT_EQ(ops[0].drawMode, DrawMode::Copy);
  EXPECT_EQ(ops[0].color, QBColor(7));
}

TEST(KeptLines, FastSearchAgreesWithThePlainOneOverUnorderedDates) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    store::BarSet k;
    std::vector<store::BarRec> bars;
    std::int32_t d = 20030101;
    const int n = 1 + static_cast<int>(rng() % 60);
    for (int i = 0; i < n; ++i) {
      const int step = static_cast<int>(rng() % 7);
      d += step < 5 ? step : -static_cast<int>(rng() % 30);  // equal, rising, and falling back
      bars.push_back(Bar(d, 1, 1, 1, 1));
    }
    SetBars(k, bars);
    std::vector<int> runs;
    for (int q = 0; q < 30; ++q) {
      const int last = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
      const std::int32_t date = 20030101 - 40 + static_cast<std::int32_t>(rng() % 200);
      ASSERT_EQ(BarOfDate(k, last, date, runs), PlainBarOfDate(k, last, date)) << round << " " << q;
    }
  }
}

TEST(KeptLines, EachPeriodShowsItsOwnAndFiguresOnOneBarAreNotDrawn) {
  KFixture f;
  const std::int32_t d15 = f.k.Bars[15].Date, d25 = f.k.Bars[25].Date;
  f.lines.Lines[1] = KeptLineRec{1, 3, d15, 10, d25, 11};      // the 5-minute period
  f.lines.Lines[2] = KeptLineRec{2, 0, d15, 10, d15, 11};      // both on one bar
  f.lines.Lines[3] = KeptLineRec{1, 888, 100, 10, 20030101, 11};  // a minute drawing
  f.lines.Lines[4] = KeptLineRec{3, 0, d15, 10, d25, 10};      // circles
  f.lines.Count = 4;
  DrawKeptLines(f.lines, f.V(0), f.runs);
  std::vector<CanvasOp> ops = f.K.ops();
  ASSERT_EQ(ops.size(), 5u);
  for (const CanvasOp& op : ops) EXPECT_EQ(op.kind, CanvasOpKind::Circle);
  const double r = f.X(25) - f.X(15);
  EXPECT_NEAR(ops[2].radius, 0.682 * r, 1e-9);
  EXPECT_NEAR(ops[4].radius, r, 1e-9);
  f.K.clear();
  DrawKeptLines(f.lines, f.V(3), f.runs);
  ops = Figures(f.K);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].kind, CanvasOpKind::Line);
}

TEST(KeptLines, GoldenLevelsFromAHighPutTheFirstLabelNearestIt) {
  KFixture f;
  f.lines.Lines[1] = KeptLineRec{7, 0, 1, 12, 1, 8};
  f.lines.Count = 1;
  DrawKeptLines(f.lines, f.V(), f.runs);
  std::vector<std::pair<double, std::string>> labels;
  for (const CanvasOp& op : f.K.ops())
    if (op.kind == CanvasOpKind::Print) labels.emplace_back(op.y1, op.text);
  ASSERT_EQ(labels.size(), 5u);  // the middle level labelled as the others
  EXPECT_EQ(labels[0].second, "0.809");
  EXPECT_EQ(labels[2].second, "0.500");
  // The first price (the high) is nearer the top: the label lies above the others.
  EXPECT_LT(labels[0].first, labels[4].first);
  EXPECT_EQ(labels[4].second, "0.191");
}

TEST(KeptLines, MinutePointsPackTheirSlotsAndDrawOnlyOnTheirDate) {
  RecordingCanvas D(700, 300);  // M = 56, P = (700 - 117.6) / 240
  UserLines lines;
  MinuteLinesView v{9000, 2000, 0, 20030115, &D};
  const double m = 56, p = (700 - 2.1 * 56) / 240;
  ASSERT_EQ(KeepMinuteDrawing(lines, v, static_cast<float>(m + 12.34 * p), 150, static_cast<float>(m + 100 * p), 0, 1),
            KeepResult::Kept);
  const KeptLineRec& r = lines.Lines[1];
  EXPECT_EQ(r.Period, 888);
  EXPECT_EQ(r.X2, 20030115);
  EXPECT_EQ(r.X1, 1000 * 10000 + 123);
  EXPECT_NEAR(FirstSlotOf(r.X1), 12.3, 1e-9);
  EXPECT_NEAR(SecondSlotOf(r.X1), 100.00123, 1e-9);
  EXPECT_FLOAT_EQ(r.Y1, 9000 + 150.0f / 300 * 2000);
  EXPECT_FLOAT_EQ(r.Y2, 11000);
  // A point left of the plot is kept at slot 0.
  ASSERT_EQ(KeepMinuteDrawing(lines, v, 3, 100, 100, 100, 4), KeepResult::Kept);
  EXPECT_EQ(lines.Lines[2].X1 % 10000, 0);
  // Today's drawings are drawn; another date's are not.
  lines.Lines[3] = KeptLineRec{1, 888, 500 * 10000 + 100, 9000, 20030114, 9500};
  lines.Count = 3;
  DrawAngleFan(lines, v);
  const std::vector<CanvasOp> ops = Figures(D);
  ASSERT_EQ(ops.size(), 6u);  // the line, then the five lines of the fan
  EXPECT_NEAR(ops[0].x1, m, 1e-9);
  EXPECT_NEAR(ops[0].x2, 700 - 1.1 * m, 1e-9);
  EXPECT_EQ(ops[0].color, QBColor(3));
  EXPECT_EQ(ops[1].color, QBColor(5));
}

}  // namespace
}  // namespace kept_lines_test
}  // namespace velmo::chart
