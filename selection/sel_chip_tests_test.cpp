/*
 * These tests judge conditions 141, 142 and 143 through select1 and check the chip distribution
 * itself through SelChipSpread. Each test puts hand-made bars into a SelContext, and no data file
 * is loaded through the context. The crossing of 141 is compared with the indicator's own lines,
 * recomputed separately for each judged bar. The bars for 143 are chosen so that every bin and the
 * peak can be worked out on paper, and the verdict cases reuse those same bars.
 */
#include "selection/sel_chip_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "indicators/calc_ydi.h"
#include "platform/null_canvas.h"
#include "selection/sel_test_fixture.h"
#include "ticks/pak_test_fixture.h"

namespace velmo::selection {
namespace sel_chip_tests_test {
namespace {

using namespace testing_support;
using store::BarRec;

constexpr std::uint8_t kAbove = 1, kBelow = 2;

// The judged bar slides along a sine wave of closes, so the two lines cross both ways and the
// crossing falls at varying distances from the end of the window. P4 is 3 throughout.
TEST(SelChipTests, MainProfitCrossesItsSmoothingWhateverP1) {
  std::vector<BarRec> bars;
  for (int i = 0; i < 60; ++i) {
    const float c = 10 + 2 * std::sin(static_cast<float>(i) / 4);
    bars.push_back(Candle(c, c + 0.2f, c - 0.2f, c, 1000, i + 1));
  }
  int verdicts[2] = {0, 0};
  for (int last = 2; last <= 60; ++last) {
    SCOPED_TRACE(last);
    SelContext c;
    SetBars(c, bars, last);
    // The window holds 2 to 11 positions: last = 2 gives bars 1..2, last = 60 gives 50..60.
    c.FirstBar = std::max(1, last - 10);
    // The lines as the indicator computes them, and the crossing by hand.
    store::IndRule rule;
    // The expected lines go into a rule and values of their own, apart from the context's, so the
    // verdict and the expectation share no state.
    store::PaneLineValues v;
    NullCanvas canvas;
    const SelBars b = c.View();
    auto ctx = indicators::RuleContext(indicators::BarSeries{b.Bars, b.BarCount}, c.FirstBar, last, rule, v, canvas);
    indicators::CalcYYCS(ctx);
    const int n = last - c.FirstBar + 1;
    for (std::uint8_t o1 : {kAbove, kBelow}) {
      // Strictly on the wrong side for the direction asked. Equal lines are not below in either
      // direction, so equality at n still allows a pass while equality at an earlier position does
      // not count as a crossing.
      const auto below = [&](int p) {
        return o1 == 1 ? v.Get(1, 0, p) < v.Get(2, 0, p) : v.Get(1, 0, p) > v.Get(2, 0, p);
      };
      bool want = !below(n) && (below(n - 1) || below(n - 2) || below(n - 3));
      if (n - 1 < 1) want = false;
      // The three values of P1 must give one and the same verdict, since P1 only has to be above
      // 0.
      for (std::int16_t p1 : {13, 1, 99}) {
        store::CondRec cond = Cond(141, {p1, 0, 0, 3, 0}, {o1});
        EXPECT_EQ(select1(c, cond, 0), want) << "O1 " << int(o1) << " P1 " << p1;
      }
      ++verdicts[want];
      store::CondRec off = Cond(141, {0, 0, 0, 3, 0}, {o1});
      EXPECT_FALSE(select1(c, off, 0)) << "P1 0";
    }
  }
  // Both outcomes have to occur, or the comparison above could hold with a test that gives one
  // constant answer.
  EXPECT_GT(verdicts[1], 0);
  EXPECT_GT(verdicts[0], 0);
}

// Five day bars with panel records of the given strength signs, place 1.
void StrengthOf(SelContext& c, std::initializer_list<int> signs) {
  // Static because BeginSecurity keeps a pointer to the record, which must still be valid after
  // this function returns.
  static const store::QuoteRec q = [] {
    store::QuoteRec r;
    r.MarketCode = 17;
    return r;
  }();
  c.BeginSecurity(1, q);
  std::vector<BarRec> bars;
  std::vector<store::PakRec> recs;
  int d = 0;
  for (int s : signs) {
    ++d;
    bars.push_back(Candle(10, 10.5f, 9.5f, 10, 1000, d));
    store::PakRec r;
    r.Date = d;
    r.Strength = 1000 * s;
    r.Volume = 10000;
    r.StrengthPlace = 1;
    // A sign of 0 leaves the day with a bar but without a panel record.
    if (s != 0) recs.push_back(r);
  }
  SetBars(c, bars);
  c.Pak = ticks::testing_support::PakTableOf(recs);
  // Marks the records as read, so that LoadSelPak would return at once and keep this table. It has
  // to follow BeginSecurity, which clears the flag.
  c.PakLoaded = true;
}

// For signs -1, -1, -1, 1, 1 the long average meets the short one's size at s/2 on day 4 and lies
// strictly below it on day 3. P4 = 1 looks back to day 4 only and fails; P4 = 2 reaches day 3 and
// passes. A P4 of 9 reaches past the start of the five bars, and the pass then rests on position
// 1.
TEST(SelChipTests, MainStrength) {
  // P1 2: the long average 0, 0, 0, s/2, s against the short one's size s,
  // s, s, s/2, 0: on or above at the last day, strictly below two days before.
  struct Case {
    const char* name;
    std::initializer_list<int> signs;
    std::int16_t P4;
    std::uint8_t O1;
    int period;
    bool want;
  } cases[] = {
      {"golden within 2", {-1, -1, -1, 1, 1}, 2, kAbove, 0, true},
      {"equal the day before is not below", {-1, -1, -1, 1, 1}, 1, kAbove, 0, false},
      {"not dead", {-1, -1, -1, 1, 1}, 2, kBelow, 0, false},
      {"dead within 2", {1, 1, 1, -1, -1}, 2, kBelow, 0, true},
      {"position 1 is examined", {-1, 1, 1, 1, 1}, 9, kAbove, 0, true},
      {"no records: golden", {0, 0, 0, 0, 0}, 4, kAbove, 0, false},
      {"no records: dead", {0, 0, 0, 0, 0}, 4, kBelow, 0, false},
      {"week bars", {-1, -1, -1, 1, 1}, 2, kAbove, 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SelContext c;
    StrengthOf(c, k.signs);
    // The week case gets the same bars as the day case, so its failure comes from the period
    // alone.
    c.Periods[static_cast<std::size_t>(k.period)] = c.Periods[0];
    c.Period = k.period;
    store::CondRec cond = Cond(142, {2, 0, 0, k.P4, 0}, {k.O1});
    EXPECT_EQ(select1(c, cond, 0), k.want);
    EXPECT_EQ(c.Rule.Params[0], 0) << "the rule record put back";
  }
}

// A close of 0 puts open and close at the low. A given close sets both and leaves range and volume
// as they are.
BarRec Range(float low, float high, std::int32_t volume, float close = 0) {
  return Candle(close ? close : low, high, low, close ? close : low, volume);
}

// Bins of steps 0.0625 from a low of 8 (range 13.125 / 210): the last bar
// spans every bin 2..212, bar 2 sits at 10 (bin 34), bar 1 spans 9..9.25
// (bins 18..22).
std::vector<BarRec> ThreeBars(std::int32_t firstVolume, float close) {
  // These prices are exact in binary, so no bin number depends on rounding. Two is added to the
  // number of steps above the low: (9 - 8) / 0.0625 = 16 gives bin 18, and (10 - 8) / 0.0625 = 32
  // gives bin 34.
  return {Range(9, 9.25f, firstVolume), Range(10, 10, 500), Range(8, 21.125f, 2110, close)};
}

TEST(SelChipTests, TheBinsOfAFewBarsByHand) {
  SelContext c;
  SetBars(c, ThreeBars(50, 10.5f));
  SelChipDistribution d;
  SelChipSpread(c.View(), 8000, 17, d);
  std::array<std::int64_t, kChipBins> want{};
  for (int j = 2; j <= 212; ++j) want[static_cast<std::size_t>(j)] += 10;  // 2110 / 211
  want[34] += 500;
  for (int j = 18; j <= 22; ++j) want[static_cast<std::size_t>(j)] += 10;  // 50 / 5
  EXPECT_EQ(d.Bins, want);
  EXPECT_EQ(d.Start, 1) << "less volume than the float: from bar 1";
  EXPECT_FLOAT_EQ(d.Step, 0.0625f);
  // Bin 34 is the fullest with 510, and 8 + 34 x 0.0625 = 10.125, two steps above the price of 10
  // that filled it.
  EXPECT_FLOAT_EQ(d.Peak, 10.125f);

  // 2500 / 5 = 500 for each of the five bins, plus the 10 from the last bar.
  SetBars(c, ThreeBars(2500, 10.5f));  // bins 18..22 now tie bin 34 at 510
  SelChipSpread(c.View(), 8000, 17, d);
  EXPECT_EQ(d.Bins[18], d.Bins[34]);
  EXPECT_FLOAT_EQ(d.Peak, 9.125f) << "the lowest of equal bins";

  // A float reached by the last bar alone: its bins only, all equal.
  std::vector<BarRec> big = ThreeBars(50, 10.5f);
  big[2].Volume = 211000;  // 2110 lots, a float of 1 is 100
  SetBars(c, big);
  SelChipSpread(c.View(), 1, 17, d);
  EXPECT_EQ(d.Start, 3);
  EXPECT_EQ(d.Bins[34], 1000);
  EXPECT_EQ(d.Bins[18], 1000);
  // All filled bins hold 1000, so the lowest of them, bin 2, is the peak: 8 + 2 x 0.0625.
  EXPECT_FLOAT_EQ(d.Peak, 8.125f);
}

// A range of 0.15 over 210 bins would give a step of about 0.0007, below both floors, so the
// market alone decides the step. The second half adds up 6,442,450,941 shares in one bin, more
// than 32 bits hold but still less than the float of 10,000,000,000 shares.
TEST(SelChipTests, StepFloorsAndTheThirtyTwoBitLimit) {
  SelContext c;
  SetBars(c, {Range(1, 1.15f, 1000), Range(1, 1.15f, 1000)});
  SelChipDistribution d;
  SelChipSpread(c.View(), 8000, 18, d);
  EXPECT_FLOAT_EQ(d.Step, 0.001f) << "a Shanghai B share";
  SelChipSpread(c.View(), 8000, 17, d);
  EXPECT_FLOAT_EQ(d.Step, 0.01f);
  SetBars(c, {Range(5, 5, 2147483647), Range(5, 5, 2147483647), Range(5, 5, 2147483647)});
  SelChipSpread(c.View(), 1e6f, 17, d);  // 100 million lots: every bar taken in
  EXPECT_EQ(d.Start, 1);
  EXPECT_EQ(d.Bins[2], 3 * std::int64_t{2147483647}) << "a bar of one price fills one bin; nothing is lost";
  EXPECT_FLOAT_EQ(d.Peak, 5.02f);
}

TEST(SelChipTests, ChipPeakVerdicts) {
  // Peak 10.125; with P4 2 the threshold is 10.3275.
  struct Case {
    const char* name;
    float close;
    std::int16_t P4;
    std::uint8_t O1;
    bool want;
  } cases[] = {
      {"more than 2 % above", 10.5f, 2, kAbove, true},
      {"not within", 10.5f, 2, kBelow, false},
      {"within 2 %", 10.2f, 2, kBelow, true},
      {"not beyond", 10.2f, 2, kAbove, false},
      {"at the peak, beyond", 10.125f, 2, kAbove, false},
      {"at the peak, within", 10.125f, 2, kBelow, false},
      {"below the peak, within", 10.0f, 2, kBelow, false},
      {"P4 0 just above the peak", 10.2f, 0, kAbove, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    store::QuoteRec q;
    q.MarketCode = 17;
    q.FloatShares = 0;
    SelContext c;
    // This sets LastBar to 0 and marks every period as not loaded, so the bars are put in
    // afterwards.
    c.BeginSecurity(1, q);
    // The close changes neither range nor volumes, so the peak stays at 10.125 in each case and
    // only the comparison varies.
    SetBars(c, ThreeBars(50, k.close));
    store::CondRec cond = Cond(143, {0, 0, 0, k.P4, 0}, {k.O1});
    EXPECT_EQ(select1(c, cond, 0), k.want);
    EXPECT_EQ(c.SelFloatShares, 8000.0f) << "a float of 0 is judged as 8000 and kept";
  }
}

}  // namespace
}  // namespace sel_chip_tests_test
}  // namespace velmo::selection
