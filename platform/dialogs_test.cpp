/*
 * Queues answers on a ScriptedDialogs, makes the calls a program would make, then compares what
 * came back and the prompts recorded. Answers must be queued before the call that takes them; a
 * dialog with none queued returns its cancelling result.
 */
#include "platform/dialogs.h"

#include <gtest/gtest.h>

namespace velmo {
namespace dialogs_test {
namespace {

TEST(ScriptedDialogs, AnswersInOrderPerKindAndRecordsEveryPrompt) {
  ScriptedDialogs d;
  d.AnswerMsgBox(MsgBoxAnswer::Yes);
  d.AnswerInputBox("600000");
  // Queued after the input box's answer, yet taken by the second MsgBox call: order counts only
  // within one kind.
  d.AnswerMsgBox(MsgBoxAnswer::No);
  d.AnswerChooseColor(RGB(1, 2, 3));
  d.AnswerOpenFile("/tmp/a.fnc");

  EXPECT_TRUE(IsYes(d.MsgBox("确认进行收盘处理吗？", MsgBoxButtons::YesNo)));
  EXPECT_EQ(d.InputBox("请输入代码", "", "000001"), "600000");
  // The title is fixed when a prompt is recorded: the two earlier prompts keep "Velmo", and the
  // next untitled box carries this one.
  d.SetProgramTitle("行情分析");
  EXPECT_FALSE(IsYes(d.MsgBox("您确认退出吗？", MsgBoxButtons::YesNo)));
  EXPECT_EQ(d.ChooseColor(0), RGB(1, 2, 3));
  EXPECT_EQ(d.OpenFile("导入", "条件 (*.FNC)|*.FNC", "/tmp"), "/tmp/a.fnc");
  EXPECT_EQ(d.pendingAnswers(), 0u);

  const std::vector<DialogPrompt> expected = {
      {DialogKind::MsgBox, "确认进行收盘处理吗？", "Velmo", ""},
      {DialogKind::InputBox, "请输入代码", "Velmo", "000001"},
      {DialogKind::MsgBox, "您确认退出吗？", "行情分析", ""},
      {DialogKind::ChooseColor, "", "", ""},
      {DialogKind::OpenFile, "", "导入", "条件 (*.FNC)|*.FNC"},
  };
  EXPECT_EQ(d.prompts(), expected);
}

TEST(ScriptedDialogs, UnscriptedDialogsAreCancelled) {
  ScriptedDialogs d;
  // The unscripted answer follows the buttons: No for YesNo, Cancel for OKCancel, OK for the
  // default set.
  EXPECT_EQ(d.MsgBox("是否真要退出？", MsgBoxButtons::YesNo, "提示"), MsgBoxAnswer::No);
  EXPECT_EQ(d.MsgBox("覆盖吗？", MsgBoxButtons::OKCancel), MsgBoxAnswer::Cancel);
  EXPECT_EQ(d.MsgBox("代码输入错误"), MsgBoxAnswer::OK);
  EXPECT_EQ(d.InputBox("密码"), std::nullopt);
  EXPECT_EQ(d.ChooseFont(FontChoice{}), std::nullopt);
  EXPECT_EQ(d.SaveFile("导出", "", ""), std::nullopt);
  // Asserted, so that prompts()[0] below is not read from an empty list.
  ASSERT_EQ(d.prompts().size(), 6u);
  EXPECT_EQ(d.prompts()[0], (DialogPrompt{DialogKind::MsgBox, "是否真要退出？", "提示", ""}));
}

TEST(Dialogs, OnlyYesCountsAsYes) {
  for (MsgBoxAnswer a : {MsgBoxAnswer::OK, MsgBoxAnswer::Cancel, MsgBoxAnswer::No}) {
    EXPECT_FALSE(IsYes(a));
  }
  EXPECT_TRUE(IsYes(MsgBoxAnswer::Yes));
}

}  // namespace
}  // namespace dialogs_test
}  // namespace velmo
