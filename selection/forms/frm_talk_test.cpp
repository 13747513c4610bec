/*
 * Tests the condition-set window by clicking and typing into it over a temporary data folder, with
 * the dialog answers scripted beforehand. A window reads the index and password files when it is
 * made, so the tests write or damage files first, then call Make, then Open in a mode. Results are
 * read from three places: the list rows, the prompts the dialogs recorded, and the bytes of the
 * files afterwards. The tests cover layout, saving and loading, damaged files, passwords of an
 * older store, a full disk, and use by keys alone.
 */
#include "selection/forms/frm_talk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/bytes.h"
#include "platform/forms/screen.h"
#include "platform/record_file.h"
#include "selection/forms/frm_sele.h"
#include "store/bar_test_fixture.h"
#include "platform/twips.h"
#include "selection/cond_set_test_fixture.h"

namespace velmo::selection {
namespace frm_talk_test {
namespace {

using testing_support::TalkFixture;

// Owns one window over the fixture's store. The QPointer turns null if the window is destroyed on
// closing, which is why tests accept either a null pointer or a hidden window after a close.
struct Window : TalkFixture {
  std::vector<LoadedCondSet> loaded;
  QPointer<FrmTalk> w;
  Window() { Make(); }
  ~Window() { delete w.data(); }
  // Replaces the window but keeps the store, as a second opening by the user would. Needed after
  // any change to the files, since an open window does not read its lists again.
  void Make() {
    delete w.data();
    w = new FrmTalk(FrmTalkEnv{t.root(), dialogs, sel, [this](const LoadedCondSet& s) { loaded.push_back(s); },
                               retry, kLeastPasswordHashCost});
  }
  // Sets 5 "a" and 6 "b" of three conditions each saved, and a new window
  // open on them in load mode.
  bool OpenOnTwoSets() {
    Choose(3);
    if (!Save("5", "a") || !Save("6", "b")) return false;
    Make();
    w->Open(TalkMode::Load);
    return true;
  }
  // The rows as UTF-8 text, from top to bottom.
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
  // At 15 twips to the pixel the frame is 360 by 288 pixels, so the window is 432 wide and, from
  // 345.6, 346 high; the frame then starts 36 pixels from the left.
  EXPECT_EQ(f.w->width(), RoundHalfEven(f.w->FmeSav->width() * 1.2));
  EXPECT_EQ(f.w->height(), RoundHalfEven(f.w->FmeSav->height() * 1.2));
  EXPECT_EQ(f.w->FmeSav->x(), (f.w->width() - f.w->FmeSav->width()) / 2);
  EXPECT_EQ(f.w->FmeSav->y(), QFontMetrics(f.w->font()).height());
  // With no other window in front, Open has no title bar margins to allow for and moves the window
  // straight to the top edge.
  EXPECT_EQ(f.w->x(), (ScreenSizePixels().width() - f.w->width()) / 2);
  EXPECT_EQ(f.w->y(), 0);
  // The password box: masked, off and grey until 加密 is ticked.
  EXPECT_EQ(f.w->TxtSavMima->echoMode(), QLineEdit::Password);
  EXPECT_EQ(f.w->TxtSavMima->maxLength(), 10);
  EXPECT_EQ(f.w->TxtSavName->maxLength(), 20);
  EXPECT_EQ(f.w->TxtSavIdx->maxLength(), 5);
  EXPECT_FALSE(f.w->TxtSavMima->isEnabled());
  // The disabled colour group is read here and the active one after the tick, because the box
  // changes from one state to the other.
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
  // The number box takes any text up to five characters; it is the model that turns "abc" down,
  // and a refused save leaves the window open for another try.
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
  // A row is the number in five digits, a star if the set is protected, a blank, and the name
  // padded with blanks.
  EXPECT_EQ(f.Lines(f.w->LstLoad), (std::vector<std::string>{"00042* 两个                "}));
  EXPECT_EQ(f.Lines(f.w->LstSav), f.Lines(f.w->LstLoad));
  EXPECT_EQ(f.w->LstLoad->font(), MakeVbFont("宋体", 11));
}

TEST(FrmTalk, LoadHandsTheSelectedSetToTheDialogAndCloses) {
  Window f;
  ASSERT_TRUE(f.OpenOnTwoSets());
  // Without a selected row the form hands the model index -1, gets no set back and so neither
  // closes nor calls Loaded.
  f.w->CmdLoadOk->click();  // nothing selected
  EXPECT_TRUE(f.loaded.empty());
  f.w->LstLoad->setCurrentRow(0);
  f.w->CmdLoadDel->click();
  EXPECT_EQ(f.Lines(f.w->LstLoad).size(), 1u);
  // Row 0 held set 5 until the deletion; now it is set 6, which the loaded line confirms below.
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
    // Junk of the same length as the real file, so the damage cannot be noticed by size alone.
    if (c.damage == 1) f.t.write("\\BLK\\SELIDX.pwd", std::vector<std::byte>(pwd.size(), std::byte{'1'}));
    if (c.damage == 2) f.t.write("\\BLK\\SELIDX.pwd", std::vector<std::byte>(pwd.begin(), pwd.begin() + pwd.size() / 2));
    // A missing file counts as empty bytes, so the comparison at the end also catches a deleted
    // password file being created anew.
    const auto files = [&f] {
      std::vector<std::vector<std::byte>> out;
      for (const char* p : {"\\BLK\\SELIDX.158", "\\BLK\\SELIDX.pwd", "\\BLK\\SEL00012.158"})
        out.push_back(f.t.exists(p) ? f.t.read(p) : std::vector<std::byte>{});
      return out;
    };
    // Taken after the damage and before the opening, so a write by the opening itself would show
    // as well.
    const auto before = files();
    const std::size_t asked = f.dialogs.prompts().size();

    f.Make();
    ASSERT_GT(f.dialogs.prompts().size(), asked);
    EXPECT_EQ(f.LastText(), kCondSetCheckLost) << "the opening names the damaged file";
    EXPECT_NE(f.LastText().find("\\BLK\\SELIDX.pwd"), std::string::npos);
    f.w->Open(TalkMode::Load);
    ASSERT_EQ(f.w->LstLoad->count(), 2);
    // The confirm button comes last because a successful load would close the window. Answers are
    // queued for each button, so a refusal cannot come from a dialog left without one.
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
    // Set 13 was saved without a password, so the lost password file does not stand in its way.
    f.w->LstLoad->setCurrentRow(1);
    QTest::mouseClick(f.w->CmdLoadOk, Qt::LeftButton);
    ASSERT_EQ(f.loaded.size(), 1u);
    EXPECT_EQ(f.loaded[0].Line.substr(0, 5), "00013");
  }
}

// An index record of an older store: the password in its field.
std::vector<std::byte> OlderRecords(int first, int count) {
  std::vector<CondSetIdxRec> recs;
  // With first 1 and count 3 this gives sets 1, 2 and 3 with the passwords 1001, 1002 and 1003.
  for (int k = first; k < first + count; ++k)
    recs.push_back({static_cast<std::int16_t>(k), 1000 + k, CondSetName("旧" + std::to_string(k))});
  return EncodeCondSetIndex(recs);
}

std::vector<std::byte> operator+(std::vector<std::byte> a, const std::vector<std::byte>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(FrmTalk, ADamagedIndexIsToldLeftUnmigratedAndCostsItsOpeningNoHash) {
  // Bytes as a damaged disk leaves them: 40 records whose password fields
  // are neither 0 nor 1.
  std::vector<std::byte> junk;
  // A fixed seed gives the same bytes on each run. The unsigned product wraps at 32 bits, and the
  // top byte is used because the low bits of such a generator repeat quickly.
  std::uint32_t seed = 95;
  while (junk.size() < 40 * kCondSetIdxRecSize) {
    std::vector<std::byte> r(kCondSetIdxRecSize);
    for (std::byte& b : r) b = static_cast<std::byte>((seed = seed * 1103515245u + 12345u) >> 24);
    const std::int32_t field = loadI32(r, 2);
    // The four bytes after the two-byte set number are the password field. A record with 0 or 1
    // there is dropped whole, so the loop ends with exactly 40 records.
    if (field != 0 && field != 1) junk.insert(junk.end(), r.begin(), r.end());
  }
  CondSetIdxRec badName{9, 777, std::string(kCondSetNameBytes, '\x01')};
  // Number 3 is already used by the older records, so neither holder can be trusted to be the real
  // one: the message counts 2 damaged records, not 1.
  CondSetIdxRec twice{3, 555, CondSetName("重")};
  const struct {
    const char* name;
    std::vector<std::byte> index;
    std::string told;  // a line of the opening's message
    int damagedSet;    // a protected set no password opens; 0 none
    bool older;        // records 1..3 of an older store come first
  } cases[] = {
      {"random records", junk, "条件索引\\BLK\\SELIDX.158有40个记录已损坏", 0, false},
      {"a name of control bytes", OlderRecords(1, 3) + EncodeCondSetIndex(std::vector{badName}),
       "条件索引\\BLK\\SELIDX.158有1个记录已损坏", 9, true},
      {"a number twice", OlderRecords(1, 3) + EncodeCondSetIndex(std::vector{twice}),
       "条件索引\\BLK\\SELIDX.158有2个记录已损坏", 3, true},
      {"a partial record", OlderRecords(1, 3) + std::vector<std::byte>(10, std::byte{'7'}),
       "条件索引末尾有不完整的记录，已略去", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window f;
    f.t.write("\\BLK\\SELIDX.158", c.index);
    // The counter runs on across tests, so only its change over the opening means anything.
    const std::uint64_t hashes = PasswordHashRuns();
    f.Make();
    EXPECT_EQ(PasswordHashRuns(), hashes) << "no hash at the opening";
    EXPECT_NE(f.LastText().find(c.told), std::string::npos) << f.LastText();
    if (c.older) {
      EXPECT_NE(f.LastText().find("条件索引中的旧密码未改存"), std::string::npos) << f.LastText();
    }
    // One damaged record stops the migration of the sound ones too: the index keeps its bytes and
    // no password file appears.
    EXPECT_EQ(f.t.read("\\BLK\\SELIDX.158"), c.index) << "nothing migrated";
    EXPECT_FALSE(f.t.exists("\\BLK\\SELIDX.pwd"));
    f.w->Open(TalkMode::Load);
    const std::vector<std::string> rows = f.Lines(f.w->LstLoad);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The four zeros suit the one-digit numbers 9 and 3. Where number 3 occurs twice, both rows
      // match and both must be refused.
      if (c.damagedSet == 0 || rows[i].rfind("0000" + std::to_string(c.damagedSet), 0) != 0) continue;
      // Refused without a question, the index named.
      const std::size_t asked = f.dialogs.prompts().size();
      f.w->LstLoad->setCurrentRow(static_cast<int>(i));
      QTest::mouseClick(f.w->CmdCanMima, Qt::LeftButton);
      // One new prompt, the refusal itself; a password question would have made it two.
      ASSERT_EQ(f.dialogs.prompts().size(), asked + 1);
      EXPECT_EQ(f.LastText(), kCondSetRecordDamaged);
    }
    if (!c.older) continue;
    // A sound record's older password still opens its set, unless it shares
    // its number.
    f.dialogs.AnswerInputBox("1002");
    // Row 1 is set 2, whose older password is 1002. Once the password is taken off, its star turns
    // into a blank.
    f.w->LstLoad->setCurrentRow(1);
    QTest::mouseClick(f.w->CmdCanMima, Qt::LeftButton);
    EXPECT_EQ(f.Lines(f.w->LstLoad)[1].substr(0, 7), "00002  ");
    // The damaged records are written back as they were.
    const std::vector<std::byte> now = f.t.read("\\BLK\\SELIDX.158");
    // The division rounds down to whole records, so in the partial case the 10 stray bytes are
    // gone after the rewrite and three records remain.
    ASSERT_EQ(now.size(), c.index.size() / kCondSetIdxRecSize * kCondSetIdxRecSize);
    // Compares what follows the three older records. In the partial case that range is empty; in
    // the others it is the damaged record, byte for byte.
    EXPECT_TRUE(std::equal(now.begin() + 3 * kCondSetIdxRecSize, now.end(), c.index.begin() + 3 * kCondSetIdxRecSize));
  }
}

TEST(FrmTalk, AnOlderStoresPasswordsBecomeChecksAFewAtEachOpening) {
  Window f;
  f.t.write("\\BLK\\SELIDX.158", OlderRecords(1, 40));
  std::size_t marked = 0;
  // Forty records at no more than 16 an opening: 16, 16, the remaining 8, then an opening with
  // nothing left to do. Each migrated password costs one hash.
  for (std::size_t migrated : {16u, 16u, 8u, 0u}) {
    SCOPED_TRACE(marked);
    const std::uint64_t hashes = PasswordHashRuns();
    f.Make();
    EXPECT_EQ(PasswordHashRuns() - hashes, migrated);
    EXPECT_LE(migrated, kCondSetMigrateMax);
    marked += migrated;
    const std::vector<std::byte> index = f.t.read("\\BLK\\SELIDX.158");
    ASSERT_EQ(index.size(), 40 * kCondSetIdxRecSize);
    // A migrated field holds 1 in place of the password; k counts from 0, so set k + 1 had 1001 +
    // k. After the first opening k = 15 reads 1 and k = 16 still reads 1017.
    for (std::size_t k = 0; k < 40; ++k)
      EXPECT_EQ(loadI32(index, k * kCondSetIdxRecSize + 2), k < marked ? 1 : 1001 + static_cast<int>(k)) << k;
  }
  EXPECT_EQ(f.t.read("\\BLK\\SELIDX.pwd").size(), 40 * kCondSetCheckRecSize);
  // Each opens with the password it had.
  f.w->Open(TalkMode::Load);
  // Set 40, in row 39, was among the last to be migrated and still opens with 1000 + 40.
  f.dialogs.AnswerInputBox("1040");
  f.w->LstLoad->setCurrentRow(39);
  QTest::mouseClick(f.w->CmdCanMima, Qt::LeftButton);
  EXPECT_EQ(f.Lines(f.w->LstLoad)[39].substr(0, 7), "00040  ");
}

TEST(FrmTalk, ADamagedPasswordFileIsSetAsideByTheNextSaveNeverWrittenOver) {
  const struct {
    const char* name;
    bool replaced;  // junk in place of the file, else junk after its records
  } cases[] = {{"junk in its place", true}, {"junk after its records", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window f;
    f.Choose(2);
    ASSERT_TRUE(f.Save("12", "密", "4321"));
    ASSERT_TRUE(f.Save("11", "又", "55"));
    ASSERT_TRUE(f.Save("13", "明"));
    // Holds the checks of sets 12 and 11; both rounds below build their damage from this same
    // copy.
    const std::vector<std::byte> good = f.t.read("\\BLK\\SELIDX.pwd");
    const struct {
      const char* aside;
      const char* number;
      std::byte junk;
    } saves[] = {{"\\BLK\\SELIDX.pwd.bad", "14", std::byte{'Z'}}, {"\\BLK\\SELIDX.pwd.bad2", "15", std::byte{'Y'}}};
    std::vector<std::vector<std::byte>> setAside;
    for (const auto& save : saves) {
      SCOPED_TRACE(save.aside);
      std::vector<std::byte> damaged = good;
      // The replaced file has no readable record left, while the seven extra bytes leave the
      // records before them readable. That is why the two cases expect different messages.
      if (c.replaced) damaged.assign(260, save.junk);
      else damaged.insert(damaged.end(), 7, save.junk);
      setAside.push_back(damaged);
      f.t.write("\\BLK\\SELIDX.pwd", damaged);
      f.Make();
      EXPECT_EQ(f.LastText(), c.replaced ? kCondSetCheckLost : kCondSetCheckDamaged);
      // A save of another set, not protected.
      f.w->Open(TalkMode::Save);
      f.w->TxtSavIdx->setText(save.number);
      f.w->TxtSavName->setText("新");
      const std::size_t told = f.dialogs.prompts().size();
      QTest::mouseClick(f.w->CmdSavOk, Qt::LeftButton);
      // Two prompts for one save, the first of them naming the copy. The second round finds the
      // first copy's name taken and goes on to the next, so the earlier copy survives.
      ASSERT_EQ(f.dialogs.prompts().size(), told + 2);
      EXPECT_EQ(f.dialogs.prompts()[told].text,
                std::string("密码文件\\BLK\\SELIDX.pwd已损坏，原文件已另存为") + save.aside);
      f.Make();
      f.w->Open(TalkMode::Load);
      // What could be read still opens (set 11 asks its password, then the
      // new one: cancelled); what could not stays refused.
      if (!c.replaced) f.dialogs.AnswerInputBox("55");
      // Row 1 is set 11, as the rows stand in the order of saving and not by number.
      f.w->LstLoad->setCurrentRow(1);
      QTest::mouseClick(f.w->CmdSetMima, Qt::LeftButton);
      // Being asked for the new password shows that the old one, 55, was accepted from the records
      // that could still be read.
      EXPECT_EQ(f.LastText(), c.replaced ? kCondSetCheckLost : kTalkNewAsk);
    }
    // Every byte of each damaged file kept for a repair, none written over.
    EXPECT_EQ(f.t.read("\\BLK\\SELIDX.pwd.bad"), setAside[0]);
    EXPECT_EQ(f.t.read("\\BLK\\SELIDX.pwd.bad2"), setAside[1]);
    // The three sets from the start and one from each of the two rounds.
    EXPECT_EQ(f.w->LstLoad->count(), 5);
  }
}

TEST(FrmTalk, EveryWrongOrEmptyPasswordAnswerIsSaidOnlyACancelIsNot) {
  Window f;
  f.Choose(2);
  ASSERT_TRUE(f.Save("5", "密", "777"));
  const auto files = [&f] { return std::vector{f.t.read("\\BLK\\SELIDX.158"), f.t.read("\\BLK\\SELIDX.pwd")}; };
  const auto before = files();
  f.Make();
  f.w->Open(TalkMode::Load);
  for (QPushButton* b : {f.w->CmdCanMima, f.w->CmdLoadDel, f.w->CmdSetMima, f.w->CmdLoadOut}) {
    SCOPED_TRACE(b->objectName().toStdString());
    // Zero, nothing, no digits, a number too large for 32 bits, and one next to the right 777: all
    // must end in the same message.
    for (const char* answer : {"0", "", "abc", "99999999999", "778"}) {
      SCOPED_TRACE(answer);
      f.dialogs.AnswerInputBox(answer);
      f.w->LstLoad->setCurrentRow(0);
      const std::size_t asked = f.dialogs.prompts().size();
      QTest::mouseClick(b, Qt::LeftButton);
      // Two prompts, the question and then the message that the password is wrong.
      ASSERT_EQ(f.dialogs.prompts().size(), asked + 2);
      EXPECT_EQ(f.dialogs.prompts()[asked].kind, DialogKind::PasswordBox);
      EXPECT_EQ(f.LastText(), kTalkWrongPassword);
    }
    // A cancel asks nothing more.
    f.dialogs.AnswerInputBox(std::nullopt);
    f.w->LstLoad->setCurrentRow(0);
    const std::size_t asked = f.dialogs.prompts().size();
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(f.dialogs.prompts().size(), asked + 1);
  }
  // The new password of 设定密码: empty or 0 is said too.
  for (const char* answer : {"0", ""}) {
    SCOPED_TRACE(answer);
    // The first answer opens the set with its old password, the second is the refused new one.
    f.dialogs.AnswerInputBox("777");
    f.dialogs.AnswerInputBox(answer);
    f.w->LstLoad->setCurrentRow(0);
    QTest::mouseClick(f.w->CmdSetMima, Qt::LeftButton);
    EXPECT_EQ(f.LastText(), kTalkBadPassword);
  }
  EXPECT_EQ(files(), before) << "the set untouched";
  EXPECT_EQ(f.Lines(f.w->LstLoad)[0].substr(0, 7), "00005* ");
}

TEST(FrmTalk, AFullDiskIsSaidInChineseWithThePathFromTheDataFolder) {
  Window f;
  f.Choose(2);
  ASSERT_TRUE(f.Save("1", "a"));
  const std::vector<std::byte> index = f.t.read("\\BLK\\SELIDX.158");
  f.Make();
  f.w->Open(TalkMode::Save);
  f.w->TxtSavIdx->setText("2");
  // Makes each write fail as on a full disk and lets other file steps pass. The name box stays
  // empty; the number alone brings the save as far as writing.
  SetFileFaultHookForTest([](FilePoint p, const fs::path&, void*) {
    return p == FilePoint::Write ? FileFault{ENOSPC, 3} : FileFault{};
  });
  QTest::mouseClick(f.w->CmdSavOk, Qt::LeftButton);
  // The hook is global, so it is taken out before the checks, which read files themselves, and
  // before later tests run.
  SetFileFaultHookForTest(nullptr);
  // The journal is the first file the save fails to write, which is why the index below still has
  // its old bytes.
  EXPECT_EQ(f.LastText(), "条件文件写入失败，未作改动：\r\n无法写入 \\BLK\\SELIDX.jnl：磁盘空间已满");
  EXPECT_TRUE(f.w->isVisible());
  EXPECT_EQ(f.t.read("\\BLK\\SELIDX.158"), index);
}

TEST(FrmTalk, TheDialogsTwoButtonsOpenItAndALoadedSetFillsTheChosenList) {
  store::testing_support::ThreeSecurities s;
  SelDialogState state;
  store::CondCatalog catalogue;
  ScriptedDialogs dialogs;
  SelEngine engine{1};
  SelDialogHooks hooks;
  std::vector<bool> opened;
  // Stands in for opening the window and notes the mode asked for: false to load, true to save.
  hooks.OpenCondSets = [&opened](FrmSele&, bool save) { opened.push_back(save); };
  FrmSele sele(FrmSeleEnv{state, catalogue, s.m, s.t.root(), dialogs, engine, hooks, {}});
  sele.Form_Load();
  EXPECT_TRUE(sele.Command3->isEnabled());
  // With no condition chosen there is nothing to save; the button comes alive once the loaded set
  // fills the list.
  EXPECT_FALSE(sele.Command4->isEnabled());
  sele.Command3->click();
  LoadedCondSet set{{testing_support::MadeCond(0), testing_support::MadeCond(1)}, true, "check", "00009* x"};
  sele.LoadCondSet(set);
  ASSERT_EQ(sele.List2->count(), 2);
  // The set is marked as protected, so the row says so instead of showing the condition.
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
    // The cast gives both branches one common pointer type, which the conditional operator needs.
    QWidget* box = mode == TalkMode::Save ? static_cast<QWidget*>(f.w->TxtSavName) : f.w->LstLoad;
    box->setFocus();
    if (mode == TalkMode::Save) {
      // A name and a valid number are filled in, so a save run by mistake would leave the files
      // looked for below.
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

// By keys alone: Down chooses the first set (none is chosen before), Enter
// loads the highlighted one as 确认 does, and Enter in the number box saves
// as 确认保存 does.
TEST(FrmTalk, ByKeysAloneDownChoosesASetEnterLoadsItAndEnterInTheNumberBoxSaves) {
  Window f;
  ASSERT_TRUE(f.OpenOnTwoSets());
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.w.data()));
  f.w->LstLoad->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(f.w->LstLoad->selectedItems().isEmpty());
  // The list has the focus but no current line, so Enter passes index -1 and loads nothing.
  QTest::keyClick(f.w->LstLoad, Qt::Key_Return);  // nothing chosen yet
  EXPECT_TRUE(f.loaded.empty());
  QTest::keyClick(f.w->LstLoad, Qt::Key_Down);
  ASSERT_EQ(f.w->LstLoad->currentRow(), 0);
  EXPECT_TRUE(f.w->LstLoad->currentItem()->isSelected());
  // The second Down moves from set 5 to set 6, so the load shows that Enter takes the highlighted
  // row and not simply the first.
  QTest::keyClick(f.w->LstLoad, Qt::Key_Down);
  QTest::keyClick(f.w->LstLoad, Qt::Key_Return);
  ASSERT_EQ(f.loaded.size(), 1u);
  EXPECT_EQ(f.loaded[0].Line.substr(0, 5), "00006");
  QApplication::processEvents();
  EXPECT_TRUE(f.w.isNull() || !f.w->isVisible());

  f.Make();
  f.w->Open(TalkMode::Save);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.w.data()));
  f.w->TxtSavName->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(f.w->TxtSavName, "keys");
  // Tab follows the order in which the frame's controls were made: the name box, then the number
  // box, with labels taking no focus.
  QTest::keyClick(f.w->TxtSavName, Qt::Key_Tab);
  ASSERT_TRUE(f.w->TxtSavIdx->hasFocus());
  QTest::keyClicks(f.w->TxtSavIdx, "8");
  QTest::keyClick(f.w->TxtSavIdx, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(f.w.isNull() || !f.w->isVisible());
  // The set number fills five digits in the file name, so 8 becomes SEL00008.
  EXPECT_TRUE(std::filesystem::exists(f.t.path("\\BLK\\SEL00008.158")));
}

}  // namespace
}  // namespace frm_talk_test
}  // namespace velmo::selection
