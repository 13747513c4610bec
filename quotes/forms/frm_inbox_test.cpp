/*
 * Drives the name lock box through its own widgets and checks the result in the view state and the
 * hook counters. The fixture opens the box over a two-row list; a test then fills in or omits the
 * keyword and confirms or cancels.
 */
#include "quotes/forms/frm_inbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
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
  // The box keeps references to v, sm.m and hooks, so they are declared before it and outlive it.
  FrmInBox box{v, sm.m, hooks};
  QLineEdit* Txt = nullptr;
  BoxFixture() {
    sm.m.QuoteTable[3] = testing_support::Security(600000, store::MarketCode::kShA, "ST沪股");
    v.ShownCount = 2;
    // Entries start at slot 1: the two shown lines are table rows 3 and 4.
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
  // "st" finds "ST沪股" despite the case, so the count drops from 2 to 1 and row 3 stays.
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
  // Neither an empty keyword nor cancelling reaches SearthName, so no hook runs.
  EXPECT_EQ(f.counts.total(), 0);
}

// Enter on a button that has the focus (reached by Tab) presses it, as
// Enter in the text box presses 确认.
TEST(FrmInBoxWindow, EnterOnAFocusedButtonPressesIt) {
  const struct {
    const char* Button;
    // Shown is the expected ShownCount: 1 once the lock has run, 2 when cancelling discards the
    // typed keyword.
    int Shown;
  } cases[] = {{"Cmdok", 1}, {"CmdEsc", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Button);
    BoxFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.box));
    QTest::keyClicks(f.Txt, "st");
    auto* button = f.box.findChild<QPushButton*>(c.Button);
    ASSERT_NE(button, nullptr);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_FALSE(f.box.isVisible());
    EXPECT_EQ(f.v.ShownCount, c.Shown);
  }
}

}  // namespace
}  // namespace frm_inbox_test
}  // namespace velmo::quotes
