/*
 * Drives CondSetTalk the way its window would, with no widgets: conditions are chosen, fields
 * filled, a command called, and then the lists, the recorded prompts and the bytes on disk are
 * compared. TalkFixture holds the store root, the window object, the selection state and the
 * scripted dialogs. Answers have to be queued before the click that consumes them, and one left
 * unused is taken by a later question. Reopen makes the window read the store again, so a check
 * after it proves what was written, not what was remembered. The later half sends sets through
 * transfer files, from one store to another or back into the same one.
 */
#include "selection/cond_set_talk.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/bytes.h"
#include "platform/events.h"
#include "platform/record_file.h"
#include "selection/cond_set_test_fixture.h"

namespace velmo::selection {
namespace cond_set_talk_test {
namespace {

using testing_support::MadeCond;
using testing_support::StoreDigest;
using testing_support::TalkFixture;

// Reads through a store of its own, opened on the fixture's root, so the result comes from the
// files and not from what the window under test holds in memory.
std::vector<store::CondRec> SetOf(const TalkFixture& f, int number) {
  CondSetStore s(f.t.root(), kLeastPasswordHashCost);
  s.Open();
  return s.ReadSet(number);
}

TEST(CondSetTalk, OpensWithTheCaptionOfItsModeAndTheSetsOfTheIndex) {
  TalkFixture f;
  f.w->Show(TalkMode::Load);
  EXPECT_EQ(f.w->Caption, "调入智能选股条件");
  f.w->Show(TalkMode::Save);
  EXPECT_EQ(f.w->Caption, "保存智能选股条件");
  EXPECT_FALSE(f.w->TxtSavMimaEnabled);
  f.w->ChkSav_Click(true);
  EXPECT_TRUE(f.w->TxtSavMimaEnabled);
  EXPECT_TRUE(f.w->LstLoad.empty());  // a missing index: no sets
}

// The second name is typed with two leading spaces and comes back without them: in the listed line
// the two blanks after 00012 are the unset protection mark and a separator, and the name follows
// at once.
TEST(CondSetTalk, ASaveUnderANewNumberAppendsAndIsListedLastAfterReopening) {
  TalkFixture f;
  f.Choose(3);
  ASSERT_TRUE(f.Save("7", "甲"));
  f.Choose(2, 10);
  ASSERT_TRUE(f.Save("12", "  乙组"));
  f.Reopen();
  ASSERT_EQ(f.w->LstLoad.size(), 2u);
  EXPECT_EQ(f.w->LstLoad[1], "00012  乙组                ");
  EXPECT_EQ(f.w->LstSav, f.w->LstLoad);
  EXPECT_EQ(f.t.read("\\BLK\\SELIDX.158").size(), 2 * kCondSetIdxRecSize);
  // Choose(2, 10) picks two conditions counted from 10, so the set must read back as MadeCond(10)
  // and MadeCond(11) in that order.
  EXPECT_EQ(SetOf(f, 12), (std::vector<store::CondRec>{MadeCond(10), MadeCond(11)}));
  // Each save says its number and name.
  EXPECT_EQ(f.dialogs.prompts(), (std::vector<DialogPrompt>{{DialogKind::MsgBox, "选股条件已保存：编号 7，名称“甲”", "Velmo", {}},
                                                           {DialogKind::MsgBox, "选股条件已保存：编号 12，名称“乙组”", "Velmo", {}}}));
}

// The same save is tried twice with only the answer changed. The digest taken between them shows
// that Cancel leaves the whole store as it was, not just the index.
TEST(CondSetTalk, ATakenNumberAsksAndOkReplacesRecordAndSetWhileCancelChangesNothing) {
  TalkFixture f;
  f.Choose(10);
  ASSERT_TRUE(f.Save("12", "十个"));
  f.Choose(4, 50);
  f.dialogs.AnswerMsgBox(MsgBoxAnswer::Cancel);
  const std::string before = StoreDigest(f.t.root());
  EXPECT_FALSE(f.Save("12", "四个"));
  EXPECT_EQ(f.dialogs.prompts().back(),
            (DialogPrompt{DialogKind::MsgBox, "输入编号已经存在，替换原存内容？", "警告：编号已存在", {}}));
  EXPECT_EQ(StoreDigest(f.t.root()), before);

  f.dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  ASSERT_TRUE(f.Save("12", "四个"));
  f.Reopen();
  ASSERT_EQ(f.w->LstLoad.size(), 1u);
  // Thirteen bytes cover the seven of "00012  " and two characters of three UTF-8 bytes each; the
  // padding of the name is left out of the comparison.
  EXPECT_EQ(f.w->LstLoad[0].substr(0, 13), "00012  四个");
  // Exactly the four new records: the file is rewritten whole.
  EXPECT_EQ(f.t.read("\\BLK\\SEL00012.158").size(), 4 * store::kCondRecSize);
  EXPECT_EQ(SetOf(f, 12).front(), MadeCond(50));
}

// Valid numbers run from 1 to 29999 and are judged after rounding half to even: 0.4 becomes 0, and
// 29999.5 lies midway between 29999 and 30000 and goes to the even 30000, so both are refused.
// 2147483648 is one more than a signed 32-bit number can hold.
TEST(CondSetTalk, BadNumbersAndPasswordsAreSaidAndNothingIsWritten) {
  struct Case {
    const char* name;
    const char* number;
    const char* password;  // "" leaves 加密 unticked
    const char* message;
  } cases[] = {
      {"zero", "0", "", "没有输入保存编号"},
      {"30000", "30000", "", "没有输入保存编号"},
      {"letters", "abc", "", "没有输入保存编号"},
      {"2^31", "2147483648", "", "没有输入保存编号"},
      {"rounds to 0", "0.4", "", "没有输入保存编号"},
      {"rounds to 30000", "29999.5", "", "没有输入保存编号"},
      {"password 0", "5", "0", "输入的密码有错（只允许数字）或\r\n没有输入密码"},
      {"password letters", "5", "abc", "输入的密码有错（只允许数字）或\r\n没有输入密码"},
      {"password 2^31", "5", "2147483648", "输入的密码有错（只允许数字）或\r\n没有输入密码"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture for each case lets the checks below demand exactly one prompt and no index
    // file at all.
    TalkFixture f;
    f.Choose(1);
    f.w->Show(TalkMode::Save);
    f.w->TxtSavIdx = c.number;
    // A non-empty password in the table ticks the box. Those cases all use the valid number 5, so
    // the password is the one thing that can be refused.
    f.w->ChkSav_Click(*c.password != 0);
    f.w->TxtSavMima = c.password;
    EXPECT_FALSE(f.w->CmdSavOk_Click(f.sel));
    ASSERT_EQ(f.dialogs.prompts().size(), 1u);
    EXPECT_EQ(f.LastText(), c.message);
    EXPECT_EQ(f.dialogs.prompts()[0].title, *c.password ? "Velmo" : "保存条件警告");
    EXPECT_FALSE(f.t.exists("\\BLK\\SELIDX.158"));
  }
  TalkFixture f;
  f.Choose(1);
  EXPECT_TRUE(f.Save("29999", "最大"));
  // A negative number is refused as well, which the table does not cover.
  EXPECT_TRUE(f.Save("-3", "") == false);
}

TEST(CondSetTalk, DeletingTheFirstMiddleOrLastOfThreeKeepsTheOthersInOrder) {
  // Entry 0 is a filler so that set n is named names[n].
  const std::array<std::string, 4> names = {"", "s1", "s2", "s3"};
  for (int gone : {1, 2, 3}) {
    SCOPED_TRACE(gone);
    TalkFixture f;
    f.Choose(1);
    for (int n : {1, 2, 3}) ASSERT_TRUE(f.Save(std::to_string(n), names[static_cast<std::size_t>(n)]));
    f.Reopen();
    ASSERT_TRUE(f.Select(gone));
    f.w->CmdLoadDel_Click();
    std::vector<std::string> want;
    for (int n : {1, 2, 3})
      if (n != gone) {
        // The 0 in the second field means no password, so the expected line carries no mark.
        want.push_back(CondSetLine({static_cast<std::int16_t>(n), 0, CondSetName(names[static_cast<std::size_t>(n)])}));
      }
    // Checked twice, before and after reopening, because the list on screen and the index on disk
    // could each lose the order without the other.
    EXPECT_EQ(f.w->LstLoad, want);
    f.Reopen();
    EXPECT_EQ(f.w->LstLoad, want);
    EXPECT_FALSE(f.t.exists("\\BLK\\Temp.158"));
  }
  TalkFixture f;
  // Nothing was selected in this new window, so the command stops at its message.
  f.w->CmdLoadDel_Click();
  EXPECT_EQ(f.LastText(), "没有选定要删除的条件");
}

TEST(CondSetTalk, AProtectedSetLoadsWithoutDescriptionsButInTheFormTheRunNeeds) {
  TalkFixture f;
  f.Choose(3);
  // A day-data type chosen on an intraday period.
  f.sel.Chosen.ChosenConds[1].Type = 35;
  f.sel.Chosen.ChosenConds[1].Period = 3;
  f.sel.Chosen.ChosenConds[1].Text = "旧的描述";
  ASSERT_TRUE(f.Save("8", "密", "4321"));
  ASSERT_TRUE(f.Save("9", "明"));
  f.Reopen();
  EXPECT_EQ(f.w->LstLoad[0].substr(0, 7), "00008* ");
  ASSERT_TRUE(f.Select(8));
  std::optional<LoadedCondSet> set = f.w->CmdLoadOk_Click();
  ASSERT_TRUE(set);
  // A separate state takes the loaded set, so f.sel keeps the conditions as they were chosen.
  SelDialogState state;
  store::CondCatalog catalogue;
  SelDialog dialog(state, catalogue, f.dialogs);
  ASSERT_TRUE(ApplyLoadedCondSet(dialog, *set, {}));
  EXPECT_EQ(state.Chosen.ChosenCount, 3);
  EXPECT_EQ(dialog.List2, (std::vector<std::string>{f.w->LstLoad[0], "本条件为加密条件"}));
  // The condition went in with type 35 and period 3. Loading sets the period to 0 even though the
  // set is protected, while its old text stays, because no new description is made for it.
  EXPECT_EQ(state.Chosen.ChosenConds[1].Period, 0);
  EXPECT_EQ(state.Chosen.ChosenConds[1].Text, "旧的描述");
  EXPECT_TRUE(dialog.Buttons.Command4 && dialog.Buttons.Command9 && dialog.Buttons.Command7 && dialog.Buttons.Command10);
  EXPECT_FALSE(state.ChosenSetCheck.empty());

  ASSERT_TRUE(f.Select(9));
  // Set 9 holds the same three conditions without a password, so it gets one line per condition,
  // taken from the rebuilt text.
  ASSERT_TRUE(ApplyLoadedCondSet(dialog, *f.w->CmdLoadOk_Click(), {}));
  ASSERT_EQ(dialog.List2.size(), 3u);
  EXPECT_EQ(dialog.List2[1], state.Chosen.ChosenConds[1].Text);
  // Loading an unprotected set has to clear the check left by set 8; otherwise the next save would
  // protect conditions that never had a password.
  EXPECT_TRUE(state.ChosenSetCheck.empty());
}

// The dialog works on f.sel itself here, so the check that comes with set 8 is still there when
// the same state is saved as 20 with no password typed.
TEST(CondSetTalk, ConditionsOfAProtectedSetStayProtectedWhenSavedAgain) {
  TalkFixture f;
  f.Choose(2);
  ASSERT_TRUE(f.Save("8", "密", "4321"));
  ASSERT_TRUE(f.Select(8));
  store::CondCatalog catalogue;
  SelDialog dialog(f.sel, catalogue, f.dialogs);
  ASSERT_TRUE(ApplyLoadedCondSet(dialog, *f.w->CmdLoadOk_Click(), {}));
  ASSERT_TRUE(f.Save("20", "换号"));  // 加密 unticked
  f.Reopen();
  ASSERT_TRUE(f.Select(20));
  EXPECT_EQ(f.w->LstLoad[1].substr(0, 7), "00020* ");
  // Its password is the first set's.
  f.dialogs.AnswerInputBox("4321");
  f.w->CmdCanMima_Click();
  EXPECT_EQ(f.w->LstLoad[1].substr(0, 7), "00020  ");
}

TEST(CondSetTalk, PasswordsAreSetChangedAndRemovedOnlyWithTheRightAnswer) {
  TalkFixture f;
  f.Choose(1);
  ASSERT_TRUE(f.Save("5", "p"));
  // 去密 on an unprotected line does nothing.
  ASSERT_TRUE(f.Select(5));
  f.w->CmdCanMima_Click();
  EXPECT_EQ(f.dialogs.prompts().size(), 1u) << "the save's word alone";
  // 设定密码 on it: one masked box, then the mark.
  f.dialogs.AnswerInputBox("777");
  f.w->CmdSetMima_Click();
  ASSERT_EQ(f.dialogs.prompts().size(), 2u);
  EXPECT_EQ(f.dialogs.prompts()[1], (DialogPrompt{DialogKind::PasswordBox, "设定或重新设定密码\r\n请输入密码：", "Velmo", {}}));
  EXPECT_EQ(f.w->LstLoad[0].substr(0, 7), "00005* ");
  // A completed change drops the selection, so the steps below select the line again before the
  // next command.
  EXPECT_EQ(f.w->LstLoadIndex, -1);
  // The index holds 1, the check lies beside it; the digits are nowhere.
  const std::vector<std::byte> idx = f.t.read("\\BLK\\SELIDX.158");
  // An index record starts with the two-byte set number, so the 32-bit password field of the first
  // record is at offset 2.
  EXPECT_EQ(loadI32(idx, 2), 1);
  const std::vector<std::byte> pwd = f.t.read("\\BLK\\SELIDX.pwd");
  const std::string pwdText(reinterpret_cast<const char*>(pwd.data()), pwd.size());
  EXPECT_NE(pwdText.find("$argon2id$"), std::string::npos);

  // Changing it: the current one first; a wrong one is said and waits grow.
  for (const char* wrong : {"1", "2", "778"}) {
    ASSERT_TRUE(f.Select(5));
    f.dialogs.AnswerInputBox(wrong);
    f.w->CmdSetMima_Click();
    EXPECT_EQ(f.LastText(), "密码输入错误");
  }
  // No wait after the first slip, then longer each time.
  ASSERT_EQ(f.waits.size(), 2u);
  EXPECT_LT(f.waits[0], f.waits[1]);
  ASSERT_TRUE(f.Select(5));
  // Two boxes open for one click: 777 answers the question for the current password and 888
  // becomes the new one. The right answer also sets the count of wrong ones back to 0.
  f.dialogs.AnswerInputBox("777");
  f.dialogs.AnswerInputBox("888");
  f.w->CmdSetMima_Click();
  EXPECT_EQ(f.retry->WrongInARow(), 0);

  // 去密: cancel, wrong, right.
  ASSERT_TRUE(f.Select(5));
  f.dialogs.AnswerInputBox(std::nullopt);
  f.w->CmdCanMima_Click();
  EXPECT_EQ(f.w->LstLoad[0].substr(0, 7), "00005* ");
  // The line is not selected again after the cancel, so this also shows that a cancel keeps the
  // selection. 777 stopped being valid when 888 replaced it.
  f.dialogs.AnswerInputBox("777");  // the old one
  f.w->CmdCanMima_Click();
  EXPECT_EQ(f.LastText(), "密码输入错误");
  // The last prompt is the error message, so the question that led to it is the one before.
  EXPECT_EQ(f.dialogs.prompts()[f.dialogs.prompts().size() - 2].text,
            "该选股条件为加密条件\r\n去密前请输入该条件作者\r\n设定的密码：");
  ASSERT_TRUE(f.Select(5));
  f.dialogs.AnswerInputBox("888");
  f.w->CmdCanMima_Click();
  f.Reopen();
  EXPECT_EQ(f.w->LstLoad[0].substr(0, 7), "00005  ");
  // With no protected set left, no check may stay behind.
  EXPECT_EQ(f.t.read("\\BLK\\SELIDX.pwd").size(), 0u);
}

// Delete, export and replace are tried in turn without the right password, and a single digest at
// the end covers all three.
TEST(CondSetTalk, AProtectedSetIsDeletedReplacedAndExportedOnlyWithItsPassword) {
  TalkFixture f;
  f.Choose(2);
  ASSERT_TRUE(f.Save("3", "x", "55"));
  const std::string before = StoreDigest(f.t.root());
  ASSERT_TRUE(f.Select(3));
  f.dialogs.AnswerInputBox("54");
  f.w->CmdLoadDel_Click();
  ASSERT_TRUE(f.Select(3));
  f.w->CmdLoadOut_Click();  // cancelled at the password
  f.dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  f.dialogs.AnswerInputBox("56");
  EXPECT_FALSE(f.Save("3", "y"));
  EXPECT_EQ(StoreDigest(f.t.root()), before);
  // No answer left over proves that the replace question and both password boxes were really
  // shown; a command that gave up earlier would leave the store unchanged too.
  EXPECT_EQ(f.dialogs.pendingAnswers(), 0u);

  ASSERT_TRUE(f.Select(3));
  f.dialogs.AnswerInputBox("55");
  f.w->CmdLoadDel_Click();
  EXPECT_TRUE(f.w->LstLoad.empty());
}

TEST(CondSetTalk, APlainPasswordOfAnOlderStoreIsAcceptedAndRewrittenAsACheck) {
  TalkFixture f;
  CondSetIdxRec old{4, 123456, CondSetName("旧")};
  // The index is written by hand with the digits themselves in the password field, then reopened,
  // because the fixture's window had already read the store before this.
  f.t.write("\\BLK\\SELIDX.158", EncodeCondSetIndex(std::vector<CondSetIdxRec>{old}));
  f.Reopen();
  // Opening alone does the rewrite: the field now holds the marker 1, and 123456 still opens the
  // set through its check.
  EXPECT_EQ(loadI32(f.t.read("\\BLK\\SELIDX.158"), 2), 1);
  ASSERT_TRUE(f.Select(4));
  f.dialogs.AnswerInputBox("123456");
  f.w->CmdCanMima_Click();
  EXPECT_EQ(f.w->LstLoad[0].substr(0, 7), "00004  ");
}

// Set 4 has a plain password that would normally be rewritten on opening, and set 5 has the marker
// 1 with no check beside it. The damage to one record holds back the rewrite of the whole index,
// so the bytes stay the same and no check file appears.
TEST(CondSetTalk, AMarkerWithoutItsCheckIsNoPlainPasswordAndStopsTheMigrationsRewrite) {
  TalkFixture f;
  const std::vector<CondSetIdxRec> index{{4, 123456, CondSetName("旧")}, {5, 1, CondSetName("失")}};
  f.t.write("\\BLK\\SELIDX.158", EncodeCondSetIndex(index));
  const std::vector<std::byte> before = f.t.read("\\BLK\\SELIDX.158");
  f.Reopen();
  EXPECT_EQ(f.LastText().rfind(kCondSetCheckLost, 0), 0u) << f.LastText();
  EXPECT_EQ(f.t.read("\\BLK\\SELIDX.158"), before) << "no migration writes over the damage";
  EXPECT_FALSE(f.t.exists("\\BLK\\SELIDX.pwd"));
  // The marker's "1" opens nothing; the older store's plain password still works.
  ASSERT_TRUE(f.Select(5));
  // This answer is queued but not consumed: the command reports the lost check without asking, and
  // the 1 goes to the next password box instead.
  f.dialogs.AnswerInputBox("1");
  f.w->CmdCanMima_Click();
  EXPECT_EQ(f.LastText(), kCondSetCheckLost);
  EXPECT_EQ(f.w->LstLoad[1].substr(0, 7), "00005* ");
  ASSERT_TRUE(f.Select(4));
  f.w->CmdCanMima_Click();  // takes the "1" left over: wrong
  EXPECT_EQ(f.LastText(), "密码输入错误");
  ASSERT_TRUE(f.Select(4));
  f.dialogs.AnswerInputBox("123456");
  f.w->CmdCanMima_Click();
  EXPECT_EQ(f.w->LstLoad[0].substr(0, 7), "00004  ");
  f.Reopen();
  // Removing the password of set 4 writes the store again. Set 5 must come through with its mark,
  // or a damaged set would turn into an open one.
  EXPECT_EQ(f.w->LstLoad[1].substr(0, 7), "00005* ") << "still protected after the store was written";
  ASSERT_TRUE(f.Select(5));
  EXPECT_FALSE(f.w->CmdLoadOk_Click());
}

TEST(CondSetTalk, LoadAndSaveAreRefusedWhileARunIsUnderWay) {
  TalkFixture f;
  f.Choose(1);
  ASSERT_TRUE(f.Save("1", "a"));
  ASSERT_TRUE(f.Select(1));
  // Counts as a run under way until the end of the test, so the set is saved and selected before
  // it is created.
  JobRunning run;
  EXPECT_FALSE(f.w->CmdLoadOk_Click());
  EXPECT_FALSE(f.Save("2", "b"));
  EXPECT_EQ(f.LastText(), "选股正在进行，请稍候");
  store::CondCatalog catalogue;
  SelDialog dialog(f.sel, catalogue, f.dialogs);
  // Called directly with a ready-made set, because the window already refuses to load and would
  // never get this far.
  EXPECT_FALSE(ApplyLoadedCondSet(dialog, LoadedCondSet{{MadeCond(0)}, false, {}, {}}, {}));
}

TEST(CondSetTalk, AFailedWriteIsSaidTheWindowStaysAndNothingIsListed) {
  TalkFixture f;
  f.Choose(2);
  ASSERT_TRUE(f.Save("1", "a"));
  const std::string before = StoreDigest(f.t.root());
  SetRewriteFailAfterForTest(3);
  const bool saved = f.Save("2", "b");
  // The failure setting outlives the call, so it is switched off before any check and the result
  // of the save is kept in a variable.
  SetRewriteFailAfterForTest(-1);
  EXPECT_FALSE(saved);
  EXPECT_EQ(f.LastText().rfind("条件文件写入失败", 0), 0u);
  EXPECT_EQ(f.w->LstLoad.size(), 1u);
  EXPECT_EQ(StoreDigest(f.t.root()), before);
}

// --- The transfer file --------------------------------------------------

struct Transfer : TalkFixture {
  // The name has no extension and is answered with blanks around it. The export trims it and adds
  // .FNC, so the member gets the same ending once the file is written.
  std::string file = (t.root().root() / "cfg" / "set12").string();  // ".FNC" added
  // Leaves five conditions stored as set 12 and exported, with three prompts recorded. EXPECT is
  // used because the ASSERT macros return from the function and cannot be used in a constructor.
  Transfer() {
    Choose(5);
    EXPECT_TRUE(Save("12", "出口"));
    EXPECT_TRUE(Select(12));
    dialogs.AnswerSaveFile("  " + file + " ");
    w->CmdLoadOut_Click();
    file += ".FNC";
  }
  // A null pointer among the answers is a cancelled box, while "" is a box confirmed empty.
  void Import(std::initializer_list<const char*> answers) {
    dialogs.AnswerOpenFile(file);
    for (const char* a : answers) dialogs.AnswerInputBox(a ? std::optional<std::string>(a) : std::nullopt);
    w->CmdLoadIn_Click();
  }
};

TEST(CondTransfer, AnExportIsTheSetAndItsHeaderAndSaysWhereItWent) {
  Transfer f;
  // The header takes 47 bytes and each condition 78, so five conditions make 47 + 5 * 78 = 437.
  EXPECT_EQ(FileLength(f.file), 437);
  const DialogPrompt& dlg = f.dialogs.prompts()[1];  // after the save's word
  EXPECT_EQ(dlg.kind, DialogKind::SaveFile);
  EXPECT_EQ(dlg.detail, "(*.FNC)|*.FNC");
  EXPECT_EQ(f.LastText(), "您的选股条件组合已经输出至:\r\n" + f.file +
                              "\r\n若要将您的组合引入至另外的电脑\r\n只要将该文件复制过去，并通过本\r\n模块的《条件引入》功能即可");
  // On a store without set 12 it arrives as 12.
  TalkFixture other;
  other.dialogs.AnswerOpenFile(f.file);
  other.w->CmdLoadIn_Click();
  ASSERT_EQ(other.w->LstLoad.size(), 1u);
  EXPECT_EQ(other.w->LstLoad[0], f.w->LstLoad[0]);
  EXPECT_EQ(SetOf(other, 12), SetOf(f, 12));
  EXPECT_TRUE(other.dialogs.prompts().size() == 1);  // the file dialog alone
}

// An answer replaces a set only if it repeats the number just asked about. With {"7", "7"} the
// first 7 moves the question from 12 to 7 and the second confirms it. After "ab" the number asked
// about is gone, so 12 is questioned once more and has to be typed again.
TEST(CondTransfer, ATakenNumberIsAskedAgainUntilAnAnswerPasses) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> answers;
    std::vector<std::string> prompts;  // the input boxes' heads
    std::vector<int> numbers;          // the sets afterwards
  } cases[] = {
      {"same number replaces", {"12"}, {"该编号(00012)已存在"}, {12, 7}},
      {"a free number appends", {"30"}, {"该编号(00012)已存在"}, {12, 7, 30}},
      {"cancel", {nullptr}, {"该编号(00012)已存在"}, {12, 7}},
      {"empty", {""}, {"该编号(00012)已存在"}, {12, 7}},
      {"taken twice replaces that one", {"7", "7"}, {"该编号(00012)已存在", "你刚输入的编号(7)又已存在"}, {12, 7}},
      {"taken then free", {"7", "31"}, {"该编号(00012)已存在", "你刚输入的编号(7)又已存在"}, {12, 7, 31}},
      {"out of range then free", {"30000", "40"}, {"该编号(00012)已存在", "你刚输入的编号(30000)超过范围"}, {12, 7, 40}},
      {"0 then cancel", {"0", nullptr}, {"该编号(00012)已存在", "你刚输入的编号(0)超过范围"}, {12, 7}},
      {"letters then taken", {"ab", "12", "12"},
       {"该编号(00012)已存在", "你刚输入的编号(ab)超过范围", "你刚输入的编号(12)又已存在"}, {12, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transfer f;
    f.Choose(1, 70);
    ASSERT_TRUE(f.Save("7", "七"));
    const std::size_t shown = f.dialogs.prompts().size();
    f.Import(c.answers);
    std::vector<std::string> heads;
    // Starts one past the file dialog, so only the number questions are collected, each cut at its
    // first line break. A message after a successful import would show up here as an extra entry.
    for (std::size_t i = shown + 1; i < f.dialogs.prompts().size(); ++i) {
      const std::string& t = f.dialogs.prompts()[i].text;
      heads.push_back(t.substr(0, t.find('\r')));
    }
    EXPECT_EQ(heads, c.prompts);
    std::vector<int> numbers;
    for (const std::string& l : f.w->LstLoad) numbers.push_back(std::stoi(l.substr(0, 5)));
    // Index order, not numeric order: 12 was saved first, a replaced set keeps its place and a new
    // one goes to the end.
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(f.dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(StoreDigest(f.t.root()).size() > 0, true);
  }
  // The first prompt in full.
  Transfer f;
  f.Import({nullptr});
  EXPECT_EQ(f.LastText(), "该编号(00012)已存在\r\n请重新设定一个条件编号(0-29999)\r\n输相同编号表示复盖原条件");
}

// Six old records left behind the four new ones would be read as conditions of the set, so the
// length of the file is checked as well as its contents.
TEST(CondTransfer, ReplacingTenConditionsByFourLeavesExactlyFour) {
  TalkFixture big;
  big.Choose(4, 40);
  ASSERT_TRUE(big.Save("12", "四"));
  ASSERT_TRUE(big.Select(12));
  const std::string file = (big.t.root().root() / "four.FNC").string();
  big.dialogs.AnswerSaveFile(file);
  big.w->CmdLoadOut_Click();
  TalkFixture f;
  f.Choose(10);
  ASSERT_TRUE(f.Save("12", "十"));
  f.dialogs.AnswerOpenFile(file);
  f.dialogs.AnswerInputBox("12");
  f.w->CmdLoadIn_Click();
  EXPECT_EQ(SetOf(f, 12), SetOf(big, 12));
  EXPECT_EQ(f.t.read("\\BLK\\SEL00012.158").size(), 4 * store::kCondRecSize);
}

TEST(CondTransfer, AProtectedSetTravelsWithItsCheckAndAnOlderFilesPlainPasswordIsTaken) {
  TalkFixture f;
  f.Choose(2);
  ASSERT_TRUE(f.Save("3", "密", "606"));
  ASSERT_TRUE(f.Select(3));
  const std::string file = (f.t.root().root() / "p.FNC").string();
  f.dialogs.AnswerInputBox("606");
  f.dialogs.AnswerSaveFile(file);
  f.w->CmdLoadOut_Click();
  std::vector<std::byte> image = *ReadWholeFile(file);
  EXPECT_EQ(loadI32(image, 23), 1);
  // Two conditions end at 47 + 2 * 78 = 203 bytes; whatever lies beyond that carries the password
  // check.
  EXPECT_GT(image.size(), 47u + 2 * 78);

  // The order matters: the second pass cuts the image down to the bare layout and overwrites the
  // file that the first pass imports.
  for (bool older : {false, true}) {
    SCOPED_TRACE(older);
    if (older) {  // the layout alone, the password in the clear
      image.resize(47 + 2 * 78);
      storeI32(image, 23, 4242);
      ASSERT_TRUE(RewriteFile(file, image));
    }
    TalkFixture g;
    g.dialogs.AnswerOpenFile(file);
    g.w->CmdLoadIn_Click();
    ASSERT_EQ(g.w->LstLoad.size(), 1u);
    EXPECT_EQ(g.w->LstLoad[0].substr(0, 7), "00003* ");
    // Either form of file ends up with the marker 1 in the index, so a plain password of 4242 is
    // not carried into the store.
    EXPECT_EQ(loadI32(g.t.read("\\BLK\\SELIDX.158"), 2), 1);
    ASSERT_TRUE(g.Select(3));
    g.dialogs.AnswerInputBox(older ? "4242" : "606");
    g.w->CmdCanMima_Click();
    EXPECT_EQ(g.w->LstLoad[0].substr(0, 7), "00003  ");
  }
}

TEST(CondTransfer, ExportOverALongerFileRewritesItWhole) {
  Transfer f;
  std::vector<std::byte> longer(2000, std::byte{0x33});
  ASSERT_TRUE(RewriteFile(f.file, longer));
  ASSERT_TRUE(f.Select(12));
  f.dialogs.AnswerSaveFile(f.file);
  f.w->CmdLoadOut_Click();
  EXPECT_EQ(FileLength(f.file), 437);
}

TEST(CondTransfer, ARefusedFileSaysWhyAndChangesNothingWhateverItsBytes) {
  Transfer f;
  const std::vector<std::byte> good = *ReadWholeFile(f.file);
  const std::string before = StoreDigest(f.t.root());
  const std::vector<std::byte> index = f.t.read("\\BLK\\SELIDX.158");
  const std::string mutated = (f.t.root().root() / "m.FNC").string();
  int refused = 0;
  // The lambda has to return void for the ASSERT macros, and a failed one ends only that attempt,
  // not the loops around it.
  const auto attempt = [&](const std::vector<std::byte>& image) {
    std::ofstream(mutated, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    const std::size_t shown = f.dialogs.prompts().size();
    f.dialogs.AnswerOpenFile(mutated);
    f.w->CmdLoadIn_Click();  // a taken number is asked and cancelled
    // Refused with a message, or taken and its number asked (and cancelled),
    // or taken under a number that is free.
    if (f.dialogs.prompts().size() > shown + 1 && f.dialogs.prompts()[shown + 1].kind == DialogKind::MsgBox) {
      ++refused;
      ASSERT_EQ(f.t.read("\\BLK\\SELIDX.158"), index);
    }
    // An accepted file of another number is appended: take it out again.
    if (f.w->LstLoad.size() > 1) {
      f.w->LstLoadIndex = 1;
      f.w->CmdLoadDel_Click();
    }
    ASSERT_EQ(StoreDigest(f.t.root()), before);
  };
  // Tries every length from 0 to 436, one byte short of the whole file.
  for (std::size_t len = 0; len < good.size(); ++len) attempt(std::vector<std::byte>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len)));
  // Covers the 47 bytes of the header and the first condition's 78; inverting all eight bits makes
  // sure that the byte really changes.
  for (std::size_t i = 0; i < 47 + 78; ++i) {
    std::vector<std::byte> b = good;
    b[i] ^= std::byte{0xFF};
    attempt(b);
  }
  // The shortened files account for at most 437 refusals, so passing also takes at least one
  // refused file with an inverted byte.
  EXPECT_GT(refused, static_cast<int>(good.size()));
  // A file that does not exist gets the same message as one of the wrong kind.
  f.dialogs.AnswerOpenFile((f.t.root().root() / "none.FNC").string());
  f.w->CmdLoadIn_Click();
  EXPECT_EQ(f.LastText(), "您选择的不是《Velmo》的条件输出文件\r\n请检查您的文件");
}

}  // namespace
}  // namespace cond_set_talk_test
}  // namespace velmo::selection
