#include "selection/panels/frm_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

#include "selection/panels/panel_test_support.h"
#include "store/bar_test_fixture.h"

namespace velmo::selection {
namespace frm_panel_test {
namespace {

// One dialog with its panel attached, as the workstation opens it.
struct Dialog {
  store::testing_support::ThreeSecurities s;
  SelDialogState state;
  store::CondCatalog catalogue;
  ScriptedDialogs dialogs;
  SelEngine engine{1};
  SelDialogHooks hooks;
  std::unique_ptr<FrmSele> w;

  Dialog() {
    hooks.DispSel = [](FrmSele& form, int index) { PanelOf(form)->DispSel(index); };
    w = std::make_unique<FrmSele>(FrmSeleEnv{state, catalogue, s.m, s.t.root(), dialogs, engine, hooks, {}});
    AttachPanel(*w, state, catalogue);
    w->Form_Load();
  }
  int IndexOf(int type) const { return testing_support::IndexOfType(catalogue, type); }
  store::CondRec& Item(int type) { return catalogue.Entries[static_cast<std::size_t>(IndexOf(type))]; }
  // A click on the tree node of the item of `type` (or a category).
  void Click(int type) {
    const int index = IndexOf(type);
    for (int c = 0; c < w->TreeView1->topLevelItemCount(); ++c) {
      QTreeWidgetItem* cat = w->TreeView1->topLevelItem(c);
      for (int k = 0; k < cat->childCount(); ++k)
        if (cat->child(k)->data(0, Qt::UserRole).toInt() == index) return w->TreeView1_NodeClick(cat->child(k));
    }
    FAIL() << "no node of type " << type;
  }
  QString Text(int n) const { return w->Text[static_cast<std::size_t>(n - 1)]->text(); }
  QScrollBar* Bar(int n) const { return w->VSc[static_cast<std::size_t>(n - 1)]; }
  bool Shown(int n) const { return !w->Pic[static_cast<std::size_t>(n - 1)]->isHidden(); }
};

TEST(FrmSelePanel, AClickShowsTheItemsBoxesFilledAndItsFrameCaptioned) {
  Dialog d;
  d.Click(0);
  EXPECT_TRUE(d.Shown(5));
  EXPECT_TRUE(d.Shown(1));
  for (int n : {2, 3, 4, 6, 7}) EXPECT_FALSE(d.Shown(n)) << n;
  EXPECT_EQ(d.Text(5), "5");
  EXPECT_EQ(d.Text(1), "10");
  EXPECT_EQ(d.Bar(1)->value(), 10);
  EXPECT_FALSE(d.w->Frme[0]->isHidden());
  EXPECT_EQ(d.w->Option[0]->text(), QString::fromUtf8("上方"));
  EXPECT_TRUE(d.w->Option[0]->isChecked());
  // Box 1 stands under box 5, two text lines lower, right of the text.
  const QRect b5 = d.w->Pic[4]->geometry(), b1 = d.w->Pic[0]->geometry();
  EXPECT_EQ(b1.x(), b5.x());
  EXPECT_GT(b1.y(), b5.y());
  EXPECT_GT(b5.x(), 0);
}

TEST(FrmSelePanel, TypedTextsArrowsAndOptionsWriteTheItemThroughTheWidgets) {
  Dialog d;
  d.Click(1);  // P1 5, P2 10, P4 3
  d.w->Text[0]->setText("12abc");
  EXPECT_EQ(d.Item(1).P[0], 12);
  EXPECT_EQ(d.Text(1), "12");
  EXPECT_EQ(d.Bar(1)->value(), 12);
  d.w->Text[1]->setText("0");
  EXPECT_EQ(d.Item(1).P[1], 0);
  EXPECT_EQ(d.Text(2), "");
  d.w->Text[0]->setText("40000");
  EXPECT_EQ(d.Item(1).P[0], 12);
  EXPECT_EQ(d.Text(1), "12");
  // Below the bar: stored, the bar at 0 without writing; the lower arrow
  // then gives 1.
  d.w->Text[0]->setText("-5");
  EXPECT_EQ(d.Item(1).P[0], -5);
  EXPECT_EQ(d.Bar(1)->value(), 0);
  d.Bar(1)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(d.Item(1).P[0], 1);
  EXPECT_EQ(d.Text(1), "1");
  d.Bar(5)->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(d.Item(1).P[3], 4) << "a click beside the thumb moves by 1";
  d.w->Option[1]->click();
  EXPECT_EQ(d.Item(1).Options[0], 2);
  d.Click(0);
  d.Click(1);
  EXPECT_TRUE(d.w->Option[1]->isChecked()) << "the option kept on a new click";
  EXPECT_EQ(d.Item(1).P[0], 1);
}

TEST(FrmSelePanel, ARangeChangeWritesNoItemAndACategoryEmptiesThePanel) {
  Dialog d;
  d.Click(17);
  FrmSelePanel& p = *PanelOf(*d.w);
  p.panel().Controls.SetMin(5, -100);  // as the panel of type 17 sets it
  d.Bar(5)->setRange(-100, 32767);
  d.Bar(5)->setValue(-8);
  EXPECT_EQ(d.Item(17).P[3], -8);
  d.Click(5);
  EXPECT_EQ(d.Item(17).P[3], -8);
  EXPECT_EQ(d.Bar(5)->minimum(), 0);
  EXPECT_EQ(d.Text(5), "10");
  // A category: nothing shown, and the boxes write nothing.
  d.w->TreeView1_NodeClick(d.w->TreeView1->topLevelItem(2));
  EXPECT_EQ(d.state.CurCatItem, -1);
  for (int n = 1; n <= 7; ++n) EXPECT_FALSE(d.Shown(n)) << n;
  d.w->Text[4]->setText("3");
  EXPECT_EQ(d.Item(5).P[3], 10);
}

TEST(FrmSelePanel, AChosenLineShowsItsJoinAndTheJoinButtonsWriteIt) {
  Dialog d;
  d.Click(0);
  d.w->Command1->click();
  d.Click(1);
  d.w->Command1->click();
  d.state.Chosen.ChosenConds[0].Join = 2;
  d.w->List2->setCurrentRow(0);
  EXPECT_EQ(d.state.Chosen.CurChosen, 0);
  EXPECT_TRUE(d.w->Optn2->isChecked());
  EXPECT_EQ(d.state.Chosen.ChosenConds[0].Join, 2);
  d.w->Optn1->click();
  EXPECT_EQ(d.state.Chosen.ChosenConds[0].Join, 1);
  EXPECT_EQ(d.Item(1).Join, 1);
}

TEST(FrmSelePanel, EveryPanelOf17To52IsReachedFromItsTreeNode) {
  Dialog d;
  for (int type = 17; type <= 52; ++type) {
    SCOPED_TRACE(type);
    d.Click(type);
    const PanelScript* s = FindPanelScript(type);
    ASSERT_NE(s, nullptr);
    for (int n = 1; n <= 7; ++n)
      EXPECT_EQ(d.Shown(n), std::find(s->Boxes.begin(), s->Boxes.end(), n) != s->Boxes.end()) << "box " << n;
  }
}

}  // namespace
}  // namespace frm_panel_test
}  // namespace velmo::selection
