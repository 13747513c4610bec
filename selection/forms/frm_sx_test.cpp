/*
 * Drives the range window through its real widgets and compares the SxBounds it was given before
 * and after. One test follows a load, a start and a cancel; the other presses Esc. A counter in
 * the callback tells whether the selection was started.
 */
#include "selection/forms/frm_sx.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace velmo::selection {
namespace frm_sx_test {
namespace {

TEST(FrmSx, TheLoadShowsTheBoundsAndTheStartStoresTheBoxes) {
  SxBounds bounds;
  bounds.Bound[kSxPrice] = 12.5f;
  bounds.Bound[kSxEpsLower] = -0.5f;
  int runs = 0;
  FrmSx w(bounds, [&] { ++runs; });
  w.Form_Load();
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("综合条件选股"));
  EXPECT_EQ(w.Text[1]->text(), "12.500");
  EXPECT_EQ(w.Text[2]->text(), "0.000");
  EXPECT_EQ(w.Text[18]->text(), "-0.500");
  EXPECT_EQ(w.Text17->toPlainText().count('\n'), 3);
  EXPECT_TRUE(w.Text17->toPlainText().startsWith(QString::fromUtf8("  说明：选股参数左边数值少")));

  // Each box into its bound; any text reads as its leading number.
  w.show();
  // A minus sign is kept, trailing words are dropped, an empty box gives 0, "1e3" stops at the
  // letter and gives 1, and blanks around a number do no harm.
  w.Text[3]->setText("-5");
  w.Text[4]->setText("12元以下");
  w.Text[9]->setText("");
  w.Text[13]->setText("1e3");
  w.Text[19]->setText(" 0.8 ");
  w.Command1->click();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(bounds.Bound[kSxChange], -5.0f);
  EXPECT_EQ(bounds.Upper(kSxChange), 12.0f);
  EXPECT_EQ(bounds.Bound[kSxFloat], 0.0f);
  EXPECT_EQ(bounds.Bound[kSxRatio5], 1.0f) << "no exponent";
  EXPECT_EQ(bounds.Bound[kSxEpsUpper], 0.8f);
  // Box 1 was not edited: 12.5 was shown as "12.500" and read back unchanged.
  EXPECT_EQ(bounds.Bound[kSxPrice], 12.5f);

  // "放弃综合选股" keeps the bounds and runs nothing.
  w.Form_Load();
  w.show();
  w.Text[1]->setText("99");
  w.Command2->click();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(bounds.Bound[kSxPrice], 12.5f);
}

TEST(FrmSx, EscIsTheCancelButtonAndStoresNoBox) {
  SxBounds bounds;
  int runs = 0;
  FrmSx w(bounds, [&] { ++runs; });
  w.Form_Load();
  w.show();
  w.activateWindow();
  // The key press needs an active window with the focus in the box.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.Text[1]->setFocus();
  w.Text[1]->setText("9");
  QTest::keyClick(w.Text[1], Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(bounds.Bound[kSxPrice], 0.0f);
}

}  // namespace
}  // namespace frm_sx_test
}  // namespace velmo::selection
