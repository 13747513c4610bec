#include "store/pane_line_values.h"

#include <gtest/gtest.h>

namespace velmo::store {
namespace pane_line_values_test {

TEST(PaneLineValues, GrowsOnDemandKeepingWhatItHolds) {
  PaneLineValues v;
  EXPECT_EQ(v.PositionLast(), 150);
  v.Set(3, 5, 150, 2.5f);
  v.Set(1, 0, 1, -1.0f);
  v.EnsurePositions(400);
  EXPECT_GE(v.PositionLast(), 400);
  EXPECT_EQ(v.Get(3, 5, 150), 2.5f);
  EXPECT_EQ(v.Get(1, 0, 1), -1.0f);
  EXPECT_EQ(v.Get(3, 5, 400), 0.0f);
  const float* row = v.Row(3, 5);
  v.EnsurePositions(10);  // never shrinks, never moves
  EXPECT_EQ(v.Row(3, 5), row);
}

TEST(PaneLineValues, OutsideReadsZeroAndStoresAreSkipped) {
  PaneLineValues v(20);
  for (auto [line, pane, pos] : {std::array{0, 1, 1}, {5, 1, 1}, {1, -1, 1}, {1, 6, 1}, {1, 1, -1}, {1, 1, 21}}) {
    v.Set(line, pane, pos, 9.0f);
    EXPECT_EQ(v.Get(line, pane, pos), 0.0f) << line << "," << pane << "," << pos;
  }
  // A pane outside 0..5 reaches the discard row: a calculator can still draw
  // from it, no reader sees it.
  v.Row(1, 7)[3] = 4.0f;
  EXPECT_EQ(v.Row(2, -2), v.Row(1, 7));
  for (int pane = 0; pane < kValuePanes; ++pane) EXPECT_EQ(v.Get(1, pane, 3), 0.0f);
}

TEST(PaneLineValues, ClearRangeTouchesOnePaneWithinTheRoom) {
  PaneLineValues v(20);
  for (int line = 1; line <= 4; ++line) {
    for (int pos = 0; pos <= 20; ++pos) {
      v.Set(line, 2, pos, 1.0f);
      v.Set(line, 3, pos, 1.0f);
    }
  }
  v.ClearRange(2, 5, 500);
  EXPECT_EQ(v.Get(4, 2, 4), 1.0f);
  EXPECT_EQ(v.Get(4, 2, 5), 0.0f);
  EXPECT_EQ(v.Get(1, 2, 20), 0.0f);
  EXPECT_EQ(v.Get(1, 3, 20), 1.0f);
  v.ClearRange(9, 0, 20);  // no such pane: nothing
  v.Clear();
  EXPECT_EQ(v.Get(1, 3, 20), 0.0f);
}

// A pane's valued lines: lines 1..n at positions 1..last, of that pane only,
// within the room; marked again or cleared, none.
TEST(PaneLineValues, ValuedLinesCoverTheirPaneLinesAndPositionsOnly) {
  PaneLineValues v(20);
  v.SetValuedLines(1, 2, 10);
  const struct {
    int Line, Pane, Pos;
    bool Valued;
  } cases[] = {{1, 1, 1, true},  {2, 1, 10, true}, {3, 1, 5, false},  {1, 1, 0, false}, {1, 1, 11, false},
               {1, 2, 5, false}, {0, 1, 5, false}, {1, -1, 5, false}, {1, 6, 5, false}};
  for (const auto& c : cases)
    EXPECT_EQ(v.Valued(c.Line, c.Pane, c.Pos), c.Valued) << c.Line << "," << c.Pane << "," << c.Pos;
  v.SetValuedLines(1, 9, 500);  // held to the four lines and to the room
  EXPECT_TRUE(v.Valued(4, 1, 20));
  EXPECT_FALSE(v.Valued(5, 1, 20));
  EXPECT_FALSE(v.Valued(4, 1, 21));
  v.SetValuedLines(7, 4, 20);  // no such pane: nothing
  v.Clear();
  EXPECT_FALSE(v.Valued(1, 1, 1));
  v.SetValuedLines(1, 4, 20);
  v.SetValuedLines(1, 0, 0);
  EXPECT_FALSE(v.Valued(1, 1, 1));
}

}  // namespace pane_line_values_test
}  // namespace velmo::store
