#include "selection/forms/frm_talk.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/forms/screen.h"
#include "selection/forms/frm_sele.h"
#include "store/bar_test_fixture.h"
#include "platform/twips.h"
#include "selection/cond_set_test_fixture.h"

namespace velmo::selection {
namespace frm_talk_test {
namespace {

using testing_support::TalkFixture;

struct Window : TalkFixture {
  std::vector<LoadedCondSet> loaded;
  QPointer<FrmTalk> w;
  Window() { Make(); }
  ~Window() { delete w.data(); }
  void Make() {
    delete w.data();
    w = new FrmTalk(FrmTalkEnv{t.root(), dialogs, sel, [this](const LoadedCondSet& s) { loaded.push_back(s); },
                               retry, kLeastPasswordHashCost});
  }
  std::vector<std::string> Lines(QListWidget* l) const {
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
    return out;
  }
};

TEST(FrmTalk, EachModeShowsItsFrameInAWindowATimesTwelveTenthsItsSizeAtTheTopOfTheScreen) {
  Window f;
  f.w->Open(TalkMode::Save);
  EXPECT_EQ(f.w->windowTitle().toStdString(), "保存智能选股条件");
  EXPECT_TRUE(f.w->FmeSav->isVisible());
  EXPECT_FALSE(f.w->FmeLoad->isVisible());
  EXPECT_EQ(f.w->width(), RoundHalfEven(f.w->FmeSav->width() * 1.2));
  EXPECT_EQ(f.w->height(), RoundHalfEven(f.w->FmeSav->height() * 1.2));
  EXPECT_EQ(f.w->FmeSav->x(), (f.w->width() - f.w->FmeSav->width()) / 2);
  EXPECT_EQ(f.w->FmeSav->y(), QFontMetrics(f.w->font()).height());
  EXPECT_EQ(f.w->x(), (ScreenSizePixels().width() - f.w->width()) / 2);
  EXPECT_EQ(f.w->y(), 0);
  // The password box: masked, off and grey until 加密 is ticked.
  EXPECT_EQ(f.w->TxtSavMima->echoMode(), QLineEdit::Password);
  EXPECT_EQ(f.w->TxtSavMima->maxLength(), 10);
  EXPECT_EQ(f.w->TxtSavName->maxLength(), 20);
  EXPECT_EQ(f.w->TxtSavIdx->maxLength(), 5);
  EXPECT_FALSE(f.w->TxtSavMima->isEnabled());
  EXPECT_EQ(f.w->TxtSavMima->palette().color(QPalette::Disabled, QPalette::Base), QColor(192, 192, 192));
  f.w->ChkSav->click();
  EXPECT_TRUE(f.w->TxtSavMima->isEnabled());
  EXPECT_EQ(f.w->TxtSavMima->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 255));

  f.w->Open(TalkMode::Load);
  EXPECT_EQ(f.w->windowTitle().toStdString(), "调入智能选股条件");
  EXPECT_TRUE(f.w->FmeLoad->isVisible());
  EXPECT_FALSE(f.w->FmeSav->isVisible());
}

TEST(FrmTalk, ASaveThroughTheBoxesClosesTheWindowAndTheNextOneListsIt) {
  Window f;
  f.Choose(2);
  f.w->Open(TalkMode::Save);
  f.w->TxtSavName->setText("两个");
  f.w->TxtSavIdx->setText("abc");
  f.w->CmdSavOk->click();
  EXPECT_EQ(f.LastText(), "没有输入保存编号");
  EXPECT_TRUE(f.w->isVisible());
  f.w->TxtSavIdx->setText("42");
  f.w->ChkSav->click();
  f.w->TxtSavMima->setText("9876");
  f.w->CmdSavOk->click();
  QApplication::processEvents();
  EXPECT_TRUE(f.w.isNull() || !f.w->isVisible());
  EXPECT_EQ(f.LastText(), "选股条件已保存：编号 42，名称“两个”");
  f.Make();
  f.w->Open(TalkMode::Load);
  EXPECT_EQ(f.Lines(f.w->LstLoad), (std::vector<std::string>{"00042* 两个                "}));
  EXPECT_EQ(f.Lines(f.w->LstSav), f.Lines(f.w->LstLoad));
  EXPECT_EQ(f.w->LstLoad->font(), MakeVbFont("宋体", 11));
}

TEST(FrmTalk, LoadHandsTheSelectedSetToTheDialogAndCloses) {
  Window f;
  f.Choose(3);
  ASSERT_TRUE(f.Save("5", "a"));
  ASSERT_TRUE(f.Save("6", "b"));
  f.Make();
  f.w->Open(TalkMode::Load);
  f.w->CmdLoadOk->click();  // nothing selected
  EXPECT_TRUE(f.loaded.empty());
  f.w->LstLoad->setCurrentRow(0);
  f.w->CmdLoadDel->click();
  EXPECT_EQ(f.Lines(f.w->LstLoad).size(), 1u);
  f.w->LstLoad->setCurrentRow(0);
  f.w->CmdLoadOk->click();
  ASSERT_EQ(f.loaded.size(), 1u);
  EXPECT_EQ(f.loaded[0].Conds.size(), 3u);
  EXPECT_EQ(f.loaded[0].Line.substr(0, 5), "00006");
  EXPECT_FALSE(f.w->isVisible());
}

TEST(FrmTalk, AProtectedSetWhosePasswordFileIsLostOrDamagedIsRefusedAndNothingIsRewritten) {
  const struct {
    const char* name;
    int damage;  // 0 deleted, 1 overwritten with junk, 2 cut to half
  } cases[] = {{"deleted", 0}, {"junk", 1}, {"cut", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window f;
    f.Choose(2);
    ASSERT_TRUE(f.Save("12", "密", "4321"));
    ASSERT_TRUE(f.Save("13", "明"));
    const std::vector<std::byte> pwd = f.t.read("\\BLK\\SELIDX.pwd");
    ASSERT_FALSE(pwd.empty());
    if (c.damage == 0) std::filesystem::remove(f.t.path("\\BLK\\SELIDX.pwd"));
    if (c.damage == 1) f.t.write("\\BLK\\SELIDX.pwd", std::vector<std::byte>(pwd.size(), std::byte{'1'}));
    if (c.damage == 2) f.t.write("\\BLK\\SELIDX.pwd", std::vector<std::byte>(pwd.begin(), pwd.begin() + pwd.size() / 2));
    const auto files = [&f] {
      std::vector<std::vector<std::byte>> out;
      for (const char* p : {"\\BLK\\SELIDX.158", "\\BLK\\SELIDX.pwd", "\\BLK\\SEL00012.158"})
        out.push_back(f.t.exists(p) ? f.t.read(p) : std::vector<std::byte>{});
      return out;
    };
    const auto before = files();
    const std::size_t asked = f.dialogs.prompts().size();

    f.Make();
    ASSERT_GT(f.dialogs.prompts().size(), asked);
    EXPECT_EQ(f.LastText(), kCondSetCheckLost) << "the opening names the damaged file";
    EXPECT_NE(f.LastText().find("\\BLK\\SELIDX.pwd"), std::string::npos);
    f.w->Open(TalkMode::Load);
    ASSERT_EQ(f.w->LstLoad->count(), 2);
    for (QPushButton* b : {f.w->CmdLoadDel, f.w->CmdCanMima, f.w->CmdSetMima, f.w->CmdLoadOut, f.w->CmdLoadOk}) {
      f.dialogs.AnswerInputBox("1");  // what the old opening took the lost password for
      f.dialogs.AnswerSaveFile((f.t.root().root() / "cfg" / "out").string());
      f.w->LstLoad->setCurrentRow(0);
      QTest::mouseClick(b, Qt::LeftButton);
      EXPECT_EQ(f.LastText(), kCondSetCheckLost) << b->objectName().toStdString();
    }
    EXPECT_TRUE(f.loaded.empty()) << "a set that cannot be verified is not loaded";
    // Saving over it asks to replace, then refuses.
    f.w->Open(TalkMode::Save);
    f.w->TxtSavIdx->setText("12");
    f.w->TxtSavName->setText("换");
    f.dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
    QTest::mouseClick(f.w->CmdSavOk, Qt::LeftButton);
    EXPECT_EQ(f.LastText(), kCondSetCheckLost);
    for (const DialogPrompt& p : f.dialogs.prompts()) EXPECT_NE(p.kind, DialogKind::PasswordBox) << "no password asked";
    EXPECT_EQ(files(), before) << "nothing rewritten";
    EXPECT_EQ(f.Lines(f.w->LstLoad)[0].substr(0, 7), "00012* ") << "still protected";
    // The other set is untouched by it.
    f.w->Open(TalkMode::Load);
    f.w->LstLoad->setCurrentRow(1);
    QTest::mouseClick(f.w->CmdLoadOk, Qt::LeftButton);
    ASSERT_EQ(f.loaded.size(), 1u);
    EXPECT_EQ(f.loaded[0].Line.substr(0, 5), "00013");
  }
}

TEST(FrmTalk, TheDialogsTwoButtonsOpenItAndALoadedSetFillsTheChosenList) {
  store::testing_support::ThreeSecurities s;
  SelDialogState state;
  store::CondCatalog catalogue;
  ScriptedDialogs dialogs;
  SelEngine engine{1};
  SelDialogHooks hooks;
  std::vector<bool> opened;
  hooks.OpenCondSets = [&opened](FrmSele&, bool save) { opened.push_back(save); };
  FrmSele sele(FrmSeleEnv{state, catalogue, s.m, s.t.root(), dialogs, engine, hooks, {}});
  sele.Form_Load();
  EXPECT_TRUE(sele.Command3->isEnabled());
  EXPECT_FALSE(sele.Command4->isEnabled());
  sele.Command3->click();
  LoadedCondSet set{{testing_support::MadeCond(0), testing_support::MadeCond(1)}, true, "check", "00009* x"};
  sele.LoadCondSet(set);
  ASSERT_EQ(sele.List2->count(), 2);
  EXPECT_EQ(sele.List2->item(1)->text().toStdString(), "本条件为加密条件");
  EXPECT_EQ(state.Chosen.ChosenCount, 2);
  EXPECT_TRUE(sele.Command4->isEnabled());
  EXPECT_TRUE(sele.Command9->isEnabled());
  sele.Command4->click();
  EXPECT_EQ(opened, (std::vector<bool>{false, true}));
}

TEST(FrmTalk, EscClosesEitherModeAndSavesNothing) {
  for (TalkMode mode : {TalkMode::Save, TalkMode::Load}) {
    Window f;
    f.Choose(2);
    f.w->Open(mode);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.w.data()));
    QWidget* box = mode == TalkMode::Save ? static_cast<QWidget*>(f.w->TxtSavName) : f.w->LstLoad;
    box->setFocus();
    if (mode == TalkMode::Save) {
      f.w->TxtSavName->setText("esc");
      f.w->TxtSavIdx->setText("7");
    }
    QTest::keyClick(box, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.w.isNull() || !f.w->isVisible()) << static_cast<int>(mode);
    EXPECT_FALSE(std::filesystem::exists(f.t.path("\\BLK\\SEL00007.158")));
    EXPECT_FALSE(std::filesystem::exists(f.t.path("\\BLK\\SELIDX.158")));
  }
}

}  // namespace
}  // namespace frm_talk_test
}  // namespace velmo::selection
