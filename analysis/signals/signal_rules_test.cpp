#include "analysis/signals/signal_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analysis/signals/signal_test_fixture.h"

namespace velmo::analysis {
namespace signal_rules_test {
namespace {

using testing_support::Marked;
using testing_support::Rule;
using testing_support::SeriesBuilder;
using testing_support::WithPrefix;
using Bars = std::vector<std::int32_t>;

float Down(float f) { return std::nextafter(f, 0.0f); }

// T after bars 1..last of the series.
std::int32_t TAt(const SeriesBuilder& s, std::int32_t last) {
  Mean69 m;
  for (std::int32_t i = 2; i <= last; ++i) m.Update(s.View(), i);
  return m.T;
}

// --- The shared definitions.

// A close exactly at close[i-1] / 1.12 rounded to float is no gap, although
// the quotient in double lies above it; one step below it is a gap.
TEST(SignalDefinitions, GapBarComparesTheQuotientRoundedToFloat) {
  const float edge = static_cast<float>(86.0 / 1.12);
  ASSERT_GT(86.0 / 1.12, static_cast<double>(edge));
  SeriesBuilder at, below, bar1;
  at.Flat(86).Flat(edge);
  below.Flat(86).Flat(Down(edge));
  bar1.Flat(0.0f);
  EXPECT_FALSE(IsGapBar(at.View(), 2));
  EXPECT_TRUE(IsGapBar(below.View(), 2));
  EXPECT_FALSE(IsGapBar(below.View(), 1));
  EXPECT_FALSE(IsGapBar(bar1.View(), 2));  // past the bars
}

TEST(SignalDefinitions, BarPriceIsTheAverageInsideTheRangeElseTheTypicalPrice) {
  struct Case {
    const char* name;
    float open, high, low, close, average, price;
  } cases[] = {
      {"inside", 10, 12, 9, 11, 10.5f, 10.5f},
      {"at the high", 10, 12, 9, 11, 12, 12},
      {"above the high", 10, 12, 9, 11, 12.5f, (12 + 10 + 9 + 11) / 4.0f},
      {"below the low", 10, 12, 9, 11, 8, (12 + 10 + 9 + 11) / 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::BarRec b;
    b.Open = c.open, b.High = c.high, b.Low = c.low, b.Close = c.close, b.Average = c.average;
    EXPECT_EQ(BarPrice(b), c.price);
  }
}

TEST(SignalDefinitions, BiasRaisesTheBarPriceToTheCloseAndIsZeroOnAZeroMean) {
  SeriesBuilder s;
  s.Repeat(19, 100).Flat(110);
  s.Bars[20].Average = 105;  // inside the range, below the close
  s.Bars[20].Low = 100;
  const float ma = (19 * 100.0f + 110) / 20;
  EXPECT_EQ(Bias20(s.View(), 20), 100.0f * (110 - ma) / ma);
  EXPECT_EQ(Bias20(s.View(), 19), 0.0f);
  SeriesBuilder zeros;
  zeros.Repeat(25, 0.0f);
  EXPECT_EQ(Bias20(zeros.View(), 25), 0.0f);
}

TEST(SignalDefinitions, SpacingLooksAtTheThreeElementsBefore) {
  struct Case {
    const char* name;
    int marked;  // element set to 1, 0 none
    int at;
    bool dropped;
  } cases[] = {
      {"one before", 9, 10, true}, {"three before", 7, 10, true}, {"four before", 6, 10, false},
      {"at the bar itself", 10, 10, false}, {"bar 3 is never spaced", 2, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> a(20);
    a[static_cast<std::size_t>(c.marked)] = 1;
    EXPECT_EQ(DroppedBySpacing(a, c.at), c.dropped);
  }
}

// --- Rule A.

TEST(RuleA, MarksTheTurnFromBar29AndAcrossAGapFromItsTwentySixthBar) {
  struct Case {
    const char* name;
    SeriesBuilder series;
    Bars marked;
  } cases[] = {
      {"turn at 29, the first bar with three computed bias values", testing_support::RuleATurn(26), {29}},
      {"turn at 28: the oldest value is the start's 0", testing_support::RuleATurn(25), {}},
      // Gap bar 34: bars 34..59 compute no bias; 60 goes on from the fall's.
      {"rise at 60, 26 bars after the gap", testing_support::RuleAAcrossGap(76, 60), {60}},
      {"rise at 59, the last bar the gap holds back", testing_support::RuleAAcrossGap(76, 59), {}},
      {"rise at 35, the first bar after the gap", testing_support::RuleAAcrossGap(76, 35), {}},
      // At the quotient's float value bar 34 is no gap: its bias and those
      // after it replace the fall's.
      {"no gap at the float boundary", testing_support::RuleAAcrossGap(static_cast<float>(86.0 / 1.12), 60), {}},
      {"a gap just below it", testing_support::RuleAAcrossGap(Down(static_cast<float>(86.0 / 1.12)), 60), {60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Marked(CalcBottomSignalA, c.series), c.marked);
  }
}

TEST(RuleA, ClearsTheWholeArrayAndWritesNoOtherValueThanOne) {
  const SeriesBuilder s = testing_support::RuleATurn(26);
  std::vector<std::uint8_t> a(static_cast<std::size_t>(s.Count()) + 11, 2);
  CalcBottomSignalA(s.View(), a);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], i == 29 ? 1 : 0) << i;
}

// --- Rule B.

TEST(RuleB, MarksTheBreakFromBar19AndMoreThan30BarsAfterAGap) {
  SeriesBuilder tie = testing_support::RuleBBreak(3);
  tie.Bars[5].Low = tie.Bars[18].Low;  // the window's low twice, once at i - 1
  SeriesBuilder lower = testing_support::RuleBBreak(3);
  lower.Bars[5].Low = Down(lower.Bars[18].Low);
  // close[19] x 1.3 rounded to float lies a little below the product in
  // double.
  const float edge = static_cast<float>(69.0 * 1.3);
  ASSERT_GT(69.0 * 1.3, static_cast<double>(edge));
  SeriesBuilder highAt = testing_support::RuleBBreak(3);
  highAt.Bars[14].High = edge;
  SeriesBuilder highBelow = testing_support::RuleBBreak(3);
  highBelow.Bars[14].High = Down(edge);
  SeriesBuilder twice = testing_support::RuleBBreak(3);
  twice.Flat(72);
  SeriesBuilder second = testing_support::RuleBBreak(3);
  store::BarRec& low19 = second.Bars[19];
  low19.Open = low19.Close = low19.High = low19.Low = low19.Average = 68;
  second.Flat(72);
  struct Case {
    const char* name;
    SeriesBuilder series;
    Bars marked;
  } cases[] = {
      {"break at 19", testing_support::RuleBBreak(3), {19}},
      {"break at 18", testing_support::RuleBBreak(2), {}},
      {"break 31 bars after the gap", testing_support::RuleBAcrossGap(51), {51}},
      {"break 30 bars after the gap", testing_support::RuleBAcrossGap(50), {}},
      {"the window low twice", tie, {19}},
      {"an older, lower low", lower, {}},
      {"high[i-5] at close x 1.3 in float", highAt, {}},
      {"high[i-5] just below it", highBelow, {19}},
      {"two breaks in a row: the second is spaced out", twice, {19}},
      {"the second alone", second, {20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Marked(CalcBottomSignalB, c.series), c.marked);
  }
}

// --- The spacing rule and the kinds, for rules B, C and D on their own
// series: an earlier mark within three bars drops the new one, a kind-1 mark
// at the bar itself becomes the rule's kind (B keeps 1).
TEST(BottomSignalRules, DropAMarkWithinThreeBarsOfAnotherAndSetTheirKindOverKindOne) {
  struct Case {
    const char* name;
    Rule rule;
    SeriesBuilder series;
    int at;
    std::uint8_t kind;
  } cases[] = {
      {"B", CalcBottomSignalB, testing_support::RuleBBreak(3), 19, 1},
      {"C", CalcBottomSignalC, testing_support::RuleCRally(16), 30, 2},
      {"D", CalcBottomSignalD, testing_support::RuleDJump(40), 41, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Marked(c.rule, c.series), Bars{c.at});
    for (int before = 1; before <= 4; ++before) {
      SCOPED_TRACE(before);
      std::vector<std::uint8_t> preset(static_cast<std::size_t>(c.at) + 1);
      preset[static_cast<std::size_t>(c.at - before)] = 1;
      const Bars expect = before <= 3 ? Bars{c.at - before} : Bars{c.at - before, c.at};
      EXPECT_EQ(Marked(c.rule, c.series, preset), expect);
    }
    std::vector<std::uint8_t> a(static_cast<std::size_t>(c.series.Count()) + 11);
    a[static_cast<std::size_t>(c.at)] = 1;
    c.rule(c.series.View(), a);
    EXPECT_EQ(a[static_cast<std::size_t>(c.at)], c.kind);
  }
}

// --- The 69-bar mean's direction counter.

TEST(Mean69, CountsFallingBarsUpAndRisingOrFlatBarsDownWithZeroAtATurn) {
  SeriesBuilder s;
  s.Repeat(69, 10);
  // Against bar i - 69 (all 10): 3 falling, 3 rising, 1 flat, 2 falling.
  for (float c : {9.0f, 9.0f, 9.0f, 11.0f, 11.0f, 11.0f, 10.0f, 9.0f, 9.0f}) s.Flat(c);
  Mean69 m;
  std::vector<std::int32_t> t;
  for (int i = 2; i <= s.Count(); ++i) {
    m.Update(s.View(), i);
    if (i >= 69) t.push_back(m.T);
  }
  EXPECT_EQ(t, (std::vector<std::int32_t>{0, 1, 2, 3, 0, -1, -2, -3, 0, 1}));
  EXPECT_FLOAT_EQ(m.M69, 10.0f - 2.0f / 69.0f);
}

// A run of rising bars longer than a 16-bit counter holds keeps T negative,
// one step a bar, and a falling bar after it is still a turn.
TEST(Mean69, ARunOfRisingBarsLongerThanSixteenBitsKeepsCounting) {
  SeriesBuilder s;
  s.Repeat(69, 1);
  for (int i = 0; i < 40000; ++i) s.Flat(1 + static_cast<float>(i) * 0.01f);
  s.Flat(0.5f).Flat(0.5f);
  EXPECT_EQ(TAt(s, s.Count() - 2), -40000);
  EXPECT_EQ(TAt(s, s.Count() - 1), 0);
  EXPECT_EQ(TAt(s, s.Count()), 1);
}

// T from 1 to 39 and below -38 remove a mark of rules C and D; 40 and -38
// leave it.  The prefix makes the 69-bar mean fall (1000) or rise (1) at
// every bar from 70 to the mark.
TEST(BottomSignalRules, TheDirectionCounterRemovesMarksOfRulesCAndD) {
  struct Case {
    const char* name;
    int prefix;
    float price;
    std::int32_t t;
    bool kept;
  } cases[] = {
      {"T 0", 0, 0, 0, true},           {"T 39", 39, 1000, 39, false}, {"T 40", 40, 1000, 40, true},
      {"T -38", 38, 1, -38, true},      {"T -39", 39, 1, -39, false},
  };
  struct Pattern {
    const char* name;
    Rule rule;
    SeriesBuilder bars;  // marked at its last bar, the 69th
  } patterns[] = {{"C", CalcBottomSignalC, testing_support::RuleCRally(55)},
                  {"D", CalcBottomSignalD, testing_support::RuleDJump(68)}};
  for (const Pattern& p : patterns) {
    ASSERT_EQ(p.bars.Count(), 69);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + " " + c.name);
      const SeriesBuilder s = WithPrefix(c.prefix, c.price, p.bars);
      EXPECT_EQ(TAt(s, s.Count()), c.t);
      EXPECT_EQ(Marked(p.rule, s), c.kept ? Bars{s.Count()} : Bars{});
    }
  }
}

// --- Rule C.

TEST(RuleC, MarksTheCrossingFromBar26AndLooksBack28BarsFromBar29) {
  auto withHighFirstBar = [](int flat) {
    SeriesBuilder s = testing_support::RuleCRally(flat);
    s.Bars[1].Close = s.Bars[1].High = 200;
    return s;
  };
  struct Case {
    const char* name;
    SeriesBuilder series;
    Bars marked;
  } cases[] = {
      {"crossing at 26", testing_support::RuleCRally(12), {26}},
      {"crossing at 25", testing_support::RuleCRally(11), {}},
      {"bar 1 above the high, crossing at 28: no look back", withHighFirstBar(14), {28}},
      {"bar 1 above the high, crossing at 29", withHighFirstBar(15), {}},
      {"bar 1 above the high, crossing at 30: bar 1 out of reach", withHighFirstBar(16), {30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Marked(CalcBottomSignalC, c.series), c.marked);
  }
}

// --- Rule D.

TEST(RuleD, MarksTheJumpFromBar26) {
  EXPECT_EQ(Marked(CalcBottomSignalD, testing_support::RuleDJump(25)), Bars{26});
  EXPECT_EQ(Marked(CalcBottomSignalD, testing_support::RuleDJump(24)), Bars{});
}

// A bar with less than a quarter of the previous bar's volume loses its mark
// when the previous bar towers over the one before it: rule C asks the one
// before for less than an eighth, rule D the previous bar for more than 8
// times it, a 64-bit product, so a volume near the 32-bit limit compares as
// it is.  Rule C needs the 21-bar mean volume to rise at the bar (against the
// 1000 of 21 bars before); rule D does not.
TEST(BottomSignalRules, AVolumeCollapseRemovesTheMarkOfRulesCAndD) {
  struct Case {
    const char* name;
    Rule rule;
    std::int32_t v2, v1, v0;  // volumes of bars i - 2, i - 1 and i
    bool kept;
  } cases[] = {
      {"C collapse", CalcBottomSignalC, 1000, 9000, 2000, false},
      {"C bar i - 2 not below an eighth", CalcBottomSignalC, 1200, 9000, 2000, true},
      {"C the mean volume does not rise", CalcBottomSignalC, 3000, 3000, 999, false},
      {"D collapse", CalcBottomSignalD, 1000, 9000, 2000, false},
      {"D exactly 8 times", CalcBottomSignalD, 1000, 8000, 1000, true},
      {"D 8 x 300,000,000 is above 2,000,000,000", CalcBottomSignalD, 300000000, 2000000000, 100000000, true},
      {"D 8 x 200,000,000 is below it", CalcBottomSignalD, 200000000, 2000000000, 100000000, false},
      {"D the mean volume need not rise", CalcBottomSignalD, 3000, 3000, 999, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool ruleC = c.rule == CalcBottomSignalC;
    SeriesBuilder s = ruleC ? testing_support::RuleCRally(16) : testing_support::RuleDJump(40);
    const std::size_t i = ruleC ? 30 : 41;
    s.Bars[i - 2].Volume = c.v2, s.Bars[i - 1].Volume = c.v1, s.Bars[i].Volume = c.v0;
    EXPECT_EQ(Marked(c.rule, s), c.kept ? Bars{static_cast<std::int32_t>(i)} : Bars{});
  }
}

TEST(RuleD, TheSwingIndexStartsAtBar2AndStaysWhereTheRangeIsZero) {
  SeriesBuilder flat;
  flat.Repeat(3, 10);
  EXPECT_EQ(SwingIndexStep(flat.View(), 2, 99.0f), 0.0f);   // R 0 taken as 1, X 0
  EXPECT_EQ(SwingIndexStep(flat.View(), 3, 7.5f), 7.5f);    // R 0: S stays
  SeriesBuilder s;
  s.Flat(10).Flat(10);
  s.Bars[1].Open = 10, s.Bars[1].Close = 11, s.Bars[1].High = 11, s.Bars[1].Low = 10;
  s.Bars[2].Open = 11, s.Bars[2].High = 13, s.Bars[2].Low = 10.5f, s.Bars[2].Close = 12;
  // a 2, b 0.5, c 3, d 1: R = c + d / 4; X = 0.5 + 1 + 1; K = a.
  const float r = 3 + 1 / 4.0f, x = 2.5f;
  EXPECT_EQ(SwingIndexStep(s.View(), 2, 99.0f), x * 50.0f * 2.0f / r / 3.0f);
}

// The jump opens at its close (110, its average too), so its swing step is
// (close - previous close) + (previous close - previous open) scaled: an open
// of the bar before it 6 above that bar's close (5 still passes) turns the
// step negative, the swing index ends below its 25-bar mean and the mark
// goes; nothing else of the rule sees the difference.  A swing index that is
// not a number (an open that is not) keeps no mark.
TEST(RuleD, ASwingIndexBelowItsMeanRemovesTheMark) {
  struct Case {
    const char* name;
    float openAbove;
    bool kept;
  } cases[] = {{"5 above", 5, true}, {"6 above", 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeriesBuilder s = testing_support::RuleDJump(40);
    store::BarRec& before = s.Bars[40];
    before.Open = before.Close + c.openAbove;
    before.High = std::max(before.High, before.Open + 1);
    before.Average = before.Close;
    s.Bars[41].Open = s.Bars[41].Average = 110;
    EXPECT_EQ(Marked(CalcBottomSignalD, s), c.kept ? Bars{41} : Bars{});
  }
  SeriesBuilder poisoned = testing_support::RuleDJump(40);
  poisoned.Bars[10].Open = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Marked(CalcBottomSignalD, poisoned), Bars{});
}

// --- The risk warning.

TEST(RiskWarning, FlagsTheTurnDownFromBar23Only) {
  struct Case {
    const char* name;
    SeriesBuilder series;
    Bars flagged;
  } cases[] = {
      {"turn at 23", testing_support::RiskSpike(19), {23}},
      {"turn at 22: the oldest value is the start's 0", testing_support::RiskSpike(18), {}},
      {"turn at 40", testing_support::RiskSpike(36), {40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Marked(CalcRiskWarning, c.series), c.flagged);
  }
}

// --- Bad input: no rule faults, writes outside the bars or any value but
// its own.
TEST(BottomSignalRules, BadSeriesGiveNoMarkAndNoFault) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SeriesBuilder empty, one, zeros, negative, nans, huge, shortOfBars;
  one.Flat(10);
  zeros.Repeat(120, 0.0f, 0);
  for (int i = 0; i < 120; ++i) negative.Flat(-1.0f - static_cast<float>(i % 7), -500 * (i % 3));
  for (int i = 0; i < 120; ++i) nans.Flat(i % 5 == 0 ? nan : 10.0f + static_cast<float>(i % 4));
  for (int i = 0; i < 120; ++i)
    huge.Flat(i % 2 ? 3.0e38f : 1.0e-38f, i % 2 ? std::numeric_limits<std::int32_t>::max()
                                                : std::numeric_limits<std::int32_t>::min());
  shortOfBars = testing_support::RuleDJump(40);
  struct Case {
    const char* name;
    SeriesBuilder series;
    std::int32_t barCount;  // as the caller says
    bool unmarked;
  } cases[] = {
      {"empty", empty, 0, true},          {"one bar", one, 1, true},
      {"zeros", zeros, 120, true},        {"negative", negative, 120, false},
      {"NaN", nans, 120, true},           {"extremes", huge, 120, false},
      {"BarCount above the bars", shortOfBars, 500, false}, {"BarCount below 0", one, -3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SignalBars b{c.series.Bars, c.barCount};
    const std::size_t n = static_cast<std::size_t>(b.Count());
    std::vector<std::uint8_t> bottom = testing_support::AllBottomSignals(b);
    std::vector<std::uint8_t> risk(n + 11, 7);
    CalcRiskWarning(b, risk);
    ASSERT_EQ(bottom.size(), n + 11);
    for (std::size_t i = 0; i < bottom.size(); ++i) {
      EXPECT_LE(bottom[i], 2) << i;
      EXPECT_LE(risk[i], 1) << i;
      if (i == 0 || i > n) {
        EXPECT_EQ(bottom[i] | risk[i], 0) << i;
      }
    }
    if (c.unmarked) {
      for (std::size_t i = 0; i < bottom.size(); ++i) EXPECT_EQ(bottom[i] | risk[i], 0) << i;
    }
  }
  // A span shorter than the bars keeps every rule inside it.
  const SeriesBuilder s = testing_support::RuleDJump(40);
  std::vector<std::uint8_t> room(30, 0);
  CalcBottomSignalA(s.View(), room);
  CalcBottomSignalB(s.View(), room);
  CalcBottomSignalC(s.View(), room);
  CalcBottomSignalD(s.View(), room);
  for (std::uint8_t v : room) EXPECT_LE(v, 2);
}

}  // namespace
}  // namespace signal_rules_test
}  // namespace velmo::analysis
