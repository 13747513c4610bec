#include "formula/forms/frm_mag1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "platform/dialogs.h"
#include "store/quote_test_fixture.h"

namespace velmo::formula {
namespace frm_mag1_test {
namespace {

struct WindowFixture : ::testing::Test {
  store::testing_support::TempRoot tmp;
  store::IndicatorTable table;
  store::Settings settings;
  FunctionCatalogueTable catalogue = BuildFunctionCatalogue();
  ScriptedDialogs dialogs;
  FormulaManager m{table, settings, catalogue, tmp.root(), dialogs};
  FrmMag1 w{m};

  WindowFixture() {
    table.IndicatorLast = 37;
    for (int i = 0; i <= 37; ++i) table.Entries[static_cast<std::size_t>(i)].BuiltIn = -1;
    w.Form_Load();
  }
};

TEST_F(WindowFixture, LoadsOnTopWithItsControlsInPlace) {
  EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(w.size(), QSize(582, 423));  // 8730 x 6345 twips
  EXPECT_EQ(w.NameTxt->geometry(), QRect(48, 0, 113, 25));
  EXPECT_EQ(w.MagTxt->geometry(), QRect(0, 64, 345, 169));
  EXPECT_EQ(w.FunLst->count(), 58);
  EXPECT_TRUE(w.AOptn->isChecked());
  EXPECT_TRUE(w.COptn1->isChecked());
  EXPECT_FALSE(w.MimaChk->isChecked());
  EXPECT_FALSE(w.MimaTxt->isEnabled());
  EXPECT_EQ(w.MimaTxt->echoMode(), QLineEdit::Password);
}

TEST_F(WindowFixture, TypedFormulaIsSavedListedAndRecalled) {
  w.NameTxt->setText("TWO");
  w.MagTxt->setPlainText(QString::fromUtf8("A:CLOSE;\nB:OPEN;"));
  w.PnTxt[0]->setText("N");  // fills 0, 100 and 10
  EXPECT_EQ(w.MinTxt[0]->text(), "0");
  EXPECT_EQ(w.MaxTxt[0]->text(), "100");
  EXPECT_EQ(w.SetTxt[0]->text(), "10");
  w.KOptn->setChecked(true);
  w.EnterCmd->click();
  EXPECT_TRUE(dialogs.prompts().empty());
  ASSERT_EQ(w.FPLst->count(), 1);
  EXPECT_EQ(w.FPLst->item(0)->text(), "TWO");
  EXPECT_EQ(table.Entries[38].Placement, 1);
  EXPECT_EQ(m.Fields.Text, "A:CLOSE;\r\nB:OPEN;");  // the lines end with CR LF

  w.NameTxt->clear();
  w.MagTxt->clear();
  w.FPLst->setCurrentRow(0);
  w.UseCmd->click();
  EXPECT_EQ(w.NameTxt->text(), "TWO");
  EXPECT_EQ(w.MagTxt->toPlainText(), QString::fromUtf8("A:CLOSE;\nB:OPEN;"));

  // Inserting at the start of the second line.
  QTextCursor c = w.MagTxt->textCursor();
  c.setPosition(9);
  w.MagTxt->setTextCursor(c);
  w.FunLst->setCurrentRow(0);
  w.InsCmd->click();
  EXPECT_EQ(w.MagTxt->toPlainText(), QString::fromUtf8("A:CLOSE;\nABS( , )B:OPEN;"));

  w.MimaChk->click();
  EXPECT_TRUE(w.MimaTxt->isEnabled());
}

// A formula with an argument left out is saved, as any text is, and the
// save says where the argument is missing and which bracket stays open.
TEST_F(WindowFixture, SavingAFormulaWithAnArgumentLeftOutSaysWhere) {
  w.show();
  QTest::keyClicks(w.NameTxt, "BAD");
  w.MagTxt->setFocus();
  QTest::keyClicks(w.MagTxt, "Y:MA(CLOSE,;");
  QTest::mouseClick(w.EnterCmd, Qt::LeftButton);
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_EQ(dialogs.prompts()[0].text, "公式已编入，但第1行第5字的括号没有闭合，第1行第12字处缺少参数，请检查");
  ASSERT_EQ(w.FPLst->count(), 1);
  EXPECT_EQ(w.FPLst->item(0)->text(), "BAD");

  // A whole formula saves without a word.
  w.MagTxt->selectAll();
  QTest::keyClicks(w.MagTxt, "Y:MA(CLOSE,5);");
  QTest::mouseClick(w.EnterCmd, Qt::LeftButton);
  EXPECT_EQ(dialogs.prompts().size(), 1u);
}

// Types `text` into `box` key by key, the characters a keyboard has no key
// for as an input method hands them over.
void Type(QWidget* box, const QString& text) {
  for (const QChar ch : text) {
    if (ch == QChar('\n')) {
      QTest::keyClick(box, Qt::Key_Return);
    } else if (ch.unicode() < 0x80) {
      QTest::keyClicks(box, QString(ch));
    } else {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box, &press);
    }
  }
}

// Common slips the run would read as a 0 at every bar: brackets typed
// full-width, as a Chinese input method types them, a comma left out
// between two arguments, a misspelt or undefined name and a call with another
// count of arguments than its function takes.  Saved as any
// text is, each is named by its place.
TEST_F(WindowFixture, SavingAFormulaWithFullWidthBracketsOrAMissingCommaSaysWhere) {
  w.show();
  const struct {
    const char* Name;
    const char* Text;
    const char* Said;
  } cases[] = {
      {"FULL", "Y:MA（CLOSE,5）;",
       "公式已编入，但第1行第5字的“（”是全角符号，应为半角的“(”，第1行第13字的“）”是全角符号，应为半角的“)”，请检查"},
      {"COMMA", "Y:MA(CLOSE 5);", "公式已编入，但第1行第12字处缺少逗号或运算符，请检查"},
      {"UNKNOWN", "Y:MAA(CLOSE,5);\nZ:Y+W;", "公式已编入，但第1行第3字的名称“MAA”未定义，第2行第5字的名称“W”未定义，请检查"},
      {"SHORT", "Y:MA(CLOSE);\nZ:IF(CLOSE>OPEN,1);", "公式已编入，但第1行第11字处缺少参数，第2行第18字处缺少参数，请检查"},
      {"BARE", "Y:MA;", "公式已编入，但第1行第3字的MA缺少参数，应写作MA(X,N)，请检查"},
      {"MANY", "Y:MA(CLOSE,5,3);\nZ:CLOSE(1)+SAR(10,2,20,1);",
       "公式已编入，但第1行第13字起参数多余，应写作MA(X,N)，第2行第8字起参数多余，应写作CLOSE，"
       "第2行第23字起参数多余，应写作SAR(N,S,M)，请检查"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    dialogs = ScriptedDialogs{};
    w.NameTxt->clear();
    QTest::keyClicks(w.NameTxt, c.Name);
    w.MagTxt->clear();
    w.MagTxt->setFocus();
    Type(w.MagTxt, QString::fromUtf8(c.Text));
    QTest::mouseClick(w.EnterCmd, Qt::LeftButton);
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].text, c.Said);
  }
}

// Esc closes the manager, as 退出公式管理 does, wherever the focus is.
TEST_F(WindowFixture, EscClosesTheManager) {
  for (QWidget* focus : std::initializer_list<QWidget*>{w.MagTxt, w.FunLst, w.NameTxt}) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible()) << focus->objectName().toStdString();
  }
}

// The keyboard user: Tab leaves the formula text as it leaves every box, the
// function list taking the focus chooses no function (插入函数 still asks for
// one), and the arrow keys in it show each function's help as a click does.
TEST_F(WindowFixture, TheKeyboardMovesThroughTheTextAndTheFunctionList) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.activateWindow();
  w.MagTxt->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(w.MagTxt, "X:CLOSE;");
  QTest::keyClick(w.MagTxt, Qt::Key_Tab);
  EXPECT_FALSE(w.MagTxt->hasFocus());
  EXPECT_EQ(w.MagTxt->toPlainText(), "X:CLOSE;");

  w.FunLst->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(w.FunLst->hasFocus());
  EXPECT_EQ(w.FunLst->currentRow(), -1);
  QTest::mouseClick(w.InsCmd, Qt::LeftButton);
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_EQ(dialogs.prompts()[0].text, "请先选定要插入的函数名称");
  EXPECT_EQ(w.MagTxt->toPlainText(), "X:CLOSE;");

  w.FunLst->setFocus(Qt::TabFocusReason);
  QTest::keyClick(w.FunLst, Qt::Key_Down);
  ASSERT_EQ(w.FunLst->currentRow(), 0);
  const QString first = w.FunTxt->toPlainText();
  EXPECT_FALSE(first.isEmpty());
  QTest::keyClick(w.FunLst, Qt::Key_Down);
  EXPECT_NE(w.FunTxt->toPlainText(), first);
}

}  // namespace
}  // namespace frm_mag1_test
}  // namespace velmo::formula
