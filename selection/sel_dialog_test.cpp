/*
 * Drives the dialog through its event methods with scripted message boxes, then reads back its
 * public fields and the state that outlives it. The fixture opens the dialog on construction, so
 * each test starts from a loaded catalogue and an empty chosen list. Most tests add items by
 * catalogue index and check that lines, slots, CurChosen and buttons still agree after each step.
 * The last two also use an engine and a small market to check refusal during a job and the
 * handling of a result.
 */
#include "selection/sel_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "platform/events.h"
#include "selection/cond_describe.h"
#include "selection/cond_set_talk.h"
#include "store/bar_test_fixture.h"

namespace velmo::selection {
namespace sel_dialog_test {
namespace {

struct Dialog {
  SelDialogState state;
  store::CondCatalog catalogue;
  ScriptedDialogs dialogs;
  // Must stay below the three members it is bound to: members are built in declaration order, and
  // the constructor body already uses all of them through Form_Load.
  SelDialog d{state, catalogue, dialogs};
  Dialog() { d.Form_Load({}); }

  // Each line of List2 describes its slot, and there are as many as counted.
  void ExpectMirror() const {
    const ChosenList& c = state.Chosen;
    // The sizes are asserted first, so the loop cannot read past List2. This check fits only a
    // list without a protected block, where each slot has its own line.
    ASSERT_EQ(static_cast<int>(d.List2.size()), c.ChosenCount);
    for (int k = 0; k < c.ChosenCount; ++k)
      EXPECT_EQ(StoredCondText(d.List2[static_cast<std::size_t>(k)]), c.ChosenConds[static_cast<std::size_t>(k)].Text)
          << "line " << k;
  }
  // Goes through the tree click, so the added item also stays the current one. A failed ASSERT
  // leaves just this helper, not the calling test.
  void Add(int item, int period = -1) {
    d.TreeView1_NodeClick(item);
    ASSERT_TRUE(d.Command1_Click(period, {}));
  }
  // Condition types in slot order serve as a short fingerprint of which conditions are left and in
  // what order.
  std::vector<int> Types() const {
    std::vector<int> t;
    for (int k = 0; k < state.Chosen.ChosenCount; ++k) t.push_back(state.Chosen.ChosenConds[static_cast<std::size_t>(k)].Type);
    return t;
  }
};

TEST(SelDialog, TheOpeningState) {
  Dialog f;
  // The fixture has already loaded once; the state is now filled as if left by an earlier opening,
  // and the second load shows what is reset and what is kept.
  f.state.CurCatItem = 7;
  f.state.Chosen.ChosenCount = 3;
  f.state.Chosen.CurChosen = 2;
  f.d.Form_Load({});
  EXPECT_EQ(f.d.List4, (std::vector<std::string>{"上证A股基金", "深证A股基金"}));
  EXPECT_TRUE(f.d.Optn1);
  const SelButtons b = f.d.Buttons;
  EXPECT_TRUE(b.Command3);
  EXPECT_FALSE(b.Command4 || b.Command5 || b.Command6 || b.Command7 || b.Command9 || b.Command10);
  EXPECT_EQ(f.state.Chosen.ChosenCount, 0);
  EXPECT_EQ(f.state.Chosen.CurChosen, -1) << "its slot is gone";
  EXPECT_EQ(f.state.CurCatItem, 7) << "kept from the last opening";
  EXPECT_TRUE(f.d.List2.empty());
  EXPECT_EQ(f.d.Tree.size(), 9u);
  EXPECT_EQ(f.catalogue.CondCatalogLast, 143);
}

TEST(SelDialog, TheFirstAddBeforeAnyTreeClickAddsTheFirstItem) {
  Dialog f;
  // Works without a tree click because CurCatItem starts at 0 and loading does not change it.
  ASSERT_TRUE(f.d.Command1_Click(-1, {}));
  const store::CondRec& c = f.state.Chosen.ChosenConds[0];
  EXPECT_EQ(c.Type, 0);
  EXPECT_EQ(c.P, (std::array<std::int16_t, 5>{10, 0, 0, 5, 0}));
  EXPECT_EQ(c.Period, 0);
  EXPECT_EQ(c.Join, 1);
  // The 10 of the average comes from P[0] and the 5 of the run of days from P[3].
  EXPECT_EQ(f.d.List2, (std::vector<std::string>{"股价连续 5日位于 10日均线的上方(日K线)"}));
  EXPECT_EQ(f.state.Chosen.CurChosen, 0);
  const SelButtons b = f.d.Buttons;
  EXPECT_TRUE(b.Command4 && b.Command7 && b.Command9 && b.Command10);
  EXPECT_FALSE(b.Command5 || b.Command6);
}

TEST(SelDialog, AddTakesThePeriodAndJoinTheDialogShows) {
  Dialog f;
  // A category node: no current item, so nothing is added.
  f.d.TreeView1_NodeClick(-1);
  EXPECT_FALSE(f.d.Command1_Click(3, {}));
  EXPECT_TRUE(f.d.List2.empty());
  EXPECT_FALSE(f.d.Buttons.Command9);

  f.d.Optn1 = false;  // 条件或
  f.Add(69, 5);       // 市盈率, type 35, on 15-minute bars
  const store::CondRec& c = f.state.Chosen.ChosenConds[0];
  EXPECT_EQ(c.Join, 2);
  EXPECT_EQ(c.Period, 0) << "a day-data type";
  EXPECT_EQ(f.catalogue.Entries[69].Period, 5) << "the item keeps the chosen period";
  EXPECT_EQ(f.d.List2[0], "在 30日内平均市盈率高于 50倍(日K线)");
  // No period chosen: the item's own.
  f.d.Optn1 = true;
  f.catalogue.Entries[2].Period = 1;
  f.Add(2);
  EXPECT_EQ(f.state.Chosen.ChosenConds[1].Period, 1);
  EXPECT_EQ(f.state.Chosen.ChosenConds[1].Join, 1);
  // The copy is independent of later edits of the item.
  f.catalogue.Entries[2].P[0] = 20;
  // Slots 1 and 2 both come from item 2, one copied before the edit and one after, so they must
  // show 5 and 20.
  f.Add(2);
  EXPECT_EQ(f.state.Chosen.ChosenConds[1].P[0], 5);
  EXPECT_EQ(f.state.Chosen.ChosenConds[2].P[0], 20);
  f.ExpectMirror();
}

TEST(SelDialog, AddsAndDeletesKeepList2AndTheSlotsInStep) {
  Dialog f;
  // Items 0, 1, 2, 3 are types 0, 2, 1, 3.
  for (int item : {0, 1, 2, 3}) f.Add(item);
  EXPECT_EQ(f.Types(), (std::vector<int>{0, 2, 1, 3}));
  f.state.Chosen.CurChosen = 3;

  // Slot 1 holds type 2; the slots above it move down by one, which takes CurChosen from 3 to 2.
  EXPECT_TRUE(f.d.Command2_Click(1));  // a middle one
  EXPECT_EQ(f.Types(), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(f.state.Chosen.CurChosen, 2) << "follows its condition";
  f.ExpectMirror();

  EXPECT_TRUE(f.d.Command2_Click(0));  // the first
  EXPECT_EQ(f.Types(), (std::vector<int>{1, 3}));
  f.ExpectMirror();

  // The delete before this one moved CurChosen from 2 to 1, so the slot removed here is the chosen
  // one.
  EXPECT_TRUE(f.d.Command2_Click(1));  // the last, which was CurChosen
  EXPECT_EQ(f.Types(), (std::vector<int>{1}));
  EXPECT_EQ(f.state.Chosen.CurChosen, -1);
  f.ExpectMirror();

  EXPECT_FALSE(f.d.Command2_Click(-1)) << "no line selected";
  EXPECT_FALSE(f.d.Command2_Click(1)) << "past the list";
  EXPECT_EQ(f.Types(), (std::vector<int>{1}));

  f.Add(7);  // after the deletes: lands on line 1 and slot 1
  EXPECT_EQ(f.Types(), (std::vector<int>{1, 5}));
  EXPECT_EQ(f.state.Chosen.CurChosen, 1);
  f.ExpectMirror();

  // Deleting the last two disables the list's buttons, not the results'.
  f.d.Buttons.Command5 = f.d.Buttons.Command6 = true;
  // Two conditions are left: the first delete keeps the run button enabled, and only the second,
  // which brings the count to 0, disables it.
  EXPECT_TRUE(f.d.Command2_Click(0));
  EXPECT_TRUE(f.d.Buttons.Command9);
  EXPECT_TRUE(f.d.Command2_Click(0));
  EXPECT_EQ(f.state.Chosen.ChosenCount, 0);
  const SelButtons b = f.d.Buttons;
  EXPECT_FALSE(b.Command4 || b.Command7 || b.Command9 || b.Command10);
  EXPECT_TRUE(b.Command5 && b.Command6);
}

TEST(SelDialog, TheTwoLinesOfAProtectedSetStandForAllItsConditions) {
  Dialog f;
  for (int item : {0, 1, 2}) f.Add(item);
  // The three slots just filled are handed back as a loaded protected set, so the types expected
  // below are known to be 0, 2 and 1.
  const LoadedCondSet set{{f.state.Chosen.ChosenConds.begin(), f.state.Chosen.ChosenConds.begin() + 3}, true, "check",
                          "00008* 密"};
  ASSERT_TRUE(ApplyLoadedCondSet(f.d, set, {}));
  f.Add(3);  // one of the user's own below the set: line 2, slot 3
  ASSERT_EQ(f.d.List2.size(), 3u);
  EXPECT_EQ(StoredCondText(f.d.List2[2]), f.state.Chosen.ChosenConds[3].Text);

  f.state.Chosen.CurChosen = 3;
  EXPECT_TRUE(f.d.Command2_Click(2));
  EXPECT_EQ(f.Types(), (std::vector<int>{0, 2, 1})) << "the set's conditions stay";
  EXPECT_EQ(f.d.List2.size(), 2u);
  EXPECT_EQ(f.state.Chosen.CurChosen, -1);
  EXPECT_FALSE(f.state.ChosenSetCheck.empty());

  f.Add(3);
  // Three slots and two lines go at once; the user's own condition moves from slot 3 to slot 0,
  // and CurChosen goes with it.
  EXPECT_TRUE(f.d.Command2_Click(1));  // the notice line takes the whole set
  EXPECT_EQ(f.Types(), (std::vector<int>{3}));
  EXPECT_EQ(f.state.Chosen.CurChosen, 0) << "follows its condition";
  EXPECT_EQ(f.state.Chosen.HiddenCount, 0);
  EXPECT_TRUE(f.state.ChosenSetCheck.empty()) << "nothing protected is left to save";
  f.ExpectMirror();
}

TEST(SelDialog, TheEightyFirstAddIsRefusedWithAMessage) {
  Dialog f;
  for (int i = 0; i < 80; ++i) f.Add(i % 80);
  EXPECT_EQ(f.state.Chosen.ChosenCount, 80);
  // A marker in the slot past the eightieth: it would be overwritten if the refused add still
  // copied its item.
  f.state.Chosen.ChosenConds[80].Text = "spare";
  EXPECT_FALSE(f.d.Command1_Click(-1, {}));
  // Exactly one prompt shows both that the refusal was announced and that none of the eighty adds
  // before it raised a message.
  ASSERT_EQ(f.dialogs.prompts().size(), 1u);
  EXPECT_EQ(f.state.Chosen.ChosenCount, 80);
  EXPECT_EQ(f.state.Chosen.ChosenConds[80].Text, "spare");
  EXPECT_EQ(f.state.Chosen.CurChosen, 79);
  f.ExpectMirror();
  // A delete then takes the condition its line shows.
  const store::CondRec next = f.state.Chosen.ChosenConds[41];
  EXPECT_TRUE(f.d.Command2_Click(40));
  EXPECT_EQ(f.state.Chosen.ChosenConds[40], next);
  f.ExpectMirror();
}

TEST(SelDialog, ReopeningClearsTheChosenListAndTheRanges) {
  Dialog f;
  for (int item : {0, 13, 55}) f.Add(item);
  f.d.Combo2_Click(3);
  // An edit to the catalogue item lasts only until the next load, which rebuilds the catalogue and
  // brings back 9.
  f.catalogue.Entries[13].P[0] = 40;
  f.d.Form_Load({});
  EXPECT_EQ(f.state.Chosen.ChosenCount, 0);
  EXPECT_TRUE(f.d.List2.empty());
  EXPECT_EQ(f.d.List4.size(), 2u);
  EXPECT_EQ(f.catalogue.Entries[13].P[0], 9) << "the item's default again";
  // 55 was the last item added, and its tree click set CurCatItem, which a load keeps.
  EXPECT_EQ(f.state.CurCatItem, 55);
}

TEST(SelDialog, TheRangeLists) {
  Dialog f;
  f.d.Combo2_Click(0);  // there already
  f.d.Combo2_Click(4);
  f.d.Combo2_Click(-1);
  // Only index 4 adds a line: 0 is already listed, and -1 and 5 change nothing.
  f.d.Combo2_Click(5);
  EXPECT_EQ(f.d.List4, (std::vector<std::string>{"上证A股基金", "深证A股基金", "深证B股"}));
  f.d.List4_DblClick(0);
  f.d.List4_DblClick(7);
  EXPECT_EQ(f.d.List4, (std::vector<std::string>{"深证A股基金", "深证B股"}));
}

TEST(SelDialog, WhileAJobRunsTheListAndTheRunAreLeftAlone) {
  Dialog f;
  f.Add(0);
  store::testing_support::ThreeSecurities s;
  SelEngine engine(1);
  {
    // The job counts as running for as long as this object lives; the inner braces end it before
    // the list is checked.
    const JobRunning running;
    EXPECT_FALSE(f.d.Command1_Click(-1, {}));
    EXPECT_FALSE(f.d.Command2_Click(0));
    EXPECT_FALSE(f.d.Command9_Click(engine, s.m, s.t.root()).ok());
  }
  EXPECT_EQ(f.state.Chosen.ChosenCount, 1);
  f.ExpectMirror();
}

TEST(SelDialog, ARunListsTheHitsAndEnablesTheResultButtons) {
  Dialog f;
  f.Add(1);  // 量与均量线: both securities pass
  f.d.List4 = {"上证A股基金", "深证A股基金"};
  store::testing_support::ThreeSecurities s;
  SelEngine engine(1);
  // The expected result comes from a direct engine call on the same list and ranges, so the test
  // compares the dialog's handling and not the selection itself.
  const SelRunResult want = engine.DO_SELECT(s.m, s.t.root(), f.state.Chosen, f.d.List4, 0);
  // Starts at -2, which differs from the dialog's own empty value of -1, so the 2 checked below
  // can only come from the caller's hook.
  int lab1 = -2;
  SelRunHooks hooks;
  hooks.SetLab1 = [&](int total) { lab1 = total; };
  // A leftover history date; a run as of today has to set it back to 0.
  f.state.SelHistDate = 20030101;
  ASSERT_TRUE(f.d.Command9_Click(engine, s.m, s.t.root(), hooks).ok());
  EXPECT_EQ(f.state.SelHistDate, 0);
  EXPECT_EQ(lab1, 2) << "the two shares; the index rows are in no range chosen";
  EXPECT_EQ(f.d.Lab1, 2);
  ASSERT_EQ(want.Hits.size(), 2u);
  EXPECT_EQ(f.d.List3, want.List3);
  EXPECT_EQ(f.d.Lab2, want.Hits.empty() ? -1 : static_cast<int>(want.Hits.size()));
  EXPECT_EQ(f.state.SelResultMask, want.SelResultMask);
  EXPECT_TRUE(f.d.Buttons.Command5 && f.d.Buttons.Command6);

  // A list the run refuses (a damaged type) is said, and the last result stays.
  f.state.Chosen.ChosenConds[0].Type = 200;
  // List3 is cleared when a run reports its total, so this marker survives only if the refusal
  // comes before that.
  f.d.List3 = {"kept"};
  EXPECT_FALSE(f.d.Command9_Click(engine, s.m, s.t.root()).ok());
  EXPECT_EQ(f.dialogs.prompts().size(), 1u);
  EXPECT_EQ(f.d.List3, (std::vector<std::string>{"kept"}));
}

}  // namespace
}  // namespace sel_dialog_test
}  // namespace velmo::selection
