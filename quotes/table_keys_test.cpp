/*
 * Checks the table's keys and mouse by comparing the exact order of the calls they make with an
 * expected log. A fixture builds a small market, shows its shares as a list and connects recording
 * hooks to the handlers, so no window is needed. Tests set ShownTop and SelectedRow directly, send
 * one action and compare the state and the log; an empty log means that nothing was painted, saved
 * or opened. Later tests cover paging limits, pointer rounding and the two ways of opening a
 * security.
 */
#include "quotes/table_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vkeys.h"
#include "quotes/display_list.h"
#include "quotes/quotes_test_fixture.h"

namespace velmo::quotes {
namespace table_keys_test {
namespace {

using testing_support::Security;

// Everything the handlers ask of the window and its neighbours, as one log:
// "cls 3", "bar 3", "row 3", "disp", "header", "focus", "wizard 55", "save", "ins",
// "menu", "mode -1", "show".
struct Recorder {
  std::vector<std::string> log;
  QuoteViewHooks view;
  TableKeyHooks keys;
  ReportHooks reports;
  ChartHooks chart;
  // The hooks hold this, so a recorder must stay where it was built; the hooks of a copy would
  // write into the first one's log.
  Recorder() {
    view.hqonecls = [this](int r) { log.push_back("cls " + std::to_string(r)); };
    view.hqonecls1 = [this](int r) { log.push_back("bar " + std::to_string(r)); };
    view.hqdspone = [this](int r) { log.push_back("row " + std::to_string(r)); };
    view.hqdisp = [this] { log.push_back("disp"); };
    view.iteminit = [this] { log.push_back("header"); };
    view.FocusTable = [this] { log.push_back("focus"); };
    view.OpenKeyWizard = [this](int k) { log.push_back("wizard " + std::to_string(k)); };
    keys.SaveShownList = [this] { log.push_back("save"); };
    keys.PopupRowMenu = [this](double, double) { log.push_back("menu"); };
    reports.InsProc = [this] { log.push_back("ins"); };
    chart.ShowChartMode = [this](int flag) { log.push_back("mode " + std::to_string(flag)); };
    chart.Show = [this] { log.push_back("show"); };
  }
  // Counts equal texts only, so "row 1" does not count "row 10".
  int count(const std::string& what) const {
    int n = 0;
    for (const std::string& s : log) n += s == what;
    return n;
  }
};

// A market of `entries` Shanghai shares shown as the "上证A股" section.
struct TableFixture {
  testing_support::SmallMarket sm;
  ViewState v;
  store::WindowState links;
  Recorder rec;
  explicit TableFixture(int entries = 10, int visibleRows = 5) : sm(entries, 0, entries + 10) {
    // Set before the list is built, because the vertical bar's maximum depends on the number of
    // visible rows.
    v.VisibleRows = visibleRows;
    chghqdisplx(v, sm.m, ListKind::kShA, rec.view);
    // Building the list calls the hooks too, and those entries would spoil each comparison that
    // follows.
    rec.log.clear();
  }
  bool key(int code, int shift) {
    return HqPic_KeyDown(v, sm.m, links, code, shift, rec.view, rec.keys, rec.reports, rec.chart);
  }
  // Copies positions 1 to ShownCount; slot 0 of the list is left out because it holds no entry.
  std::vector<int> shown() const {
    std::vector<int> out;
    for (int i = 1; i <= v.ShownCount; ++i) out.push_back(v.ShownList[static_cast<std::size_t>(i)]);
    return out;
  }
};

TEST(TableKeys, KeyAndShiftTable) {
  struct Case {
    const char* name;
    // The list position is top + selected: top 5 with row 5 is entry 10, the last of ten, while
    // top 7 with row 5 is position 12 and empty.
    int count, top, selected;  // list length, ShownTop, SelectedRow (5 visible rows)
    int key, shift;
    int selectedAfter;
    std::vector<std::string> log;
    bool swapped;  // the selected entry changed places
  } cases[] = {
      {"digit 7", 10, 0, 1, 55, 0, 1, {"wizard 55"}, false},
      {"Shift+7", 10, 0, 1, 55, 1, 1, {"wizard 55"}, false},
      {"keypad 7", 10, 0, 1, 103, 0, 1, {"wizard 55"}, false},
      {"keypad 0 with Ctrl", 10, 0, 1, 96, 2, 1, {"wizard 48"}, false},
      {"Up", 10, 0, 3, vbKeyUp, 0, 2, {"cls 3", "row 3", "bar 2", "row 2"}, false},
      {"Up on row 1 with entries above", 10, 4, 1, vbKeyUp, 0, 1, {}, false},
      {"Down", 10, 0, 3, vbKeyDown, 0, 4, {"cls 3", "row 3", "bar 4", "row 4"}, false},
      {"Down on the last page row", 10, 0, 5, vbKeyDown, 0, 5, {}, false},
      {"Down on the last entry", 10, 5, 5, vbKeyDown, 0, 5, {}, false},
      {"Ctrl+Up", 10, 0, 3, vbKeyUp, 2, 3, {}, false},
      {"Ctrl+Shift+Up", 10, 0, 3, vbKeyUp, 3, 3, {}, false},
      {"Ctrl+Shift+Down", 10, 0, 3, vbKeyDown, 3, 3, {}, false},
      {"Shift+Up", 10, 0, 2, vbKeyUp, 1, 1, {"cls 2", "row 2", "bar 1", "row 1", "save"}, true},
      {"Shift+Down", 10, 0, 2, vbKeyDown, 1, 3, {"cls 2", "row 2", "bar 3", "row 3", "save"}, true},
      {"Shift+Up on page row 1", 10, 4, 1, vbKeyUp, 1, 1, {"cls 1", "row 1", "save"}, true},
      {"Shift+Down on the last page row", 10, 0, 5, vbKeyDown, 1, 5, {"cls 5", "row 5", "save"}, true},
      {"Shift+Up on list position 1", 10, 0, 1, vbKeyUp, 1, 1, {}, false},
      {"Shift+Down on the last entry", 10, 5, 5, vbKeyDown, 1, 5, {}, false},
      {"Shift+Up on an empty row", 10, 7, 5, vbKeyUp, 1, 5, {}, false},
      {"Ins", 10, 0, 1, vbKeyInsert, 4, 1, {"ins"}, false},
      {"Home", 10, 0, 2, vbKeyHome, 0, 2, {}, false},
      {"Esc", 10, 0, 2, vbKeyEscape, 0, 2, {}, false},
      {"F1", 10, 0, 2, vbKeyF1, 0, 2, {}, false},
      {"empty list Up", 0, 0, 1, vbKeyUp, 0, 1, {}, false},
      {"empty list Down", 0, 0, 1, vbKeyDown, 0, 1, {}, false},
      {"empty list Shift+Up", 0, 0, 1, vbKeyUp, 1, 1, {}, false},
      {"empty list Shift+Down", 0, 0, 1, vbKeyDown, 1, 1, {}, false},
      {"empty list Enter", 0, 0, 1, vbKeyReturn, 0, 1, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableFixture f(c.count == 0 ? 1 : c.count);
    // The empty list is made from a one-entry list by resetting the count. The old entry is still
    // in the vector, so the handlers must go by ShownCount.
    if (c.count == 0) f.v.ShownCount = 0;
    f.v.ShownTop = c.top;
    f.v.SelectedRow = c.selected;
    const std::vector<int> before = f.shown();
    f.key(c.key, c.shift);
    EXPECT_EQ(f.v.SelectedRow, c.selectedAfter);
    EXPECT_EQ(f.rec.log, c.log);
    // No key in this table may scroll the page, not even at its first or last row.
    EXPECT_EQ(f.v.ShownTop, c.top);
    // Comparing the whole list also catches a swap that should not have happened.
    EXPECT_EQ(f.shown() != before, c.swapped);
    EXPECT_EQ(f.links.ActiveView, 0);
  }
}

// The columns past the table's right edge come in by keys as by the
// horizontal scroll bar: Right and Left one slot, Home the first, End the
// last; nothing past the bar's range or with a shift.
TEST(TableKeys, LeftRightHomeAndEndMoveTheColumnsAsTheScrollBarDoes) {
  struct Case {
    const char* name;
    int first;  // FirstColumn and HSc1's value before
    int key, shift;
    int firstAfter;
    bool moved;
  } cases[] = {
      {"Right", 1, vbKeyRight, 0, 2, true},
      {"Right at the last", 6, vbKeyRight, 0, 6, false},
      {"Left", 4, vbKeyLeft, 0, 3, true},
      {"Left at the first", 1, vbKeyLeft, 0, 1, false},
      {"End", 2, vbKeyEnd, 0, 6, true},
      {"Home", 5, vbKeyHome, 0, 1, true},
      {"Shift+Right", 1, vbKeyRight, 1, 1, false},
      {"Ctrl+End", 1, vbKeyEnd, 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableFixture f;
    store::Settings& s = f.sm.m.Settings;
    // The column limit must be set before the ranges are worked out from it; it makes 6 the last
    // place of the bar.
    s.LastColumn = 6;
    SetListScrollRanges(f.v, s);
    // The setting and the bar start at the same value. If they differed, a key at the limit would
    // count as a move and redraw.
    s.FirstColumn = static_cast<std::int16_t>(c.first);
    f.v.HSc1.Value = c.first;
    f.v.SelectedRow = 2;
    f.key(c.key, c.shift);
    EXPECT_EQ(s.FirstColumn, c.firstAfter);
    EXPECT_EQ(f.v.HSc1.Value, c.firstAfter);
    // A column move redraws the header as well as the rows, since the titles shift with the cells.
    const std::vector<std::string> moved{"header", "disp", "focus"};
    EXPECT_EQ(f.rec.log, c.moved ? moved : std::vector<std::string>{});
    EXPECT_EQ(f.v.SelectedRow, 2);
  }
}

TEST(TableKeys, ShiftUpSwapsWithTheEntryAboveAndKeysFollow) {
  TableFixture f;
  f.v.SelectedRow = 2;
  // Two different keys show whether each one travels with its entry or stays at its position.
  f.v.RowKeys[1] = 0.1f;
  f.v.RowKeys[2] = 0.2f;
  const int first = f.v.ShownList[1], second = f.v.ShownList[2];
  f.key(vbKeyUp, vbShiftMask);
  EXPECT_EQ(f.v.ShownList[1], second);
  EXPECT_EQ(f.v.ShownList[2], first);
  EXPECT_EQ(f.v.RowKeys[1], 0.2f);
  EXPECT_EQ(f.v.RowKeys[2], 0.1f);
  EXPECT_EQ(f.rec.count("save"), 1);
}

TEST(TableKeys, PagingStopsAtTheScrollMaximum) {
  TableFixture f(100, 30);
  // The maximum is 100 - 30 + 2 = 72, which leaves two empty rows at the end of the last page.
  EXPECT_EQ(f.v.VSc1.Max, 72);
  f.v.ShownTop = f.v.VSc1.Value = 60;
  f.v.SelectedRow = 4;
  f.key(vbKeyPageDown, 0);
  // 60 + 30 would be 90, so the maximum takes over.
  EXPECT_EQ(f.v.ShownTop, 72);
  EXPECT_EQ(f.v.VSc1.Value, 72);
  EXPECT_EQ(f.v.SelectedRow, 4);
  // Exactly one redraw: the page is not drawn a second time for the bar's own change.
  EXPECT_EQ(f.rec.log, (std::vector<std::string>{"disp", "focus"}));
  // The last page shows entries 73..100 and two empty rows; no further page.
  f.rec.log.clear();
  // Shift is held here to show that paging takes no notice of it.
  f.key(vbKeyPageDown, 1);
  EXPECT_EQ(f.v.ShownTop, 72);
  EXPECT_TRUE(f.rec.log.empty());
  f.key(vbKeyPageUp, 0);
  // The steps up are 72 - 30 = 42, then 12, then -18, which stops at 0.
  EXPECT_EQ(f.v.ShownTop, 42);
  f.key(vbKeyPageUp, 0);
  f.key(vbKeyPageUp, 0);
  EXPECT_EQ(f.v.ShownTop, 0);
  EXPECT_EQ(f.v.VSc1.Value, 0);
}

TEST(TableKeys, PagingFollowsTheTopWhenTheBarAlreadyHoldsThatValue) {
  TableFixture f(100, 30);
  f.v.VSc1.Value = 30;  // a build reset ShownTop but left the bar's value
  f.v.ShownTop = 0;
  f.key(vbKeyPageDown, 0);
  // Changing only the bar would do nothing here, as it is at 30 already; the page must move all
  // the same.
  EXPECT_EQ(f.v.ShownTop, 30);
  EXPECT_EQ(f.rec.count("disp"), 1);
}

TEST(TableKeys, ShortListDoesNotPage) {
  // Five entries fit on a page of thirty, so the top is held at 0 in both directions.
  TableFixture f(5, 30);
  f.key(vbKeyPageDown, 0);
  f.key(vbKeyPageUp, 0);
  EXPECT_EQ(f.v.ShownTop, 0);
  EXPECT_TRUE(f.rec.log.empty());
}

TEST(TableKeys, RowUnderPointerIsTheNearestTextTop) {
  const double TH = 16, LH = 16;
  // Text tops: row r at 16 + 20.8 (r - 1) + 16/3.
  struct Case {
    // Row 1's text top is at 21.33 and the border to row 2 lies half a row lower, at 31.73. That
    // is why 31.0 still gives row 1 and 32.0 gives row 2.
    double y;
    int row;
  } cases[] = {
      {21.4, 1}, {31.0, 1}, {32.0, 2}, {62.9, 3}, {70.0, 3},
      {78.0, 4},  // lower half of row 3's band (it ends at 82.4)
      {10.0, 0}, {0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(RowUnderPointer(c.y, TH, LH), c.row);
  }
  // A height of zero must give row 0 and not a division by zero.
  EXPECT_EQ(RowUnderPointer(100, 0, LH), 0);
}

TEST(TableKeys, MouseUpSelectsTheRowAndRightButtonPopsUpTheMenu) {
  TableFixture f(3, 5);
  f.v.SelectedRow = 1;
  HqPic_MouseUp(f.v, vbLeftButton, 5, 78.0, 16, 16, f.rec.view, f.rec.keys);
  EXPECT_EQ(f.v.SelectedRow, 1);  // row 4 holds no entry of a 3-entry list
  EXPECT_TRUE(f.rec.log.empty());

  // y = 70 is row 3, the last one that holds an entry.
  HqPic_MouseUp(f.v, vbLeftButton, 5, 70.0, 16, 16, f.rec.view, f.rec.keys);
  EXPECT_EQ(f.v.SelectedRow, 3);
  EXPECT_EQ(f.rec.log, (std::vector<std::string>{"cls 1", "row 1", "bar 3", "row 3"}));

  // Right button below the last entry: the menu, the bar stays.
  f.rec.log.clear();
  // y = 150 works out as row 7, beyond both the list and the page, and the menu must still open.
  HqPic_MouseUp(f.v, vbRightButton, 5, 150.0, 16, 16, f.rec.view, f.rec.keys);
  EXPECT_EQ(f.v.SelectedRow, 3);
  EXPECT_EQ(f.rec.log, (std::vector<std::string>{"menu"}));

  // Above the first row: nothing selected.
  f.rec.log.clear();
  HqPic_MouseUp(f.v, vbLeftButton, 5, 2.0, 16, 16, f.rec.view, f.rec.keys);
  EXPECT_EQ(f.v.SelectedRow, 3);
  EXPECT_TRUE(f.rec.log.empty());
}

TEST(TableKeys, MouseUpBelowThePageSelectsNoRow) {
  TableFixture f(100, 5);
  f.v.SelectedRow = 2;
  // The list has 100 entries, so row 7 would name a real one; only the limit of five visible rows
  // keeps the bar in place.
  HqPic_MouseUp(f.v, vbLeftButton, 5, 16 + 20.8 * 6 + 5.4, 16, 16, f.rec.view, f.rec.keys);  // row 7
  EXPECT_EQ(f.v.SelectedRow, 2);
}

TEST(TableKeys, EnterAndDoubleClickSetShownPosThenOpenSecurity) {
  for (bool doubleClick : {false, true}) {
    SCOPED_TRACE(doubleClick ? "double-click" : "Enter");
    TableFixture f(10, 5);
    // A slot unlike the row number proves that CurSlot is read from the row and not taken from its
    // index.
    f.sm.m.QuoteTable[f.sm.shFirst + 6].Slot = 77;
    f.v.ShownTop = 4;
    f.v.SelectedRow = 3;
    // These four start at values that opening must change or pass on, so a missed step shows up
    // below.
    f.links.ActiveView = 1;
    f.links.MinuteChartFlag = -1;
    f.links.ChartDrawn = 1;
    f.links.ChartTextEditing = 1;
    // Enter is sent with Shift held, which must make no difference.
    if (doubleClick) HqPic_DblClick(f.v, f.sm.m, f.links, f.rec.chart);
    else f.key(vbKeyReturn, vbShiftMask);
    // Top 4 plus row 3 is position 7, the seventh share, so the table row is shFirst + 6.
    EXPECT_EQ(f.v.ShownPos, 7);
    EXPECT_EQ(f.links.ActiveView, 2);
    EXPECT_EQ(f.sm.m.CurIdx, f.sm.shFirst + 6);
    EXPECT_EQ(f.sm.m.CurMarket, store::MarketCode::kShA);
    EXPECT_EQ(f.sm.m.CurCode, "600006");
    EXPECT_EQ(f.sm.m.CurSlot, 77);
    EXPECT_EQ(f.links.ChartDrawn, 0);
    EXPECT_EQ(f.links.ChartTextEditing, 0);
    EXPECT_EQ(f.rec.log, (std::vector<std::string>{"mode -1", "show"}));
  }
}

TEST(TableKeys, EnterOnAnEmptyRowOpensNothing) {
  TableFixture f(10, 5);
  f.v.ShownTop = 7;
  f.v.SelectedRow = 4;  // position 11 of 10
  f.v.ShownPos = 2;
  f.key(vbKeyReturn, 0);
  EXPECT_EQ(f.v.ShownPos, 2);
  EXPECT_EQ(f.links.ActiveView, 0);
  EXPECT_EQ(f.sm.m.CurIdx, 0);
  EXPECT_TRUE(f.rec.log.empty());
  // An entry naming no table row opens nothing either.
  f.v.ShownTop = 0;
  f.v.SelectedRow = 1;
  // The position is valid this time but the entry is not, so the second check has to refuse it.
  f.v.ShownList[1] = 999;
  EXPECT_FALSE(OpenSelectedRow(f.v, f.sm.m, f.links, f.rec.chart));
  EXPECT_EQ(f.v.ShownPos, 2);
}

TEST(TableKeys, WizardOpeningLeavesChartFlagsAndShownPos) {
  TableFixture f(3, 5);
  f.links.ChartDrawn = 1;
  f.links.ChartTextEditing = 1;
  f.v.ShownPos = 3;
  // Row 1 is an index, so this also shows that the market is taken from the row.
  EXPECT_TRUE(OpenSecurityFromWizard(f.sm.m, f.links, 1, f.rec.chart));
  EXPECT_EQ(f.sm.m.CurIdx, 1);
  EXPECT_EQ(f.sm.m.CurMarket, store::MarketCode::kIndex);
  EXPECT_EQ(f.sm.m.CurCode, "000001");
  EXPECT_EQ(f.links.ActiveView, 2);
  // Flags set to 1 beforehand would be 0 now if the quote table's way of opening had run.
  EXPECT_EQ(f.links.ChartDrawn, 1);
  EXPECT_EQ(f.links.ChartTextEditing, 1);
  EXPECT_EQ(f.v.ShownPos, 3);
  EXPECT_EQ(f.rec.log, (std::vector<std::string>{"mode 0", "show"}));
  // One row past the last used one is refused.
  EXPECT_FALSE(OpenSecurityFromWizard(f.sm.m, f.links, f.sm.m.QuoteCount + 1, f.rec.chart));
}

}  // namespace
}  // namespace table_keys_test
}  // namespace velmo::quotes
