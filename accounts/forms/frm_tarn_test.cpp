#include "accounts/forms/frm_tarn.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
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
  QLineEdit* from = f->ylTxt123[0];
  from->setText("20031201");
  QTest::mouseClick(from, Qt::LeftButton, {}, QPoint(from->width() - 4, from->height() / 2));
  QCoreApplication::processEvents();
  QTest::keyClicks(from, "20031202");
  EXPECT_EQ(from->text().toStdString(), "20031202");
}

}  // namespace
}  // namespace frm_tarn_test
}  // namespace velmo::accounts
