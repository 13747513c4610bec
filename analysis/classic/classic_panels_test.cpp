/*
 * Checks the classic panels mostly through their display lists, comparing points, glyphs, colours
 * and texts with values worked out by hand from short bar series. Where the painting itself
 * matters, a RecordingCanvas takes the calls and the tests read them back in order. Small helpers
 * build the bars, choose the visible range and fix the panel's metrics, so the expected pixels
 * depend on those metrics as much as on the prices.
 */
#include "analysis/classic/classic_panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/palette.h"
#include "platform/recording_canvas.h"
#include "store/bars.h"

namespace velmo::analysis {
namespace classic_panels_test {

void PrintTo(const OXGlyph& g, std::ostream* os) { *os << g.Glyph << g.Color << "@" << g.X << "," << g.Y; }

namespace {

// Bars 1..n with the given closes (open = close), dated 2024-01-01 on, volume
// 100 shares each unless given.
std::vector<store::BarRec> Closes(std::initializer_list<float> closes, std::int32_t volume = 100) {
  // One default element fills index 0, so that the first close becomes bar 1.
  std::vector<store::BarRec> bars(1);
  std::int32_t date = 20240101;
  for (float c : closes) {
    store::BarRec b;
    // The date is a plain counter, so it stays a calendar date for up to 31 closes.
    b.Date = date++;
    b.Open = b.High = b.Low = b.Close = c;
    b.Volume = volume;
    bars.push_back(b);
  }
  return bars;
}

// BarCount leaves out the placeholder at index 0, so Closes({}) gives 0 bars. The result holds a
// span over `bars`, which must outlive it; a temporary vector lasts just to the end of the full
// expression that makes the call.
ClassicBars View(const std::vector<store::BarRec>& bars, int first, int last) {
  return ClassicBars{bars, static_cast<std::int32_t>(bars.size()) - 1, first, last};
}

// Works out month lengths by itself, so that the forecast is not checked against its own calendar.
// The month is tested before len is indexed with it. For 20230229 the month is 2 and leap is 0, so
// 29 exceeds 28 and the answer is false.
bool IsCalendarDate(std::int32_t d) {
  const int y = d / 10000, m = d / 100 % 100, day = d % 100;
  const int leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  const int len[] = {31, 28 + leap, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m >= 1 && m <= 12 && day >= 1 && day <= len[m - 1];
}

// ---------------------------------------------------------------- spiral

TEST(SpiralForecast, FirstDatesOverMonthEndsLeapDaysAndTheYearEnd) {
  struct Case {
    const char* name;
    std::int32_t from, first;
  };
  // The first offset is sqrt(1) x 29.5 days, and the expected dates lie 30 days on. From 31
  // January 2023 February takes 28 of them, which leaves 2 March; in 2024 it takes 29, which
  // leaves 1 March.
  const Case cases[] = {
      {"end of January, common year: 29.5 days past 28 February", 20230131, 20230302},
      {"end of January, leap year: 29 February counts", 20240131, 20240301},
      {"middle of February, leap year", 20240215, 20240316},
      {"middle of February, common year", 20230215, 20230317},
      {"year end", 20231231, 20240130},
      {"end of a 30-day month", 20230430, 20230530},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SpiralDates d = SpiralForecastDates(c.from);
    ASSERT_TRUE(d.Valid);
    ASSERT_EQ(d.Count, kSpiralEntries);
    EXPECT_EQ(d.Dates[0], c.first);
    // The last offset uses F(31) = 1346269, whose root is about 1160.3; times 29.5 that is some
    // 34229 days, or nearly 94 years.
    EXPECT_GE(d.Dates[29] / 10000 - c.from / 10000, 90);  // several decades on
  }
}

TEST(SpiralForecast, EveryDayOfALongMonthGivesCalendarDatesInOrder) {
  for (int day = 1; day <= 31; ++day) {
    SCOPED_TRACE(day);
    const SpiralDates d = SpiralForecastDates(20230100 + day);
    ASSERT_TRUE(d.Valid);
    // From the first, 29.5 days do not leave January: that entry is left out.
    EXPECT_EQ(d.Count, day == 1 ? kSpiralEntries - 1 : kSpiralEntries);
    for (int k = 0; k < d.Count; ++k) {
      EXPECT_TRUE(IsCalendarDate(d.Dates[k])) << d.Dates[k];
      EXPECT_GT(d.Dates[k], 20230100 + day);
      if (k > 0) {
        EXPECT_GE(d.Dates[k], d.Dates[k - 1]);
      }
    }
    if (day >= 2) {
      // Both branches mean 30 days on. 2 January gives 1 February and 29 January gives 28
      // February; from 30 January on, February 2023 is used up, so that day gives 1 March. Day 1
      // is excluded because its first listed date belongs to the second offset.
      EXPECT_EQ(d.Dates[0], day <= 29 ? 20230200 + day - 1 : 20230300 + day - 29);
    }
    EXPECT_EQ(SpiralListText(d.Dates[0]).size(), 9u);  // a blank and eight digits
  }
}

TEST(SpiralForecast, NoCalendarDateGivesNothing) {
  // 12311430 has eight digits but reads as month 14, and 1051030 has just seven digits. The later
  // values fail on one part of the date: 29 February in a common year, month 13, 31 April and day
  // 0.
  for (std::int32_t bad : {0, -5, 12311430, 1051030, 20230229, 20231300, 20230400 + 31, 20230100})
    EXPECT_FALSE(SpiralForecastDates(bad).Valid) << bad;
}

TEST(SpiralForecast, IntradayPeriodsAndBadDatesListNothingAndSayWhy) {
  struct Case {
    const char* name;
    std::int32_t date;
    std::int16_t period;
    bool listed;
    const char* reason;
  } cases[] = {
      {"day", 20240105, store::ChartPeriod::kDay, true, ""},
      {"month", 20240131, store::ChartPeriod::kMonth, true, ""},
      {"5 minutes", 1050935, store::ChartPeriod::kMin5, false, " 1050935 分钟线周期不作螺旋预测"},
      {"120 minutes", 1051130, store::ChartPeriod::kMin120, false, " 1051130 分钟线周期不作螺旋预测"},
      {"2 days", 20240105, store::ChartPeriod::kDay2, true, ""},
      {"no calendar date", 20230229, store::ChartPeriod::kWeek, false, " 20230229 日期无效，不作螺旋预测"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SpiralForecastView v = SpiralForecastOf(c.date, c.period);
    EXPECT_EQ(v.Dates.Valid, c.listed);
    // The intraday rows also carry seven-digit dates, yet the expected reason names the period:
    // the period has to be judged before the date. A listed forecast leaves the reason empty.
    EXPECT_EQ(v.Reason, c.reason);
    if (c.listed) {
      EXPECT_EQ(v.Dates.Count, SpiralForecastDates(c.date).Count);
    }
  }
}

// The list is emptied first; a reason goes to LabRoll alone, dates go to
// the list with their lines.
TEST(SpiralForecast, TheListGetsTheDatesOrLabRollTheReason) {
  std::vector<store::BarRec> bars(3);
  bars[1].Date = 20240105;
  bars[2].Date = 1050935;
  const SpiralGeometry g{10.0f, 3.0f, 14.0f, 200.0f};
  for (const std::int16_t period : {store::ChartPeriod::kDay, store::ChartPeriod::kMin5}) {
    SCOPED_TRACE(period);
    // All four callbacks write to one log, so the comparison at the end covers the order of calls
    // across the list, the label and the lines, and also catches a call too many.
    std::vector<std::string> log;
    SpiralForecastOut out;
    out.ClearList = [&] { log.push_back("clear"); };
    out.AddToList = [&](const std::string& t) { log.push_back("item" + t); };
    out.SetLabRoll = [&](const std::string& t) { log.push_back("label" + t); };
    out.PaintLines = [&](const SpiralLines&, const SpiralGeometry& at) {
      EXPECT_EQ(at.Bottom, g.Bottom);
      log.push_back("lines");
    };
    // Bar 1 has a calendar date and bar 2 a seven-digit one, so each period reads a bar with a
    // date of its kind.
    const int bar = period == store::ChartPeriod::kDay ? 1 : 2;
    ShowSpiralForecast({bars, 2, 1, 2}, bar, period, g, out);
    // The expected entries come from SpiralForecastOf itself: this test checks where the results
    // go, while the dates and reasons are checked in the tests above.
    const SpiralForecastView v = SpiralForecastOf(bars[static_cast<std::size_t>(bar)].Date, period);
    std::vector<std::string> want{"clear"};
    if (v.Dates.Valid) {
      for (int i = 0; i < v.Dates.Count; ++i)
        want.push_back("item" + SpiralListText(v.Dates.Dates[static_cast<std::size_t>(i)]));
      want.push_back("lines");
    } else {
      want.push_back("label" + v.Reason);
    }
    EXPECT_EQ(log, want);
  }
}

TEST(SpiralForecast, LinesStandAtTheFirstBarOnOrAfterEachDateUpToTheLastBar) {
  std::vector<store::BarRec> bars(1);
  for (std::int32_t d : {20240110, 20240201, 20240229, 20240304, 20240410}) {
    store::BarRec b;
    b.Date = d;
    bars.push_back(b);
  }
  SpiralDates dates;
  dates.Valid = true;
  dates.Count = 3;
  dates.Dates = {20240201, 20240302, 20240501};
  const SpiralGeometry g{.BarPitch = 6, .BodyHalfWidth = 2, .Top = 20, .Bottom = 300};
  const SpiralLines lines = SpiralLinesOf(dates, View(bars, 1, 5), g);
  ASSERT_EQ(lines.Count, 2);  // 1 May lies past the last bar: listed, not marked
  // x is the bar's distance from the first visible bar times the pitch of 6, plus 3, which is
  // BodyHalfWidth and one more. 1 February is bar 2, so x is 6 + 3 = 9. 2 March has no bar and
  // goes to 4 March, bar 4, so x is 18 + 3 = 21.
  EXPECT_EQ(lines.X[0], 1 * 6 + 3);
  EXPECT_EQ(lines.X[1], 3 * 6 + 3);
  RecordingCanvas c;
  PaintSpiralLines(c, lines, g);
  ASSERT_EQ(c.ops().size(), 2u);
  EXPECT_EQ(c.ops()[0], (CanvasOp{.kind = CanvasOpKind::Line, .x1 = 9, .y1 = 20, .x2 = 9, .y2 = 300,
                                  .color = QBColor(15), .drawStyle = vbDot}));
  // The line was recorded as dotted, so a solid style here shows that the painter put the pen
  // back.
  EXPECT_EQ(c.DrawStyle(), vbSolid);
}

// ---------------------------------------------------------------- counter-clockwise

TEST(NClock, ColourOfEverySignPair) {
  struct Case {
    float dx, dy;  // new point minus old, screen coordinates
    int color;
  };
  // A negative dy is a rise, as y grows downward: {1, -1} means more volume at a higher average. A
  // point that does not move shares colour 12 with that case.
  const Case cases[] = {{0, -1, 13}, {0, 1, 2},  {-1, 0, 14}, {1, 0, 6},  {-1, -1, 11},
                        {1, -1, 12}, {-1, 1, 10}, {1, 1, 3},   {0, 0, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    // 49, 50 and 51 are exact in float, so a difference of 0 really reaches the comparisons for
    // equality.
    EXPECT_EQ(NClockColor(50, 50, 50 + c.dx, 50 + c.dy), c.color);
  }
}

// TextRoom stays 0, so the largest volume lands on the panel's full width of 400.
NClockMetrics Metrics() { return {.Width = 400, .Height = 300, .T = 32, .X0 = 70, .LineH = 16}; }

TEST(NClock, LegendNamesTheColoursOfTheSegments) {
  NClockView v;
  NClockViewOf(View(Closes({10, 11}), 1, 2), 15, 5, Metrics(), v);
  ASSERT_GE(v.Texts.size(), 9u);
  EXPECT_EQ(v.Texts[1].Text, "买进信号");
  EXPECT_EQ(v.Texts[1].Color, 12);
  // The legend takes texts 0 to 8, and its last row stands 8 x 1.5 line heights below T, at 32 +
  // 192 = 224.
  EXPECT_EQ(v.Texts[8].Y, 32 + 1.5f * 8 * 16);
}

TEST(NClock, PointsScaleToThePanelAndTheFirstBarsAreDividedByN) {
  const auto bars = Closes({10, 12}, 300);
  NClockView v;
  NClockViewOf(View(bars, 1, 2), 2, 4, Metrics(), v);
  // Averages: bar 1 (10 / 2, 150), bar 2 (11, 300); Cmax 11, Vmax 300.
  ASSERT_EQ(v.Texts.size(), 10u);
  EXPECT_EQ(v.Texts[9].Text, "起点");
  EXPECT_FLOAT_EQ(v.Texts[9].X, 70 + 330 * 0.5f);
  // The start average of 5 lies 1/7 of the way from RangeLow 4 to the highest average 11, which
  // gives 300 - 36 - 16 - 8 = 240. The same scale at 7/7 without the final 8 gives 32, the end of
  // the first segment.
  EXPECT_FLOAT_EQ(v.Texts[9].Y, 300 - (300 - 48) * (5 - 4) / 7.0f - 16 - 8);
  // One join between the two points, then two ticks of 4 pixels, one vertical and one horizontal.
  ASSERT_EQ(v.Segments.size(), 3u);
  EXPECT_FLOAT_EQ(v.Segments[0].X2, 400);
  EXPECT_FLOAT_EQ(v.Segments[0].Y2, 32);  // the highest average close at T
  EXPECT_EQ(v.Segments[0].Color, 12);     // more volume, higher: buy
  EXPECT_EQ(v.Segments[1].Y2, v.Segments[1].Y1 + 4);
  EXPECT_EQ(v.Segments[2].X2, v.Segments[2].X1 - 4);
  ASSERT_TRUE(v.HasDate);
  EXPECT_EQ(v.Date.Text, "20240102");
  EXPECT_EQ(v.Date.Color, 12);
}

TEST(NClock, NoVolumeKeepsTheCurveAtTheLeftEdge) {
  NClockView v;
  NClockViewOf(View(Closes({10, 11, 12}, 0), 1, 3), 2, 4, Metrics(), v);
  // Two joins between three points, three segments for each.
  ASSERT_EQ(v.Segments.size(), 6u);
  // With no volume at all there is no maximum to scale x by. A division of 0 by 0 would give a
  // value that is not a number, and this comparison would fail on it.
  for (const NClockSegment& s : v.Segments) EXPECT_LE(s.X1, 0);
  EXPECT_EQ(v.Segments[0].Color, 13);  // same x, higher
}

TEST(NClock, OneVisibleBarAndTheCasesThatDrawLittle) {
  NClockView v;
  // The average of the single bar is 10 / 15 = 0.67, just above the RangeLow of 0.5, so the point
  // is drawn although there is nothing to join it to.
  NClockViewOf(View(Closes({10}), 1, 1), 15, 0.5f, Metrics(), v);
  EXPECT_TRUE(v.Segments.empty());
  ASSERT_EQ(v.Texts.size(), 10u);
  EXPECT_EQ(v.Date.X, v.Texts[9].X);
  EXPECT_EQ(v.Date.Color, 0);  // no segment has set a colour
  // v still holds the result of the call before, so nine texts and no date also show that the view
  // is reset first.
  NClockViewOf(View(Closes({10}), 1, 1), 15, 50, Metrics(), v);  // no average above RangeLow
  EXPECT_EQ(v.Texts.size(), 9u);
  EXPECT_FALSE(v.HasDate);
  NClockViewOf(View(Closes({}), 1, 0), 15, 5, Metrics(), v);
  EXPECT_EQ(v.Texts.size(), 9u);
  RecordingCanvas c;
  PaintNClock(c, View(Closes({10}), 1, 1), 1, 5);  // N below 2: nothing, not even cleared
  EXPECT_TRUE(c.ops().empty());
}

// ---------------------------------------------------------------- point-and-figure

OXMetrics OXPanel() { return {.Width = 400, .Height = 200, .T = 32, .CharW = 7}; }

std::vector<OXGlyph> Glyphs(const std::vector<store::BarRec>& bars, int first, int last, float base, int reversal) {
  OXView v;
  OXViewOf(View(bars, first, last), base, 1.0f, reversal, OXPanel(), v);
  return v.Glyphs;
}

TEST(OXChart, GlyphSequences) {
  struct Case {
    const char* name;
    std::vector<store::BarRec> bars;
    // With first = 2, bar 1 is not drawn but gives the price from which the first move is
    // measured.
    int first, reversal;
    std::vector<OXGlyph> glyphs;
  };
  // A price p stands at y = 200 - (p - 5) x 8, so 10 is at 160 and 11 at 152; columns are 8 apart,
  // at 7 and 15. Each end glyph stands one box short of the close: a rise to 12 ends on 11, a fall
  // to 9 ends on 10. Colours 5 and 3 fill the x and o columns, 12 and 10 mark where a bar ended,
  // printed again on a box that may already be there.
  const Case cases[] = {
      {"a rise of exactly one box adds no box", Closes({10, 11}), 2, 2, {{7, 160, 'x', 12}}},
      {"a fall of exactly the reversal draws one box in the next column",
       Closes({10, 12, 9}), 2, 2,
       {{7, 152, 'x', 5}, {7, 152, 'x', 12}, {15, 160, 'o', 3}, {15, 160, 'o', 10}}},
      {"reversal 1: only the end glyph, one column on", Closes({10, 12, 10}), 2, 1,
       {{7, 152, 'x', 5}, {7, 152, 'x', 12}, {15, 152, 'o', 10}}},
      {"from bar 1 the first column is an o column", Closes({10, 11, 12}), 1, 2,
       {{15, 152, 'x', 5}, {15, 152, 'x', 12}}},
      {"a move under one box does nothing", Closes({10, 10.5f, 9.7f}), 2, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Glyphs(c.bars, c.first, static_cast<int>(c.bars.size()) - 1, 5, c.reversal), c.glyphs);
  }
}

// The lowest boxes, a box or two above the base, print whole: no glyph runs
// past the panel's bottom edge.
TEST(OXChart, TheLowestBoxesPrintWholeAboveThePanelsBottomEdge) {
  RecordingCanvas c(400, 200);
  // The last close is the base itself, and a falling column ends one box above its close, so the
  // lowest box is 6, the first above the base.
  PaintOXChart(c, View(Closes({10, 7, 6, 5}), 2, 4), 5, 1, 2, QBColor(7));
  const double line = c.TextHeight("x");
  double lowest = 0;
  int glyphs = 0;
  for (const CanvasOp& op : c.ops()) {
    // The grid's prices are printed too, so glyphs are told apart by their text.
    if (op.kind != CanvasOpKind::Print || (op.text != "x" && op.text != "o")) continue;
    ++glyphs;
    EXPECT_LE(op.y1 + line, c.ScaleHeight()) << op;
    lowest = std::max(lowest, op.y1);
  }
  EXPECT_EQ(glyphs, 7);  // 9 down to 6, each bar's end glyph again
  EXPECT_EQ(lowest + line, c.ScaleHeight());  // the lowest box right on the edge
}

TEST(OXChart, SteppingTheBaseMovesTheChartByOneBox) {
  const auto bars = Closes({10, 13, 9, 12});
  const std::vector<OXGlyph> at5 = Glyphs(bars, 2, 4, 5, 2);
  ASSERT_FALSE(at5.empty());
  for (float base : {4.0f, 6.0f}) {
    std::vector<OXGlyph> moved = at5;
    for (OXGlyph& g : moved) g.Y -= (5 - base) * 8;  // a lower base moves the chart up
    // Equality of the whole lists holds because no glyph crosses the panel's edge: the boxes run
    // from 10 to 12, at y 160 to 144, and a step of 8 either way keeps them between 136 and 168.
    EXPECT_EQ(Glyphs(bars, 2, 4, base, 2), moved) << base;
  }
  OXView v;
  OXViewOf(View(bars, 2, 4), 5, 1, 2, OXPanel(), v);
  ASSERT_EQ(v.Grid.size(), 4u);  // 160, 120, 80, 40 (above T = 32)
  // Grid lines lie 40 pixels or five boxes apart, so 160 reads 5 + 5 = 10 and 40 reads 5 + 20 =
  // 25. The price format keeps its point when no decimals follow.
  EXPECT_EQ(v.Grid[0].Y, 160);
  EXPECT_EQ(v.Grid[0].Price, "10.");
  EXPECT_EQ(v.Grid[3].Price, "25.");
}

TEST(OXChart, BoxesOutsideThePanelCountWithoutPrinting) {
  // From 10 up to 40 and back: the top of the column lies above the panel.
  const auto bars = Closes({10, 40, 10});
  const std::vector<OXGlyph> g = Glyphs(bars, 2, 3, 5, 2);
  for (const OXGlyph& o : g) {
    // Box 25 stands at 200 - 20 x 8 = 40, the highest that can pass; box 26 would stand at 32, on
    // T itself.
    EXPECT_GT(o.Y, 32);
    EXPECT_LT(o.Y, 200);
  }
  // The o column starts one box under the x column's top (39) and ends one
  // box above the close, at 11.
  const auto last = std::find_if(g.begin(), g.end(), [](const OXGlyph& o) { return o.Color == 10; });
  ASSERT_NE(last, g.end());
  // Box 11 stands at 152. Had the boxes above the panel not been counted, the o column would start
  // and end elsewhere.
  EXPECT_EQ(last->Y, 200 - (11 - 5) * 8);
  EXPECT_EQ(last->X, 15);
}

TEST(OXChart, ATinyBoxOrWildBarsStayBounded) {
  std::vector<store::BarRec> bars(1);
  for (int i = 0; i < 2000; ++i) {
    store::BarRec b;
    b.Close = (i % 2) ? 10.0f : 20.0f;
    bars.push_back(b);
  }
  // These closes would trap a walk by single boxes: infinity is never reached, and a float stepped
  // by 0.0001 sticks at 2048, where its neighbours lie 0.00024 apart.
  bars[700].Close = NAN;
  bars[900].Close = INFINITY;
  bars[901].Close = 1e30f;
  OXView v;
  OXViewOf(View(bars, 1, 2000), 10, 0.0001f, 3, OXPanel(), v);
  // A move between 10 and 20 spans 100000 boxes of 0.0001, some 200 million over the 2000 bars.
  // The limit allows an average of 100 glyphs a bar.
  EXPECT_LT(v.Glyphs.size(), 200000u);
  // v is reused here, so the call has to empty it and not merely return.
  OXViewOf(View(bars, 1, 2000), 0, 1, 2, OXPanel(), v);  // no base: nothing
  EXPECT_TRUE(v.Glyphs.empty() && v.Grid.empty());
}

// ---------------------------------------------------------------- accumulation

TEST(VolumeAccumulation, BandsAtTheirEdges) {
  // RangeLow 10, RangeHigh 30: bands one yuan wide.
  const auto bars = Closes({10, 10.999f, 11, 30, 29.5f, 35});
  const AccumulationBands b = VolumeBandsOf(View(bars, 1, 6), 30, 10);
  // Each bar has 100 shares, which is one hand, so Hands counts closes here.
  EXPECT_EQ(b.Hands[0], 2);   // the lower edge belongs to its band
  EXPECT_EQ(b.Hands[1], 1);
  EXPECT_EQ(b.Hands[19], 2);  // the top edge too
  EXPECT_EQ(b.Hands[10], 0);
  EXPECT_EQ(b.Sum, 5);        // the close above RangeHigh falls in none
  EXPECT_EQ(b.Max, 2);
  const AccumulationBands flat = VolumeBandsOf(View(Closes({7, 7}), 1, 2), 7, 7);
  EXPECT_EQ(flat.Hands[19], 2);  // one price: all of it in the top band
  EXPECT_EQ(VolumeBandsOf(View(Closes({}), 1, 0), 0, 0).Sum, 0);
}

TEST(VolumeAccumulation, HeadingAndRows) {
  const auto bars = Closes({10, 20, 30}, 12345);
  EXPECT_EQ(VolumeAccumulationHeading(View(bars, 1, 3), 370.35f), "20240101 - 20240103   Day:3   Num:370");
  RecordingCanvas c(600, 400);
  c.SetFontSize(11);
  PaintVolumeAccumulation(c, View(bars, 1, 3), 30, 10, false);
  // The size was set to 11 before the call, so whatever size the table uses has to be undone.
  EXPECT_EQ(c.FontSize(), 11);
  std::vector<std::string> texts;
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Print) texts.push_back(op.text);
  // The heading comes first, then three texts for each of 20 rows: price, hands and share of the
  // sum. Row r from the top starts at text 1 + 3r and shows band 19 - r.
  ASSERT_EQ(texts.size(), 1u + 3 * 20);
  EXPECT_EQ(texts[0], "20240101 - 20240103   Day:3   Num:370");
  EXPECT_EQ(texts[1], "29.00");      // the top row: band 19's lower edge
  EXPECT_EQ(texts[2], "123");        // 12345 shares in hands
  EXPECT_EQ(texts[3], "33.33%");
  // The closes 10, 20 and 30 fall into bands 0, 10 and 19; row 5 is band 14, which has none of
  // them.
  EXPECT_EQ(texts[1 + 3 * 5 + 1], "");  // an empty band shows no volume
  EXPECT_EQ(texts[1 + 3 * 5 + 2], "0.00%");
  EXPECT_EQ(texts[1 + 3 * 19], "10.00");
}

// A fund's bands over 1.27..1.37 are 0.005 wide: to the thousandth, as its
// prices are shown everywhere, each row reads its own price.
TEST(VolumeAccumulation, AFundsBandsReadToTheThousandth) {
  const auto bars = Closes({1.27f, 1.30f, 1.37f});
  RecordingCanvas c(600, 400);
  PaintVolumeAccumulation(c, View(bars, 1, 3), 1.37f, 1.27f, true);
  std::vector<std::string> prices;
  // k counts printed texts alone, as the test of the kind comes first in the condition. Text 0 is
  // the heading, so a remainder of 1 picks each row's price.
  int k = 0;
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Print && k++ % 3 == 1) prices.push_back(op.text);
  ASSERT_EQ(prices.size(), 20u);
  EXPECT_EQ(prices[0], "1.365");  // the top row: band 19's lower edge
  EXPECT_EQ(prices[1], "1.360");
  EXPECT_EQ(prices[19], "1.270");
  // Two decimals offer just 11 different texts from 1.27 to 1.37, too few for 20 rows, so some
  // neighbours would have to read alike.
  for (std::size_t i = 1; i < prices.size(); ++i) EXPECT_NE(prices[i], prices[i - 1]) << "rows " << i << " and " << i + 1;
}

}  // namespace
}  // namespace classic_panels_test
}  // namespace velmo::analysis
