/*
 * Drives the real window over a small market table and checks both its controls and the shared
 * dialog state. Each test makes its own Window, so no state carries over through the fixture.
 * Dialog answers are scripted before the click that needs them, because a run or a save finishes
 * inside that click. To look at a run from within, a test installs an event pump, which the run
 * calls while it works, and removes it afterwards.
 */
#include "selection/forms/frm_sele.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTreeWidget>

#include "platform/events.h"
#include "platform/record_file.h"
#include "store/bar_test_fixture.h"

namespace velmo::selection {
namespace frm_sele_test {
namespace {

// The window keeps references to the members above it. It is declared last, so it is destroyed
// first, while they still exist.
struct Window {
  store::testing_support::ThreeSecurities s;
  SelDialogState state;
  store::CondCatalog catalogue;
  ScriptedDialogs dialogs;
  SelEngine engine{1};
  SelDialogHooks hooks;
  int reloads = 0;
  std::vector<int> panels;
  std::unique_ptr<FrmSele> w;

  Window() {
    // Records the index of each panel request instead of drawing, so a test can check which items
    // were chosen and how often.
    hooks.DispSel = [this](FrmSele&, int index) { panels.push_back(index); };
    w = std::make_unique<FrmSele>(
        FrmSeleEnv{state, catalogue, s.m, s.t.root(), dialogs, engine, hooks, [this] { ++reloads; }});
    w->Form_Load();
  }
  // A negative item stands for the category node itself.
  QTreeWidgetItem* Node(int category, int item) const {
    QTreeWidgetItem* root = w->TreeView1->topLevelItem(category);
    return item < 0 ? root : root->child(item);
  }
  // Making the node current also selects it, and the selection signal tells the model. If the node
  // is selected already no signal comes, but the model still has it as its current item and the
  // add works.
  void Add(int category, int item) {
    w->TreeView1->setCurrentItem(Node(category, item));
    w->Command1->click();
  }
  std::vector<std::string> List2() const {
    std::vector<std::string> lines;
    for (int i = 0; i < w->List2->count(); ++i) lines.push_back(w->List2->item(i)->text().toStdString());
    return lines;
  }
};

// Checks the state right after Form_Load, then shows the window to make sure that focus alone
// chooses no item.
TEST(FrmSele, OpensWithItsControlsInPlaceAndTheRunButtonsOff) {
  Window f;
  FrmSele& w = *f.w;
  EXPECT_EQ(w.windowTitle().toStdString(), "智能选股");
  EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(w.size(), QSize(611, 455));  // 9165 x 6825 twips
  // The layout's twips divided by 15: 3495 x 3855 gives 233 x 257, and the top of 360 gives 24.
  EXPECT_EQ(w.TreeView1->geometry(), QRect(0, 24, 233, 257));
  EXPECT_EQ(w.Command1->geometry(), QRect(240, 24, 65, 25));
  EXPECT_EQ(w.List2->geometry(), QRect(312, 24, 289, 160));
  // Measured from the corner of the result panel, not of the window: 1680 / 15 = 112.
  EXPECT_EQ(w.PBar->geometry(), QRect(0, 112, 241, 9));

  ASSERT_EQ(w.TreeView1->topLevelItemCount(), 9);
  // Runs on across the categories: the first item of a category continues from the last one of the
  // category before.
  int items = 0;
  for (int c = 0; c < 9; ++c) {
    QTreeWidgetItem* root = w.TreeView1->topLevelItem(c);
    EXPECT_FALSE(root->isExpanded());
    EXPECT_EQ(root->data(0, Qt::UserRole).toInt(), -1);
    for (int k = 0; k < root->childCount(); ++k)
      EXPECT_EQ(root->child(k)->data(0, Qt::UserRole).toInt(), items++) << "node data is the catalogue index";
  }
  EXPECT_EQ(items, 144);
  EXPECT_EQ(f.Node(0, 0)->text(0).toStdString(), "股价与均线");

  ASSERT_EQ(w.Combo1->count(), 14);
  EXPECT_EQ(w.Combo1->currentIndex(), 0) << "the current item's period";
  EXPECT_EQ(w.Combo1->currentText().toStdString(), "日K线");
  EXPECT_EQ(w.Combo1->itemText(12).toStdString(), "季K线");
  EXPECT_EQ(w.Combo1->itemText(13).toStdString(), "年K线");
  EXPECT_EQ(w.Combo2->count(), 5);
  EXPECT_EQ(w.Combo2->currentText().toStdString(), "上证A股基金") << "the first chosen range";
  ASSERT_EQ(w.List4->count(), 2);
  EXPECT_EQ(w.List4->item(1)->text().toStdString(), "深证A股基金");
  EXPECT_TRUE(w.Optn1->isChecked());
  for (QPushButton* b : {w.Command4, w.Command5, w.Command6, w.Command7, w.Command9, w.Command10, w.Command11})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  for (QPushButton* b : {w.Command1, w.Command2, w.Command3, w.Command8}) EXPECT_TRUE(b->isEnabled());
  for (QWidget* p : w.Pic) EXPECT_TRUE(p->isHidden());
  for (QGroupBox* g : w.Frme) EXPECT_TRUE(g->isHidden());
  EXPECT_TRUE(f.panels.empty()) << "no panel until a click";
  // Shown, the tree takes the focus and a current node: still no item chosen.
  w.show();
  w.TreeView1->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(f.state.CurCatItem, 0);
  EXPECT_TRUE(f.panels.empty());
}

TEST(FrmSele, TheRangeListShowsEachRangesWholeNameBesideTheChosenRanges) {
  Window f;
  FrmSele& w = *f.w;
  w.show();
  QApplication::processEvents();
  QComboBox& box = *w.Combo2;
  ASSERT_EQ(box.count(), 5);
  for (int i = 0; i < box.count(); ++i) {
    box.setCurrentIndex(i);
    QStyleOptionComboBox opt;
    opt.initFrom(&box);
    opt.currentText = box.currentText();
    opt.editable = box.isEditable();
    // The part of the box left for text, without frame and arrow. Comparing the text with the full
    // width of the box would miss a name cut off by the arrow.
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &box);
    EXPECT_GE(field.width(), box.fontMetrics().horizontalAdvance(box.currentText()))
        << box.currentText().toStdString() << " is cut";
  }
  EXPECT_LT(box.geometry().right(), w.List4->geometry().left()) << "clear of the chosen ranges";
}

TEST(FrmSele, TreeClicksAddsAndDeletesGoThroughTheDialog) {
  Window f;
  FrmSele& w = *f.w;
  w.TreeView1_NodeClick(f.Node(2, -1));  // a category
  EXPECT_EQ(f.state.CurCatItem, -1);
  // A category is no condition, so the add is refused and the list stays empty.
  w.Command1->click();
  EXPECT_EQ(w.List2->count(), 0);
  EXPECT_EQ(f.panels, std::vector<int>{-1}) << "the panel emptied";

  f.Add(0, 0);
  w.Combo1->setCurrentIndex(1);
  // Both settings stay in place for the next Add as well; choosing another node changes neither of
  // them.
  w.Optn2->setChecked(true);
  f.Add(2, 8);  // 异同平滑MACD on week bars, OR
  f.Add(4, 0);
  EXPECT_EQ(f.panels, (std::vector<int>{-1, 0, 21, 55}));
  EXPECT_EQ(f.List2(), f.w->dialog().List2);
  // The period in the text comes from index 1 of Combo1, set before the add, and not from the
  // item's own default.
  EXPECT_EQ(f.List2()[1], "( 12, 26, 9)MACD之DIF在 3日内上穿DEA线(周K线)");
  EXPECT_EQ(f.state.Chosen.ChosenConds[1].Join, 2);
  EXPECT_TRUE(w.Command9->isEnabled());
  EXPECT_TRUE(w.Command7->isEnabled());
  EXPECT_TRUE(w.Command4->isEnabled());

  // The rows were only appended and none was picked, so this must leave all three.
  w.Command2->click();  // nothing selected
  EXPECT_EQ(w.List2->count(), 3);
  w.List2->setCurrentRow(1);
  w.Command2->click();
  EXPECT_EQ(f.List2(), f.w->dialog().List2);
  EXPECT_EQ(f.state.Chosen.ChosenCount, 2);
  // The third condition has moved up into the gap. It was added from catalogue item 55; its Type
  // of 21 is a separate numbering.
  EXPECT_EQ(f.state.Chosen.ChosenConds[1].Type, 21);
}

TEST(FrmSele, ARunListsTheHitsAndTheirCount) {
  Window f;
  FrmSele& w = *f.w;
  f.Add(0, 1);  // 量与均量线: both securities of the fixture pass
  w.Command9->click();
  ASSERT_EQ(w.List3->count(), 2);
  EXPECT_EQ(w.Lab1->text(), "2") << "the securities of the two ranges, not the index rows";
  EXPECT_EQ(w.Lab2->text(), "2");
  // ShowResult puts the bar back to 0 once the run has ended.
  EXPECT_EQ(w.PBar->value(), 0);
  EXPECT_TRUE(w.Command5->isEnabled());
  EXPECT_TRUE(w.Command6->isEnabled());
  EXPECT_TRUE(w.Command10->isEnabled());
  // "显示结果": the dialog unloads (the chart's bars again), then the marks go
  // to the quote table.
  std::vector<quotes::SelResultMask> shown;
  // Set after the window was built: it holds the hooks by reference and sees the change.
  f.hooks.ShowResult = [&](const quotes::SelResultMask& mask, std::int32_t histDate) {
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(histDate, 0);
    shown.push_back(mask);
  };
  // Shown first, so that the hook's check for a hidden window proves that the close came before
  // it.
  w.show();
  w.Command5->click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], f.state.SelResultMask);
  EXPECT_EQ(f.reloads, 1);
}

TEST(FrmSele, AResultSaveOnAFullDiskIsSaidInChineseWithThePathFromTheDataFolder) {
  Window f;
  FrmSele& w = *f.w;
  f.Add(0, 1);
  w.Command9->click();
  ASSERT_TRUE(w.Command6->isEnabled());
  // The name for the saved result, queued ahead of the click that asks for it.
  f.dialogs.AnswerInputBox("结果");
  // Fails the write step with "no space left" and lets the other file steps through.
  SetFileFaultHookForTest([](FilePoint p, const fs::path&, void*) {
    return p == FilePoint::Write ? FileFault{ENOSPC, 3} : FileFault{};
  });
  QTest::mouseClick(w.Command6, Qt::LeftButton);
  // Removed before the checks, so that later file work is not hit by the fault.
  SetFileFaultHookForTest(nullptr);
  const std::string text = f.dialogs.prompts().back().text;
  // The path is given from the data folder down, so the message does not depend on where the
  // temporary folder lies.
  const std::string file = "\\blk\\blk001.158";
  EXPECT_EQ(text, "保存结果失败：文件" + file + "写入失败：无法写入 " + file + "：磁盘空间已满");
}

// 总股票数 counts the securities of the ranges chosen in the range list, as
// the user sets them there: the two index rows of the table are in none.
TEST(FrmSele, TheTotalCountsTheSecuritiesOfTheChosenRanges) {
  const struct {
    const char* name;
    int removed;  // the line of the range list double-clicked away, -1 none
    int total;
  } cases[] = {{"上证A股基金 + 深证A股基金", -1, 2}, {"深证A股基金", 0, 1}, {"上证A股基金", 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window f;
    FrmSele& w = *f.w;
    // Two securities and two index rows; a total of 4 would mean that the index rows were counted.
    ASSERT_EQ(f.s.m.SortedCount, 4);
    f.Add(0, 1);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    if (c.removed >= 0) {
      // An item view receives its mouse events on its viewport, and visualItemRect is in the
      // viewport's coordinates, so both must be used together.
      const QPoint at = w.List4->visualItemRect(w.List4->item(c.removed)).center();
      QTest::mouseClick(w.List4->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(w.List4->viewport(), Qt::LeftButton, {}, at);
    }
    ASSERT_EQ(w.List4->count(), c.removed >= 0 ? 1 : 2);
    QTest::mouseClick(w.Command9, Qt::LeftButton);
    EXPECT_EQ(w.Lab1->text(), QString::number(c.total));
    EXPECT_EQ(w.Lab2->text(), QString::number(c.total)) << "each security of the ranges passes";
  }
}

TEST(FrmSele, ClosingDuringARunStopsItFirstThenReloadsTheChartsBars) {
  Window f;
  FrmSele& w = *f.w;
  f.Add(0, 1);
  w.show();
  f.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  bool asked = false;
  // The pump may be called many times during a run. The flag limits the test to one close, and so
  // to one question and one scripted answer.
  SetEventPump([&] {
    if (asked) return;
    asked = true;
    EXPECT_TRUE(w.Running());
    w.close();
    EXPECT_TRUE(w.isVisible()) << "kept open while the run goes on";
    // The refused close must not reload the bars; that belongs to the close which goes through.
    EXPECT_EQ(f.reloads, 0);
  });
  w.Command9->click();
  // The pump refers to locals of this test and must not stay installed after it.
  SetEventPump({});
  EXPECT_TRUE(asked);
  EXPECT_EQ(f.dialogs.prompts().size(), 1u);
  EXPECT_FALSE(w.isVisible());
  // One reload for the two close events: the first was ignored, the second came from RunWith after
  // the run.
  EXPECT_EQ(f.reloads, 1);
  // A close with no run goes at once, and reloads the bars too.
  w.show();
  w.Command8->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(f.reloads, 2);
}

TEST(FrmSele, ThePeriodListShowsTheCurrentItemsPeriodAtEachOpening) {
  Window f;
  f.w->Combo1->setCurrentIndex(3);
  f.Add(0, 0);
  EXPECT_EQ(f.state.Chosen.ChosenConds[0].Period, 3);
  // The catalogue's defaults come back at the next opening, and the list shows
  // the period an add then takes.
  f.w->close();
  // Opens the same window a second time, which Form_Load allows since it refills its lists.
  f.w->Form_Load();
  EXPECT_EQ(f.w->Combo1->currentIndex(), 0);
  f.w->Command1->click();
  // Place 0 again: the second opening began with an empty chosen list, otherwise the period of 3
  // would still stand here.
  EXPECT_EQ(f.state.Chosen.ChosenConds[0].Period, 0);
}

TEST(FrmSele, StopIsOnOnlyWhileARunGoesAndAHistoryRunNamesItsDate) {
  Window f;
  FrmSele& w = *f.w;
  f.Add(0, 1);
  w.show();
  EXPECT_FALSE(w.Command11->isEnabled());
  bool during = false;
  // Keeps its value once the button has been seen enabled, so a later call of the pump cannot undo
  // it.
  SetEventPump([&] { during = during || w.Command11->isEnabled(); });
  // The date the history run asks for. It comes back as a plain number, year, month and day in
  // that order.
  f.dialogs.AnswerInputBox("20031031");
  QTest::mouseClick(w.Command10, Qt::LeftButton);
  SetEventPump({});
  EXPECT_TRUE(during) << "中止选股 on during the run";
  EXPECT_FALSE(w.Command11->isEnabled());
  ASSERT_GT(w.List3->count(), 0);
  EXPECT_EQ(w.LabDate->text().toStdString(), "历史选股日期：20031031");
  EXPECT_TRUE(w.LabDate->isVisible());
  EXPECT_TRUE(w.PicResult->rect().contains(w.LabDate->geometry())) << "inside the result panel";
  EXPECT_EQ(f.state.SelResultDate, 20031031);
  // 显示结果 hands the date on with the marks.
  std::vector<std::int32_t> dates;
  f.hooks.ShowResult = [&](const quotes::SelResultMask&, std::int32_t histDate) { dates.push_back(histDate); };
  // A plain run after the history run: the date must go back to 0, or the old one would be passed
  // on with the new marks.
  QTest::mouseClick(w.Command9, Qt::LeftButton);
  EXPECT_EQ(w.LabDate->text(), "") << "a run as of today names no date";
  QTest::mouseClick(w.Command5, Qt::LeftButton);
  EXPECT_EQ(dates, std::vector<std::int32_t>{0});
}

TEST(FrmSele, EscClosesTheDialogAsItsExitButtonDoes) {
  Window f;
  f.w->show();
  f.w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.w.get()));
  f.w->TreeView1->setFocus();
  // Sent to the tree, not to the dialog, since Esc has to work while a child control has the
  // focus.
  QTest::keyClick(f.w->TreeView1, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(f.w->isVisible());
  EXPECT_EQ(f.reloads, 1) << "the close reloads the chart's bars, as 退出选股 does";
}

// Esc with a drop-down list open closes the list only and keeps the dialog
// with the conditions built; the next Esc closes the dialog.  Both lists, as
// the keyboard reaches them (Tab, then Alt+Down).
TEST(FrmSele, EscWithADropDownListOpenClosesTheListOnly) {
  for (int list = 0; list < 2; ++list) {
    SCOPED_TRACE(list == 0 ? "Combo1" : "Combo2");
    Window f;
    FrmSele& w = *f.w;
    f.Add(0, 0);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QComboBox* combo = list == 0 ? w.Combo1 : w.Combo2;
    w.TreeView1->setFocus(Qt::TabFocusReason);
    // The limit of 20 keeps the loop from going round for ever when Tab does not reach the list;
    // the check after it then fails.
    for (int i = 0; i < 20 && QApplication::focusWidget() != combo; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), combo) << "reached by Tab";
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "Alt+Down opens the list";
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);  // to the open list, as a user's key goes
    QCoreApplication::processEvents();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(w.isVisible()) << "the dialog stays";
    // No reload shows that the dialog did not even accept a close, and the chosen condition below
    // is still there.
    EXPECT_EQ(f.reloads, 0);
    EXPECT_EQ(f.state.Chosen.ChosenCount, 1);
    EXPECT_EQ(w.List2->count(), 1);
    // The list gone, the dialog is the active window again (the offscreen
    // platform leaves that to the test) and the next Esc, at the list's box,
    // is the dialog's.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(combo, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible()) << "the next Esc is the dialog's";
  }
}

}  // namespace
}  // namespace frm_sele_test
}  // namespace velmo::selection
