/*
 * Pins the exact figures and canvas output of the two panel indicators and of their scoring and
 * scale helpers. Most cases make a few bars and panel records, match them by date, let an
 * indicator fill the rule-mode buffer through RuleRun and read a line back as a vector. The last
 * case runs in draw mode instead: parameters come from an indicator table, and the printed scale
 * and drawn lines are read from a recording canvas. Each case builds its own tables and buffers,
 * so their order does not matter.
 */
#include "ticks/panel_indicators.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/null_canvas.h"
#include "platform/recording_canvas.h"
#include "store/quote_rec.h"
#include "ticks/pak_test_fixture.h"

namespace velmo::ticks {
namespace panel_indicators_test {
namespace {

using indicators::BarSeries;
using indicators::CalcContext;

constexpr std::uint8_t kShare = store::MarketCode::kShA;

// Bars dated 1..n of a made-up month (day d has date 20240100 + d).
std::vector<store::BarRec> Bars(int n) {
  // Bars count from 1, so there is one element more than n and element 0 keeps its defaults; with
  // n elements the last date would be written past the end.
  std::vector<store::BarRec> b(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    b[static_cast<std::size_t>(i)].Date = 20240100 + i;
    b[static_cast<std::size_t>(i)].Close = 10.0f;
  }
  return b;
}

// The volume is fixed at 1,000,000, so a strength beyond 61,800 on either side is strong and the
// rank alone then picks the band.
store::PakRec Rec(int day, std::int32_t strength, std::int16_t rank, std::int16_t big = 0, std::int32_t bigVol = 0) {
  store::PakRec r;
  r.Date = 20240100 + day;
  r.Volume = 1000000;
  r.Strength = strength;
  r.StrengthPlace = rank;
  r.BigTradeCount = big;
  r.BigTradeVol = bigVol;
  return r;
}

PakTable Table(const std::vector<store::PakRec>& recs) { return testing_support::PakTableOf(recs, kShare, "600000"); }

// A rule-mode run over bars first..last with window n.
struct RuleRun {
  // ctx is built from the members above it, and Line reads values after the indicator has run, so
  // they must live as long as ctx is in use.
  std::vector<store::BarRec> bars;
  store::IndRule rule;
  store::PaneLineValues values;
  NullCanvas none;
  CalcContext ctx;
  RuleRun(int barCount, int first, int last, int n) : bars(Bars(barCount)) {
    // The window is stored in 16 bits, so n must stay within 32767; the largest used below is
    // 30000.
    rule.Params = {static_cast<std::int16_t>(n), -1, -1, -1};
    ctx = indicators::RuleContext(BarSeries{bars, barCount}, first, last, rule, values, none);
  }
  std::vector<float> Line(int line) const {
    std::vector<float> v;
    // Positions run from 1 but the vector from 0: element 5 of the result is position 6.
    for (int p = 1; p <= ctx.Positions(); ++p) v.push_back(values.Get(line, 0, p));
    return v;
  }
};

TEST(PanelScore, BandsWithTheirHalvesToEven) {
  // |Strength| 100000 of volume 1000000 is strong; 61800 (0.0618 of it) is not.
  struct Case {
    // Rank 2 gives 9.5 when strong and 7.5 when not, which round to the even 10 and 8. At the far
    // end 192/383 is just above a half and gives 1, while 192/384 is exactly a half and gives 0.
    int rank;
    std::int32_t strength;
    int score;
  } cases[] = {{1, 100000, 10},   {2, 100000, 10}, {2, 61800, 8},   {3, 100000, 9},  {16, 61800, 7},
               {17, -100000, 8},  {32, 100000, 8}, {32, 61800, 6},  {33, 0, 6},      {64, 100000, 6},
               {65, 0, 4},        {96, 0, 4},      {97, 0, 2},      {192, 0, 2},     {193, 0, 1},
               {383, 0, 1},       {384, 0, 0},     {30000, 0, 0},   {0, 100000, 0},  {-5, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(PanelScore(c.rank, c.strength, 1000000), c.score) << c.rank << " " << c.strength;
}

TEST(PanelScaleFloor, RaisesToFiveTenOrFifteen) {
  // A magnitude that equals a step moves on to the next one: 4.9 gives 5, but 5 gives 10. Above 15
  // the value itself is kept.
  const std::array<std::pair<float, float>, 6> cases{{{0, 5}, {4.9f, 5}, {5, 10}, {9.5f, 10}, {14, 15}, {15.5f, 15.5f}}};
  for (auto [m, floor] : cases) EXPECT_FLOAT_EQ(PanelScaleFloor(m), floor) << m;
}

TEST(DrawPanelStrength, AveragesCountDaysWithoutARecordAndWindowsStartAtPositionOne) {
  // Days 1..6: long 10, no record, short 8 (rank 17 strong), rank 0 keeps 8
  // (long side), long 6, nothing.
  const PakTable pak = Table({Rec(1, 100000, 1), Rec(3, -100000, 17), Rec(4, 500, 0), Rec(5, 0, 40)});
  // With N = 2 the first position divides by 1 and later ones by 2: long 10/1, (10 + 0)/2 = 5, 0,
  // (0 + 8)/2 = 4, (8 + 6)/2 = 7, (6 + 0)/2 = 3.
  RuleRun r(6, 1, 6, 2);
  DrawPanelStrength(r.ctx, pak, {0, kShare});
  EXPECT_EQ(r.Line(1), (std::vector<float>{10, 0, -8, 8, 6, 0}));
  EXPECT_EQ(r.Line(2), (std::vector<float>{10, 5, 0, 4, 7, 3}));
  EXPECT_EQ(r.Line(3), (std::vector<float>{0, 0, -4, -4, 0, 0}));
  // N = 1: the two parts of line 1; N beyond the bars: divisor p.
  RuleRun one(6, 1, 6, 1);
  DrawPanelStrength(one.ctx, pak, {0, kShare});
  EXPECT_EQ(one.Line(2), (std::vector<float>{10, 0, 0, 8, 6, 0}));
  EXPECT_EQ(one.Line(3), (std::vector<float>{0, 0, -8, 0, 0, 0}));
  RuleRun wide(6, 1, 6, 30000);
  DrawPanelStrength(wide.ctx, pak, {0, kShare});
  // The long scores 10, 8 and 6 add up to 24 over six positions, not over 30000.
  EXPECT_FLOAT_EQ(wide.Line(2)[5], 24.0f / 6.0f);
  EXPECT_FLOAT_EQ(wide.Line(3)[5], -8.0f / 6.0f);
  // N below 1 is 13.
  RuleRun bad(6, 1, 6, -4);
  // 13 also reaches beyond the six bars, so the averages equal those of the wide window.
  DrawPanelStrength(bad.ctx, pak, {0, kShare});
  EXPECT_EQ(bad.Line(2), wide.Line(2));
}

TEST(DrawPanelStrength, UnsortedOrRepeatedDatesAreSearchedForwardFromThePreviousMatch) {
  // Day 2's record before day 1's: day 1 matches record 2, then day 2 is
  // searched from record 2 on and found in record 3, not in record 1.
  const PakTable pak = Table({Rec(2, 100000, 1), Rec(1, 100000, 17), Rec(2, -100000, 17)});
  // Record 1 would score day 2 as 10, so the -8 shows that the search did not go back to it.
  RuleRun r(2, 1, 2, 5);
  DrawPanelStrength(r.ctx, pak, {0, kShare});
  EXPECT_EQ(r.Line(1), (std::vector<float>{8, -8}));
}

TEST(PanelIndicators, OffTheDayChartOrForAnIndexThePaneIsCleared) {
  const PakTable pak = Table({Rec(1, 100000, 1, 3, 9000)});
  for (PanelChart chart : {PanelChart{1, kShare}, PanelChart{0, store::MarketCode::kIndex}, PanelChart{0, 32}}) {
    RuleRun r(3, 1, 3, 5);
    // The buffer is filled with 7 first, so a zero read back was written by the indicator and is
    // not left from the start.
    for (int line = 1; line <= 4; ++line)
      for (int p = 1; p <= 3; ++p) r.values.Set(line, 0, p, 7);
    DrawPanelStrength(r.ctx, pak, chart);
    EXPECT_EQ(r.Line(2), (std::vector<float>{0, 0, 0}));
    for (int p = 1; p <= 3; ++p) r.values.Set(4, 0, p, 7);
    DrawPanelBigTrades(r.ctx, pak, chart);
    EXPECT_EQ(r.Line(4), (std::vector<float>{0, 0, 0}));
  }
}

TEST(DrawPanelBigTrades, SumsOverTheWindowWithMissingDays) {
  const PakTable pak = Table({Rec(1, 0, 1, 3, 90000), Rec(2, 0, 1, 1, 20000000), Rec(4, 0, 1, 5, 70000)});
  RuleRun r(5, 1, 5, 2);
  DrawPanelBigTrades(r.ctx, pak, {0, kShare});
  EXPECT_EQ(r.Line(1), (std::vector<float>{3, 1, 0, 5, 0}));
  EXPECT_EQ(r.Line(3), (std::vector<float>{3, 4, 1, 5, 5}));
  // 20,090,000 is above 2^24 but even, so a float still holds it exactly and the comparison needs
  // no tolerance.
  EXPECT_EQ(r.Line(4), (std::vector<float>{90000, 20090000, 20000000, 70000, 70000}));
  // The range starting later: positions follow FirstBar.
  RuleRun later(5, 4, 5, 0);  // N below 1 is 5
  DrawPanelBigTrades(later.ctx, pak, {0, kShare});
  // Position 1 is bar 4, and its window does not reach back to bars 1 to 3; otherwise it would
  // hold 3 + 1 + 0 + 5 = 9.
  EXPECT_EQ(later.Line(3), (std::vector<float>{5, 5}));
}

TEST(PanelIndicators, WithoutRecordsTheScalesAreFiveAndOne) {
  const PakTable empty;
  std::vector<store::BarRec> bars = Bars(3);
  store::IndicatorTable table;
  for (auto& slot : table.Entries[35].Params[0]) slot = 13;
  for (auto& slot : table.Entries[36].Params[0]) slot = 9;
  store::PaneLineValues values;
  RecordingCanvas pane(200, 100);
  CalcContext ctx;
  ctx.Bars = BarSeries{bars, 3};
  ctx.FirstBar = 1;
  ctx.LastBar = 3;
  ctx.Pane = &pane;
  ctx.Values = &values;
  ctx.CurPane = 1;
  ctx.Params = indicators::ParamSource::Draw(table, 0);
  ctx.Geometry.PaneTitleHeight = 20;
  ctx.Geometry.BarPitch = 10;
  ctx.Labels.IndicatorWindows = 1;
  auto texts = [&] {
    std::vector<std::string> t;
    for (const CanvasOp& op : pane.ops())
      if (op.kind == CanvasOpKind::Print) t.push_back(op.text);
    return t;
  };
  DrawPanelStrength(ctx, empty, {0, kShare});
  // The prints are 0.8, 0.5 and 0.2 of the scale, then the scale and 0. All averages are 0, so the
  // scale is the floor of 5.
  EXPECT_EQ(texts(), (std::vector<std::string>{"4.00", "2.50", "1.00", "5.00", "0.00"}));
  // Both lines lie on the bottom edge: y = T + (H - T)(1 - 0) = 100.
  for (const CanvasOp& op : pane.ops()) {
    if (op.kind == CanvasOpKind::Line) {
      EXPECT_EQ(op.y1, 100) << op;
    }
  }
  // Without this the prints of the first indicator would still be in the list that texts collects.
  pane.clear();
  DrawPanelBigTrades(ctx, empty, {0, kShare});
  EXPECT_EQ(texts(), (std::vector<std::string>{"0.80", "0.50", "0.20", "1.00", "0.00"}));
}

}  // namespace
}  // namespace panel_indicators_test
}  // namespace velmo::ticks
