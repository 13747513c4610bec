/*
 * Checks the cursor's slot arithmetic from a table of cases, then its drawing by comparing the
 * operations each recording surface logged. The drawing tests press keys through dgMoveCur and
 * empty a pane's log between steps, so an expected list holds just what the last keys drew. An
 * erase and a draw look alike in the log and differ by their x alone.
 */
#include "multistock/pane_cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "multistock/multistock_test_fixture.h"
#include "platform/recording_canvas.h"

namespace velmo::multistock {
namespace pane_cursor_test {
namespace {

using Kind = CanvasOpKind;
constexpr int kLeft = 1, kRight = 0;

TEST(PaneCursor, SlotAfterOneKey) {
  struct Case {
    const char* name;
    int slot;
    double n;
    int direction;
    int after;
  } cases[] = {
      {"first Left: the right end", -1, 100, kLeft, 100},
      {"first Left, n 100.4", -1, 100.4, kLeft, 100},
      {"first Left, n 100.5: halves to even", -1, 100.5, kLeft, 100},
      {"first Left, n 101.5", -1, 101.5, kLeft, 102},
      {"first Left in a pane under a slot", -1, 0.4, kLeft, 1},
      {"Left steps down", 100, 100, kLeft, 99},
      {"Left stops at 1", 1, 100, kLeft, 1},
      {"first Right: slot 1", -1, 100, kRight, 1},
      {"any other direction is right", -1, 100, 7, 1},
      {"Right steps up", 99, 100, kRight, 100},
      {"Right stops at n", 100, 100, kRight, 100},
      {"Right passes n rounded down", 100, 100.4, kRight, 101},
      {"and stops above n", 101, 100.4, kRight, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CursorSlotAfter(c.slot, c.n, c.direction), c.after);
  }
}

// Panes of 543 pixels: W 500, n 100.
struct CursorFixture : testing::Fixture<RecordingCanvas> {
  CursorFixture() {
    // The width less 1 and the six-character scale column of 42 leaves the 500.
    for (auto& p : panes) p.Resize(543, 200);
  }
  // Emptying the log must not count as clearing the surface: the moves that follow are expected to
  // erase the line drawn before.
  std::vector<CanvasOp> Take(int pane) {
    std::vector<CanvasOp> ops = this->pane(pane).ops();
    this->pane(pane).clear();
    return ops;
  }
  static CanvasOp LineAt(double x) { return CanvasOp{Kind::Line, x, 0, x, 200, 0, QBColor(7), {}, DrawMode::Xor}; }
};

TEST(PaneCursor, MovesInEveryShownPaneAndStopsAtBothEnds) {
  CursorFixture f;
  f.market.Panes.PaneCount = 6;  // panes 2..5 hold no security: drawn all the same
  dgMoveCur(f.view, kLeft);
  EXPECT_EQ(f.state.PaneCursorBar, 100);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.Take(i), (std::vector<CanvasOp>{CursorFixture::LineAt(502)}));
  // Pane 6 has a surface but lies past PaneCount, so the move leaves it alone.
  EXPECT_TRUE(f.pane(6).ops().empty());

  dgMoveCur(f.view, kLeft);
  EXPECT_EQ(f.Take(5), (std::vector<CanvasOp>{CursorFixture::LineAt(502), CursorFixture::LineAt(497)}));
  // The second key went to 99, so 98 more end at slot 1, whose x is 5 + 2 = 7.
  for (int k = 0; k < 98; ++k) dgMoveCur(f.view, kLeft);
  EXPECT_EQ(f.state.PaneCursorBar, 1);
  EXPECT_EQ(f.Take(0).back(), CursorFixture::LineAt(7));
  // At the end stop the slot does not change, so the line is neither erased nor redrawn.
  dgMoveCur(f.view, kLeft);
  EXPECT_TRUE(f.Take(0).empty());
  f.Take(3);
  for (int k = 0; k < 120; ++k) dgMoveCur(f.view, kRight);
  EXPECT_EQ(f.state.PaneCursorBar, 100);
  // Of the 120 keys 99 move, from slot 1 to 100, and each logs an erase and a draw; the other 21
  // log nothing.
  EXPECT_EQ(f.Take(3).size(), 2u * 99u);
}

TEST(PaneCursor, ARedrawnPaneGetsTheLineBackAndIsNotErasedAgain) {
  CursorFixture f;
  f.market.Panes.PaneCount = 4;
  dgMoveCur(f.view, kRight);
  dgMoveCur(f.view, kRight);
  for (int i = 0; i < 4; ++i) f.Take(i);
  f.pane(2).Cls();  // pane 2 redrawn: its line is gone
  // Drops what the clear itself logged, leaving the list to the line alone.
  f.Take(2);
  ShowPaneCursor(f.view, 2);
  ShowPaneCursor(f.view, 1);  // still shown: nothing drawn twice
  EXPECT_EQ(f.Take(2), (std::vector<CanvasOp>{CursorFixture::LineAt(12)}));
  EXPECT_TRUE(f.Take(1).empty());
  // From slot 2 (x 12) to slot 1 (x 7). Pane 2 erases like the others because ShowPaneCursor
  // recorded its new line.
  dgMoveCur(f.view, kLeft);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(f.Take(i), (std::vector<CanvasOp>{CursorFixture::LineAt(12), CursorFixture::LineAt(7)}));

  // Without a cursor nothing is shown.
  CursorFixture g;
  ShowPaneCursor(g.view, 0);
  EXPECT_TRUE(g.pane(0).ops().empty());
}

}  // namespace
}  // namespace pane_cursor_test
}  // namespace velmo::multistock
