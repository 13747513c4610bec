// The period-cycle editor: its choice box holds the thirteen names once at
// every opening; appending, removing, 确认 and 放弃 on the order.
#include "chart/forms/frm_cyc.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <gtest/gtest.h>

namespace velmo::chart {
namespace frm_cyc_test {
namespace {

using Cycle = std::array<std::int16_t, 14>;

// Codes 0, 1 and 2 in front; -1 marks the unused places behind them.
Cycle DayWeekMonth() {
  Cycle c;
  c.fill(-1);
  c[0] = 0, c[1] = 1, c[2] = 2;
  return c;
}

TEST(FrmCyc, ListsTheOrderAndFillsTheChoiceBoxOnceAtEveryOpening) {
  Cycle cycle = DayWeekMonth();
  for (int opening = 0; opening < 2; ++opening) {
    // There is no delete in the test: the form is set to delete itself on closing.
    auto* f = new FrmCyc(cycle);
    f->show();
    EXPECT_EQ(f->Combo1->count(), 13);
    EXPECT_EQ(f->Combo1->itemText(8).toStdString(), "1小时K线");
    ASSERT_EQ(f->List1->count(), 3);
    EXPECT_EQ(f->List1->item(2)->text().toStdString(), "月K线");
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    f->Cmd_DateCansel_Click();
  }
  QApplication::processEvents();
}

TEST(FrmCyc, ConfirmWritesTheCopyAndCancelChangesNothing) {
  Cycle cycle = DayWeekMonth();
  {
    QPointer<FrmCyc> f = new FrmCyc(cycle);
    f->Combo1_Click(12);
    f->Combo1_Click(12);
    f->List1->setCurrentRow(0);
    f->List1_DblClick();
    // Three entries plus two of code 12, less the first, leave four. The repeated code is kept,
    // and code 1 moves to the front.
    EXPECT_EQ(f->List1->count(), 4);
    EXPECT_EQ(f->List1->item(0)->text().toStdString(), "周K线");
    f->Cmd_DateCansel_Click();
    QApplication::processEvents();
    EXPECT_EQ(cycle, DayWeekMonth());
  }
  auto* f = new FrmCyc(cycle);
  f->Combo1_Click(12);
  f->List1->setCurrentRow(0);
  f->List1_DblClick();
  // Row 0 stays current here, so this checks that a current but unselected row is not removed.
  f->List1->clearSelection();
  f->List1_DblClick();  // nothing selected: nothing removed
  EXPECT_EQ(f->List1->count(), 3);
  f->Cmd_DateOK_Click();
  // The order {0, 1, 2, 12} without its first entry closes up to {1, 2, 12}, and the rest is
  // filled with -1.
  const Cycle expect = {1, 2, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  EXPECT_EQ(cycle, expect);
  QApplication::processEvents();
}

TEST(FrmCyc, AFifteenthChoiceIsIgnored) {
  Cycle cycle;
  cycle.fill(-1);
  auto* f = new FrmCyc(cycle);
  // The codes run 0 to 12, then 0 and 1. The fourteenth, 0, takes the last place, and the
  // fifteenth, 1, finds the draft full, so cycle[13] ends as 0.
  for (int i = 0; i < 15; ++i) f->Combo1_Click(i % 13);
  EXPECT_EQ(f->List1->count(), 14);
  f->Cmd_DateOK_Click();
  EXPECT_EQ(cycle[13], 0);
  QApplication::processEvents();
}

}  // namespace
}  // namespace frm_cyc_test
}  // namespace velmo::chart
