/*
 * Checks the crossing rule and the level rule on short hand-written series. The cross test runs a
 * table of cases through one loop, while the level test puts several bounds to a single series.
 * Both fetch values through a lambda that takes a position, and a filler at index 0 makes position
 * and vector index equal.
 */
#include "selection/sel_cross.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmo::selection {
namespace sel_cross_test {
namespace {

using R = SelRel;

// Series by position 1..n (index 0 unused).
struct Case {
  const char* name;
  SelCrossRule rule;
  // Both series need the same length: the judged position comes from x alone, and y is read at the
  // same positions with no bounds check.
  std::vector<float> x, y;
  int bars;
  bool want;
};

TEST(SelCross, TheRuleOfNowAndThenOverTheBarsBefore) {
  // In the first case m is 4: 6 >= 6 holds now, position 3 fails with 6 < 5, and position 2 gives
  // 4 < 5, so the answer is true.
  const Case cases[] = {
      {"equal now, below two bars before", {R::Ge, R::Lt, 2}, {0, 5, 4, 6, 6}, {0, 5, 5, 5, 6}, 3, true},
      {"below now: false whatever came before", {R::Ge, R::Lt, 2}, {0, 1, 1, 1, 4}, {0, 5, 5, 5, 5}, 3, false},
      {"never on the old side", {R::Ge, R::Lt, 2}, {0, 5, 5, 5, 5}, {0, 5, 5, 5, 5}, 3, false},
      {"the old side only beyond the bars", {R::Ge, R::Lt, 2}, {0, 1, 9, 6, 6}, {0, 5, 5, 5, 5}, 2, false},
      {"position 1 skipped from 2", {R::Ge, R::Lt, 2}, {0, 1, 6, 6}, {0, 5, 5, 5}, 5, false},
      {"position 1 scanned from 1", {R::Ge, R::Lt, 1}, {0, 1, 6}, {0, 5, 5}, 5, true},
      {"two bars: no position from 2", {R::Ge, R::Lt, 2}, {0, 1, 6}, {0, 5, 5}, 5, false},
      {"strict now refuses a tie", {R::Lt, R::Gt, 2}, {0, 9, 9, 5}, {0, 5, 5, 5}, 3, false},
      {"strict now, strictly over", {R::Lt, R::Gt, 2}, {0, 9, 9, 4}, {0, 5, 5, 5}, 3, true},
      {"mirror: at or below now, above before", {R::Le, R::Gt, 2}, {0, 1, 9, 5}, {0, 5, 5, 5}, 3, true},
      {"no bars looked back", {R::Ge, R::Lt, 2}, {0, 1, 1, 6}, {0, 5, 5, 5}, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int m = static_cast<int>(k.x.size()) - 1;
    const auto x = [&](int p) { return k.x[static_cast<std::size_t>(p)]; };
    const auto y = [&](int p) { return k.y[static_cast<std::size_t>(p)]; };
    EXPECT_EQ(SelCrossWithin(m, k.bars, k.rule, x, y), k.want);
  }
}

TEST(SelCross, TheLevelRuleCountsAllSkippedAsTrue) {
  const std::vector<float> v = {0, 90, 10, 20, 15, 99};
  const auto x = [&](int p) { return v[static_cast<std::size_t>(p)]; };
  // Three bars back from 5 are positions 4, 3 and 2 with 15, 20 and 10; the 20 passes because Le
  // admits a tie.
  EXPECT_TRUE(SelLevelWithin(5, 3, R::Le, 20.0f, 2, x)) << "the last bar itself is not judged";
  EXPECT_TRUE(SelLevelWithin(5, 4, R::Le, 20.0f, 2, x)) << "position 1 skipped";
  EXPECT_FALSE(SelLevelWithin(5, 4, R::Le, 20.0f, 1, x)) << "from 1, the 90 counts";
  EXPECT_TRUE(SelLevelWithin(2, 5, R::Ge, 50.0f, 2, x)) << "every position skipped";
}

}  // namespace
}  // namespace sel_cross_test
}  // namespace velmo::selection
