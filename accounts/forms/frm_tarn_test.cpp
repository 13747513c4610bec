#include "accounts/forms/frm_tarn.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cmath>

#include "accounts/account_test_fixture.h"

namespace velmo::accounts {
namespace frm_tarn_test {
namespace {

using namespace testing_support;

class FrmTarnTest : public testing::Test {
 protected:
  void Open() {
    f = std::make_unique<FrmTarn>(m, t.root(), dlg, kLeastPasswordHashCost);
    f->login().Retry->Sleep = [](std::chrono::milliseconds) {};
  }
  // The window opened, shown and in front, as the menu item opens it.
  void OpenInFront() {
    Open();
    f->show();
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  }
  // A new account 8001 with password 1234.
  void Login() {
    f->ZkTxt->setText("8001");
    Q_EMIT f->ZkTxt->textEdited(f->ZkTxt->text());
    Q_EMIT f->ZkTxt->returnPressed();
    for (int i = 0; i < 2; ++i) {
      f->MaTxt->setText("1234");
      Q_EMIT f->MaTxt->textEdited(f->MaTxt->text());
      Q_EMIT f->MaTxt->returnPressed();
    }
  }
  TempRoot t;
  store::Market m = ThreeSecurities();
  ScriptedDialogs dlg;
  std::unique_ptr<FrmTarn> f;
};

TEST_F(FrmTarnTest, OpensWithOnlyTheAccountBoxAndAUsableFeeRate) {
  m.FeeRate = std::nanf("");
  Open();
  EXPECT_TRUE(f->ZkTxt->isEnabled());
  EXPECT_FALSE(f->MaTxt->isEnabled());
  EXPECT_FALSE(f->ZjTab->isEnabled());
  EXPECT_EQ(f->ZjTab->currentIndex(), 0);
  EXPECT_FLOAT_EQ(m.FeeRate, 0.5f);
  EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(f->size(), QSize(646, 421));
}

TEST_F(FrmTarnTest, ADepositShowsInTheTradeListAndARowIsSelectedByItsBand) {
  Open();
  Login();
  ASSERT_TRUE(f->ZjTab->isEnabled());
  f->ZjTab->setCurrentIndex(3);
  f->ZjTxt->setText("1000");
  Q_EMIT f->ZjTxt->returnPressed();
  EXPECT_FALSE(f->ZjTxt->isEnabled());
  f->ZjTab->setCurrentIndex(3 - 1);
  f->ZjTab->setCurrentIndex(3);  // chosen again: emptied and usable
  EXPECT_TRUE(f->ZjTxt->isEnabled());
  EXPECT_EQ(f->ZjTxt->text(), "");
  f->ZjTxt->setText("-250.5");
  Q_EMIT f->ZjTxt->returnPressed();
  ASSERT_EQ(f->login().account()->TradeCount(), 2);
  f->ZjTab->setCurrentIndex(0);
  f->ZjTab_DblClick();
  EXPECT_FALSE(f->jyVSc->isVisible());
  const ListGeometry& g = f->tradeGeometry();
  f->jyPic_MouseUp(1, 0, 10, 2.5 * g.RowHeight);
  EXPECT_EQ(f->SelectedTradeRow(), 2);
  f->jyPic_MouseUp(1, 0, 10, 3.5 * g.RowHeight);  // below the last posting
  EXPECT_EQ(f->SelectedTradeRow(), 2);
  // The page's row 2 in the picture: a dark blue band.
  const QImage& img = f->jyPic->canvas().image();
  EXPECT_EQ(img.pixel(img.width() - 2, static_cast<int>(2.5 * g.RowHeight)) & 0xFFFFFF, 0x000080u);
}

// The holdings page follows the live quotes while it is in front: a new
// price of a held security repaints it, and nothing does on another tab.
TEST_F(FrmTarnTest, TheHoldingsPageFollowsTheQuotesWhileItIsInFront) {
  Open();
  f->show();
  Login();
  Account& a = *f->login().account();
  ASSERT_EQ(ApplyCash(a, kDataDate, 100'000'00), Refusal::None);
  ASSERT_EQ(ApplyTrade(a, m, TradeInput{kDataDate, kPufa, false, 10.0f, 0, 1000, 0.5f}), Refusal::None);
  m.QuoteTable[kPufa].PrevClose = 10000;
  f->ZjTab->setCurrentIndex(1);
  f->ZjTab_DblClick();
  EXPECT_FALSE(f->kcVSc->isVisible());
  const QImage before = f->kcPic1->canvas().image().copy();
  const QImage strip = f->kcPic2->canvas().image().copy();
  f->QuotesTaken();  // nothing changed
  EXPECT_EQ(f->kcPic1->canvas().image(), before);
  m.QuoteTable[kPufa].Last = 10500;
  f->QuotesTaken();
  EXPECT_NE(f->kcPic1->canvas().image(), before);
  EXPECT_NE(f->kcPic2->canvas().image(), strip);
  const QImage live = f->kcPic1->canvas().image().copy();
  f->ZjTab->setCurrentIndex(0);
  m.QuoteTable[kPufa].Last = 10600;
  f->QuotesTaken();
  f->ZjTab->setCurrentIndex(1);
  EXPECT_EQ(f->kcPic1->canvas().image(), live);
}

TEST_F(FrmTarnTest, TheDateRangeIsSummedIntoYlTxt3AndARefusedDateKeepsTheSum) {
  Open();
  Login();
  Account& a = *f->login().account();
  ASSERT_EQ(ApplyCash(a, kDataDate, 100'000'00), Refusal::None);
  ASSERT_EQ(ApplyTrade(a, m, TradeInput{20031201, kPufa, false, 10.0f, 0, 1000, 0.5f}), Refusal::None);
  ASSERT_EQ(ApplyTrade(a, m, TradeInput{20031202, kPufa, true, 10.0f, 11.0f, 1000, 0.5f}), Refusal::None);
  ASSERT_EQ(a.ProfitCount(), 1);
  f->ZjTab->setCurrentIndex(2);
  f->ZjTab_DblClick();
  EXPECT_FALSE(f->ylVSc->isVisible());
  QLineEdit* from = f->ylTxt123[0];
  QLineEdit* to = f->ylTxt123[1];
  QLineEdit* sum = f->ylTxt123[2];
  EXPECT_FALSE(to->isEnabled());
  from->setText("20031201");
  Q_EMIT from->returnPressed();
  EXPECT_TRUE(to->isEnabled());
  to->setText("0");
  Q_EMIT to->returnPressed();
  EXPECT_TRUE(sum->isEnabled());
  EXPECT_EQ(sum->text(), "895.00");  // 11000 x 0.995 - 10000 x 1.005
  from->setText("2003");
  Q_EMIT to->returnPressed();
  EXPECT_EQ(sum->text(), "895.00");
}

// The window shown and in front, a new account open, the tab
// 交易计算及输入 chosen with the mouse, as a user gets there.
class EntryTabTest : public FrmTarnTest {
 protected:
  void SetUp() override {
    Open();
    f->show();
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    Login();
    ASSERT_TRUE(f->ZjTab->isEnabled());
    ChooseTab(5);
  }
  void ChooseTab(int tab) {
    QTabBar* bar = f->ZjTab->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    ASSERT_EQ(f->ZjTab->currentIndex(), tab);
  }
  void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
  // Clicks into the box and types `text` key by key.
  void TypeInto(int box, const char* text) {
    QLineEdit* b = f->iTxt[static_cast<std::size_t>(box)];
    Click(b);
    ASSERT_TRUE(b->hasFocus()) << "box " << box;
    QTest::keyClicks(b, QString::fromUtf8(text));
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const DialogPrompt& p : dlg.prompts()) out.push_back(p.text);
    return out;
  }
  bool Told(std::string_view text) const {
    const auto m = Messages();
    return std::find(m.begin(), m.end(), text) != m.end();
  }
};

// The code is taken when the box is left by Tab or by a click elsewhere, as
// Enter takes it; a market option clicked on the way chooses the side first.
TEST_F(EntryTabTest, TheCodeIsTakenWhenItsBoxIsLeftByTabOrByTheMouse) {
  TypeInto(1, "600000");
  QTest::keyClick(f->iTxt[1], Qt::Key_Tab);
  EXPECT_EQ(f->panel().EntryQuoteIdx, kPufa);
  EXPECT_EQ(f->iLab1->text(), QString::fromUtf8("浦发银行"));
  EXPECT_FALSE(f->iTxt[1]->isEnabled());
  EXPECT_TRUE(f->iTxt[2]->hasFocus());

  ChooseTab(0);
  ChooseTab(5);  // the panel reset: the code box usable again
  ASSERT_TRUE(f->iTxt[1]->isEnabled());
  TypeInto(1, "000002");
  Click(f->Option4);  // 深圳, by the mouse, after the code
  EXPECT_TRUE(f->Option4->isChecked());
  EXPECT_EQ(f->panel().EntryQuoteIdx, kWanke);

  ChooseTab(0);
  ChooseTab(5);
  TypeInto(1, "000001");
  TypeInto(4, "100");  // straight to the quantity box by the mouse: it keeps the focus
  EXPECT_EQ(f->panel().EntryQuoteIdx, kShenfa);
  EXPECT_TRUE(f->iTxt[4]->hasFocus());
  TypeInto(2, "10");
  dlg.AnswerMsgBox(MsgBoxAnswer::Yes);
  Click(f->Command1);
  EXPECT_FALSE(Told("代码输入错误"));
  ASSERT_EQ(f->login().account()->TradeCount(), 1);

  // A code the table lacks is refused on leaving too: emptied, the focus back.
  ChooseTab(0);
  ChooseTab(5);
  TypeInto(1, "123456");
  Click(f->iTxt[2]);
  EXPECT_EQ(f->panel().EntryQuoteIdx, 0);
  EXPECT_EQ(f->iTxt[1]->text(), "");
  EXPECT_TRUE(f->iTxt[1]->hasFocus());
}

// A date box that names no calendar day is refused before anything is posted.
TEST_F(EntryTabTest, ADateThatIsNoCalendarDayIsRefusedAndNothingIsPosted) {
  for (const char* bad : {"20261399", "20260230", "2026"}) {
    SCOPED_TRACE(bad);
    ChooseTab(0);
    ChooseTab(5);
    TypeInto(0, bad);
    TypeInto(1, "600000");
    QTest::keyClick(f->iTxt[1], Qt::Key_Return);
    TypeInto(2, "10");
    TypeInto(4, "100");
    const std::size_t before = dlg.prompts().size();
    Click(f->Command1);
    ASSERT_EQ(dlg.prompts().size(), before + 1);
    EXPECT_EQ(dlg.prompts().back().text, "日期输入错误");
    EXPECT_EQ(f->login().account()->TradeCount(), 0);
    EXPECT_TRUE(f->iTxt[0]->hasFocus());
  }
  TypeInto(0, "");
  f->iTxt[0]->clear();
  QTest::keyClicks(f->iTxt[0], "20261231");
  dlg.AnswerMsgBox(MsgBoxAnswer::Yes);
  Click(f->Command1);
  ASSERT_EQ(f->login().account()->TradeCount(), 1);
  EXPECT_EQ(f->login().account()->TradeTable[1].Rec.Date, 20261231);
}

// The fee box shows the stored rate to three decimals, and that is the rate
// the posting charges.
TEST_F(EntryTabTest, ThePostingChargesTheFeeRateTheBoxShows) {
  m.FeeRate = 0.3333f;
  ChooseTab(0);
  ChooseTab(5);
  EXPECT_EQ(f->sxfTxt->text(), "0.333");
  TypeInto(1, "600000");
  QTest::keyClick(f->iTxt[1], Qt::Key_Return);
  TypeInto(2, "10");
  TypeInto(4, "1000");
  dlg.AnswerMsgBox(MsgBoxAnswer::Yes);
  Click(f->Command1);
  ASSERT_EQ(f->login().account()->TradeCount(), 1);
  const TradeRow& r = f->login().account()->TradeTable[1];
  EXPECT_EQ(r.Rec.FeeRate, 0.333f);
  EXPECT_EQ(r.Fen.Amount, -10'033'30);  // 10000 x 1.00333
  EXPECT_EQ(m.FeeRate, 0.333f);
}

// Typed into the entry panel and posted with Command1, each round trip posts
// the fen of the prices as typed: the buy, the sale with its buy price box
// still filled, the profit they realise.
TEST_F(EntryTabTest, EachTradePostsTheFenOfThePricesAsTyped) {
  for (const ExactRoundTrip& c : kExactRoundTrips) {
    SCOPED_TRACE(c.Name);
    m.FeeRate = c.FeeRate;
    ChooseTab(0);
    ChooseTab(5);  // the panel reset shows the fee rate
    Click(f->Option1);
    TypeInto(1, "600000");
    QTest::keyClick(f->iTxt[1], Qt::Key_Return);
    TypeInto(2, c.Buy);
    TypeInto(4, c.Quantity);
    dlg.AnswerMsgBox(MsgBoxAnswer::Yes);
    Click(f->Command1);
    const Account& a = *f->login().account();
    ASSERT_EQ(a.TradeTable.back().Rec.Mark, kMarkBuy);
    EXPECT_EQ(a.TradeTable.back().Fen.Amount, c.BuyFen);
    Click(f->Option2);
    TypeInto(3, c.Sell);
    dlg.AnswerMsgBox(MsgBoxAnswer::Yes);
    Click(f->Command1);
    ASSERT_EQ(a.TradeTable.back().Rec.Mark, kMarkSell);
    EXPECT_EQ(a.TradeTable.back().Fen.Amount, c.SellFen);
    EXPECT_EQ(a.ProfitTable.back().Fen.Profit, c.ProfitFen);
  }
  EXPECT_EQ(f->login().account()->ProfitCount(), static_cast<int>(std::size(kExactRoundTrips)));
}

// Esc closes the account book wherever the focus is: the account box, a tab's
// box, the entry panel.
TEST_F(FrmTarnTest, EscClosesTheAccountBookFromTheStripAndFromTheEntryPanel) {
  for (int where = 0; where < 2; ++where) {
    SCOPED_TRACE(where);
    Open();
    f->show();
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    QWidget* target = f->ZkTxt;
    if (where == 1) {
      Login();
      QTabBar* bar = f->ZjTab->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(5).center());
      target = f->iTxt[2];
      QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    }
    target->setFocus();
    ASSERT_TRUE(target->hasFocus());
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
  }
}

// The whole book by the keyboard alone: once the account is open the keys
// reach the tabs; the arrows walk the tabs with the focus kept on the bar
// (so Right goes on past a tab with a box, and nothing meant for another tab
// is typed into a date), Tab or Enter goes into the tab's first box and
// Shift+Tab back to the tabs; Tab walks the entry panel's boxes, the
// buy/sell choice and the button; Enter on the tabs brings a list up as a
// double click does.
TEST_F(FrmTarnTest, TheBookIsUsableByTheKeyboardAlone) {
  OpenInFront();
  const auto focus = [] { return QApplication::focusWidget(); };
  const auto type = [&](const char* text) {
    QTest::keyClicks(focus(), QString::fromUtf8(text));
    QTest::keyClick(focus(), Qt::Key_Return);
  };
  ASSERT_EQ(focus(), f->ZkTxt);
  type("8001");
  ASSERT_EQ(focus(), f->MaTxt);
  type("1234");
  type("1234");
  ASSERT_TRUE(f->login().IsOpen());
  QTabBar* bar = f->ZjTab->tabBar();
  EXPECT_EQ(focus(), bar);

  const QWidget* firstBox[] = {bar, bar, f->ylTxt123[0], f->ZjTxt, f->MiTxt1, f->iTxt[0]};
  for (int tab = 1; tab <= 5; ++tab) {
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(f->ZjTab->currentIndex(), tab);
    ASSERT_EQ(focus(), bar) << "walked to tab " << tab;
  }
  for (int tab = 4; tab >= 1; --tab) QTest::keyClick(bar, Qt::Key_Left);
  ASSERT_EQ(f->ZjTab->currentIndex(), 1);
  for (int tab = 2; tab <= 5; ++tab) {
    QTest::keyClick(bar, Qt::Key_Right);
    ASSERT_EQ(f->ZjTab->currentIndex(), tab);
    QTest::keyClick(bar, Qt::Key_Tab);
    EXPECT_EQ(focus(), firstBox[tab]) << "Tab from the bar at tab " << tab;
    if (tab == 5) break;
    QTest::keyClick(focus(), Qt::Key_Backtab);
    ASSERT_EQ(focus(), bar) << focus()->metaObject()->className() << " " << focus()->objectName().toStdString()
                            << " Shift+Tab from the first box of tab " << tab;
  }
  std::vector<QWidget*> walk;
  for (int i = 0; i < 7; ++i) {
    QTest::keyClick(focus(), Qt::Key_Tab);
    walk.push_back(focus());
  }
  EXPECT_EQ(walk, (std::vector<QWidget*>{f->iTxt[1], f->iTxt[2], f->iTxt[3], f->iTxt[4], f->Option1, f->Command1,
                                         f->Option3}));

  bar->setFocus(Qt::BacktabFocusReason);
  QTest::keyClick(bar, Qt::Key_Left);
  QTest::keyClick(bar, Qt::Key_Left);
  ASSERT_EQ(f->ZjTab->currentIndex(), 3);
  ASSERT_EQ(focus(), bar);
  QTest::keyClick(bar, Qt::Key_Return);
  ASSERT_EQ(focus(), f->ZjTxt);
  type("1000");
  ASSERT_EQ(f->login().account()->TradeCount(), 1);
  bar->setFocus(Qt::BacktabFocusReason);
  for (int i = 0; i < 3; ++i) QTest::keyClick(bar, Qt::Key_Left);
  ASSERT_EQ(f->ZjTab->currentIndex(), 0);
  ASSERT_EQ(focus(), bar);
  const QImage before = f->jyPic->canvas().image();
  QTest::keyClick(bar, Qt::Key_Return);
  EXPECT_NE(f->jyPic->canvas().image(), before);  // the deposit's row painted
}

// Logged in by the keys, the focus is on the tabs; a click on a tab then
// puts it in that tab's first box, so what the user types goes there.
TEST_F(FrmTarnTest, ATabClickedAfterAKeyboardLoginPutsTheFocusInItsFirstBox) {
  OpenInFront();
  const auto focus = [] { return QApplication::focusWidget(); };
  for (const char* text : {"8001", "1234", "1234"}) {
    QTest::keyClicks(focus(), text);
    QTest::keyClick(focus(), Qt::Key_Return);
  }
  ASSERT_TRUE(f->login().IsOpen());
  QTabBar* bar = f->ZjTab->tabBar();
  ASSERT_EQ(focus(), bar);
  const struct {
    int tab;
    QWidget* first;
  } cases[] = {{5, f->iTxt[0]}, {3, f->ZjTxt}, {0, bar}, {4, f->MiTxt1}, {2, f->ylTxt123[0]}, {1, bar}, {5, f->iTxt[0]}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(c.tab).center());
    ASSERT_EQ(f->ZjTab->currentIndex(), c.tab);
    EXPECT_EQ(focus(), c.first);
  }
  QTest::keyClicks(focus(), "20261231");
  EXPECT_EQ(f->iTxt[0]->text(), "20261231");
  EXPECT_EQ(f->panel().iTxt[0].Text, "20261231");
}

// Tab in the account box takes the number as Enter does, so the password
// typed next goes into the (masked) password box and never after the number;
// the same number is not looked up again on a second pass, a changed one is.
TEST_F(FrmTarnTest, TabInTheAccountBoxTakesTheNumberSoThePasswordGoesIntoItsBox) {
  OpenInFront();
  const auto focus = [] { return QApplication::focusWidget(); };
  ASSERT_EQ(focus(), f->ZkTxt);
  QTest::keyClicks(f->ZkTxt, "8001");
  QTest::keyClick(f->ZkTxt, Qt::Key_Tab);
  ASSERT_EQ(focus(), f->MaTxt);
  EXPECT_EQ(f->Label2->text(), QString::fromUtf8("输入新密码："));
  QTest::keyClicks(focus(), "1234");
  EXPECT_EQ(f->ZkTxt->text(), "8001");
  EXPECT_EQ(f->MaTxt->text(), "1234");
  EXPECT_EQ(f->MaTxt->echoMode(), QLineEdit::Password);
  QTest::keyClick(focus(), Qt::Key_Return);
  EXPECT_EQ(f->Label2->text(), QString::fromUtf8("再输入密码："));

  // Back to the number and on again, unchanged: the confirmation is still due.
  QTest::keyClick(f->MaTxt, Qt::Key_Backtab);
  ASSERT_EQ(focus(), f->ZkTxt);
  QTest::keyClick(f->ZkTxt, Qt::Key_Tab);
  ASSERT_EQ(focus(), f->MaTxt);
  EXPECT_EQ(f->Label2->text(), QString::fromUtf8("再输入密码："));
  // A changed number is looked up on the way out: its first password is due.
  QTest::keyClick(f->MaTxt, Qt::Key_Backtab);
  f->ZkTxt->selectAll();
  QTest::keyClicks(f->ZkTxt, "8002");
  QTest::keyClick(f->ZkTxt, Qt::Key_Tab);
  ASSERT_EQ(focus(), f->MaTxt);
  EXPECT_EQ(f->Label2->text(), QString::fromUtf8("输入新密码："));
  for (int i = 0; i < 2; ++i) {
    f->MaTxt->selectAll();
    QTest::keyClicks(f->MaTxt, "4321");
    QTest::keyClick(f->MaTxt, Qt::Key_Return);
  }
  ASSERT_TRUE(f->login().IsOpen());
  EXPECT_EQ(f->login().EnteredAccount, "8002");
  EXPECT_FALSE(f->ZkTxt->isEnabled());
}

// The password is hashed once for each thing the user does with it: the
// login checks it once, and no posting, reversal or list checks it again.
TEST_F(FrmTarnTest, TheLoginChecksThePasswordOnceAndNoPostingChecksItAgain) {
  AddAccount(t.root(), "8002", "4321", 0);
  OpenInFront();
  const std::uint64_t start = PasswordHashRuns();
  QTest::keyClicks(f->ZkTxt, "8002");
  QTest::keyClick(f->ZkTxt, Qt::Key_Return);
  EXPECT_EQ(PasswordHashRuns(), start);  // the lookup hashes nothing
  ASSERT_TRUE(f->MaTxt->hasFocus());
  QTest::keyClicks(f->MaTxt, "4321");
  QTest::keyClick(f->MaTxt, Qt::Key_Return);
  ASSERT_TRUE(f->login().IsOpen());
  EXPECT_EQ(PasswordHashRuns(), start + 1);

  QTabBar* bar = f->ZjTab->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
  QTest::mouseClick(f->ZjTxt, Qt::LeftButton, {}, f->ZjTxt->rect().center());
  QTest::keyClicks(f->ZjTxt, "50000");
  QTest::keyClick(f->ZjTxt, Qt::Key_Return);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(5).center());
  for (int i : {1, 2, 4}) {
    QLineEdit* b = f->iTxt[static_cast<std::size_t>(i)];
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    QTest::keyClicks(b, i == 1 ? "600000" : i == 2 ? "10" : "100");
  }
  dlg.AnswerMsgBox(MsgBoxAnswer::Yes);
  QTest::mouseClick(f->Command1, Qt::LeftButton, {}, f->Command1->rect().center());
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  f->ZjTab_DblClick();
  dlg.AnswerMsgBox(MsgBoxAnswer::Yes);
  QTest::mouseClick(f->jyCmd, Qt::LeftButton, {}, f->jyCmd->rect().center());  // reverses row 1
  EXPECT_EQ(f->login().account()->TradeCount(), 2);
  EXPECT_EQ(PasswordHashRuns(), start + 1);
}

// The profit page's start date, as a user types a second range over the
// first: the new date replaces the old.
TEST_F(FrmTarnTest, ADateTypedIntoTheFilledStartBoxReplacesIt) {
  Open();
  Login();
  f->ZjTab->setCurrentIndex(2);
  f->ZjTab_DblClick();
  f->show();
  QApplication::setActiveWindow(f.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  // The first range typed, the focus goes on to the end box; the user then
  // clicks back into the filled start box.
  QLineEdit* from = f->ylTxt123[0];
  ASSERT_TRUE(from->hasFocus()) << "the tab's first box";
  QTest::keyClicks(from, "20031201");
  QTest::keyClick(from, Qt::Key_Return);
  ASSERT_FALSE(from->hasFocus());
  QTest::mouseClick(from, Qt::LeftButton, {}, QPoint(from->width() - 4, from->height() / 2));
  QCoreApplication::processEvents();
  QTest::keyClicks(from, "20031202");
  EXPECT_EQ(from->text().toStdString(), "20031202");
}

}  // namespace
}  // namespace frm_tarn_test
}  // namespace velmo::accounts
