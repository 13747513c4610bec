/*
 * Runs CalcMACD over made-up closes and checks the line values it stores and the operations it
 * draws. Fixture turns closes into bars; its Rule() stores into pane 0 of `scratch` over a null
 * canvas, while Draw() stores into the caller's pane of `chart` and records on the caller's
 * canvas. Reference() recomputes the lines with plain window sums as an independent yardstick.
 * Several tests fill the buffer with 7 first, so that a position left unwritten cannot pass for a
 * computed zero.
 */
#include "indicators/calc_macd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/null_canvas.h"
#include "platform/recording_canvas.h"

namespace velmo::indicators {
namespace calc_macd_test {

namespace {

// Bars count from 1: closes[0] becomes bar 1 and slot 0 keeps a default record. The four prices of
// a bar are equal, so only the close can shape a result.
std::vector<store::BarRec> BarsOf(const std::vector<float>& closes) {
  std::vector<store::BarRec> bars(closes.size() + 1);
  for (std::size_t i = 0; i < closes.size(); ++i) {
    store::BarRec& b = bars[i + 1];
    b.Date = static_cast<std::int32_t>(20240101 + i);
    b.Open = b.High = b.Low = b.Close = closes[i];
  }
  return bars;
}

// A sine of height 2 around 10 with a slow rise of 0.01 a bar; for the lengths used here the
// closes stay between about 8 and 16, well away from 0.
std::vector<float> Wave(int n) {
  std::vector<float> c(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) c[static_cast<std::size_t>(i)] = 10.0f + 2.0f * std::sin(i * 0.21f) + 0.01f * i;
  return c;
}

struct Lines {
  std::vector<float> dif, dea, bar;
};

// The calculation as written, term by term, bar by bar, with the position
// counter of the calculator frame; positions 1..last - first + 1.
Lines Reference(const std::vector<float>& closes, int first, int last, int n1, int n2, int n3) {
  // Bars outside 1..size read as close 0, so a range may run past the data.
  auto close = [&](int i) { return i >= 1 && i <= static_cast<int>(closes.size()) ? closes[i - 1] : 0.0f; };
  const std::size_t n = static_cast<std::size_t>(last - first + 1);
  Lines out{std::vector<float>(n + 1), std::vector<float>(n + 1), std::vector<float>(n + 1)};
  const float f1 = n1, f2 = n2, f3 = n3;
  float s = 0, l = 0, dif = 0, dea = 0, bar = 0;
  bool seeded = false;
  int p = 1;
  // The pass starts up to 50 bars early to warm the averages up: first = 201 starts at bar 151,
  // first = 30 at bar 1.
  for (int i = std::max(first - 50, 1); i <= last; ++i) {
    // The seed falls on the first bar of the pass beyond both periods: bar 27 for 12 and 26 from
    // bar 1, but bar 151 when the pass starts there.
    if (i > n1 && i > n2 && !seeded) {
      float sum = 0;
      for (int j = i - n1 + 1; j <= i; ++j) sum += close(j);
      // N closes are divided by N - 1, so the seed lies above the mean: twelve closes of 10 give
      // 120 / 11 = 10.91. The smoothing step then runs on the same bar.
      s = sum / (f1 - 1);
      sum = 0;
      for (int j = i - n2 + 1; j <= i; ++j) sum += close(j);
      l = sum / (f2 - 1);
      seeded = true;
      s = (f1 - 1) * s / (f1 + 1) + 2 * close(i) / (f1 + 1);
      l = (f2 - 1) * l / (f2 + 1) + 2 * close(i) / (f2 + 1);
      dif = s - l;
      dea = dif;
      bar = 0;
    } else if (i > n1 && i > n2) {
      s = (f1 - 1) * s / (f1 + 1) + 2 * close(i) / (f1 + 1);
      l = (f2 - 1) * l / (f2 + 1) + 2 * close(i) / (f2 + 1);
      dif = s - l;
      dea = (f3 - 1) * dea / (f3 + 1) + 2 * dif / (f3 + 1);
      bar = dif - dea;
    }
    // While i is below `first`, p stays 1 and each warm-up bar overwrites position 1; bar `first`
    // stores there last, and only then does p move on.
    out.dif[static_cast<std::size_t>(p)] = dif;
    out.dea[static_cast<std::size_t>(p)] = dea;
    out.bar[static_cast<std::size_t>(p)] = bar;
    if (i >= first) ++p;
  }
  return out;
}

struct Fixture {
  std::vector<store::BarRec> bars;
  store::IndRule rule;
  PaneLineValues scratch{10};
  NullCanvas none;

  explicit Fixture(const std::vector<float>& closes, std::array<std::int16_t, 4> p = {12, 26, 9, -1})
      : bars(BarsOf(closes)) {
    rule.Params = p;
  }
  // The last bar number is one less than the record count because slot 0 is no bar.
  BarSeries Series() const { return {bars, static_cast<int>(bars.size()) - 1}; }
  void Rule(int first, int last) {
    CalcContext c = RuleContext(Series(), first, last, rule, scratch, none);
    CalcMACD(c);
  }
  float Get(int line, int pos) const { return scratch.Get(line, 0, pos); }

  // Draw mode on `pane`, parameters from entry 0 of a table holding `rule`'s.
  store::IndicatorTable table;
  void Draw(Canvas& pane, PaneLineValues& chart, int curPane, int first, int last, PaneGeometry g = {}) {
    // The whole row of each parameter gets the same value, so the result does not depend on which
    // element of the row is read.
    for (int r = 0; r < 4; ++r) table.Entries[0].Params[static_cast<std::size_t>(r)].fill(rule.Params[static_cast<std::size_t>(r)]);
    CalcContext c;
    c.Bars = Series();
    c.FirstBar = first;
    c.LastBar = last;
    c.Pane = &pane;
    c.Values = &chart;
    c.CurPane = curPane;
    c.Params = ParamSource::Draw(table, 0);
    c.Geometry = g;
    CalcMACD(c);
  }
};

}  // namespace

TEST(CalcMACD, AConstantSeriesSeedsAtBar27WithTheNMinusOneDivisor) {
  const float c = 10;
  Fixture f(std::vector<float>(100, c));
  f.Rule(1, 100);
  for (int p = 1; p <= 26; ++p) {
    EXPECT_EQ(f.Get(1, p), 0) << p;
    EXPECT_EQ(f.Get(3, p), 0) << p;
  }
  // 14/13 - 28/27 = (378 - 364) / 351 = 14/351, about 0.399 for closes of 10.
  EXPECT_NEAR(f.Get(1, 27), 14 * c / 351, 1e-5);  // S = 14c/13, L = 28c/27
  EXPECT_EQ(f.Get(2, 27), f.Get(1, 27));
  EXPECT_EQ(f.Get(3, 27), 0);
  // Absolute values, because DIF changes sign on the way: the short average's excess shrinks by
  // 11/13 a bar, the long one's only by 25/27.
  EXPECT_LT(std::fabs(f.Get(1, 100)), std::fabs(f.Get(1, 28)));  // decays towards 0
  for (int p = 1; p <= 100; ++p) EXPECT_EQ(f.Get(4, p), 0);
}

TEST(CalcMACD, FarIntoTheDataTheSeedLiesFiftyBarsBeforeTheScreen) {
  const float c = 10;
  Fixture f(std::vector<float>(300, c));
  f.Rule(201, 300);  // seed at bar 151
  // Fifty bars after the seed the excesses are (11/13)^50 / 13 = 0.00002 and (25/27)^50 / 27 =
  // 0.00079, hence -0.00077. A seed at bar 27 would have left practically 0 here.
  EXPECT_NEAR(f.Get(1, 1) / c, -0.00077, 0.00002);
  const Lines ref = Reference(std::vector<float>(300, c), 201, 300, 12, 26, 9);
  EXPECT_NEAR(f.Get(1, 1), ref.dif[1], 1e-6);
}

TEST(CalcMACD, MatchesTheTermByTermCalculation) {
  const std::vector<float> closes = Wave(400);
  struct Case {
    int first, last, n1, n2, n3;
  };
  // The cases place the seed differently: at position 27, in the warm-up (bar 70 for first = 120),
  // at position 6 (bar 35 for first = 30), with the longer period given first, and at bar 41 ahead
  // of a three-bar range. With n3 = 1 the DEA equals the DIF, so the bar line is 0.
  for (const Case& k : {Case{1, 400, 12, 26, 9}, Case{120, 380, 12, 26, 9}, Case{30, 90, 5, 34, 3},
                        Case{2, 60, 26, 12, 1}, Case{50, 52, 30, 40, 20}}) {
    SCOPED_TRACE(testing::Message() << k.first << ".." << k.last << " " << k.n1 << "," << k.n2 << "," << k.n3);
    Fixture f(closes, {static_cast<std::int16_t>(k.n1), static_cast<std::int16_t>(k.n2),
                       static_cast<std::int16_t>(k.n3), -1});
    f.Rule(k.first, k.last);
    const Lines ref = Reference(closes, k.first, k.last, k.n1, k.n2, k.n3);
    for (int p = 1; p <= k.last - k.first + 1; ++p) {
      EXPECT_NEAR(f.Get(1, p), ref.dif[static_cast<std::size_t>(p)], 2e-5) << p;
      EXPECT_NEAR(f.Get(2, p), ref.dea[static_cast<std::size_t>(p)], 2e-5) << p;
      EXPECT_NEAR(f.Get(3, p), ref.bar[static_cast<std::size_t>(p)], 2e-5) << p;
    }
  }
}

TEST(CalcMACD, RuleModeGivesTheLinesOfDrawModeAndDrawsNothing) {
  const std::vector<float> closes = Wave(250);
  Fixture f(closes);
  f.Rule(101, 250);

  PaneLineValues chart;
  RecordingCanvas pane(600, 200);
  f.Draw(pane, chart, 2, 101, 250, {3.0f, 1.0f, 19.0f});
  // Without this the comparison could pass on a draw call that never reached its drawing.
  ASSERT_FALSE(pane.ops().empty());
  for (int line = 1; line <= 4; ++line) {
    for (int p = 1; p <= 150; ++p) EXPECT_EQ(f.Get(line, p), chart.Get(line, 2, p)) << line << "," << p;
  }
  EXPECT_EQ(chart.Get(1, 0, 5), 0);  // only its own pane
}

TEST(CalcMACD, AFailedParameterCheckClearsThePaneOverTheRange) {
  // One bad value per case. A first or second period of 1 must fail too, since the seed divides by
  // N - 1; a third period of 1 is valid, as the case with 26, 12, 1 above shows.
  for (std::array<std::int16_t, 4> p : {std::array<std::int16_t, 4>{0, 26, 9, -1}, {12, -3, 9, -1}, {12, 26, 0, -1},
                                        {1, 26, 9, -1}, {12, 1, 9, -1}}) {
    SCOPED_TRACE(testing::Message() << p[0] << "," << p[1] << "," << p[2]);
    Fixture f(Wave(60), p);
    f.scratch.EnsurePositions(60);
    for (int pos = 1; pos <= 60; ++pos) {
      for (int line = 1; line <= 4; ++line) f.scratch.Set(line, 0, pos, 7.0f);  // another indicator's values
    }
    f.Rule(1, 40);
    for (int pos = 1; pos <= 40; ++pos) EXPECT_EQ(f.Get(1, pos), 0) << pos;
    EXPECT_EQ(f.Get(4, 40), 0);
    EXPECT_EQ(f.Get(1, 41), 7.0f);  // beyond the range stays
  }
}

TEST(CalcMACD, DrawModeStartsOnTheZeroLineAndRisesWhereTheSeedIs) {
  // Closes rising by 1 from 10: DIF > 0 from the seed on.
  std::vector<float> closes(40);
  for (int i = 0; i < 40; ++i) closes[static_cast<std::size_t>(i)] = 10.0f + i;
  Fixture f(closes);
  PaneLineValues chart;
  RecordingCanvas pane(400, 120);
  f.Draw(pane, chart, 1, 1, 40, {4.0f, 1.5f, 20.0f});

  // The DIF/DEA scale runs -Max1..+Max1, so 0 lies in the middle of the band
  // below the title strip: 120 - (100 / 2) = 70.  Bars before the seed are
  // single points there; the first DIF segment leaving it ends at position 27.
  const double x1 = 2.5;
  const std::vector<CanvasOp>& ops = pane.ops();
  auto first = std::find_if(ops.begin(), ops.end(), [](const CanvasOp& op) { return op.kind == CanvasOpKind::PSet; });
  ASSERT_NE(first, ops.end());
  EXPECT_EQ(first->x1, x1);
  EXPECT_EQ(first->y1, 70);
  EXPECT_EQ(first->color, QBColor(10));
  bool seen = false;
  for (const CanvasOp& op : ops) {
    // Skips the other colours and the segments still ending on the zero line, so the first one
    // left is the step from position 26 to 27, x 102.5 to 106.5.
    if (op.kind != CanvasOpKind::Line || op.color != QBColor(13) || op.y2 == 70) continue;
    EXPECT_EQ(op.x1, x1 + 25 * 4);
    EXPECT_EQ(op.y1, 70);
    EXPECT_EQ(op.x2, x1 + 26 * 4);
    EXPECT_LT(op.y2, 70);
    // The largest value may touch the lower edge of the title strip at y 20; the slack covers
    // float rounding.
    EXPECT_GE(op.y2, 20 - 1e-3);
    EXPECT_GT(chart.Get(1, 1, 27), 0);
    seen = true;
    break;
  }
  // Fails the test when no segment matched, as the checks in the loop would then never have run.
  EXPECT_TRUE(seen);
  // The labels of the symmetric scale come first.
  ASSERT_EQ(ops.front().kind, CanvasOpKind::Print);
}

TEST(CalcMACD, NonFiniteClosesNeverBecomePixels) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> closes = Wave(80);
  // closes[50] is bar 51. Once infinity enters both averages their difference is NaN, and the
  // recurrence carries it to every later bar, so many positions are affected, not just two.
  closes[50] = inf;
  closes[60] = std::numeric_limits<float>::quiet_NaN();
  Fixture f(closes);
  PaneLineValues chart;
  RecordingCanvas pane(400, 120);
  f.Draw(pane, chart, 1, 1, 80);
  for (const CanvasOp& op : pane.ops()) {
    EXPECT_TRUE(std::isfinite(op.x1) && std::isfinite(op.y1) && std::isfinite(op.x2) && std::isfinite(op.y2)) << op;
    EXPECT_EQ(op.text.find("nan"), std::string::npos);
    EXPECT_EQ(op.text.find("inf"), std::string::npos);
  }
}

TEST(CalcMACD, ARangeBeyondTheBarsReadsZeroBarsAndGrowsTheBuffer) {
  Fixture f(Wave(30));
  f.Rule(1, 500);  // bars 31..500 do not exist
  // The fixture does not size the buffer here, so CalcMACD itself must have grown it.
  EXPECT_GE(f.scratch.PositionLast(), 500);
  EXPECT_NE(f.Get(1, 30), 0);
  EXPECT_TRUE(std::isfinite(f.Get(1, 500)));
}

TEST(CalcMACD, APeriodLongerThanTheDataSeedsNothingAndReadsNoBarBeforeOne) {
  // 30000 still fits the 16-bit parameter. No bar of the range lies beyond it, so the 7s must give
  // way to zeros.
  Fixture f(Wave(50), {12, 30000, 9, -1});
  f.scratch.EnsurePositions(50);
  for (int p = 1; p <= 50; ++p) f.scratch.Set(1, 0, p, 7.0f);
  f.Rule(1, 50);
  for (int p = 1; p <= 50; ++p) EXPECT_EQ(f.Get(1, p), 0) << p;
}

}  // namespace calc_macd_test
}  // namespace velmo::indicators
