/*
 * Pins down, with tables of typed texts, how the strict and the lenient reading differ and what
 * the date prompt makes of each answer. The readers are called directly; the prompt runs on
 * scripted dialogs, where the result, the date left behind and the default offered are checked.
 */
#include "datatool/tool_prompts.h"

#include <gtest/gtest.h>

namespace velmo::datatool {
namespace tool_prompts_test {
namespace {

TEST(ToolPrompts, LongTextIsTheWholeTextAsOneNumber) {
  // 2.5 gives 2 and 3.5 gives 4 because halves go to the even neighbour. The lowest Long is
  // written as -2147483647 - 1 since 2147483648 does not fit a 32-bit int.
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"20260105", 20260105},   {"  20260105 ", 20260105}, {"+7", 7},          {"-3", -3},
      {"2.5", 2},               {"3.5", 4},                {"1e3", 1000},      {".5", 0},
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt}, {"abc", std::nullopt}, {"2026x", std::nullopt}, {"20 26", std::nullopt},
      {"", std::nullopt},       {"  ", std::nullopt},      {"1e", std::nullopt}, {"-", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseLongText(c.text), c.value);
  }
}

TEST(ToolPrompts, TypedWholeNumberTakesTheLeadingNumber) {
  struct Case {
    const char* text;
    // "12abc" gives 12 here, where ParseLongText refuses such text; 1e20 stops at the Long limit.
    std::int64_t value;
  } cases[] = {{"48", 48}, {"-48", -48}, {"abc", 0}, {"12abc", 12}, {"  7.5", 8}, {"1e20", 2147483647}, {"-1e20", -2147483648LL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TypedWholeNumber(c.text), c.value);
  }
}

TEST(ToolPrompts, DatesShowAsEightDigits) {
  EXPECT_EQ(Date8(0), "00000000");
  EXPECT_EQ(Date8(1), "00000001");
  EXPECT_EQ(Date8(20260105), "20260105");
}

TEST(ToolPrompts, TransferDatePrompt) {
  // `after` is checked for refused answers too. "abc" keeps the offered date, so it goes on from
  // 20251231 but ends with 0 offered.
  struct Case {
    const char* name;
    std::optional<std::string> answer;
    std::int32_t offered;
    bool goesOn;
    std::int32_t after;
  } cases[] = {
      {"a date", "20260105", 20251231, true, 20260105},
      {"cancelled", std::nullopt, 20251231, false, 20251231},
      {"text deleted", "", 20251231, false, 20251231},
      {"no number keeps the offered date", "abc", 20251231, true, 20251231},
      {"too large keeps the offered date", "99999999999", 20251231, true, 20251231},
      {"no number with 0 offered ends", "abc", 0, false, 0},
      {"zero ends", "0", 20251231, false, 0},
      {"negative ends", "-5", 20251231, false, -5},
      {"not checked as a date", "20261399", 1, true, 20261399},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDialogs dialogs;
    dialogs.AnswerInputBox(c.answer);
    std::int32_t date = c.offered;
    EXPECT_EQ(AskTransferDate(dialogs, "请输入", "标题", date), c.goesOn);
    EXPECT_EQ(date, c.after);
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    // Compared with c.offered because `date` may have changed by now.
    EXPECT_EQ(dialogs.prompts()[0].detail, Date8(c.offered));
  }
}

}  // namespace
}  // namespace tool_prompts_test
}  // namespace velmo::datatool
