/*
 * Checks the dispatch table through its public functions: which fields reach which argument
 * position, that every type has a test, and how select1 and CheckChosenList answer at and just
 * past their limits. The last test covers the mapping from a displayed line to a slot of the
 * chosen list, including a hidden block at its head. The cases sit in small local tables, and each
 * loop adds the current case to its failure messages.
 */
#include "selection/sel_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selection/chosen_list.h"
#include "selection/sel_test_fixture.h"

namespace velmo::selection {
namespace sel_dispatch_test {
namespace {

using namespace testing_support;

// A condition whose every field holds a value of its own: P1..P5 101..105,
// O1..O3 201..203.
store::CondRec Marked(int type) {
  // With no value used twice, a swapped pair of fields shows up as a wrong number: 104 can only be
  // P4. The options stay below 256 so that they fit a byte.
  store::CondRec c = Cond(type, {101, 102, 103, 104, 105}, {201, 202, 203});
  return c;
}

TEST(SelDispatch, ArgumentsInTheTablesOrder) {
  struct Case {
    int type;
    const char* test;
    // The final 0 or 1 of types 26 to 31 is the mode constant, not a field of the condition.
    std::vector<int> args;
  } cases[] = {
      {0, "SelTestPriceMa", {104, 101, 201}},
      {1, "SelTestMaCross", {104, 101, 102, 201}},
      {4, "SelTestVolTrend", {104, 201, 102}},
      {6, "SelTestMaTrend", {104, 101, 201, 102}},
      {18, "SelTestCci", {102, 104, 101, 201}},
      {21, "SelTestCandleRuns", {104, 101, 201, 102, 202, 103, 203}},
      {22, "SelTestUpperShadow", {104, 102}},
      {26, "SelTestYangYinDays", {104, 102, 105, 0}},
      {27, "SelTestYangYinDays", {104, 102, 105, 1}},
      {28, "SelTestUpDownDays", {104, 102, 105, 0}},
      {29, "SelTestUpDownDays", {104, 102, 105, 1}},
      {30, "SelTestNewHighLow", {104, 102, 0}},
      {31, "SelTestNewHighLow", {104, 102, 1}},
      {32, "SelTestTurnover", {102, 104, 105, 201}},
      {49, "SelTestTowerThree", {}},
      {57, "SelTestKdTurn", {101, 104, 201}},
      {60, "SelTestHexagram", {104, 102}},
      {123, "SelTestHexagram", {104, 102}},
      {124, "SelTestMacdBarTurn", {104, 101, 102, 103, 201}},
      {143, "SelTestChipPeak", {104, 201}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    const SelDispatchRow* row = SelDispatchRowOf(k.type);
    // ASSERT rather than EXPECT, because the next line dereferences the row.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Test, k.test);
    SelArgs a;
    const int n = GatherSelArgs(*row, Marked(k.type), a);
    // Only the first n slots are compared, as the rest is zero padding. For type 49 n is 0 and two
    // empty lists are compared.
    EXPECT_EQ(std::vector<int>(a.begin(), a.begin() + n), k.args);
  }
}

TEST(SelDispatch, EveryTypeHasARowAndTheBuiltFamiliesATest) {
  for (int type = 0; type < store::kCondTypeCount; ++type) {
    SCOPED_TRACE(type);
    const SelDispatchRow* row = SelDispatchRowOf(type);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->Test.empty());
    EXPECT_NE(row->Invoke, nullptr) << "every type has its test";
  }
  // The nearest values outside 0..143 on either side.
  EXPECT_EQ(SelDispatchRowOf(-1), nullptr);
  EXPECT_EQ(SelDispatchRowOf(144), nullptr);
}

TEST(SelDispatch, ATypeWithoutATestGivesFalse) {
  SelContext c;
  SetBars(c, Closes({10, 11, 12, 13}));
  for (int type : {-1, 144, 32767}) {
    SCOPED_TRACE(type);
    store::CondRec cond = Cond(type, {1, 0, 0, 1, 0});
    EXPECT_FALSE(select1(c, cond, 0));
  }
  // Type 5 takes P4 = 3 first, and the closes 10, 11, 12, 13 rise three times. A true verdict on
  // these bars shows that the false above came from the types and not from the data.
  store::CondRec rising = Cond(5, {0, 0, 0, 3, 0});
  EXPECT_TRUE(select1(c, rising, 0)) << "a built type on the same bars";
}

TEST(SelDispatch, ADamagedOrUnbuiltListIsRefusedNamingTheCondition) {
  struct Case {
    const char* name;
    int type, period, count;
    const char* message;  // empty: accepted
  } cases[] = {
      {"built types, every period", 5, 13, 2, ""},
      {"no conditions", 5, 0, 0, ""},
      {"type 144", 144, 0, 2, "选股条件2“条件144”的类型144无效"},
      {"negative type", -3, 0, 2, "选股条件2“条件-3”的类型-3无效"},
      {"period 14", 5, 14, 2, "选股条件2“条件5”的周期14无效"},
      {"negative period", 5, -1, 2, "选股条件2“条件5”的周期-1无效"},
      {"a hexagram item", 70, 0, 2, ""},
      {"a count above 80", 5, 0, 81, "选用条件数81无效"},
      {"a negative count", 5, 0, -1, "选用条件数-1无效"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ChosenList list;
    // A valid first condition puts the bad one in slot 1, so the expected messages say 2 and prove
    // that numbering starts at 1.
    list.ChosenConds[0] = Cond(0, {5, 0, 0, 1, 0});
    list.ChosenConds[1] = Cond(k.type, {}, {1, 1, 1}, k.period);
    list.ChosenConds[2] = Cond(9999);  // past the count: never read
    list.ChosenCount = k.count;
    const Status s = CheckChosenList(list);
    // An empty expected message stands for acceptance, and the next line then also requires the
    // status to carry no text.
    EXPECT_EQ(s.ok(), std::string(k.message).empty());
    EXPECT_EQ(s.message(), k.message);
  }
}

TEST(ChosenList, TheLineOfList2IsTheSlot) {
  ChosenList list;
  list.ChosenCount = 3;
  EXPECT_EQ(ChosenSlotOfLine(list, 0), 0);
  EXPECT_EQ(ChosenSlotOfLine(list, 2), 2);
  EXPECT_EQ(ChosenSlotOfLine(list, 3), -1);
  EXPECT_EQ(ChosenSlotOfLine(list, -1), -1);
  list.ChosenCount = 200;  // damaged: only the 80 slots of conditions count
  EXPECT_EQ(ChosenSlotOfLine(list, 79), 79);
  EXPECT_EQ(ChosenSlotOfLine(list, 80), -1);
  EXPECT_EQ(ChosenLineCount(list), 80);

  // Three hidden conditions of a protected set lead two of the user's own.
  list.ChosenCount = 5;
  list.HiddenCount = 3;
  struct Case {
    int line, slot;
  };
  for (const Case& c : {Case{0, kHiddenBlock}, Case{1, kHiddenBlock}, Case{2, 3}, Case{3, 4}, Case{4, -1}, Case{-1, -1}})
    EXPECT_EQ(ChosenSlotOfLine(list, c.line), c.slot) << "line " << c.line;
  EXPECT_EQ(ChosenLineCount(list), 4);
  // Nine is cut to the five conditions present, which leaves none of the user's own: only the two
  // block lines remain.
  list.HiddenCount = 9;  // damaged: never more than the conditions
  EXPECT_EQ(ChosenSlotOfLine(list, 2), -1);
  EXPECT_EQ(ChosenLineCount(list), 2);
}

}  // namespace
}  // namespace sel_dispatch_test
}  // namespace velmo::selection
