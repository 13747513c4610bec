#include "analysis/signals/signal_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "analysis/signals/signal_test_fixture.h"
#include "store/bars.h"
#include "store/chart_state.h"

namespace velmo::analysis {
namespace signal_state_test {
namespace {

using testing_support::SeriesBuilder;
using Bars = std::vector<std::int32_t>;

store::BarSet BarSetOf(const SeriesBuilder& s, int room = 10) {
  store::BarSet k;
  k.Bars = s.Bars;
  k.Bars.resize(k.Bars.size() + static_cast<std::size_t>(room));
  k.BarCount = s.Count();
  return k;
}

void RunChartRules(SignalState& s, const store::BarSet& k) {
  CalcBottomSignalA(s, k);
  CalcBottomSignalB(s, k);
  CalcBottomSignalC(s, k);
  CalcBottomSignalD(s, k);
  CalcRiskWarning(s, k);
}

Bars Nonzero(const std::vector<std::uint8_t>& a) {
  Bars out;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != 0) out.push_back(static_cast<std::int32_t>(i));
  return out;
}

// The day editor changes Bars and runs the rules again: after a shorter
// series no mark of the longer one stays, and a rule run without A first
// still finds no stale mark.
TEST(SignalState, EveryRunSizesTheArraysForItsBarsAndLeavesNoStaleMark) {
  SignalState s;
  SeriesBuilder longer = testing_support::RuleDJump(40);
  longer.Repeat(19, 110).Flat(113).Flat(118).Flat(125).Flat(124);  // a spike at the end: a risk warning
  RunChartRules(s, BarSetOf(longer));
  ASSERT_EQ(s.BottomSignals.size(), 75u);
  ASSERT_EQ(s.RiskWarnings.size(), 75u);
  ASSERT_EQ(Nonzero(s.RiskWarnings), Bars{64});
  ASSERT_FALSE(Nonzero(s.BottomSignals).empty());
  ASSERT_FALSE(Nonzero(s.RiskWarnings).empty());

  const store::BarSet shorter = BarSetOf(testing_support::RuleATurn(26));
  RunChartRules(s, shorter);
  EXPECT_EQ(s.BottomSignals.size(), 40u);
  EXPECT_EQ(Nonzero(s.BottomSignals), Bars{29});
  EXPECT_EQ(s.RiskWarnings.size(), 40u);
  EXPECT_EQ(Nonzero(s.RiskWarnings), Bars{});

  RunChartRules(s, BarSetOf(longer));
  CalcBottomSignalB(s, shorter);
  EXPECT_EQ(s.BottomSignals.size(), 40u);
  EXPECT_EQ(Nonzero(s.BottomSignals), Bars{});

  // No bars: the eleven zeros.
  RunChartRules(s, store::BarSet{});
  EXPECT_EQ(s.BottomSignals, std::vector<std::uint8_t>(11));
  EXPECT_EQ(s.RiskWarnings, std::vector<std::uint8_t>(11));
}

// A long walk with falls, rallies, spikes and gaps: only the kinds 0, 1 and 2
// and the flags 0 and 1, and every rule's kind somewhere.
TEST(SignalState, AWalkOfManyBarsGivesOnlyTheRulesKinds) {
  SeriesBuilder s;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  float price = 20;
  for (int i = 0; i < 6000; ++i) {
    const float move = (next() - 0.5f) * 0.08f + (next() < 0.01f ? -0.13f : 0.0f);
    const float close = price * (1 + move);
    store::BarRec b;
    b.Open = price, b.Close = close;
    b.High = std::max(price, close) * (1 + next() * 0.02f);
    b.Low = std::min(price, close) * (1 - next() * 0.02f);
    b.Average = next() < 0.05f ? b.High * 1.01f : (b.High + b.Low) / 2;
    b.Volume = static_cast<std::int32_t>(100000 + next() * 900000 * (next() < 0.1f ? 8 : 1));
    s.Bars.push_back(b);
    price = close;
  }
  SignalState state;
  RunChartRules(state, BarSetOf(s));
  int kinds[3] = {};
  for (std::uint8_t v : state.BottomSignals) {
    ASSERT_LE(v, 2);
    ++kinds[v];
  }
  for (std::uint8_t v : state.RiskWarnings) ASSERT_LE(v, 1);
  EXPECT_GT(kinds[1], 0);
  EXPECT_GT(kinds[2], 0);
  EXPECT_FALSE(Nonzero(state.RiskWarnings).empty());
}

// A mark at bar 109 of 114: the test looks at the last p4 bars up to the
// selection window's last bar, from p4 + 90 bars on.
TEST(SelTestBottomSignal, LooksAtTheLastP4BarsOfTheWindow) {
  SeriesBuilder s = testing_support::WithPrefix(40, 1000, testing_support::RuleCRally(55));
  s.Repeat(5, 103);
  std::vector<std::uint8_t> own;
  ASSERT_EQ(Nonzero(testing_support::AllBottomSignals(s.View())), Bars{109});
  struct Case {
    const char* name;
    std::int32_t p4, last;
    bool found;
  } cases[] = {
      {"p4 0", 0, 114, false},
      {"p4 6 reaches the mark", 6, 114, true},
      {"p4 5 stops after it", 5, 114, false},
      {"last bar at p4 + 90", 24, 114, true},
      {"last bar below p4 + 90", 25, 114, false},
      {"a window past the bars", 100, 200, true},
      {"p4 at the 32-bit limit", 2147483647, 2147483647, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SelTestBottomSignal(c.p4, s.View(), c.last, own), c.found);
  }
}

// The selection's test runs the rules into its own array: the chart's
// arrays and switches stay as they were.
TEST(SelTestBottomSignal, LeavesTheChartsArraysAndSwitchesAlone) {
  SignalState chart;
  store::ChartState switches;
  const SeriesBuilder shown = testing_support::RuleATurn(26);
  RunChartRules(chart, BarSetOf(shown));
  const SignalState before = chart;
  const std::uint8_t bottomOn = switches.BottomSignalOn;
  const std::int16_t riskOn = switches.RiskWarningOn;

  SeriesBuilder other = testing_support::WithPrefix(40, 1000, testing_support::RuleCRally(55));
  other.Repeat(5, 103);
  std::vector<std::uint8_t> own;
  EXPECT_TRUE(SelTestBottomSignal(6, other.View(), other.Count(), own));
  EXPECT_EQ(own.size(), static_cast<std::size_t>(other.Count()) + 11);
  EXPECT_EQ(chart.BottomSignals, before.BottomSignals);
  EXPECT_EQ(chart.RiskWarnings, before.RiskWarnings);
  EXPECT_EQ(switches.BottomSignalOn, bottomOn);
  EXPECT_EQ(switches.RiskWarningOn, riskOn);
}

}  // namespace
}  // namespace signal_state_test
}  // namespace velmo::analysis
