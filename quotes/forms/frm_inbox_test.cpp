#include "quotes/forms/frm_inbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "quotes/quotes_test_fixture.h"

namespace velmo::quotes {
namespace frm_inbox_test {
namespace {

struct BoxFixture {
  testing_support::SmallMarket sm{3, 2};
  ViewState v;
  testing_support::CountingHooks counts;
  QuoteViewHooks hooks = counts.hooks();
  FrmInBox box{v, sm.m, hooks};
  QLineEdit* Txt = nullptr;
  BoxFixture() {
    sm.m.QuoteTable[3] = testing_support::Security(600000, store::MarketCode::kShA, "ST沪股");
    v.ShownCount = 2;
    v.ShownList = {0, 3, 4};
    box.ShowFromMenu();
    Txt = box.findChild<QLineEdit*>("Txt");
  }
};

TEST(FrmInBoxWindow, EnterInTheTextBoxLocksLikeConfirm) {
  BoxFixture f;
  ASSERT_NE(f.Txt, nullptr);
  EXPECT_EQ(f.box.windowTitle(), QString::fromUtf8("股名锁定"));
  f.Txt->setText("st");
  Q_EMIT f.Txt->returnPressed();
  EXPECT_FALSE(f.box.isVisible());
  EXPECT_EQ(f.v.ShownCount, 1);
  EXPECT_EQ(f.v.ShownList[1], 3);
  EXPECT_EQ(f.counts.hqdisp, 1);
  // Opened again, the box starts empty.
  f.box.ShowFromMenu();
  EXPECT_TRUE(f.box.isVisible());
  EXPECT_TRUE(f.Txt->text().isEmpty());
}

TEST(FrmInBoxWindow, ConfirmWithEmptyTextAndCancelLeaveTheTable) {
  BoxFixture f;
  f.box.findChild<QPushButton*>("Cmdok")->click();
  EXPECT_FALSE(f.box.isVisible());
  EXPECT_EQ(f.v.ShownCount, 2);
  f.box.ShowFromMenu();
  f.Txt->setText("沪");
  f.box.findChild<QPushButton*>("CmdEsc")->click();
  EXPECT_FALSE(f.box.isVisible());
  EXPECT_EQ(f.v.ShownCount, 2);
  EXPECT_EQ(f.counts.total(), 0);
}

}  // namespace
}  // namespace frm_inbox_test
}  // namespace velmo::quotes
