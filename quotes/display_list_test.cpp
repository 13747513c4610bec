/*
 * Builds small markets in memory and checks which quote rows a list ends up naming, in what order,
 * and which window hooks run on the way. A test sets ViewState to stale or recognisable values,
 * calls one display-list function, then reads the list back through Shown and the hook calls
 * through CountingHooks. An empty QuoteViewHooks is passed where the calls are of no interest, so
 * setup steps do not add to the counts. The cases go from list building and scroll ranges to the
 * section tabs, whose clicks rest on both. ViewState and SmallMarket are made afresh for each
 * table case, so no case depends on the one before it.
 */
#include "quotes/display_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "quotes/column_layouts.h"
#include "quotes/quotes_test_fixture.h"

namespace velmo::quotes {
namespace display_list_test {
namespace {

using testing_support::Shown;
using testing_support::CountingHooks;
using testing_support::Security;
using testing_support::SmallMarket;

// The other kind and the 40 keys of 7.0 are leftovers of an earlier list; a build that merely
// reused the old arrays would fail here.
TEST(DisplayList, SectionListHoldsTheSectionRowsInOrder) {
  SmallMarket sm(3, 2);
  ViewState v;
  v.VisibleRows = 10;
  v.ListKind = ListKind::kSzA;
  v.RowKeys.assign(40, 7.0f);
  chghqdisplx(v, sm.m, store::MarketCode::kShA, QuoteViewHooks{});
  EXPECT_EQ(v.ListKind, ListKind::kShA);
  EXPECT_EQ(Shown(v), (std::vector<int>{3, 4, 5}));
  // Re-created with room for every record plus ten, keys all zero.
  EXPECT_EQ(v.ShownList.size(), static_cast<std::size_t>(sm.m.QuoteCount + 11));
  // With seven records the size is 7 + 11 = 18, so the 40 old keys must be shortened as well as
  // zeroed.
  EXPECT_EQ(v.RowKeys, std::vector<float>(v.ShownList.size(), 0.0f));
  EXPECT_EQ(v.ShownTop, 0);
}

// The upper bound is the smallest of QuoteCount, SortedCount and the table's own last row. Bounds
// 5..7 with SortedCount 6 give rows 5 and 6; 38..200 in a table of 40 rows stops at 40, although
// both counts say 200.
TEST(DisplayList, SectionRangesFromTheStateFileAreClamped) {
  struct Case {
    const char* name;
    int first, last;
    int quoteCount, sortedCount;
    std::vector<int> rows;
  } cases[] = {
      {"range 0 gives an empty list", 0, 0, 7, 7, {}},
      {"last before first", 5, 4, 7, 7, {}},
      {"first below 1", -3, 2, 7, 7, {1, 2}},
      {"beyond the records in use", 5, 30000, 7, 7, {5, 6, 7}},
      {"beyond the sorted rows", 5, 7, 7, 6, {5, 6}},
      {"beyond the table", 38, 200, 200, 200, {38, 39, 40}},
      {"first beyond the table", 100, 120, 200, 200, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmallMarket sm(3, 2, 40);
    sm.m.QuoteCount = c.quoteCount;
    sm.m.SortedCount = c.sortedCount;
    sm.m.SectionTable[2].SectionFirst = c.first;
    sm.m.SectionTable[2].SectionLast = c.last;
    ViewState v;
    v.VisibleRows = 10;
    chghqdisplx(v, sm.m, store::MarketCode::kShA, QuoteViewHooks{});
    EXPECT_EQ(Shown(v), c.rows);
    // Entries are counted from position 1, so a list of n rows needs n + 1 places.
    EXPECT_LE(v.ShownCount + 1, static_cast<int>(v.ShownList.size()));
  }
}

TEST(DisplayList, AppendedRowsBelongToNoSectionButToTheAllList) {
  SmallMarket sm(3, 2);
  // Appended during the day: a Shanghai share and an index record.
  sm.m.QuoteTable[8] = Security(600100, store::MarketCode::kShA, "新股");
  sm.m.QuoteTable[9] = Security(399100, store::MarketCode::kIndex, "新指数");
  // QuoteCount rises to 9 but SortedCount and the section bounds stay, which is what sets the
  // appended rows 8 and 9 apart from sorted ones. The all list takes row 8 and leaves out row 9,
  // an index, just as it leaves out rows 1 and 2.
  sm.m.QuoteCount = 9;
  ViewState v;
  v.VisibleRows = 10;
  chghqdisplx(v, sm.m, store::MarketCode::kShA, QuoteViewHooks{});
  EXPECT_EQ(Shown(v), (std::vector<int>{3, 4, 5}));
  chgall(v, sm.m);
  EXPECT_EQ(Shown(v), (std::vector<int>{3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(v.ListKind, ListKind::kShA);  // left to the caller
}

// The kind is set even when no section matches, so the view then shows an empty list of kind 99.
TEST(DisplayList, UnknownSectionCodeGivesAnEmptyList) {
  SmallMarket sm;
  ViewState v;
  chghqdisplx(v, sm.m, 99, QuoteViewHooks{});
  EXPECT_EQ(v.ShownCount, 0);
  EXPECT_EQ(v.ListKind, 99);
}

// Eleven rows on a page of ten give maximum 11 - 10 + 2 = 3 and large step 10 - 2 = 8. A page of
// two would give a step of 0, which is raised to 1. A list exactly as long as the page needs no
// bar.
TEST(DisplayList, ScrollRangesAfterABuild) {
  struct Case {
    int shown, visible;
    bool vVisible;
    int vMax, vLarge;
  } cases[] = {
      {30, 10, true, 22, 8},   // ShownCount - VisibleRows + 2
      {11, 10, true, 3, 8},
      {10, 10, false, 0, 1},
      {0, 10, false, 0, 1},
      {5, 2, true, 5, 1},      // a page of two rows still steps by one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown << " rows on a page of " << c.visible);
    SmallMarket sm(c.shown, 0, 60);
    sm.m.Settings.LastColumn = 17;
    ViewState v;
    v.VisibleRows = c.visible;
    // A leftover position, so that the 0 expected below must come from the build.
    v.ShownTop = 4;
    chghqdisplx(v, sm.m, store::MarketCode::kShA, QuoteViewHooks{});
    EXPECT_EQ(v.ShownCount, c.shown);
    EXPECT_EQ(v.ShownTop, 0);
    EXPECT_EQ(v.VSc1.Visible, c.vVisible);
    EXPECT_EQ(v.VSc1.Min, 0);
    EXPECT_EQ(v.VSc1.Max, c.vMax);
    EXPECT_EQ(v.VSc1.LargeChange, c.vLarge);
    EXPECT_EQ(v.HSc1.Min, 1);
    EXPECT_EQ(v.HSc1.Max, 17);
    EXPECT_EQ(v.HSc1.LargeChange, 1);
  }
  // A LastColumn beyond the header's labels gives a range within them.
  SmallMarket sm;
  sm.m.Settings.LastColumn = 48;
  ViewState v;
  chgall(v, sm.m);
  EXPECT_EQ(v.HSc1.Max, 39);
}

TEST(DisplayList, SectionBuildResetsTheScrollValueThroughItsChangeHandling) {
  SmallMarket sm(30, 0, 60);
  ViewState v;
  v.VisibleRows = 10;
  CountingHooks counts;
  // Value already 0: no change event.
  chghqdisplx(v, sm.m, store::MarketCode::kShA, counts.hooks());
  EXPECT_EQ(counts.total(), 0);
  // Scrolled: setting 0 runs the change handling (page redraw, focus).
  SetVSc1Value(v, 12, counts.hooks());
  EXPECT_EQ(v.ShownTop, 12);
  EXPECT_EQ(counts.hqdisp, 1);
  // The value goes from 12 to 0, which counts as a change: hence the second redraw and second
  // focus call. In the first build above it was 0 already and nothing ran.
  chghqdisplx(v, sm.m, store::MarketCode::kShA, counts.hooks());
  EXPECT_EQ(v.VSc1.Value, 0);
  EXPECT_EQ(v.ShownTop, 0);
  EXPECT_EQ(counts.hqdisp, 2);
  EXPECT_EQ(counts.focus, 2);
  // chgall leaves the value as it is.
  SetVSc1Value(v, 5, counts.hooks());
  // Here ShownTop returns to 0 while the bar still stands at 5; bringing the two together is up to
  // the caller.
  chgall(v, sm.m);
  EXPECT_EQ(v.VSc1.Value, 5);
  EXPECT_EQ(v.ShownTop, 0);
}

TEST(DisplayList, ScrollValueAtOrBeyondTheListChangesNothing) {
  SmallMarket sm(5, 0);
  ViewState v;
  v.VisibleRows = 2;
  chghqdisplx(v, sm.m, store::MarketCode::kShA, QuoteViewHooks{});
  CountingHooks counts;
  // Five is not below ShownCount 5, so the top row stays and nothing is redrawn, yet the focus
  // still moves to the table. Four is the largest value that scrolls this list.
  SetVSc1Value(v, 5, counts.hooks());
  EXPECT_EQ(v.ShownTop, 0);
  EXPECT_EQ(counts.hqdisp, 0);
  EXPECT_EQ(counts.focus, 1);
  SetVSc1Value(v, 4, counts.hooks());
  EXPECT_EQ(v.ShownTop, 4);
  EXPECT_EQ(counts.hqdisp, 1);
}

TEST(DisplayList, SelectedRowIsClampedToTheListLength) {
  struct Case {
    int selected, shown, after;
  } cases[] = {{5, 10, 5}, {5, 3, 3}, {5, 0, 1}, {0, 10, 1}, {-2, 10, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selected << " in " << c.shown);
    ViewState v;
    v.SelectedRow = c.selected;
    v.ShownCount = c.shown;
    ClampSelectedRow(v);
    EXPECT_EQ(v.SelectedRow, c.after);
  }
}

// The list, caption and settings hold values that no tab would produce, so a rebuild, a caption
// reset or a layout change would each show up.
TEST(DisplayList, SectionTabOfTheKindShownDoesNothing) {
  const int tabs[] = {0, 1, 2, 3, 4, 5, 6, 7};
  for (int tab : tabs) {
    SCOPED_TRACE(tab);
    SmallMarket sm;
    ViewState v;
    // Indexed by tab number: the list kind at which that tab counts as already shown.
    const int kinds[] = {17, 33, 18, 34, 37, 129, 130, 131};
    v.ListKind = kinds[tab];
    v.ShownList = {0, 4, 3};
    v.ShownCount = 2;
    v.CaptionKind = 61;
    v.Caption = "report";
    const store::Settings before = sm.m.Settings;
    CountingHooks counts;
    EXPECT_FALSE(LabSec_Click(v, sm.m, tab, counts.hooks()));
    EXPECT_EQ(counts.total(), 0);
    EXPECT_EQ(Shown(v), (std::vector<int>{4, 3}));
    EXPECT_EQ(v.CaptionKind, 61);
    EXPECT_EQ(sm.m.Settings, before);
  }
}

TEST(DisplayList, SectionTabBuildsItsListAndBringsBackTheUserLayout) {
  SmallMarket sm(3, 2);
  ViewState v;
  v.VisibleRows = 10;
  v.ListKind = ListKind::kShA;
  v.CaptionKind = 63;
  v.CurLayoutCode = 1;
  v.SelectedRow = 2;
  CountingHooks counts;
  // A report layout in force.
  ItemAdj(v, sm.m.Settings, 3, QuoteViewHooks{});
  ASSERT_EQ(sm.m.Settings.LastColumn, 12);
  EXPECT_TRUE(LabSec_Click(v, sm.m, 1, counts.hooks()));
  EXPECT_EQ(v.ListKind, ListKind::kSzA);
  EXPECT_EQ(Shown(v), (std::vector<int>{6, 7}));
  EXPECT_EQ(v.CaptionKind, 0);
  EXPECT_EQ(sm.m.Settings.ColumnField[0], 24);  // format 2 (layout code 1)
  EXPECT_EQ(sm.m.Settings.LastColumn, 13);
  EXPECT_EQ(counts.iteminit, 1);
  // The section build adds no redraw of its own because VSc1 already stands at 0; the single one
  // comes with the layout.
  EXPECT_EQ(counts.hqdisp, 1);
  EXPECT_EQ(v.SelectedRow, 2);  // a build leaves it; the redraw clamps it
  EXPECT_EQ(v.CurLayoutCode, 1);
}

TEST(DisplayList, ListTabsLoadThroughTheirHooksAndKeepTheLayout) {
  struct Case {
    int tab, kind, sellx, tmp;
    const char* path;
  } cases[] = {
      {5, 129, 1, 0, ""},
      {6, 130, 0, 1, "\\blk\\blksele.158"},
      {7, 131, 0, 1, "\\blk\\blktemp.158"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    SmallMarket sm;
    ViewState v;
    v.ListKind = ListKind::kShA;
    v.CaptionKind = 12;
    v.ShownBlockNo = 4;
    const store::Settings before = sm.m.Settings;
    CountingHooks counts;
    EXPECT_TRUE(LabSec_Click(v, sm.m, c.tab, counts.hooks()));
    EXPECT_EQ(v.ListKind, c.kind);
    EXPECT_EQ(v.CaptionKind, 0);
    EXPECT_EQ(counts.chgSellx, c.sellx);
    EXPECT_EQ(counts.chgtmpSellx, c.tmp);
    EXPECT_EQ(counts.lastPath, c.path);
    // The own-stock tab clears the block number 4 left by an earlier list, while the two tabs that
    // load a block file leave it alone.
    if (c.tab == 5) {
      EXPECT_EQ(v.ShownBlockNo, 0);
      EXPECT_EQ(counts.lastBlockNo, 0);
    } else {
      EXPECT_EQ(v.ShownBlockNo, 4);
    }
    // One redraw without a header layout, and unchanged settings, show that these tabs keep the
    // columns in force.
    EXPECT_EQ(counts.hqdisp, 1);
    EXPECT_EQ(counts.iteminit, 0);
    EXPECT_EQ(sm.m.Settings, before);
  }
}

// The tab test looks at ListKind, not at CaptionKind, so a report ranked over a section still
// counts as that section's list.
TEST(DisplayList, ReportOverASectionLeavesItsTabInert) {
  SmallMarket sm;
  ViewState v;
  v.VisibleRows = 10;
  v.ListKind = ListKind::kSzA;
  // A report starts from the Shanghai section and ranks it; ListKind stays 17.
  chghqdisplx(v, sm.m, store::MarketCode::kShA, QuoteViewHooks{});
  v.CaptionKind = 61;
  CountingHooks counts;
  EXPECT_FALSE(LabSec_Click(v, sm.m, 0, counts.hooks()));
  EXPECT_EQ(v.CaptionKind, 61);
  // Going to another section changes ListKind to 18, after which tab 0 is no longer the kind shown
  // and rebuilds its list, dropping the report caption.
  EXPECT_TRUE(LabSec_Click(v, sm.m, 2, counts.hooks()));
  EXPECT_TRUE(LabSec_Click(v, sm.m, 0, counts.hooks()));
  EXPECT_EQ(v.CaptionKind, 0);
}

TEST(DisplayList, RightButtonOnTheTabs) {
  // The block menu pops up for the tab's list kind; ListKind itself changes
  // only when a block is chosen there.
  struct Case {
    int tab, button;
    int refresh, ownMenu, blockMenu, menuKind;
  } cases[] = {
      {5, kRightButton, 0, 1, 0, 0}, {6, kRightButton, 1, 0, 1, 130}, {7, kRightButton, 1, 0, 1, 131},
      {6, kLeftButton, 0, 0, 0, 0},  {0, kRightButton, 0, 0, 0, 0},  {4, kRightButton, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tab " << c.tab << " button " << c.button);
    ViewState v;
    v.ShownList = {0, 3};
    v.ShownCount = 1;
    CountingHooks counts;
    LabSec_MouseUp(v, c.tab, c.button, counts.hooks());
    // ListKind was not set in this case, so this is the value a new ViewState starts with.
    EXPECT_EQ(v.ListKind, ListKind::kShA);
    EXPECT_EQ(counts.refreshBlockMenu, c.refresh);
    EXPECT_EQ(counts.ownListMenu, c.ownMenu);
    EXPECT_EQ(counts.blockMenu, c.blockMenu);
    EXPECT_EQ(counts.lastBlockMenuKind, c.menuKind);
    EXPECT_EQ(Shown(v), std::vector<int>{3});  // the old list stays
  }
  // After a dismissed block menu the tab still shows its list.
  SmallMarket sm;
  ViewState v;
  // Empty hooks stand for a menu closed without a choice. Had the release already set kind 130,
  // the left click below would take the selection list as shown and load nothing.
  LabSec_MouseUp(v, 6, kRightButton, QuoteViewHooks{});
  EXPECT_EQ(v.ListKind, ListKind::kShA);
  CountingHooks counts;
  EXPECT_TRUE(LabSec_Click(v, sm.m, 6, counts.hooks()));
  EXPECT_EQ(v.ListKind, ListKind::kSelection);
  EXPECT_EQ(counts.chgtmpSellx, 1);
}

}  // namespace
}  // namespace display_list_test
}  // namespace velmo::quotes
