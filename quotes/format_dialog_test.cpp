/*
 * Drives the format dialog's handlers in the order a user would trigger them and checks the edit
 * copy, the stored formats and the table settings separately. Most tests load the dialog from a
 * fresh ViewState, select a line, edit, and then confirm or cancel. What must not change is
 * compared as carefully as what must, since unconfirmed edits belong only to FrmFmtState. The last
 * test covers the format menu, which changes the table without the dialog.
 */
#include "quotes/format_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo::quotes {
namespace format_dialog_test {
namespace {

// Both hook sets write to one log, so the order of calls across them can be checked. The lambdas
// capture this, so the object must not be copied or moved.
struct Calls {
  std::vector<std::string> log;
  QuoteViewHooks view;
  FormatDialogHooks dialog;
  Calls() {
    view.iteminit = [this] { log.push_back("iteminit"); };
    view.hqdisp = [this] { log.push_back("hqdisp"); };
    dialog.colorset = [this] { log.push_back("colorset"); };
  }
};

TEST(FrmFmt, LoadShowsCurFormatWithNothingSelected) {
  ViewState v;
  v.CurFormat = 2;
  FrmFmtState d;
  FrmFmt_Load(d, v);
  EXPECT_TRUE(d.Open);
  EXPECT_EQ(d.EditedFormat, 2);
  EXPECT_EQ(d.Edit, v.ColumnFormats[2]);
  EXPECT_EQ(d.SelectedLine, -1);
  EXPECT_EQ(d.WidTxt, "");
  const std::vector<std::string> lines = FrmFmt_List1Lines(d, v);
  // The format's LastSlot is 17, hence 18 lines.
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0], v.ColumnTitle[0]);
  EXPECT_EQ(lines[1], v.ColumnTitle[3]);
  EXPECT_EQ(FrmFmt_List2Lines(v).size(), 28u);
}

// The reset writes to the stored format at once, so cancelling afterwards does not bring the
// 18-column load default back.
TEST(FrmFmt, DefaultsOfFormat3GiveTwentyColumnsAndStayAfterCancel) {
  ViewState v;
  FrmFmtState d;
  FrmFmt_Load(d, v);
  FrmFmt_Option_Click(d, v, 2);
  EXPECT_EQ(v.ColumnFormats[2].LastSlot, 17);  // the load default
  FrmFmt_DftCmd_Click(d, v);
  EXPECT_EQ(v.ColumnFormats[2].LastSlot, 19);
  EXPECT_EQ(d.Edit, v.ColumnFormats[2]);
  for (int s = 0; s <= 19; ++s) {
    SCOPED_TRACE(s);
    // Slots 14 and 17 are wide here because the dialog default differs from the load default; a
    // reset that used the wrong set would fail on the column count as well.
    const int want = (s == 0 || s == 14 || s == 17) ? 8 : 6;
    EXPECT_EQ(v.ColumnFormats[2].Widths[static_cast<std::size_t>(s)], want);
  }
  EXPECT_EQ(v.ColumnFormats[2].Fields[15], 29);
  FrmFmt_EscCmd_Click(d);
  EXPECT_FALSE(d.Open);
  EXPECT_EQ(v.ColumnFormats[2].LastSlot, 19);

  const ColumnFormat f2 = DialogDefaultColumnFormats()[1];
  EXPECT_EQ(f2.Fields[0], 24);
  EXPECT_EQ(f2.Fields[1], 0);
  EXPECT_EQ(f2.Fields[2], 2);
  EXPECT_EQ(f2.Widths[0], 7);
  EXPECT_EQ(f2.Widths[1], 8);
  EXPECT_EQ(DialogDefaultColumnFormats()[0], LoadDefaultColumnFormats()[0]);
}

// Starts from 14 columns and fills the format up to the limit. The first insert goes after slot 2,
// so field 27 lands in slot 3 and the old field 3 moves to slot 4.
TEST(FrmFmt, InsertGoesAfterTheSelectionAndIsRefusedAt28Columns) {
  ViewState v;
  FrmFmtState d;
  FrmFmt_Load(d, v);  // 格式１: fields 0..13
  EXPECT_FALSE(FrmFmt_List2_DblClick(d, 27)) << "no line selected";
  FrmFmt_List1_Click(d, 2);
  EXPECT_EQ(d.WidTxt, " 6");
  ASSERT_TRUE(FrmFmt_List2_DblClick(d, 27));
  EXPECT_EQ(d.Edit.LastSlot, 14);
  EXPECT_EQ(d.Edit.Fields[2], 2);
  EXPECT_EQ(d.Edit.Fields[3], 27);
  EXPECT_EQ(d.Edit.Widths[3], 4);
  EXPECT_EQ(d.Edit.Fields[4], 3);
  EXPECT_EQ(d.SelectedLine, 3);
  EXPECT_EQ(d.WidTxt, " 4");
  EXPECT_EQ(d.VSc1, 4);
  EXPECT_FALSE(FrmFmt_List2_DblClick(d, 28)) << "List2 has lines 0..27";

  while (d.Edit.LastSlot < 27) ASSERT_TRUE(FrmFmt_List2_DblClick(d, 5));
  // The loop needs no new click, because each insert selects the column it added. Thirteen more
  // inserts take LastSlot from 14 to 27, which is 28 columns.
  EXPECT_EQ(FrmFmt_List1Lines(d, v).size(), 28u);
  EXPECT_FALSE(FrmFmt_List2_DblClick(d, 5));
  // A refused insert must leave the format as it was.
  EXPECT_EQ(d.Edit.LastSlot, 27);
  EXPECT_EQ(v.ColumnFormats[0], LoadDefaultColumnFormats()[0]) << "only the edit copy changed";
}

TEST(FrmFmt, DeleteSelectsTheFollowingColumnAndIsRefusedAtOneColumn) {
  ViewState v;
  FrmFmtState d;
  FrmFmt_Load(d, v);
  EXPECT_FALSE(FrmFmt_List1_DblClick(d)) << "no line selected";
  FrmFmt_List1_Click(d, 0);
  ASSERT_TRUE(FrmFmt_List1_DblClick(d));
  EXPECT_EQ(d.Edit.Fields[0], 1);
  EXPECT_EQ(d.Edit.LastSlot, 12);
  EXPECT_EQ(d.SelectedLine, 0);
  EXPECT_EQ(d.WidTxt, " 6");

  // Slot 12 is the last after the first deletion, so nothing moves up to take over the selection.
  FrmFmt_List1_Click(d, 12);
  ASSERT_TRUE(FrmFmt_List1_DblClick(d));  // the last line: nothing selected after it
  EXPECT_EQ(d.SelectedLine, -1);
  const ColumnFormat before = d.Edit;
  // With nothing selected the spinner has no column to act on, and the widths must stay as they
  // are.
  FrmFmt_VSc1_Change(d, 9);
  EXPECT_EQ(d.Edit, before);

  FrmFmt_List1_Click(d, 0);
  while (d.Edit.LastSlot > 0) ASSERT_TRUE(FrmFmt_List1_DblClick(d));
  EXPECT_EQ(d.SelectedLine, 0);
  EXPECT_FALSE(FrmFmt_List1_DblClick(d));
  EXPECT_EQ(d.Edit.LastSlot, 0);
  // Fields 1 to 12 were left and slot 0 was deleted each time, so the survivor is the last one,
  // field 12.
  EXPECT_EQ(d.Edit.Fields[0], 12);
}

TEST(FrmFmt, WidthFollowsTheSpinnerAboveZeroOnly) {
  ViewState v;
  FrmFmtState d;
  FrmFmt_Load(d, v);
  FrmFmt_List1_Click(d, 1);
  FrmFmt_VSc1_Change(d, 7);
  EXPECT_EQ(d.Edit.Widths[1], 7);
  EXPECT_EQ(d.WidTxt, " 7");
  // Zero is ignored, so both the width and its text keep the last positive value.
  FrmFmt_VSc1_Change(d, 0);
  EXPECT_EQ(d.Edit.Widths[1], 7);
  EXPECT_EQ(d.WidTxt, " 7");
}

// Choosing a format button takes effect at once, so CurFormat stays 3 after the cancel. The width
// edit lived only in the edit copy and disappears with it.
TEST(FrmFmt, CancelKeepsTheTableAndTheFormatButNotCurFormat) {
  ViewState v;
  store::Settings s;
  const store::Settings before = s;
  FrmFmtState d;
  FrmFmt_Load(d, v);
  FrmFmt_Option_Click(d, v, 3);
  FrmFmt_List1_Click(d, 1);
  FrmFmt_VSc1_Change(d, 11);
  FrmFmt_EscCmd_Click(d);
  EXPECT_EQ(v.CurFormat, 3);
  EXPECT_EQ(v.ColumnFormats, LoadDefaultColumnFormats());
  EXPECT_EQ(s, before);
}

TEST(FrmFmt, ConfirmWritesTheTableAndTheFormatBeingEdited) {
  ViewState v;
  store::Settings s;
  s.FirstColumn = 5;
  Calls calls;
  FrmFmtState d;
  FrmFmt_Load(d, v);
  FrmFmt_Option_Click(d, v, 3);
  FrmFmt_List1_Click(d, 1);
  ASSERT_TRUE(FrmFmt_List2_DblClick(d, 1));  // field 1 twice: slots 1 (width 6) and 2 (width 4)
  // CurFormat now differs from EditedFormat, so a confirm that stored by CurFormat would damage
  // format 0 and leave format 3 unchanged.
  v.CurFormat = 0;  // the format tabs chose 格式１ while the dialog was open
  FrmFmt_OKCmd_Click(d, v, s, calls.view, calls.dialog);

  EXPECT_FALSE(d.Open);
  EXPECT_EQ(v.ColumnFormats[3].LastSlot, 14);
  EXPECT_EQ(v.ColumnFormats[3].Fields[2], 1);
  EXPECT_EQ(v.ColumnFormats[0], LoadDefaultColumnFormats()[0]);
  EXPECT_EQ(s.LastColumn, 14);
  EXPECT_EQ(s.ColumnField[1], 1);
  EXPECT_EQ(s.ColumnField[2], 1);
  // The insert at slot 2 pushed the rest up by one, so field 13 sits in slot 14.
  EXPECT_EQ(s.ColumnField[14], 13);
  EXPECT_EQ(s.ColumnWidth[1], 4) << "the later slot's width";
  // 5 lies within 1..14, so the scroll position is left alone.
  EXPECT_EQ(s.FirstColumn, 5);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"colorset", "iteminit", "hqdisp"}));
}

TEST(FrmFmt, ConfirmOfAShorterFormatKeepsTheFirstColumnInsideIt) {
  ViewState v;
  store::Settings s;
  s.FirstColumn = 12;
  Calls calls;
  FrmFmtState d;
  FrmFmt_Load(d, v);
  FrmFmt_List1_Click(d, 1);
  // Something always follows slot 1 here, so it stays selected through all ten deletions. The 14
  // columns shrink to 4, LastColumn becomes 3, and FirstColumn is pulled back from 12 to 3.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(FrmFmt_List1_DblClick(d));
  FrmFmt_OKCmd_Click(d, v, s, calls.view, calls.dialog);
  EXPECT_EQ(s.LastColumn, 3);
  EXPECT_EQ(s.FirstColumn, 3);
}

TEST(FormatMenu, ItemsChooseFormatLayoutCodeAndShowIt) {
  struct Case {
    int n, format, code, last;
  };
  const Case cases[] = {{1, 0, 0, 13}, {2, 1, 1, 13}, {3, 2, 2, 17}, {4, 3, 99, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    ViewState v;
    // Gives the custom format a length no default has, so the fourth case passes only if the menu
    // shows the stored format.
    v.ColumnFormats[3].LastSlot = 5;
    store::Settings s;
    Calls calls;
    ASSERT_TRUE(MhqFmtset_Click(v, s, c.n, calls.view));
    EXPECT_EQ(v.CurFormat, c.format);
    EXPECT_EQ(v.CurLayoutCode, c.code);
    EXPECT_EQ(s.LastColumn, c.last);
    // The menu path does not call colorset, unlike confirming the dialog.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"iteminit", "hqdisp"}));
  }
  ViewState v;
  store::Settings s;
  // 0 and 5 are the values just outside 1..4.
  EXPECT_FALSE(MhqFmtset_Click(v, s, 5, QuoteViewHooks{}));
  EXPECT_FALSE(MhqFmtset_Click(v, s, 0, QuoteViewHooks{}));
}

}  // namespace
}  // namespace format_dialog_test
}  // namespace velmo::quotes
