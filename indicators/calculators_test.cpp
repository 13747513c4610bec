// The calculators of the KD family, YDI/YTUN/YYCS, RSI/NPR, the range-scaled
// lines, PSY/WILL, EXPMA/HMOL, ZIPK/TOWER and SAR: the worked examples, the
// parameter write-backs, bad parameters and damaged bars, rule mode against
// draw mode.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "indicators/calc_averages.h"
#include "indicators/calc_chart_forms.h"
#include "indicators/calc_kd.h"
#include "indicators/calc_percent.h"
#include "indicators/calc_range_lines.h"
#include "indicators/calc_rsi.h"
#include "indicators/calc_sar.h"
#include "indicators/calc_ydi.h"
#include "indicators/calc_test_fixture.h"
#include "indicators/catalogue.h"
#include "store/bars.h"

namespace velmo::indicators {
namespace calculators_test {

namespace {

// Every calculator with its id and default parameters.
struct Calc {
  const char* name;
  int id;
  Std fn;
  std::array<std::int16_t, 4> params;
};
// KDJ's fourth and WILL's third parameter stand here as 1 and 0, not as the catalogue's -1. Those
// are the values ParameterWriteBacks expects in place of -1, so these runs start from settled
// parameters. RSI and NPR have no row because their extra arguments (period, colour, line) do not
// fit fn.
const Calc kCalcs[] = {
    {"KDJ", kKdjId, CalcKDJ, {9, 3, 3, 1}},     {"FKD", kFkdId, CalcFKD, {9, 3, -1, -1}},
    {"SKD", kSkdId, CalcSKD, {9, 3, 3, 3}},     {"YDI", kYdiId, CalcYDI, {13, 34, 55, -1}},
    {"YTUN", kYtunId, CalcYTUN, {25, 10, -1, 0}}, {"YYCS", kYycsId, CalcYYCS, {9, 3, -1, -1}},
    {"OBV", kObvId, CalcOBV, {-1, -1, -1, -1}}, {"YOBV", kYobvId, CalcYOBV, {-1, -1, -1, -1}},
    {"BIAS", kBiasId, CalcBIAS, {15, -1, -1, -1}}, {"CCI", kCciId, CalcCCI, {7, -1, -1, -1}},
    {"PSY", kPsyId, CalcPSY, {15, -1, -1, -1}}, {"WILL", kWillId, CalcWILL, {21, 13, 0, -1}},
    {"EXPMA", kExpmaId, CalcEXPMA, {12, 50, -1, -1}}, {"HMOL", kHmolId, CalcHMOL, {-1, -1, -1, -1}},
    {"ZIPK", kZipkId, CalcZIPK, {-1, -1, -1, -1}}, {"TOWER", kTowerId, CalcTOWER, {-1, -1, -1, -1}},
    {"SAR", kSarId, CalcSAR, {2, 20, -1, -1}},
};

}  // namespace

// Compares function pointers, so a row holding another calculator, or an id constant naming the
// wrong row, fails here. RSI and NPR are looked up through OneLine because their rows leave Calc
// empty.
TEST(Calculators, EveryOneIsInItsCatalogueRow) {
  for (const Calc& k : kCalcs) EXPECT_EQ(FindBuiltIn(k.id)->Calc, k.fn) << k.name;
  EXPECT_EQ(FindBuiltIn(kRsiId)->OneLine, CalcRSI);
  EXPECT_EQ(FindBuiltIn(kNprId)->OneLine, CalcNPR);
}

// Each case gets its own fixture, so neither its parameters nor the VolumeUnit that the week case
// changes can reach the next one. Positions count from the first bar of the range: with bars 3..4,
// position 1 is bar 3.
TEST(Calculators, WorkedExamples) {
  struct Case {
    const char* name;
    std::vector<Bar> bars;
    int first;
    std::function<void(Fixture&)> run;
    std::vector<std::array<float, 3>> expect;  // line, position, value
    float tolerance;
  };
  const std::vector<Bar> kd = {{9, 10, 8, 9, 9, 0}, {10, 11, 9, 10, 10, 0}, {11, 12, 10, 11, 11, 0}, {10, 12, 9, 10, 10, 0}};
  // The closes change by +1, -0.5, +1, -0.5. With period 2 the mean rise and fall are 0.5 and 0.25
  // at bar 3, where 0 is still expected. Bar 4 makes them 0.75 and 0.125, so 0.75 / 0.875 =
  // 85.71%; bar 5 gives 0.375 / 0.6875 = 54.55%.
  const std::vector<Bar> closes = {{10, 10, 10, 10, 10, 0}, {11, 11, 11, 11, 11, 0}, {10.5f, 10.5f, 10.5f, 10.5f, 10.5f, 0},
                                   {11.5f, 11.5f, 11.5f, 11.5f, 11.5f, 0}, {11, 11, 11, 11, 11, 0}};
  const std::vector<Bar> npr = {{9.5f, 10, 9, 9.5f, 9.5f, 1000}, {10.5f, 11, 9.5f, 10.5f, 10.5f, 1500},
                                {10, 11, 10, 10, 10, 1200}, {11, 11.5f, 10, 11, 11, 1200}};
  const std::vector<Bar> yycs = {{10.5f, 11, 10, 10.5f, 10, 0}, {10, 11, 10, 10, 10.2f, 0}};
  // With a first parameter of 2, position 2 must still be 0 and the first value appears at
  // position 3.
  const std::vector<Bar> ytun = {{10, 10, 10, 10, 10, 1000000}, {10, 10, 10, 10, 10, 2000000}, {10, 10, 10, 10, 10, 3000000}};
  const Case cases[] = {
      {"KDJ J on", kd, 3, [](Fixture& f) { f.Params(kKdjId, {3, 3, 3, 1}); f.Rule(CalcKDJ, 3, 4); },
       {{1, 1, 58.33333f}, {2, 1, 52.77778f}, {3, 1, 69.44444f}, {1, 2, 50.0f}, {2, 2, 51.85185f}, {3, 2, 46.2963f}}, 2e-4f},
      {"KDJ J off", kd, 3, [](Fixture& f) { f.Params(kKdjId, {3, 3, 3, 0}); f.Rule(CalcKDJ, 3, 4); },
       {{3, 1, 41.66667f}, {3, 2, 55.55556f}}, 2e-4f},
      {"RSI", closes, 3, [](Fixture& f) { CalcContext c = f.RuleCtx(3, 5); CalcRSI(c, 2, 10, 1); },
       {{1, 1, 0}, {1, 2, 85.714287f}, {1, 3, 54.545456f}}, 2e-4f},
      {"NPR", npr, 3, [](Fixture& f) { CalcContext c = f.RuleCtx(3, 4); CalcNPR(c, 2, 12, 2); },
       {{2, 1, 65.217392f}, {2, 2, 55.555557f}}, 2e-4f},
      {"YYCS", yycs, 1, [](Fixture& f) { f.Rule(CalcYYCS, 1, 2); },
       {{1, 1, 5}, {2, 1, 5}, {3, 1, 10}, {4, 1, 10.5f}, {3, 2, 10.01538f}, {4, 2, 10.375f}, {1, 2, 3.5906f}, {2, 2, 4.7181f}}, 2e-4f},
      {"YTUN day", ytun, 1, [](Fixture& f) { f.Params(kYtunId, {2, 10, -1, 0}); f.Rule(CalcYTUN, 1, 3); },
       {{1, 2, 0}, {1, 3, 5}}, 1e-5f},
      // Week bars hold shares / 100: the same turnover.
      {"YTUN week", {{10, 10, 10, 10, 10, 10000}, {10, 10, 10, 10, 10, 20000}, {10, 10, 10, 10, 10, 30000}}, 1,
       [](Fixture& f) { f.security.VolumeUnit = VolumeUnitOfPeriod(store::ChartPeriod::kWeek); f.Params(kYtunId, {2, 10, -1, 0}); f.Rule(CalcYTUN, 1, 3); },
       {{1, 3, 5}}, 1e-5f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Fixture f(k.bars);
    k.run(f);
    for (const auto& e : k.expect) EXPECT_NEAR(f.Get(static_cast<int>(e[0]), static_cast<int>(e[1])), e[2], k.tolerance) << e[0] << "@" << e[1];
  }
}

TEST(Calculators, FlatRisingAndFallingSeries) {
  struct Case {
    const char* name;
    Std fn;
    int id;
    std::array<std::int16_t, 4> params;
    float start, step;
    int pos;
    int line;
    float value;
  };
  // Bar n closes at start + step x (n - 1), and pos is also the bar number because the range
  // starts at bar 1. For WILL, 21 rising bars span 20 x 0.5 plus half a point at either end, 11 in
  // all, with the close 0.5 under the high. For KDJ, 9 bars span 9 and the close is 8.5 above the
  // low; by bar 60 the starting value has worn off.
  const Case cases[] = {
      {"PSY flat is 100", CalcPSY, kPsyId, {15, -1, -1, -1}, 10, 0, 40, 1, 100},
      {"PSY falling is 0", CalcPSY, kPsyId, {15, -1, -1, -1}, 50, -0.5f, 40, 1, 0},
      {"WILL rising is near the high", CalcWILL, kWillId, {21, 13, -1, -1}, 10, 0.5f, 40, 1, 100 * 0.5f / 11.0f},
      {"EXPMA flat is the close", CalcEXPMA, kExpmaId, {12, 50, -1, -1}, 10, 0, 60, 2, 10},
      {"EXPMA 2 follows the close", CalcEXPMA, kExpmaId, {2, 50, -1, -1}, 10, 0.25f, 60, 1, 10 + 0.25f * 59},
      {"CCI flat is 0", CalcCCI, kCciId, {7, -1, -1, -1}, 10, 0, 40, 1, 0},
      {"BIAS flat is 0", CalcBIAS, kBiasId, {15, -1, -1, -1}, 10, 0, 40, 2, 0},
      {"OBV flat is 0", CalcOBV, kObvId, {-1, -1, -1, -1}, 10, 0, 40, 1, 0},
      {"OBV rising sums the volumes", CalcOBV, kObvId, {-1, -1, -1, -1}, 10, 0.1f, 40, 1, 39000},
      {"KDJ rising settles at its RSV", CalcKDJ, kKdjId, {9, 3, 3, 1}, 10, 1.0f, 60, 1, 100 * 8.5f / 9.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Fixture f(Line(60, k.start, k.step));
    f.Params(k.id, k.params);
    f.Rule(k.fn, 1, 60);
    EXPECT_NEAR(f.Get(k.line, k.pos), k.value, 1e-3f);
  }
  // RSI of flat closes is 100; of falling closes 0.
  for (float step : {0.0f, -0.5f}) {
    // The falling closes end at 30 - 0.5 x 29 = 15.5, so prices stay positive and the 0 comes from
    // the absence of rises, not from a damaged bar.
    Fixture f(Line(30, 30, step));
    CalcContext c = f.RuleCtx(1, 30);
    CalcRSI(c, 5, 10, 3);
    EXPECT_EQ(f.Get(3, 20), step == 0 ? 100.0f : 0.0f);
  }
}

TEST(Calculators, ParameterWriteBacks) {
  Fixture f(Wave(60));
  PaneLineValues chart;
  RecordingCanvas pane(400, 120);
  f.Params(kKdjId, {9, 3, 3, -1});
  f.Params(kSkdId, {9, 3, 3, -5});
  f.Params(kWillId, {21, 13, -1, -1});
  // WILL has to run last. All three share one chart and KDJ has a third line too, so the zero
  // checked there below shows that WILL clears the line it leaves off.
  for (Std fn : {CalcKDJ, CalcSKD, CalcWILL}) {
    CalcContext c = f.DrawCtx(pane, chart, 1, 60);
    fn(c);
  }
  EXPECT_EQ(f.table.Entries[kKdjId].Params[3][0], 1);
  EXPECT_EQ(f.table.Entries[kSkdId].Params[3][0], 3);
  EXPECT_EQ(f.table.Entries[kWillId].Params[2][0], 0);
  EXPECT_EQ(chart.Get(3, 1, 50), 0);  // WILL's third line is off
  // SKD in rule mode writes its fourth parameter into the rule.
  f.rule.Params = {9, 3, 3, -1};
  f.Rule(CalcSKD, 1, 60);
  EXPECT_EQ(f.rule.Params[3], 3);
}

TEST(Calculators, KdjRuleModeSmoothsWithThreeWhateverTheRuleSays) {
  Fixture f(Wave(80));
  f.Params(kKdjId, {9, 3, 3, 1});
  f.Rule(CalcKDJ, 1, 80);
  const float k = f.Get(1, 70), d = f.Get(2, 70);
  // Only the second and third parameters change. The period stays 9 and the bars are the same, so
  // exact equality isolates the smoothing.
  f.rule.Params = {9, 8, 12, 1};
  f.Rule(CalcKDJ, 1, 80);
  EXPECT_EQ(f.Get(1, 70), k);
  EXPECT_EQ(f.Get(2, 70), d);
}

TEST(Calculators, SarsFirstParameterSetsOnlyTheStartingFactor) {
  // Bar 2 closes higher with a higher high: AF = AF0 + 0.02, SAR = low 1 + (high 2 - low 1) x AF.
  Fixture f({{10, 11, 9, 10, 10, 0}, {10.5f, 12, 10, 11, 11, 0}});
  // A first parameter of 2 gives AF 0.04 and a SAR of 9 + 3 x 0.04 = 9.12; 30 gives 0.32 and 9.96.
  for (std::int16_t p1 : {2, 30}) {
    f.Params(kSarId, {p1, 20, -1, -1});
    f.Rule(CalcSAR, 1, 2);
    const float af = static_cast<float>(p1) / 100.0f + 0.02f;
    EXPECT_EQ(f.Get(1, 1), 9);  // FirstBar 1 starts in the up trend at the low
    EXPECT_NEAR(f.Get(1, 2), 9 + 3 * af, 1e-5f) << p1;
  }
}

// Compares without a tolerance, because both modes must run the same arithmetic. The range starts
// at bar 101 so that calculators which look back have 100 earlier bars, and ASSERT_EQ stops at the
// first difference instead of reporting up to 200 positions per line.
TEST(Calculators, RuleModeGivesTheValuesOfDrawMode) {
  const std::vector<Bar> wave = Wave(300);
  for (const Calc& k : kCalcs) {
    SCOPED_TRACE(k.name);
    Fixture f(wave);
    f.Params(k.id, k.params);
    f.Rule(k.fn, 101, 300);
    PaneLineValues chart;
    RecordingCanvas pane(600, 200);
    CalcContext c = f.DrawCtx(pane, chart, 101, 300);
    k.fn(c);
    for (int line = 1; line <= 2; ++line) {
      for (int p = 1; p <= 200; ++p) {
        if (k.id == kYtunId && line == 2) continue;  // the average exists in draw mode only
        ASSERT_EQ(f.Get(line, p), chart.Get(line, 1, p)) << line << "," << p;
      }
    }
    EXPECT_FALSE(pane.ops().empty());
    ExpectFinitePixels(pane);
  }
}

TEST(Calculators, BadParametersDrawTheFrameOnlyAndClearTheLines) {
  struct Case {
    const char* name;
    int id;
    Std fn;
    std::array<std::int16_t, 4> params;
  };
  const Case cases[] = {
      {"KDJ 0", kKdjId, CalcKDJ, {0, 3, 3, 1}},       {"FKD negative", kFkdId, CalcFKD, {-4, 3, -1, -1}},
      {"SKD too long", kSkdId, CalcSKD, {500, 3, 3, 3}}, {"YDI 0", kYdiId, CalcYDI, {13, 0, 55, -1}},
      {"YTUN 1", kYtunId, CalcYTUN, {1, 10, -1, 0}},   {"BIAS too long", kBiasId, CalcBIAS, {999, -1, -1, -1}},
      {"CCI 1", kCciId, CalcCCI, {1, -1, -1, -1}},     {"PSY -1", kPsyId, CalcPSY, {-1, -1, -1, -1}},
      {"WILL 0", kWillId, CalcWILL, {0, 13, 0, -1}},  {"EXPMA too long", kExpmaId, CalcEXPMA, {12, 400, -1, -1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ExpectFailedCheckClearsTheRange(k.fn, k.id, k.params);
  }
  // RSI's and NPR's bad periods clear their own line.
  Fixture f(Wave(50));
  f.scratch.EnsurePositions(50);
  // The planted 7 gives the zero below its meaning: the failed period check must have cleared the
  // line, not merely left it unwritten.
  f.scratch.Set(2, 0, 10, 7.0f);
  CalcContext c = f.RuleCtx(1, 50);
  CalcRSI(c, 0, 10, 2);
  EXPECT_EQ(f.Get(2, 10), 0);
}

// Turnover is a share of the float, so a float of 0 leaves nothing to divide by. Not even the
// frame is expected here: the list of drawing operations stays empty.
TEST(Calculators, YtunWithoutAFloatDrawsNothing) {
  Fixture f(Wave(60));
  f.security.FloatShares = 0;
  f.Params(kYtunId, {25, 10, -1, 0});
  PaneLineValues chart;
  RecordingCanvas pane(400, 120);
  CalcContext c = f.DrawCtx(pane, chart, 1, 60);
  CalcYTUN(c);
  EXPECT_TRUE(pane.ops().empty());
  EXPECT_EQ(chart.Get(1, 1, 50), 0);
}

// The average exists from position N2 + 1 on: its line starts there, with
// no climb from the zeros of the positions before.
TEST(Calculators, YtunAverageLineStartsWhereTheAverageExists) {
  Fixture f(Wave(80));
  f.Params(kYtunId, {25, 10, -1, 0});
  PaneLineValues chart;
  RecordingCanvas pane(400, 120);
  // Forty bars precede this range, yet the average still starts at position 11: the start counts
  // positions within the range, not bars of the series.
  CalcContext c = f.DrawCtx(pane, chart, 41, 80);
  CalcYTUN(c);
  std::vector<double> starts;
  for (const CanvasOp& op : pane.ops()) {
    if (op.kind == CanvasOpKind::Line && op.color == QBColor(10)) starts.push_back(op.x1);
  }
  ASSERT_EQ(starts.size(), 29u);  // positions 11..40, one segment between each two
  EXPECT_EQ(starts.front(), c.X(11));
  EXPECT_NE(chart.Get(2, 1, 11), 0);
  EXPECT_EQ(chart.Get(2, 1, 10), 0);
}

TEST(Calculators, NonFiniteValuesAreStoredButNeverBecomePixels) {
  Fixture f(Wave(60));
  // A second parameter of 0 leaves FKD's second line without a finite value while the first line
  // stays finite. The chart keeps the non-finite number, so the drawing step is what has to hold
  // it back from the canvas.
  f.Params(kFkdId, {9, 0, -1, -1});
  PaneLineValues chart;
  RecordingCanvas pane(400, 120);
  CalcContext c = f.DrawCtx(pane, chart, 1, 60);
  CalcFKD(c);
  EXPECT_FALSE(std::isfinite(chart.Get(2, 1, 30)));
  EXPECT_TRUE(std::isfinite(chart.Get(1, 1, 30)));
  ExpectFinitePixels(pane);
}

TEST(Calculators, ZeroAndNegativePricesNeitherCrashNorDivideByZero) {
  for (const Calc& k : kCalcs) {
    SCOPED_TRACE(k.name);
    ExpectDamagedBarsAreSafe(k.fn, k.id, k.params, 1, k.id == kFkdId);
  }
}

TEST(Calculators, RangeDependence) {
  // OBV and the KD family start afresh at FirstBar; EXPMA does not.
  Fixture f(Wave(200));
  f.Params(kExpmaId, {12, 50, -1, -1});
  f.Rule(CalcEXPMA, 1, 200);
  // Position 150 of the range 1..200 and position 50 of 101..200 are the same bar, 101 + 50 - 1 =
  // 150. Equal values there mean the result does not depend on where the range starts; OBV, a
  // running sum, must differ.
  const float e = f.Get(1, 150);
  f.Rule(CalcEXPMA, 101, 200);
  EXPECT_EQ(f.Get(1, 50), e);
  f.Rule(CalcOBV, 1, 200);
  const float o = f.Get(1, 150);
  f.Rule(CalcOBV, 101, 200);
  EXPECT_NE(f.Get(1, 50), o);
}

}  // namespace calculators_test
}  // namespace velmo::indicators
