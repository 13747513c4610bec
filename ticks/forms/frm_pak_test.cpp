/*
 * Drives the panel window through its public methods and through real key and mouse events,
 * against a fake chart. The fixture's callbacks read `shown` at each call, so a test switches the
 * chart's security by assigning it, and `loads` counts how often the window fetched a table.
 * Expected rows are the exact display strings, newest day first.
 */
#include "ticks/forms/frm_pak.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ticks/pak_test_fixture.h"

namespace velmo::ticks {
namespace frm_pak_test {
namespace {

// Two securities of one code; the chart shows `shown`.
struct PakWindowFixture {
  std::uint8_t shown = 17;
  int loads = 0;
  // Declared after `shown` and `loads`, since members initialise in declaration order. The
  // callbacks capture `this`, so a fixture must stay where it was built.
  FrmPak w{Env()};

  FrmPakEnv Env() {
    FrmPakEnv env;
    env.Current = [this](const PakTable& t) { return t.Holds(shown, "000001"); };
    env.Load = [this](PakTable& t) {
      ++loads;
      store::PakRec a, b;
      a.Date = 20031126;
      b.Date = 20031127;
      // The figures differ by security, so a row tells whose table was taken: 300 for 17, -500 for
      // the other.
      a.OuterMinusInner = shown == 17 ? 300 : -500;
      b.BigTradeCount = shown == 17 ? 4 : 0;
      t = testing_support::PakTableOf({a, b}, shown, "000001");
    };
    env.FirstBarDate = [] { return 20030101; };
    env.FirstVisibleDate = [] { return 20031001; };
    env.LastVisibleDate = [] { return 20031127; };
    return env;
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> r;
    for (int i = 0; i < w.List1->count(); ++i) r.push_back(w.List1->item(i)->text().toStdString());
    return r;
  }
};

TEST(FrmPak, EveryOpeningRefillsInTheCommandsMode) {
  PakWindowFixture f;
  f.w.Open(2);
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{"20031127  大手笔共4笔", "20031126  大手笔共0笔"}));
  EXPECT_EQ(f.w.Label3->text().toStdString(), "大手笔笔数");
  EXPECT_FALSE(f.w.Command4->isEnabled());
  f.w.Open(1);  // while open
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{"20031127  ----    ", "20031126  增仓    300股"}));
  EXPECT_TRUE(f.w.Command4->isEnabled());
  EXPECT_TRUE(f.w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(f.w.windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST(FrmPak, ARefillAfterTheChartChangedSecurityTakesTheNewSecuritysTable) {
  PakWindowFixture f;
  f.w.Open(0);
  // Now 33, so Holds fails on the table loaded for 17 and the refill loads again: one load from
  // Open, one from ModeButton.
  f.shown = 16 + 17;  // another security of the same code
  f.w.ModeButton(1);
  EXPECT_EQ(f.Rows()[1], "20031126  减仓    -500股");
  EXPECT_EQ(f.loads, 2);
  f.w.ModeButton(1);  // the mode shown: nothing
  EXPECT_EQ(f.loads, 2);
}

TEST(FrmPak, StatisticsAndTheStartDate) {
  PakWindowFixture f;
  f.w.Open(1);
  f.w.Command4_Click();
  EXPECT_FALSE(f.w.clFrm->isHidden());
  // Both boxes are still empty here; the statistics fill them in, and the 300 shares of 20031126
  // read as 3 hands.
  f.w.CmdClOk_Click();
  EXPECT_EQ(f.w.clLab->text().toStdString(), "3手，增仓");
  EXPECT_EQ(f.w.clTxt1->text().toStdString(), "20031126");
  // A start after the end is refused: the error text shows and the typed date stays in its box.
  f.w.clTxt1->setText("20031127");
  f.w.clTxt2->setText("20031126");
  f.w.CmdClOk_Click();
  EXPECT_EQ(f.w.clLab->text().toStdString(), "日期输入错误");
  EXPECT_EQ(f.w.clTxt1->text().toStdString(), "20031127");
  f.w.ModeButton(0);
  EXPECT_TRUE(f.w.clFrm->isHidden());
  f.w.Text1->setText("20031127");  // at the last visible bar: ignored
  f.w.Command5_Click();
  EXPECT_EQ(f.w.PakStartDate, 20031001);
  // The text after the whole number is dropped, leaving 20031126.
  f.w.Text1->setText("20031126.4 days");
  f.w.Command5_Click();
  EXPECT_EQ(f.w.PakStartDate, 20031126);
  EXPECT_EQ(f.Rows().size(), 2u);
  f.w.Text1->setText("1999");  // before the first bar: from the first bar
  f.w.Command5_Click();
  EXPECT_EQ(f.w.PakStartDate, 20030101);
}

// The date boxes keep what was entered last; the next date typed into one
// replaces it.
TEST(FrmPak, ADateTypedIntoAFilledDateBoxReplacesIt) {
  PakWindowFixture f;
  f.w.Open(1);
  f.w.Command4_Click();
  QApplication::setActiveWindow(&f.w);
  // Focus changes reach the boxes only in an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.w));
  for (QLineEdit* box : {f.w.Text1, f.w.clTxt1, f.w.clTxt2}) {
    box->setText("20031126");
    // Focus goes elsewhere first, so that the click really enters the box. Plain insertion at the
    // end would give 2003112620031127.
    f.w.List1->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
    QCoreApplication::processEvents();
    QTest::keyClicks(box, "20031127");
    EXPECT_EQ(box->text().toStdString(), "20031127") << box->objectName().toStdString();
  }
}

// Esc on the list or the date box, wherever the focus is, closes the window.
TEST(FrmPak, EscClosesTheWindow) {
  for (int child = 0; child < 2; ++child) {
    // A fresh window for each target, as the first pass closes its own.
    PakWindowFixture f;
    f.w.Open(2);
    QApplication::setActiveWindow(&f.w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.w));
    QWidget* target = child == 0 ? static_cast<QWidget*>(f.w.List1) : f.w.Text1;
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_FALSE(f.w.isVisible()) << child;
  }
}

}  // namespace
}  // namespace frm_pak_test
}  // namespace velmo::ticks
