/*
 * Runs tables of conditions through select1 and compares each verdict with the expected one, so
 * the dispatch by type is exercised along with the tests themselves. Each case carries its own
 * bars, float and earnings, and RunCases loads them into a fresh SelContext, so no case depends on
 * the one before. Many bounds sit exactly on the computed value or one beside it, to pin down the
 * strict comparisons and the rounding.
 */
#include "selection/sel_range_tests.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "selection/sel_test_fixture.h"

namespace velmo::selection {
namespace sel_range_tests_test {
namespace {

using namespace testing_support;
using store::BarRec;

// Any option other than 1 asks for "below"; 2 stands for that here.
constexpr std::uint8_t kAbove = 1, kBelow = 2;

// The five values of a condition are P1 to P5 in order, so {0, 2, 0, 5, 6} means P2 = 2, P4 = 5
// and P5 = 6.
struct Case {
  const char* name;
  store::CondRec cond;
  std::vector<BarRec> bars;
  std::int32_t floatShares = 20000, eps = 500;
  bool want = false;
  // Cases that leave this at 0 are judged at their final bar; only the listed-bars cases set an
  // earlier one.
  int lastBar = 0;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& k : cases) {
    // The option is cast to int because a stream prints an eight-bit value as a character.
    SCOPED_TRACE(testing::Message() << k.name << ": type " << k.cond.Type << " P " << k.cond.P[0] << ','
                                    << k.cond.P[1] << ',' << k.cond.P[2] << ',' << k.cond.P[3] << ','
                                    << k.cond.P[4] << " O1 " << int(k.cond.Options[0]) << " bars " << k.bars.size()
                                    << " float " << k.floatShares << " eps " << k.eps);
    store::QuoteRec q;
    q.FloatShares = k.floatShares;
    q.Eps = k.eps;
    SelContext c;
    c.BeginSecurity(1, q);
    SetBars(c, k.bars, k.lastBar);
    // select1 takes the condition by reference and the table is const, so it gets a copy.
    store::CondRec cond = k.cond;
    EXPECT_EQ(select1(c, cond, 0), k.want);
  }
}

// Builds n equal bars with a close of 10 and volume v, counted in shares.
std::vector<BarRec> Vols(int n, std::int32_t v) {
  std::vector<BarRec> out;
  for (int i = 0; i < n; ++i) out.push_back(Closes({10.0f}, {v})[0]);
  return out;
}

TEST(SelRangeTests, Turnover) {
  const auto five = Vols(5, 2000000);  // 100,000 lots over a float of 200 million shares: 5 %
  auto withOld = Vols(7, 2000000);
  // These are bars 1 and 2. With offset 0 the window is bars 3 to 7 and gives 5 percent; with
  // offset 2 it is bars 1 to 5, and 1,860,000 lots over 20,000 give 93, which is not below 6.
  withOld[0].Volume = withOld[1].Volume = 90000000;  // before the five bars
  // Some bounds are set so that only a guard can fail the case: with P4 0, or an offset of 5 on
  // five bars, an empty sum of 0 would lie above -1. In the last case the five volumes together
  // exceed 32 bits, yet dividing each by 100 in floating point first gives about 5368.7, just
  // above 5368.
  RunCases({
      {"5 % above 4", Cond(32, {0, 0, 0, 5, 4}, {kAbove}), five, 20000, 500, true},
      {"5 % is not above 5", Cond(32, {0, 0, 0, 5, 5}, {kAbove}), five, 20000, 500, false},
      {"5 % below 6", Cond(32, {0, 0, 0, 5, 6}, {kBelow}), five, 20000, 500, true},
      {"only the last five bars", Cond(32, {0, 0, 0, 5, 6}, {kBelow}), withOld, 20000, 500, true},
      {"three bars listed sum three", Cond(32, {0, 0, 0, 5, 4}, {kBelow}), Vols(3, 2000000), 20000, 500, true},
      {"three bars listed: 3 % not above 3", Cond(32, {0, 0, 0, 5, 3}, {kAbove}), Vols(3, 2000000), 20000, 500,
       false},
      {"offset 2 ends at bar 5", Cond(32, {0, 2, 0, 5, 6}, {kBelow}), withOld, 20000, 500, false},
      {"no float", Cond(32, {0, 0, 0, 5, 0}, {kAbove}), five, 0, 500, false},
      {"negative float", Cond(32, {0, 0, 0, 5, 0}, {kAbove}), five, -5, 500, false},
      {"P4 0", Cond(32, {0, 0, 0, 0, -1}, {kAbove}), five, 20000, 500, false},
      {"negative offset", Cond(32, {0, -1, 0, 5, 0}, {kAbove}), five, 20000, 500, false},
      {"offset past the first bar", Cond(32, {0, 5, 0, 5, -1}, {kAbove}), five, 20000, 500, false},
      {"volumes near the 32-bit limit", Cond(32, {0, 0, 0, 5, 5368}, {kAbove}), Vols(5, 2147483647), 20000, 500,
       true},
  });
}

TEST(SelRangeTests, RiseAndFall) {
  // From bar 1 to bar 3 the close moves from 10 to 11, a rise of exactly 10 percent; the next list
  // falls by the same amount.
  const auto up = Closes({10, 10.5f, 11});
  const auto down = Closes({10, 9.5f, 9});
  const auto upShort = Closes({10, 11});  // fewer than P4 bars before e: from bar 1
  const auto zeroBase = Closes({0, 11});
  // A move the wrong way must fail even where its signed value would satisfy the bound: -10 is
  // above -50 and below 50, and still no rise. The short lists ask for P4 = 9 with two bars, so
  // the base is bar 1. With offset 1 the rise runs from 10 to 10.5, which is 5 and above 4.
  RunCases({
      {"rise 10 above 9", Cond(33, {0, 0, 0, 2, 9}, {kAbove}), up, 0, 0, true},
      {"rise 10 below 11", Cond(33, {0, 0, 0, 2, 11}, {kBelow}), up, 0, 0, true},
      {"rise 10 not above 10", Cond(33, {0, 0, 0, 2, 10}, {kAbove}), up, 0, 0, false},
      {"a fall fails rise above", Cond(33, {0, 0, 0, 2, -50}, {kAbove}), down, 0, 0, false},
      {"a fall fails rise below", Cond(33, {0, 0, 0, 2, 50}, {kBelow}), down, 0, 0, false},
      {"rise from bar 1 when short", Cond(33, {0, 0, 0, 9, 9}, {kAbove}), upShort, 0, 0, true},
      {"rise over a zero base", Cond(33, {0, 0, 0, 1, 0}, {kAbove}), zeroBase, 0, 0, false},
      {"rise with offset 1", Cond(33, {0, 1, 0, 1, 4}, {kAbove}), up, 0, 0, true},
      {"rise negative offset", Cond(33, {0, -1, 0, 2, 0}, {kAbove}), up, 0, 0, false},
      {"rise P4 0", Cond(33, {0, 0, 0, 0, -1}, {kAbove}), up, 0, 0, false},
      {"fall 10 above |-5|", Cond(34, {0, 0, 0, 2, -5}, {kAbove}), down, 0, 0, true},
      {"fall 10 not below |-5|", Cond(34, {0, 0, 0, 2, -5}, {kBelow}), down, 0, 0, false},
      {"fall 10 below 11", Cond(34, {0, 0, 0, 2, 11}, {kBelow}), down, 0, 0, true},
      {"a rise fails fall", Cond(34, {0, 0, 0, 2, 0}, {kBelow}), up, 0, 0, false},
      {"fall from bar 1 when short", Cond(34, {0, 0, 0, 9, 5}, {kAbove}), Closes({10, 9}), 0, 0, true},
      {"fall to a zero close", Cond(34, {0, 0, 0, 1, 5}, {kAbove}), Closes({10, 0}), 0, 0, false},
      {"fall negative offset", Cond(34, {0, -2, 0, 2, 0}, {kAbove}), down, 0, 0, false},
  });
}

TEST(SelRangeTests, Fundamentals) {
  // A mean close of 10 with Eps 500 gives a ratio of 20, and with -500 gives -20.
  const auto tens = Closes({10, 10, 10});
  // The rounding cases use exact halves: 25.5 goes to 26, 24.5 to 24 and 12.5 to 12. Values of 4
  // round to 0 and fail although 0 is below 5. Types 36 and 37 get no bars at all.
  RunCases({
      {"PE 20 below 25", Cond(35, {0, 0, 0, 3, 25}, {kBelow}), tens, 0, 500, true},
      {"PE 20 not above 20", Cond(35, {0, 0, 0, 3, 20}, {kAbove}), tens, 0, 500, false},
      {"PE 20 above 19", Cond(35, {0, 0, 0, 3, 19}, {kAbove}), tens, 0, 500, true},
      {"a loss passes below 25", Cond(35, {0, 0, 0, 3, 25}, {kBelow}), tens, 0, -500, true},
      {"EPS 0 fails PE", Cond(35, {0, 0, 0, 3, 25}, {kBelow}), tens, 0, 0, false},
      {"PE over more bars than exist", Cond(35, {0, 0, 0, 4, 25}, {kBelow}), tens, 0, 500, false},
      {"EPS 255 is 26 above 25", Cond(36, {0, 0, 0, 25, 0}, {kAbove}), {}, 0, 255, true},
      {"EPS 255 is 26 not above 26", Cond(36, {0, 0, 0, 26, 0}, {kAbove}), {}, 0, 255, false},
      {"EPS 245 is 24 below 25", Cond(36, {0, 0, 0, 25, 0}, {kBelow}), {}, 0, 245, true},
      {"EPS 4 rounds to 0", Cond(36, {0, 0, 0, 5, 0}, {kBelow}), {}, 0, 4, false},
      {"float 125 is 12 above 11", Cond(37, {11, 0, 0, 0, 0}, {kAbove}), {}, 125, 0, true},
      {"float 125 is 12 not below 12", Cond(37, {12, 0, 0, 0, 0}, {kBelow}), {}, 125, 0, false},
      {"float 4 is 0", Cond(37, {5, 0, 0, 0, 0}, {kBelow}), {}, 4, 0, false},
  });
}

TEST(SelRangeTests, ListedBars) {
  // With lastBar 100 only 100 of the 300 bars count. The last two cases sit on the bound, where
  // "at least" passes and "fewer" fails.
  std::vector<BarRec> bars(300, Closes({10})[0]);
  RunCases({
      {"100 bars up to the judged bar, at least 250", Cond(139, {250, 0, 0, 0, 0}, {kAbove}), bars, 0, 0, false, 100},
      {"100 bars, fewer than 250", Cond(139, {250, 0, 0, 0, 0}, {kBelow}), bars, 0, 0, true, 100},
      {"300 bars, at least 300", Cond(139, {300, 0, 0, 0, 0}, {kAbove}), bars, 0, 0, true},
      {"300 bars, not fewer than 300", Cond(139, {300, 0, 0, 0, 0}, {kBelow}), bars, 0, 0, false},
  });
}

}  // namespace
}  // namespace sel_range_tests_test
}  // namespace velmo::selection
