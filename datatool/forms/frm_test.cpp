// The store's headers come before Qt's: Qt defines "slots" as a macro.
#include "datatool/import6.h"
#include "datatool/start_check.h"
#include "datatool/test_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "datatool/forms/frm.h"

namespace velmo::datatool {
namespace frm_test {
namespace {

using testing::TestFolder;

// Fixture for the window's tests: a data folder whose snapshot holds one security, 600601, behind
// the index records, plus the scripted dialogs and the tool that each Frm is given. Tests that run
// the import add the settings and the other system's files themselves.
class FrmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write(store::kSnapshotPath, testing::SnapshotBytes(testing::Market({testing::Security(600601, 17, "浦发银行", 1)})));
  }
  TestFolder folder_;
  // Built from folder_, so it must stay declared after it; members are initialised in declaration
  // order.
  DataRoot root_ = folder_.root();
  ScriptedDialogs dialogs_;
  DataTool tool_;
};

TEST_F(FrmTest, ControlsUnderTheirNamesAtTheirPlaces) {
  Frm frm(root_, dialogs_, tool_);
  EXPECT_EQ(frm.windowTitle(), QString::fromUtf8("银帆《澄川》数据处理系统"));
  // 15 twips make a pixel: 8265 / 15 = 551 and 5205 / 15 = 347.
  EXPECT_EQ(frm.size(), QSize(551, 347));  // 8265 x 5205 twips
  EXPECT_FALSE(frm.windowFlags() & Qt::WindowMaximizeButtonHint);
  struct Case {
    const char* name;
    const char* caption;
    QRect pixels;  // twips / 15, relative to the frame
  } cases[] = {
      {"Frame1", "澄川数据管理", {5, 5, 296, 289}},
      {"Hcx2Vm", "《汇川财讯》当日盘口转至《澄川》精研版", {10, 20, 276, 31}},
      {"Vm2Hcx", "《澄川》精研版当日盘口转至《汇川财讯》", {10, 65, 276, 31}},
      {"VmAdd", "《澄川》精研版盘口数据（阶段）追加", {10, 110, 276, 31}},
      {"VmCat", "《澄川》精研版盘口数据（阶段）截取", {10, 155, 276, 31}},
      {"Command8", "日K线数据追加", {10, 200, 116, 31}},
      {"Command5", "日K线数据截取", {160, 200, 126, 31}},
      {"Command6", "日K线数据整理或删除某日K线数据", {10, 245, 276, 31}},
      {"Frame4", "", {310, 5, 231, 289}},
      {"Command2", "汇川财讯（4位）盘口转澄川（6位）", {8, 16, 217, 33}},
      {"DelMinData", "删除/整理澄川分时Ｋ线数据", {8, 64, 217, 33}},
      {"Command3", "删除澄川某日分时Ｋ线数据", {8, 112, 217, 33}},
      {"DataCnel", "退出数据整理", {64, 248, 113, 25}},
      {"Command1", "退出返回", {240, 304, 131, 31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lookup goes by object name, so a control whose object name is not set to its member name
    // fails here even when it stands in the right place.
    auto* w = frm.findChild<QWidget*>(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), c.pixels);
    // The cast gives null for any other widget type, so one table serves buttons and frames: each
    // row's caption is compared with text() or title(), whichever its control has.
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
      EXPECT_EQ(g->title(), QString::fromUtf8(c.caption));
    }
  }
  EXPECT_EQ(frm.Hcx2Vm->parentWidget(), frm.Frame1);
  EXPECT_EQ(frm.Label3->parentWidget(), frm.Frame4);
  EXPECT_EQ(frm.Label2->pos(), QPoint(48, 192));
  // isHidden() rather than isVisible(): the window has not been shown, so isVisible() would be
  // false for every control, while isHidden() is true just for one hidden explicitly.
  EXPECT_TRUE(frm.DataCnel->isHidden());
}

TEST_F(FrmTest, StartCheckKeepsTheWindowOnlyForAFiveLevelSnapshot) {
  {
    Frm frm(root_, dialogs_, tool_);
    // Seeded with a text so that the empty label two lines on proves Form_Load cleared it.
    frm.Label1->setText("x");
    EXPECT_TRUE(frm.Form_Load());
    EXPECT_TRUE(frm.Label1->text().isEmpty());
    EXPECT_TRUE(dialogs_.prompts().empty());
  }
  // 26400 zero bytes: the file exists, so the check must answer with the version notice and not
  // with the missing-file text tested below.
  folder_.Write(store::kSnapshotPath, std::vector<std::byte>(132 * 200));
  {
    Frm frm(root_, dialogs_, tool_);
    EXPECT_FALSE(frm.Form_Load());
    ASSERT_EQ(dialogs_.prompts().size(), 1u);
    EXPECT_EQ(dialogs_.prompts()[0].text, VersionNoticeText());
    EXPECT_EQ(dialogs_.prompts()[0].title, "《VelmoData》版本提示");
  }
  fs::remove(root_.Resolve(store::kSnapshotPath));
  {
    Frm frm(root_, dialogs_, tool_);
    EXPECT_FALSE(frm.Form_Load());
    // dialogs_ outlives each window and keeps its prompts, so the second refusal is entry 1 of a
    // list of two.
    ASSERT_EQ(dialogs_.prompts().size(), 2u);
    EXPECT_EQ(dialogs_.prompts()[1].text, SnapshotMissingText());
    EXPECT_FALSE(folder_.Exists(store::kSnapshotPath));  // not created empty
  }
}

TEST_F(FrmTest, EveryCommandButtonIsDisabledWhileACommandRuns) {
  DataToolCommands commands;
  std::vector<bool> enabledInside;
  bool nestedRan = false;
  // The handler needs the window, but the window takes the handlers in its constructor; the
  // pointer bridges this and must be set before the first click.
  Frm* self = nullptr;
  commands.Command6_Click = [&](ToolEnv& env) {
    // Cleared first, so that the 1 expected below can come from nothing but the click on the stop
    // button.
    env.tool.StopFlag = 0;
    env.ShowDataCnel(true);
    // The eleven command buttons, exit included. DataCnel is left out because it must stay usable,
    // which is checked separately below.
    for (QPushButton* b : {self->Hcx2Vm, self->Vm2Hcx, self->VmAdd, self->VmCat, self->Command8, self->Command5,
                           self->Command6, self->Command2, self->DelMinData, self->Command3, self->Command1})
      enabledInside.push_back(b->isEnabled());
    EXPECT_TRUE(self->CommandRunning());
    // Clicks that arrive while the command lets the event loop run.
    self->Command3->click();
    // Calling the slot directly goes round the disabled button, which would swallow a click() by
    // itself; this reaches the window's own refusal of a second command.
    self->Hcx2Vm_Click();  // turned away: no prompt is shown
    self->close();         // refused
    EXPECT_TRUE(self->DataCnel->isEnabled());
    self->DataCnel->click();
    EXPECT_EQ(env.tool.StopFlag, 1);
    env.tool.StopFlag = 0;
    env.ShowDataCnel(false);
  };
  commands.Command3_Click = [&](ToolEnv&) { nestedRan = true; };
  Frm frm(root_, dialogs_, tool_, commands);
  self = &frm;
  ASSERT_TRUE(frm.Form_Load());
  frm.show();
  frm.Command6->click();
  // Comparing with eleven false values also proves that the handler ran once: had it not run, the
  // list would be empty, and a second run would make it longer.
  EXPECT_EQ(enabledInside, std::vector<bool>(11, false));
  EXPECT_FALSE(nestedRan);
  EXPECT_TRUE(dialogs_.prompts().empty());
  EXPECT_TRUE(frm.isVisible());
  EXPECT_FALSE(frm.CommandRunning());
  EXPECT_TRUE(frm.Hcx2Vm->isEnabled() && frm.Command1->isEnabled());
  EXPECT_TRUE(frm.DataCnel->isHidden());
  // The same click that did nothing during the command works now, so the earlier refusal came from
  // the running state and not from a missing connection.
  frm.Command3->click();
  EXPECT_TRUE(nestedRan);
}

// Pressed from the keyboard, a command's button has the focus again when the
// command has ended (or was cancelled at its first question), so the next
// Space repeats it and Tab goes on from it; while a stoppable command runs
// the stop button has it.
TEST_F(FrmTest, TheButtonPressedKeepsTheFocusAfterItsCommand) {
  DataToolCommands commands;
  commands.Command8_Click = [](ToolEnv& env) { env.dialogs.MsgBox("?", MsgBoxButtons::OKCancel, "t"); };
  QWidget* focusWhileRunning = nullptr;
  commands.DelMinData_Click = [&](ToolEnv& env) {
    env.ShowDataCnel(true);
    // Read inside the command, because by the time the click returns the focus is back on the
    // pressed button.
    focusWhileRunning = QApplication::focusWidget();
    env.ShowDataCnel(false);
  };
  Frm frm(root_, dialogs_, tool_, commands);
  ASSERT_TRUE(frm.Form_Load());
  frm.show();
  QApplication::setActiveWindow(&frm);
  // Qt reports no focus widget while none of the program's windows is active, so the focus checks
  // below depend on this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
  // Covers a button with no handler set here, one whose command asks a question, one that shows
  // the stop button, and the import. Hcx2Vm must stay last: the Tab press after the loop starts
  // from the focus it leaves there.
  for (QPushButton* b : {frm.Vm2Hcx, frm.Command8, frm.DelMinData, frm.Hcx2Vm}) {
    SCOPED_TRACE(b->objectName().toStdString());
    dialogs_.AnswerMsgBox(MsgBoxAnswer::Cancel);
    b->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), b);
    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_FALSE(frm.CommandRunning());
    EXPECT_EQ(QApplication::focusWidget(), b);
  }
  QTest::keyClick(frm.Hcx2Vm, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), frm.Vm2Hcx);
  EXPECT_EQ(focusWhileRunning, frm.DataCnel);  // the stop button takes the keys while it shows
}

TEST_F(FrmTest, StopButtonOnlySetsTheSwitchAndExitCloses) {
  Frm frm(root_, dialogs_, tool_);
  ASSERT_TRUE(frm.Form_Load());
  frm.show();
  // Called directly, since the button is hidden while no command runs. The window staying visible
  // shows that this button, despite its caption, does not close it.
  frm.DataCnel_Click();
  EXPECT_EQ(tool_.StopFlag, 1);
  EXPECT_TRUE(frm.isVisible());
  frm.Command1->click();
  EXPECT_FALSE(frm.isVisible());
}

TEST_F(FrmTest, ImportButtonRunsTheImportAndEmptiesItsLabel) {
  folder_.Write(store::kSettingsFilePath, testing::SettingsBytes());
  folder_.Write(kExt6ShanghaiFile, testing::Ext6Bytes({testing::Ext6(600601, 10, 24)}));
  // Present but empty: a file with no records is accepted and the import still reaches its closing
  // message.
  folder_.Write(kExt6ShenzhenFile, {});
  folder_.Write(kExt6HeadFile, testing::Ext6HeadBytes(20260105));
  Frm frm(root_, dialogs_, tool_);
  ASSERT_TRUE(frm.Form_Load());
  dialogs_.AnswerMsgBox(MsgBoxAnswer::OK);
  frm.Hcx2Vm->click();
  ASSERT_EQ(dialogs_.prompts().size(), 2u);
  EXPECT_EQ(dialogs_.prompts()[1].text, "当日数据转换结束");
  EXPECT_TRUE(frm.Label1->text().isEmpty());
  // The 39 index records take places 0 to 38, so the only security is at 39.
  EXPECT_EQ(ReadSnapshotRecords(root_).value()[39].Volume, testing::Ext6(600601, 10, 24).volume);

  // The quiet run leaves its closing text in Label1 where the button's run emptied it, and the
  // prompt count stays at 2.
  frm.ImportDayQuiet();
  EXPECT_EQ(frm.Label1->text(), QString::fromUtf8("当日数据处理结束"));
  EXPECT_EQ(dialogs_.prompts().size(), 2u);
}

// VelmoData's first button on a folder the workstation has moved on a day
// since the other system's files were made: the prompt the user reads names
// both dates and asks for the date to go back; OK takes the import's date
// over, as the import does.
TEST_F(FrmTest, ImportOfAnEarlierDayAsksBeforeSettingTheFoldersDateBack) {
  folder_.Write(store::kSettingsFilePath, testing::SettingsBytes());
  // Must follow the settings write above, which would otherwise overwrite the date. The folder
  // then stands at 20261216, one day after the import's header date 20261215.
  ASSERT_TRUE(WriteImportSettings(root_, 20261216).ok());
  folder_.Write(kExt6ShanghaiFile, testing::Ext6Bytes({testing::Ext6(600601, 10, 24)}));
  folder_.Write(kExt6ShenzhenFile, {});
  folder_.Write(kExt6HeadFile, testing::Ext6HeadBytes(20261215));
  Frm frm(root_, dialogs_, tool_);
  ASSERT_TRUE(frm.Form_Load());
  frm.show();
  dialogs_.AnswerMsgBox(MsgBoxAnswer::OK);
  QTest::mouseClick(frm.Hcx2Vm, Qt::LeftButton);
  ASSERT_EQ(dialogs_.prompts().size(), 2u);
  const std::string& prompt = dialogs_.prompts()[0].text;
  EXPECT_NE(prompt.find("当前《汇川财讯》盘口数据的日期:20261215"), std::string::npos) << prompt;
  EXPECT_NE(prompt.find("当前《澄川》系统的数据日期:20261216"), std::string::npos) << prompt;
  EXPECT_NE(prompt.find("将由20261216退回到20261215"), std::string::npos) << prompt;
  EXPECT_NE(prompt.find("确认要将数据日期退回并进行转换?"), std::string::npos) << prompt;
  // A failed read turns into 0 and fails the comparison.
  EXPECT_EQ(ReadSettingsDataDate(root_).value_or(0), 20261215);
}

}  // namespace
}  // namespace frm_test
}  // namespace velmo::datatool
