/*
 * Checks the pane table's functions, mostly with tables of cases that walk the limits of each
 * rule. The layout, paging, key and selection tests need numbers alone, while the AssignPanes and
 * PaneRow tests run on a fixture's market and look at what was written into its Panes. The order
 * of steps matters in the PaneRow test, where the table is re-sorted and its code index rebuilt
 * before the row is asked for.
 */
#include "multistock/pane_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "multistock/multistock_test_fixture.h"
#include "platform/recording_canvas.h"

namespace velmo::multistock {
namespace pane_table_test {
namespace {

// Odd sizes such as 701 and 1001 make the cut to whole pixels visible: two panes of 350 cover 700
// of 701 rows, and the last row stays uncovered.
TEST(PlacePanes, TablePerCountAndSize) {
  struct Case {
    const char* name;
    int count, W, H;
    std::vector<PanePlace> expected;
  } cases[] = {
      {"two one above the other", 2, 1000, 701, {{0, 0, 1000, 350}, {0, 350, 1000, 350}}},
      {"four in two columns", 4, 1001, 700, {{0, 0, 500, 350}, {500, 0, 500, 350}, {0, 350, 500, 350}, {500, 350, 500, 350}}},
      // H/3 = 233: the third row starts at pane 3's bottom, 466, not at 2H/3 = 467.
      {"six: third row from pane 3's bottom", 6, 1000, 701,
       {{0, 0, 500, 233}, {500, 0, 500, 233}, {0, 233, 500, 233}, {500, 233, 500, 233}, {0, 466, 500, 233}, {500, 466, 500, 233}}},
      {"nine in three columns", 9, 1000, 701,
       {{0, 0, 333, 233}, {333, 0, 333, 233}, {666, 0, 333, 233},
        {0, 233, 333, 233}, {333, 233, 333, 233}, {666, 233, 333, 233},
        {0, 466, 333, 233}, {333, 466, 333, 233}, {666, 466, 333, 233}}},
      {"an unknown count lays out six", 5, 600, 300,
       {{0, 0, 300, 100}, {300, 0, 300, 100}, {0, 100, 300, 100}, {300, 100, 300, 100}, {0, 200, 300, 100}, {300, 200, 300, 100}}},
      {"a window of no size", 4, -5, 0, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PaneLayout l = PlacePanes(c.count, c.W, c.H);
    // This has to stop the test on a mismatch, since the loop below indexes expected by l.Count
    // and would read past its end if the layout had more panes than the case lists.
    ASSERT_EQ(l.Count, static_cast<int>(c.expected.size()));
    for (int i = 0; i < l.Count; ++i) {
      SCOPED_TRACE(i);
      const PanePlace& p = l.Place[static_cast<std::size_t>(i)];
      const PanePlace& e = c.expected[static_cast<std::size_t>(i)];
      EXPECT_EQ(p, e) << p.Left << "," << p.Top << " " << p.Width << "x" << p.Height;
    }
  }
}

// Each case gives both directions from one start. From 3 with two panes, Down gives 3 + 2 = 5 and
// Up gives 3 - 2 = 1; from 4 with six panes, Up would reach -2 and is held at 0.
TEST(Paging, DownAndUpTables) {
  struct Case {
    const char* name;
    int start, shown, panes, down, up;
  } cases[] = {
      {"10 securities, 6 panes, from 0", 0, 10, 6, 6, 0},
      {"10 securities, 6 panes, from 6: no further", 6, 10, 6, 6, 0},
      {"12 securities, an exact multiple: 6 is not below 12 - 6", 6, 12, 6, 6, 0},
      {"a list no longer than the panes", 0, 4, 6, 0, 0},
      {"an empty list", 0, 0, 9, 0, 0},
      {"PageUp from 4 stops at 0", 4, 20, 6, 10, 0},
      {"near the end with 9 panes", 18, 20, 9, 18, 9},
      {"two panes", 3, 20, 2, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PageDownStart(c.start, c.shown, c.panes), c.down);
    EXPECT_EQ(PageUpStart(c.start, c.panes), c.up);
  }
}

// The comparison covers WizardChar as well as the kind, so a key that is no digit must also leave
// the character at 0. Codes just outside a range count too: 106 follows the keypad's last digit,
// 105, and must do nothing.
TEST(DgKeyOf, KeyTable) {
  struct Case {
    int key;
    int shift;
    DgKeyAction expected;
  } cases[] = {
      {34, 0, {DgKey::PageDown}},   {33, 0, {DgKey::PageUp}},       {48, 0, {DgKey::Wizard, 48}},
      {57, 2, {DgKey::Wizard, 57}},  // Shift, Ctrl and Alt are not looked at
      {101, 0, {DgKey::Wizard, 53}},  // the keypad's 5 is the digit 5
      {96, 0, {DgKey::Wizard, 48}}, {105, 0, {DgKey::Wizard, 57}},  {37, 0, {DgKey::CursorLeft}},
      {39, 0, {DgKey::CursorRight}}, {27, 0, {DgKey::Escape}},      {38, 0, {DgKey::PanePrevious}},
      {40, 1, {DgKey::PaneNext}},   {93, 0, {DgKey::Menu}},         {121, 1, {DgKey::Menu}},
      {121, 0, {}},                 {121, 2, {}},                   {116, 0, {}},  // F5: nothing
      {65, 0, {}},                  {13, 0, {}},                    {106, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.key << " shift " << c.shift);
    EXPECT_EQ(DgKeyOf(c.key, c.shift), c.expected);
  }
}

// With no panes the answer has to come before the remainder is taken, as a division by zero would
// follow otherwise; the last line holds that case.
TEST(StepSelection, DownAndUpGoRoundThePanesShown) {
  EXPECT_EQ(StepSelection(-1, 6, true), 0);
  EXPECT_EQ(StepSelection(-1, 6, false), 5);
  EXPECT_EQ(StepSelection(2, 6, true), 3);
  EXPECT_EQ(StepSelection(5, 6, true), 0);
  EXPECT_EQ(StepSelection(0, 6, false), 5);
  EXPECT_EQ(StepSelection(7, 4, true), 0);  // a pane no longer shown counts as none
  EXPECT_EQ(StepSelection(0, 0, true), -1);
}

// Entry 0 of the list is filler, because positions count from 1: position 1 is row 3 and position
// 3 is row 1.
struct TableFixture : testing::Fixture<RecordingCanvas> {
  // The list 3, 2, 1 (the Shenzhen share, the Shanghai share, the index).
  std::vector<std::int16_t> list{0, 3, 2, 1};
};

TEST(AssignPanes, FillsFromPageStartAndEmptiesTheRest) {
  TableFixture f;
  store::PaneState& ps = f.market.Panes;
  // Leftovers of an earlier page: pane 4 showed 600000.
  f.Show(4, 2);
  // Start 1 skips the first position, so pane 0 takes position 2 (row 2) and pane 1 takes position
  // 3 (row 1). Pane 2 would need position 4, past the end, which leaves two filled.
  EXPECT_EQ(AssignPanes(f.market, 1, f.list, 3), 2);
  EXPECT_EQ(ps.PaneQuoteIdx[0], 2);
  EXPECT_EQ(ps.PaneCode[0], 600000);
  EXPECT_EQ(ps.PaneMarket[0], store::MarketCode::kShA);
  EXPECT_EQ(ps.PaneSlot[0], 2);
  EXPECT_EQ(ps.PaneQuoteIdx[1], 1);
  for (int i = 2; i < store::kPaneSlots; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ps.PaneCode[static_cast<std::size_t>(i)], -1);  // matches no record
    EXPECT_EQ(ps.PaneQuoteIdx[static_cast<std::size_t>(i)], 0);
  }
}

TEST(AssignPanes, EmptyListAndRowsOutsideTheTableGiveEmptyPanes) {
  TableFixture f;
  EXPECT_EQ(AssignPanes(f.market, 0, f.list, 0), 0);
  std::vector<std::int16_t> bad{0, 3, 77, 2};
  // Position 3 holds the valid row 2, yet pane 2 stays empty as well, because filling does not
  // resume after a gap.
  EXPECT_EQ(AssignPanes(f.market, 0, bad, 3), 1);  // the list ends at the bad row
  EXPECT_EQ(f.market.Panes.PaneCode[1], -1);
  // The count of 50 is cut to the list's last position, 3, so nothing past the vector is read.
  EXPECT_EQ(AssignPanes(f.market, 0, f.list, 50), 3);  // a count past the list's end
}

TEST(PaneRow, FoundAgainByCodeAndMarketAfterAReSort) {
  TableFixture f;
  f.Show(0, 3);  // the Shenzhen 000001
  // The pane still remembers row 3, which now holds another security, so the check of the
  // remembered row fails and the search must find row 1. The index is rebuilt first because that
  // search goes by code and market.
  std::swap(f.market.QuoteTable[1], f.market.QuoteTable[3]);
  store::RebuildCodeIndex(f.market);
  EXPECT_EQ(PaneRow(f.market, 0), 1);
  EXPECT_EQ(f.market.Panes.PaneQuoteIdx[0], 1);
  // The remembered row 1 no longer matches the changed code, and the search finds nothing either,
  // so the answer is 0.
  f.market.Panes.PaneCode[0] = 123456;  // gone from the table
  EXPECT_EQ(PaneRow(f.market, 0), 0);
  EXPECT_EQ(PaneRow(f.market, 12), 0);
}

// Panes count from 0, so 8 is the last one kept with nine panes.
TEST(SelectionAfterLayout, KeptOnlyWhileShown) {
  EXPECT_EQ(SelectionAfterLayout(3, 4), 3);
  EXPECT_EQ(SelectionAfterLayout(5, 4), -1);  // hidden after a switch to fewer panes
  EXPECT_EQ(SelectionAfterLayout(-1, 9), -1);
  EXPECT_EQ(SelectionAfterLayout(8, 9), 8);
}

}  // namespace
}  // namespace pane_table_test
}  // namespace velmo::multistock
