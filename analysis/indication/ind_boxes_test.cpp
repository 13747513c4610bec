/*
 * Checks how a typed text or a scroll step settles into one rule field, one box text and one bar
 * position. Standing builds a two-rule edit with a box already at rest, the table test sends one
 * change through SetBoxText or SetBoxScroll, and field, text and bar are then compared together,
 * since the text and the bar answer each other. Two further tests cover a choice outside the rules
 * in use and ShowBox, which must leave the rule as it was.
 */
#include "analysis/indication/ind_boxes.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo::analysis {
namespace ind_boxes_test {
namespace {

// A dialog editing rule 1 of two, box n standing at `text` and `scroll` over
// the field value `field`.
IndEdit Standing(int n, double field, std::string text, int scroll) {
  // Text and bar are written straight into the box, not through the setters, so no handler runs
  // and the start state is exactly what the case gives, even a text and a bar that differ, such as
  // " 2.5" over 2.
  IndEdit e;
  e.Rules.resize(2);
  e.RuleLast = 1;
  e.ChosenRule = 1;
  store::IndRule& r = e.Rules[1];
  r.Params = {12, 3, 3, 0};
  r.Param5 = 20;
  r.Param6 = 80;
  if (n == 5)
    r.Param5 = static_cast<float>(field);
  else if (n == 6)
    r.Param6 = static_cast<float>(field);
  else
    r.Params[static_cast<std::size_t>(n - 1)] = static_cast<std::int16_t>(field);
  e.Boxes[static_cast<std::size_t>(n - 1)].Text = std::move(text);
  e.Boxes[static_cast<std::size_t>(n - 1)].Scroll = scroll;
  return e;
}

struct BoxCase {
  const char* name;
  int box;
  double field;
  const char* text;
  int scroll;
  const char* typed;  // nullptr: a scroll step to `scrollTo`
  int scrollTo;
  double wantField;
  const char* wantText;
  int wantScroll;
};

// Whether the bar moves decides the end text of a level. With 2 standing, "2.5" rounds to 2, the
// bar stays and the field keeps 2.5; with 3 standing, "3.5" rounds to 4, the bar moves and 4
// replaces both the text and the field.
const BoxCase kBoxCases[] = {
    {"a period typed", 1, 12, " 12", 12, "20", 0, 20, "20", 20},
    {"trailing text ignored", 1, 12, "12", 12, "26日", 0, 26, "26", 26},
    {"the whole text deleted keeps the period", 1, 5, "5", 5, "", 0, 5, "5", 5},
    {"a minus sign alone keeps the period", 1, 5, "5", 5, "-", 0, 5, "5", 5},
    {"a negative period is not stored", 1, 5, "5", 5, "-5", 0, 5, "5", 5},
    {"zero typed keeps the period", 2, 5, "5", 5, "0", 0, 5, "5", 5},
    {"the bar's maximum is refused", 1, 3276, "3276", 3276, "32767", 0, 3276, "3276", 3276},
    {"one below the maximum is taken", 3, 3276, "3276", 3276, "32766", 0, 32766, "32766", 32766},
    {"a fraction rounds half to even, down", 1, 5, "5", 5, "6.5", 0, 6, "6", 6},
    {"a fraction rounds half to even, up", 1, 5, "5", 5, "7.5", 0, 8, "8", 8},
    {"a fraction over its bar leaves the text", 1, 6, "6", 6, "6.4", 0, 6, "6.4", 6},
    {"a scroll step", 1, 5, "5", 5, nullptr, 6, 6, "6", 6},
    {"the bar at 0 goes back to the period", 4, 1, "1", 1, nullptr, 0, 1, "1", 1},
    {"a level keeps its fraction over its bar", 5, 2, "2", 2, "2.5", 0, 2.5, "2.5", 2},
    {"a level whose bar moves takes the bar's number", 5, 3, "3", 3, "3.5", 0, 4, "4", 4},
    {"an emptied level is 0", 5, 20, "20", 20, "", 0, 0, "", 0},
    {"a negative level is not stored", 5, 20, "20", 20, "-5", 0, 20, "20", 20},
    {"a level of 1000 is refused", 6, 999, "999", 999, "1000", 0, 999, "999", 999},
    {"a level step", 6, 80, "80", 80, nullptr, 81, 81, "81", 81},
    {"a level step over a fraction", 5, 2.5, " 2.5", 2, nullptr, 3, 3, "3", 3},
    {"a level stepped to 0 is empty", 6, 1, "1", 1, nullptr, 0, 0, "", 0},
};

TEST(IndBoxes, TypedTextAndScrollStepsSettleOnOneFieldTextAndBar) {
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(c.name);
    IndEdit e = Standing(c.box, c.field, c.text, c.scroll);
    if (c.typed)
      SetBoxText(e, c.box, c.typed);
    else
      SetBoxScroll(e, c.box, c.scrollTo);
    EXPECT_FLOAT_EQ(static_cast<float>(IndField(e.Rules[1], c.box)), static_cast<float>(c.wantField));
    EXPECT_EQ(e.Boxes[static_cast<std::size_t>(c.box - 1)].Text, c.wantText);
    EXPECT_EQ(e.Boxes[static_cast<std::size_t>(c.box - 1)].Scroll, c.wantScroll);
    EXPECT_EQ(e.Rules[0], store::IndRule{});  // only the chosen rule is edited
  }
}

TEST(IndBoxes, NoChosenRuleStoresNothing) {
  IndEdit e = Standing(1, 12, "12", 12);
  // The rules in use are 0 and 1, so -1 here and 2 further down test both ends. After the typed 30
  // the field and the bar must both still be 12.
  e.ChosenRule = -1;
  SetBoxText(e, 1, "30");
  EXPECT_EQ(e.Rules[1].Params[0], 12);
  EXPECT_EQ(e.Boxes[0].Scroll, 12);
  e.ChosenRule = 2;  // past RuleLast
  SetBoxScroll(e, 1, 14);
  EXPECT_EQ(e.Rules[1].Params[0], 12);
}

TEST(IndBoxes, ShowingARuleWritesNothing) {
  // A level with a fraction and a bar standing elsewhere; ROC's levels of 0
  // show the same whatever the bars stood at.
  IndEdit e = Standing(5, 2.5, "", 7);
  // Both bars start away from their fields, 7 over 2.5 and 9 over 0. If showing stored the bar's
  // number, the move from 7 to 2 would put 2 into the rule and lose the fraction.
  e.Rules[1].Param6 = 0;
  e.Boxes[5].Scroll = 9;
  ShowBox(e, 5, 10, 20);
  ShowBox(e, 6, 10, 40);
  EXPECT_FLOAT_EQ(e.Rules[1].Param5, 2.5f);
  EXPECT_FLOAT_EQ(e.Rules[1].Param6, 0.0f);
  EXPECT_EQ(e.Boxes[4].Text, " 2.5");
  EXPECT_EQ(e.Boxes[4].Scroll, 2);
  EXPECT_EQ(e.Boxes[5].Text, " 0");
  EXPECT_EQ(e.Boxes[5].Scroll, 0);
  EXPECT_TRUE(e.Boxes[4].Visible);
  EXPECT_DOUBLE_EQ(e.Boxes[4].Top, 20);
  // A negative field (a damaged file) shows without the blank, its bar left.
  e.Rules[1].Params[0] = -3;
  e.Boxes[0].Scroll = 4;
  ShowBox(e, 1, 0, 0);
  EXPECT_EQ(e.Boxes[0].Text, "-3");
  EXPECT_EQ(e.Boxes[0].Scroll, 4);
  EXPECT_EQ(e.Rules[1].Params[0], -3);
}

}  // namespace
}  // namespace ind_boxes_test
}  // namespace velmo::analysis
