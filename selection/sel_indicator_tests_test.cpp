/*
 * Checks the indicator conditions in two ways: over line values made up by the test, and through
 * the calculators a context uses by default. For the first, a test loads gLines and points the
 * context at kFakes; select1 then calls the fakes, which copy gLines into the context's value
 * rows, and the verdict depends on the judging rule alone. gLines and gFirstBar are shared by the
 * whole file, so a test that uses the fakes must load them before it judges. The later tests cover
 * refused periods, on-balance volume, volume ratios, extreme parameters and the correction of P4
 * in a chosen list.
 */
#include "selection/sel_indicator_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "selection/sel_test_fixture.h"

namespace velmo::selection {
namespace sel_indicator_tests_test {
namespace {

using namespace testing_support;
using store::BarRec;

// The lines a fake calculator writes, by line 1..4 and position (index 0
// unused; missing positions 0), and the window it was given.
std::array<std::vector<float>, 5> gLines;
// Fake writes this and FakeLine does not, so it tells the window only for a calculator slot that
// holds Fake.
int gFirstBar = 0;

void Fill(indicators::CalcContext& ctx, int line) {
  const int n = ctx.Positions();
  ctx.Values->EnsurePositions(n);
  const std::vector<float>& v = gLines[static_cast<std::size_t>(line)];
  for (int p = 1; p <= n; ++p)
    ctx.Row(line)[p] = static_cast<std::size_t>(p) < v.size() ? v[static_cast<std::size_t>(p)] : 0;
}
// Fills four lines whatever indicator it stands in for, so one fake serves calculators that write
// one line as well as those that write several.
void Fake(indicators::CalcContext& ctx) {
  gFirstBar = ctx.FirstBar;
  for (int line = 1; line <= 4; ++line) Fill(ctx, line);
}
// Writes just the line the caller names and ignores the other arguments, so a condition on two
// periods can call it once for each line without overwriting the first.
void FakeLine(indicators::CalcContext& ctx, int, int, int line) { Fill(ctx, line); }

// The entries are matched to the table's members by position, and the last two slots have the
// longer signature. A change to the order of the table's members must be repeated here.
const SelCalculators kFakes{Fake, Fake, Fake, Fake, Fake, Fake, Fake, Fake,     Fake,    Fake,
                            Fake, Fake, Fake, Fake, Fake, Fake, Fake, FakeLine, FakeLine};

// All the bars are copies of one bar, dates included, so this suits tests that do not depend on
// dates. With a constant close, whatever changes in a case comes from the injected lines.
std::vector<BarRec> Flat(int n, float close = 10.0f) {
  return std::vector<BarRec>(static_cast<std::size_t>(n), Closes({close})[0]);
}

struct Case {
  const char* name;
  store::CondRec cond;
  int bars;  // the window's bars, the last of 100 flat closes of 10
  std::array<std::vector<float>, 5> lines;
  bool want;
};

// Replaces gLines as a whole, so nothing is left over from the case before. The condition is
// judged on a copy, which keeps the table entry as written even where judging corrects a
// parameter.
bool Judge(const Case& k) {
  gLines = k.lines;
  SelContext c;
  c.Calcs = &kFakes;
  // At least 100 bars, so a short window still has real bars before it; a window of more than 100
  // lengthens the series to fit.
  SetBars(c, Flat(std::max(k.bars, 100)));
  // With 100 bars and k.bars = 5 the window starts at bar 96, which is position 1 of the lines,
  // and bar 100 is position 5.
  c.FirstBar = c.LastBar - k.bars + 1;
  store::CondRec cond = k.cond;
  return select1(c, cond, 0);
}

using L = std::vector<float>;

TEST(SelIndicatorTests, TheRulesOverInjectedLines) {
  const Case cases[] = {
      // type 8: the P4 bars before the last, the last not judged
      {"KD below 20 over 3 bars", Cond(8, {9, 0, 0, 3, 20}), 5, {L{}, L{0, 99, 10, 15, 20, 90}}, true},
      {"KD above 20 once", Cond(8, {9, 0, 0, 3, 20}), 5, {L{}, L{0, 10, 25, 15, 20, 5}}, false},
      {"KD above the level", Cond(8, {9, 0, 0, 3, 20}, {2, 1, 1}), 5, {L{}, L{0, 0, 20, 30, 40, 0}}, true},
      {"KD over a two-bar window", Cond(8, {9, 0, 0, 3, 20}), 2, {L{}, L{0, 90, 90}}, true},
      // type 9: golden cross only; position 1 scanned
      {"K meets D", Cond(9, {9, 0, 0, 3, 0}), 4, {L{}, L{0, 1, 1, 3, 5}, L{0, 5, 5, 4, 5}}, true},
      {"K under D now", Cond(9, {9, 0, 0, 3, 0}, {2, 1, 1}), 4, {L{}, L{0, 1, 1, 3, 4}, L{0, 5, 5, 4, 5}}, false},
      {"K cross at position 1", Cond(9, {9, 0, 0, 3, 0}), 2, {L{}, L{0, 1, 5}, L{0, 5, 5}}, true},
      // type 10 and 11
      {"RSI above 50", Cond(10, {6, 0, 0, 2, 50}, {2, 1, 1}), 4, {L{}, L{0, 0, 60, 50, 0}}, true},
      {"RSI death cross", Cond(11, {6, 12, 0, 3, 0}, {2, 1, 1}), 4, {L{}, L{0, 5, 9, 4, 3}, L{0, 5, 5, 5, 3}}, true},
      // type 12: falling %R reaches the level
      {"%R falls to 40", Cond(12, {14, 0, 0, 3, 50}), 4, {L{}, L{0, 30, 60, 45, 40}}, true},
      {"%R at the level", Cond(12, {14, 0, 0, 3, 50}), 4, {L{}, L{0, 30, 60, 45, 50}}, true},
      {"%R above the level", Cond(12, {14, 0, 0, 3, 50}), 4, {L{}, L{0, 30, 60, 45, 51}}, false},
      // type 125: strict now
      {"%R lines equal now", Cond(125, {6, 12, 0, 3, 0}), 4, {L{}, L{0, 9, 9, 9, 5}, L{0, 5, 5, 5, 5}}, false},
      {"%R lines equal now, second",
       Cond(125, {6, 12, 0, 3, 0}, {2, 1, 1}),
       4,
       {L{}, L{0, 1, 1, 1, 5}, L{0, 5, 5, 5, 5}},
       false},
      {"%R golden", Cond(125, {6, 12, 0, 3, 0}), 4, {L{}, L{0, 9, 9, 9, 4}, L{0, 5, 5, 5, 5}}, true},
      // type 13: a bar value of 0 passes now both ways
      {"MACD 0 now, up", Cond(13, {12, 26, 9, 3, 0}), 5, {L{}, L{}, L{}, L{0, -1, -1, 1, 0}}, true},
      {"MACD 0 now, down", Cond(13, {12, 26, 9, 3, 0}, {2, 1, 1}), 5, {L{}, L{}, L{}, L{0, -1, -1, 1, 0}}, true},
      // type 124 and 126: turns
      {"MACD bar turns up", Cond(124, {12, 26, 9, 3, 0}), 4, {L{}, L{}, L{}, L{0, 3, 2, 1, 2}}, true},
      {"MACD bar falls now", Cond(124, {12, 26, 9, 3, 0}), 4, {L{}, L{}, L{}, L{0, 3, 2, 1, 0}}, false},
      {"BOLL width opens", Cond(126, {20, 0, 0, 3, 0}), 5, {L{0, 0, 0, 0, 0, 0}, L{}, L{}, L{0, 5, 5, 4, 6, 6}}, true},
      {"BOLL width with P4 0 as 1", Cond(126, {20, 0, 0, 0, 0}), 4, {L{}, L{}, L{}, L{0, 5, 4, 6, 6}}, false},
      {"BOLL width P4 0, turn at the last", Cond(126, {20, 0, 0, 0, 0}), 4, {L{}, L{}, L{}, L{0, 5, 5, 4, 6}}, true},
      // types 14-16: the close (10) against a line
      {"close falls to the SAR", Cond(14, {2, 20, 0, 3, 0}, {2, 1, 1}), 4, {L{}, L{0, 9, 9, 9, 10}}, true},
      {"close over the middle", Cond(15, {20, 0, 0, 3, 0}), 4, {L{}, L{}, L{0, 9, 11, 11, 10}}, true},
      {"close over the lower band", Cond(16, {20, 0, 0, 3, 0}), 4, {L{}, L{0, 9, 9, 9, 11}}, false},
      // type 17: one bar
      {"BIAS below -8", Cond(17, {6, 0, 0, -8, 0}, {2, 1, 1}), 3, {L{}, L{0, 0, 0, -9}}, true},
      {"BIAS at -8", Cond(17, {6, 0, 0, -8, 0}, {2, 1, 1}), 3, {L{}, L{0, 0, 0, -8}}, false},
      // types 19, 20
      {"+DI over -DI", Cond(19, {14, 0, 0, 2, 0}), 4, {L{}, L{0, 1, 1, 1, 5}, L{0, 2, 2, 2, 5}}, true},
      {"ADX over ADXR", Cond(20, {14, 0, 0, 2, 0}), 4, {L{}, L{}, L{}, L{0, 1, 1, 1, 5}, L{0, 2, 2, 2, 6}}, false},
      // types 51, 52
      {"NPR at the level passes", Cond(51, {10, 0, 0, 3, 50}), 5, {L{}, L{0, 99, 50, 50, 50, 99}}, true},
      {"NPR two bars", Cond(51, {10, 0, 0, 3, 50}), 2, {L{}, L{0, 99, 99}}, true},
      {"NPR cross two bars", Cond(52, {10, 20, 0, 3, 0}), 2, {L{}, L{0, 1, 5}, L{0, 5, 5}}, false},
      {"NPR lines equal now", Cond(52, {10, 20, 0, 3, 0}), 4, {L{}, L{0, 1, 1, 5, 5}, L{0, 5, 5, 5, 5}}, true},
      // types 57-59: rose on the last bar, fell on the one before
      {"KD turns up, P4 1", Cond(57, {9, 0, 0, 1, 0}), 20, {L{}, L(21, 0.0f)}, false},
      // types 127-131, 134
      {"PSY over 25", Cond(127, {15, 0, 0, 3, 25}), 5, {L{}, L{0, 99, 30, 20, 30, 25}}, true},
      {"PSY down through 25 needs above",
       Cond(127, {15, 0, 0, 3, 25}, {2, 1, 1}),
       5,
       {L{}, L{0, 99, 10, 20, 20, 25}},
       false},
      {"PSY position 1 not examined", Cond(129, {26, 0, 0, 5, 25}), 4, {L{}, L{0, 10, 30, 30, 30}}, false},
      {"WVAD 0 now, down", Cond(134, {24, 0, 0, 2, 0}, {2, 1, 1}), 4, {L{}, L{0, 0, 0, 2, 0}}, true},
      {"WVAD 0 now, up", Cond(134, {24, 0, 0, 2, 0}), 4, {L{}, L{0, 0, 0, 2, 0}}, false},
      // types 132, 133, 135, 137, 138
      {"close over EXPMA now", Cond(132, {12, 0, 0, 2, 0}), 4, {L{}, L{0, 11, 11, 11, 10}}, true},
      {"close over EXPMA 1 bar back", Cond(132, {12, 0, 0, 2, 1}), 4, {L{}, L{0, 11, 11, 10, 11}}, true},
      {"EXPMA shift leaves no position", Cond(132, {12, 0, 0, 5, 2}), 4, {L{}, L{0, 11, 11, 11, 11}}, false},
      {"EXPMA shift negative", Cond(132, {12, 0, 0, 5, -1}), 4, {L{}, L{0, 11, 11, 11, 11}}, false},
      {"EXPMA 12 over 50", Cond(133, {12, 50, 0, 3, 0}), 4, {L{}, L{0, 1, 1, 5, 6}, L{0, 5, 5, 5, 6}}, true},
      {"DMA cross down", Cond(135, {10, 50, 0, 3, 0}, {2, 1, 1}), 4, {L{}, L{0, 1, 9, 5, 4}, L{0, 5, 5, 5, 5}}, true},
      {"dark horse HM2 for P1 2", Cond(137, {2, 0, 0, 3, 0}), 4, {L{}, L{0, 9, 9, 9, 9}, L{0, 11, 11, 11, 10}}, true},
      {"dark horse HM1", Cond(137, {1, 0, 0, 3, 0}), 4, {L{}, L{0, 9, 9, 9, 9}, L{0, 11, 11, 11, 10}}, false},
      {"HM lines, P4 beyond LastBar",
       Cond(138, {0, 0, 0, 101, 0}),
       4,
       {L{}, L{0, 1, 1, 1, 6}, L{0, 5, 5, 5, 5}},
       false},
      {"HM lines cross", Cond(138, {0, 0, 0, 3, 0}), 4, {L{}, L{0, 1, 1, 1, 6}, L{0, 5, 5, 5, 5}}, true},
  };
  // The trace puts the case's name into a failure message, as the expectation itself shows only
  // two booleans.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(Judge(k), k.want);
  }
}

// The window has 81 positions. P4 79 reaches back to position 81 - 79 = 2, whose predecessor is
// still inside; P4 80 reaches position 1, whose predecessor would be position 0, and must fail.
TEST(SelIndicatorTests, TheTurnsPassEveryP4AndFailWhenTheyReachBeforeTheWindow) {
  for (int type : {57, 58, 59}) {
    for (int p4 : {1, 2, 5, 79}) {
      SCOPED_TRACE(testing::Message() << type << " P4 " << p4);
      // 82 elements, so that index 81 is the last position; the level stretch of 5 holds no turn
      // of its own.
      L line(82, 5.0f);
      line[80] = 4;  // fell on the bar before the last
      line[81] = 6;  // rose on the last
      // The turn sits on the last two positions, so widening P4 must not lose it.
      EXPECT_TRUE(Judge({"", Cond(type, {6, 0, 0, static_cast<std::int16_t>(p4), 0}), 81, {L{}, line}, true}));
    }
    SCOPED_TRACE(type);
    L line(82, 5.0f);
    line[81] = 6;
    // The values do hold a fall, from 9 to 5 at position 2, and a rise at the last, so a flat line
    // is not what makes this case fail.
    line[1] = 9;
    EXPECT_FALSE(Judge({"", Cond(type, {6, 0, 0, 80, 0}), 81, {L{}, line}, false})) << "reads position 0";
  }
}

// The two averages are crossed from different bars, so a rule that checked only one of them, or
// that asked for both on the same bar, would give another verdict here.
TEST(SelIndicatorTests, TheMainForceLineMustCrossBothAverages) {
  // n = 6: the white line below ZH2 only at n - 4, below ZH3 only at n - 2.
  const L white{0, 5, 5, 5, 5, 5, 9};
  // P4 4 reaches back to position 2, where white 5 is under 6, and finds position 4 for the other
  // average on the way. P4 3 stops at position 3 and finds only the one at position 4. At the last
  // position 9 is above both 8s.
  const L zh2{0, 1, 6, 1, 1, 1, 8};
  const L zh3{0, 1, 1, 1, 6, 1, 8};
  EXPECT_TRUE(Judge({"", Cond(136, {3, 10, 0, 4, 0}), 6, {L{}, white, zh2, zh3}, true}));
  EXPECT_FALSE(Judge({"", Cond(136, {3, 10, 0, 3, 0}), 6, {L{}, white, zh2, zh3}, false}));
}

// P1 is the period, P2 the shift of the judged bar and P4 the level. What is checked is the first
// bar handed to the calculator: 200 - 80 = 120 in the normal window, 200 - 120 = 80 for the longer
// period and shift.
TEST(SelIndicatorTests, TheCciWindowWidensForItsPeriodAndShift) {
  struct W {
    int p1, p2, bars;
    int wantFirst;  // 0: not judged
  } cases[] = {
      {7, 0, 200, 120},   // a normal window: kept
      {30, 30, 200, 80},  // 120 bars before the last
      {30, 30, 100, 1},   // raised to bar 1
      {60, 200, 300, 1},  // wider than the old 150 positions
  };
  for (const W& k : cases) {
    SCOPED_TRACE(testing::Message() << k.p1 << "," << k.p2);
    // Cleared each time, so a calculator that is not called shows as 0 and cannot pass on the
    // previous case's value.
    gFirstBar = 0;
    // 400 elements outlast the widest window of 300 bars, so every position reads 150, above the
    // level of 100, and the verdict holds wherever the judged bar falls.
    gLines = {L{}, L(400, 150.0f)};
    SelContext c;
    c.Calcs = &kFakes;
    SetBars(c, Flat(k.bars));
    store::CondRec cond = Cond(18, {static_cast<std::int16_t>(k.p1), static_cast<std::int16_t>(k.p2), 0, 100, 0});
    EXPECT_TRUE(select1(c, cond, 0));
    EXPECT_EQ(gFirstBar, k.wantFirst);
  }
  // The judged bar outside the bars computed.
  for (std::int16_t p2 : {-1, 100, 150}) {
    // gLines still holds 150 at its positions from the loop above, so only the place of the judged
    // bar can fail these. On 100 bars a shift of -1 means bar 101, 100 means bar 0 and 150 lies
    // further back still.
    SCOPED_TRACE(p2);
    SelContext c;
    c.Calcs = &kFakes;
    SetBars(c, Flat(100));
    store::CondRec cond = Cond(18, {7, p2, 0, 100, 0});
    EXPECT_FALSE(select1(c, cond, 0));
  }
}

// Real calculators: a quickening decline of 60 bars then a rise of 8.
std::vector<BarRec> Vee() {
  // The fall runs from 20 to about 6.08, and the rise adds 8 x 0.6 to end near 10.88, on three
  // times the volume. That gives 68 bars with a single turn at bar 60.
  std::vector<BarRec> out;
  for (int i = 0; i < 60; ++i) {
    const float c = 20.0f - 0.004f * static_cast<float>(i * i);  // falling faster and faster
    out.push_back(Candle(c + 0.1f, c + 0.3f, c - 0.2f, c, 1000, i + 1));
  }
  // Each rising bar opens at the close before it, so the series has no gap at the turn.
  float c = out.back().Close;
  for (int i = 0; i < 8; ++i, c += 0.6f) out.push_back(Candle(c, c + 0.7f, c - 0.1f, c + 0.6f, 3000, 61 + i));
  return out;
}

// The P4 of 8 used for most of the crosses covers the length of the rise, so the state before the
// turn is within reach. Opposite directions are paired for types 10 and 13, so a rule that always
// passed would be caught.
TEST(SelIndicatorTests, CrossesAndLevelsThroughTheRealCalculators) {
  const std::vector<BarRec> v = Vee();
  EXPECT_TRUE(Verdict(Cond(9, {9, 0, 0, 8, 0}), v)) << "K over D after the turn";
  EXPECT_TRUE(Verdict(Cond(13, {12, 26, 9, 8, 0}), v)) << "DIF over DEA";
  EXPECT_FALSE(Verdict(Cond(13, {12, 26, 9, 8, 0}, {2, 1, 1}), v));
  EXPECT_TRUE(Verdict(Cond(10, {6, 0, 0, 3, 60}, {2, 1, 1}), v)) << "RSI high through the rise";
  EXPECT_FALSE(Verdict(Cond(10, {6, 0, 0, 3, 60}), v));
  // Equal periods give two identical lines, so no bar can have one strictly on the far side of the
  // other.
  EXPECT_FALSE(Verdict(Cond(11, {6, 6, 0, 5, 0}), v)) << "one period twice: never apart";
  EXPECT_TRUE(Verdict(Cond(19, {7, 0, 0, 8, 0}), v)) << "+DI over -DI";
  EXPECT_TRUE(Verdict(Cond(15, {20, 0, 0, 8, 0}), v)) << "close over the middle line";
  EXPECT_TRUE(Verdict(Cond(57, {9, 0, 0, 10, 0}), v)) << "K turned up";
  EXPECT_TRUE(Verdict(Cond(133, {5, 20, 0, 8, 0}), v)) << "EXPMA 5 over 20";
}

// A refused period must fail the condition itself. Neither zeros nor values left in the context
// may be judged as though they had been calculated.
TEST(SelIndicatorTests, APeriodTheCalculatorRefusesFailsTheCondition) {
  // On 30 bars a cleared line of zeros would pass each of these.
  const std::vector<BarRec> v = Flat(30);
  const store::CondRec refused[] = {
      Cond(8, {40, 0, 0, 3, 20}),             // KD longer than the bars
      Cond(10, {40, 0, 0, 3, 20}),            // RSI longer than the bars
      Cond(51, {40, 0, 0, 3, 20}),            // NPR
      Cond(12, {1, 0, 0, 3, 50}),             // Williams period 1
      Cond(125, {6, 1, 0, 3, 0}, {2, 1, 1}),  // second Williams period 1
      Cond(13, {12, 0, 9, 3, 0}),             // MACD long period 0
      Cond(124, {12, 26, 0, 3, 0}),           // MACD signal period 0
      Cond(15, {1, 0, 0, 3, 0}, {2, 1, 1}),   // BOLL
      Cond(126, {1, 0, 0, 3, 0}),
      Cond(17, {1, 0, 0, -8, 0}, {2, 1, 1}),  // BIAS
      Cond(59, {1, 0, 0, 3, 0}),
      Cond(18, {1, 0, 0, 100, 0}, {2, 1, 1}),  // CCI
      Cond(19, {1, 0, 0, 3, 0}, {2, 1, 1}),    // DMI
      Cond(127, {1, 0, 0, 3, 0}),              // PSY, CR, VR, OSC, WVAD
      Cond(129, {1, 0, 0, 3, 0}),
      Cond(130, {1, 0, 0, 3, 0}),
      Cond(131, {1, 0, 0, 3, 0}),
      Cond(134, {1, 0, 0, 3, 0}),
      Cond(132, {1, 0, 0, 3, 0}),  // EXPMA
      Cond(133, {12, 1, 0, 3, 0}),
      Cond(135, {1, 20, 0, 3, 0}),  // DMA
      Cond(136, {1, 20, 0, 3, 0}),  // main force
  };
  for (const store::CondRec& cond : refused) {
    SCOPED_TRACE(cond.Type);
    SelContext c;
    SetBars(c, v);
    // The rows are filled with 10 before judging. For type 8 with level 20 those values would pass
    // at every position, so a condition that ignored the refusal would return true.
    c.Values.EnsurePositions(200);
    for (int p = 0; p <= 200; ++p)
      for (int line = 1; line <= 4; ++line) c.Values.Set(line, 0, p, 10.0f);  // another security's values
    store::CondRec k = cond;
    EXPECT_FALSE(select1(c, k, 0));
  }
  EXPECT_TRUE(Verdict(Cond(8, {9, 0, 0, 3, 100}), v)) << "the same test with a period it takes";
}

// With volumes of 100, counted from 0 at bar 1, the balance runs 0, 100, 200, 100, 200, 300 and
// ends at its high. P2 shifts the judged bar back, and P4 is the number of bars in the range.
TEST(SelIndicatorTests, TheObvRangeAndSinceListing) {
  std::vector<BarRec> v = Closes({10, 11, 12, 11, 13, 14}, {100, 100, 100, 100, 100, 100});
  EXPECT_TRUE(Verdict(Cond(128, {0, 0, 0, 3, 0}), v)) << "rising to the end";
  EXPECT_FALSE(Verdict(Cond(128, {0, 0, 0, 3, 0}, {2, 1, 1}), v));
  EXPECT_TRUE(Verdict(Cond(128, {0, 2, 0, 1, 0}, {2, 1, 1}), v)) << "one value passes both ways";
  // P2 + P4 = 7 bars are needed and there are 6.
  EXPECT_FALSE(Verdict(Cond(128, {0, 1, 0, 6, 0}), v)) << "LastBar below P2 + P4";
  EXPECT_FALSE(Verdict(Cond(128, {0, -1, 0, 3, 0}), v)) << "a bar after the last";
  // Since listing: each security its own range; the condition keeps P4 0.
  SelContext c;
  // Counted from 0 at bar 1, the balance runs 0, 100, 200, -800, -700, -600. Over all six bars the
  // high is 200 and the test fails; over the last three, -600 is the high and it passes.
  SetBars(c, Closes({10, 20, 30, 5, 6, 7}, {100, 100, 100, 1000, 100, 100}));
  store::CondRec since = Cond(128, {0, 0, 0, 0, 0});
  EXPECT_FALSE(select1(c, since, 0)) << "the big fall at bar 4 keeps the balance below its high";
  EXPECT_EQ(since.P[3], 0);
  EXPECT_TRUE(Verdict(Cond(128, {0, 0, 0, 3, 0}), Closes({10, 20, 30, 5, 6, 7}, {100, 100, 100, 1000, 100, 100})))
      << "the last three bars only";
}

// P5 holds the ratio times 100, and the comparison is strict. A part-day volume is scaled to a
// full day: 100 after 60 minutes counts as 400, above 3.99 but not above 4. The mean is a whole
// number with halves rounded to even: 3 and 4 give 3.5, taken as 4, so 8 is twice the mean; 2 and
// 3 give 2.5, taken as 2, so 8 is four times it.
TEST(SelIndicatorTests, TheVolumeRatios) {
  struct R {
    const char* name;
    store::CondRec cond;
    std::vector<std::int32_t> vols;
    int elapsed;  // -1: the last bar is not today's
    bool want;
  } cases[] = {
      {"exactly 3.0 is neither", Cond(53, {0, 0, 0, 0, 300}), {100, 300}, -1, false},
      {"exactly 3.0 is neither, less", Cond(53, {0, 0, 0, 0, 300}, {2, 1, 1}), {100, 300}, -1, false},
      {"above 2.99", Cond(53, {0, 0, 0, 0, 299}), {100, 300}, -1, true},
      {"today scaled by 4", Cond(53, {0, 0, 0, 0, 399}), {100, 100}, 60, true},
      {"today scaled by 4, not above 4", Cond(53, {0, 0, 0, 0, 400}), {100, 100}, 60, false},
      {"the first minute of the day", Cond(53, {0, 0, 0, 0, 1}, {2, 1, 1}), {100, 100}, 0, false},
      {"yesterday without volume", Cond(53, {0, 0, 0, 0, 1}), {0, 100}, -1, false},
      {"no bar before", Cond(53, {0, 1, 0, 0, 1}), {100, 100}, -1, false},
      {"a negative shift", Cond(53, {0, -1, 0, 0, 1}), {100, 100}, -1, false},
      {"mean of 7 / 2 is 4", Cond(54, {0, 0, 0, 2, 199}), {9, 3, 4, 8}, -1, true},
      {"mean of 7 / 2 is 4, not above 2", Cond(54, {0, 0, 0, 2, 200}), {9, 3, 4, 8}, -1, false},
      {"mean of 5 / 2 is 2", Cond(54, {0, 0, 0, 2, 399}), {9, 2, 3, 8}, -1, true},
      {"mean of 0", Cond(54, {0, 0, 0, 2, 1}, {2, 1, 1}), {9, 0, 0, 8}, -1, false},
      {"a sum beyond 32 bits",
       Cond(54, {0, 0, 0, 3, 99}),
       {1, 2000000000, 2000000000, 2000000000, 2000000000},
       -1,
       true},
      {"the mean today, first minute", Cond(54, {0, 0, 0, 2, 1}), {9, 3, 4, 8}, 0, false},
      {"new low, P4 1", Cond(55, {0, 0, 0, 1, 0}), {9, 3, 4, 8}, -1, false},
      {"new low, equal", Cond(55, {0, 0, 0, 2, 0}), {9, 3, 4, 3}, -1, true},
      {"new low on no volume", Cond(55, {0, 0, 0, 2, 0}), {9, 3, 4, 0}, -1, false},
      {"new high, equal", Cond(56, {0, 0, 0, 3, 0}), {9, 3, 9, 9}, -1, true},
      {"new high, beaten", Cond(56, {0, 1, 0, 2, 0}), {9, 3, 10, 9, 1}, -1, false},
  };
  for (const R& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<BarRec> bars;
    for (std::int32_t v : k.vols) bars.push_back(Closes({10.0f}, {v})[0]);
    // Each bar comes from its own Closes call, so distinct dates are set here; the match with
    // DataDate below then picks out the last bar alone.
    for (std::size_t i = 0; i < bars.size(); ++i) bars[i].Date = static_cast<std::int32_t>(20240101 + i);
    SelContext c;
    SetBars(c, bars);
    // A data date equal to the last bar's makes that bar today's, still growing; 0 matches none of
    // the dates, so the volume is taken as it is.
    c.DataDate = k.elapsed >= 0 ? bars.back().Date : 0;
    c.ElapsedMinutes = k.elapsed;
    store::CondRec cond = k.cond;
    EXPECT_EQ(select1(c, cond, 0), k.want);
  }
}

// The verdicts are discarded. What counts is that every call returns without reading outside its
// bars, on the 68-bar series and on one of three bars, which is shorter than most of the periods.
TEST(SelIndicatorTests, BadParametersNeverReadOutsideTheBars) {
  const std::vector<BarRec> v = Vee();
  for (int type : {8,  9,  10, 11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  51,  52,  53,  54,  55, 56,
                   57, 58, 59, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138}) {
    for (std::int16_t p : {0, 1, -1, 32767, -32768}) {
      for (int slot = 0; slot < 5; ++slot) {
        // One slot at a time takes the extreme value and the rest stay ordinary, so an early
        // refusal of one parameter does not hide how the others are used.
        std::array<std::int16_t, 5> ps = {12, 26, 9, 5, 50};
        ps[static_cast<std::size_t>(slot)] = p;
        store::CondRec cond = Cond(type, ps);
        (void)Verdict(cond, v);
        (void)Verdict(cond, Flat(3));
      }
    }
  }
}

// Types 124, 125 and 126 treat a P4 of 0 as 1, and the list must show the value used. For type
// 128, 0 has a meaning of its own and must survive.
TEST(SelIndicatorTests, TheRunKeepsP4OfOneForTheTypesThatCorrectIt) {
  ChosenList list;
  list.ChosenConds[0] = Cond(124, {12, 26, 9, 0, 0});
  list.ChosenConds[1] = Cond(125, {6, 12, 0, 0, 0});
  list.ChosenConds[2] = Cond(126, {20, 0, 0, 0, 0});
  list.ChosenConds[3] = Cond(128, {0, 0, 0, 0, 0});
  list.ChosenConds[4] = Cond(126, {20, 0, 0, 4, 0});
  list.ChosenCount = 5;
  // The result counts the entries changed: the first three, not the type 128 entry nor the one
  // whose P4 is already 4.
  EXPECT_EQ(NormaliseChosenP4(list), 3);
  EXPECT_EQ(list.ChosenConds[0].P[3], 1);
  EXPECT_EQ(list.ChosenConds[1].P[3], 1);
  EXPECT_EQ(list.ChosenConds[2].P[3], 1);
  EXPECT_EQ(list.ChosenConds[3].P[3], 0) << "OBV since listing keeps its 0";
  EXPECT_EQ(list.ChosenConds[4].P[3], 4);
}

}  // namespace
}  // namespace sel_indicator_tests_test
}  // namespace velmo::selection
