/*
 * Runs an FrmSele window with its parameter panel attached and checks that the widgets, the
 * catalogue's items and the chosen conditions agree. Dialog ties the window's DispSel hook to the
 * panel, so choosing a tree node draws the item's panel and copies the result into the widgets;
 * edits travel back through the widgets' signals. The tests act on one side and read the other.
 * The early ones call handlers and setters on a window that is not shown, while those that send
 * mouse clicks, keys or focus show it first.
 */
#include "selection/panels/frm_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "platform/twips.h"
#include "selection/panels/disp_sel1.h"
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
  // Declared last so that it is destroyed first: the window and its panel are built over the
  // state, catalogue and hooks above, which must outlive them.
  std::unique_ptr<FrmSele> w;

  Dialog() {
    // PanelOf gives nullptr until AttachPanel has run, and the hook uses the result without a
    // test. The panel is therefore attached before Form_Load and before a test can choose a node.
    hooks.DispSel = [](FrmSele& form, int index) { PanelOf(form)->DispSel(index); };
    w = std::make_unique<FrmSele>(FrmSeleEnv{state, catalogue, s.m, s.t.root(), dialogs, engine, hooks, {}});
    AttachPanel(*w, state, catalogue);
    w->Form_Load();
  }
  // With the panels of types 53 and up, the hexagram items drawn from one
  // entry of six full lines.
  explicit Dialog(bool laterPanels) {
    hooks.DispSel = [](FrmSele& form, int index) { PanelOf(form)->DispSel(index); };
    w = std::make_unique<FrmSele>(FrmSeleEnv{state, catalogue, s.m, s.t.root(), dialogs, engine, hooks, {}});
    if (laterPanels)
      AttachPanel(*w, state, catalogue, PanelHooks{[](PanelRun& run) {
                    // The number asked for is ignored, so each hexagram item shows the same entry.
                    // The views point at string literals, which last for the whole program, so
                    // returning them from the lambda leaves nothing dangling.
                    DispSel1(run, [](int) { return HexagramShown{"111111", "乾", "元亨利贞"}; });
                  }});
    else
      AttachPanel(*w, state, catalogue);
    w->Form_Load();
  }
  int IndexOf(int type) const { return testing_support::IndexOfType(catalogue, type); }
  store::CondRec& Item(int type) { return catalogue.Entries[static_cast<std::size_t>(IndexOf(type))]; }
  // A click on the tree node of the item of `type` (or a category).
  void Click(int type) {
    // A node carries its item's index in the catalogue as user data, not the type, so the type is
    // turned into an index before the search.
    const int index = IndexOf(type);
    for (int c = 0; c < w->TreeView1->topLevelItemCount(); ++c) {
      QTreeWidgetItem* cat = w->TreeView1->topLevelItem(c);
      for (int k = 0; k < cat->childCount(); ++k)
        if (cat->child(k)->data(0, Qt::UserRole).toInt() == index) return w->TreeView1_NodeClick(cat->child(k));
    }
    // FAIL leaves Click only. The calling test goes on with the panel that was there before, so
    // later failures in it may stem from this one.
    FAIL() << "no node of type " << type;
  }
  // The tree node of the item of `type`.
  QTreeWidgetItem* Node(int type) const {
    const int index = IndexOf(type);
    for (int c = 0; c < w->TreeView1->topLevelItemCount(); ++c) {
      QTreeWidgetItem* cat = w->TreeView1->topLevelItem(c);
      for (int k = 0; k < cat->childCount(); ++k)
        if (cat->child(k)->data(0, Qt::UserRole).toInt() == index) return cat->child(k);
    }
    return nullptr;
  }
  // A mouse click on `node`, its category opened and the node scrolled into view.
  void MouseClick(QTreeWidgetItem* node) {
    // Qt gives no valid rectangle for an item inside a closed category, so the category is opened
    // before the rectangle is asked for. The rectangle is in the viewport's coordinates, which is
    // why the click goes to the viewport and not to the tree itself.
    if (node->parent()) node->parent()->setExpanded(true);
    w->TreeView1->scrollToItem(node);
    const QRect r = w->TreeView1->visualItemRect(node);
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, r.center());
  }
  void Type(int box, const QString& keys) {
    QLineEdit* t = w->Text[static_cast<std::size_t>(box - 1)];
    QTest::mouseClick(t, Qt::LeftButton);
    // Selecting everything makes the first key replace the old number. The keys arrive one by one,
    // so the box's change handler also runs for each unfinished text: "-3" passes through "-".
    QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(t, keys);
  }
  QString Text(int n) const { return w->Text[static_cast<std::size_t>(n - 1)]->text(); }
  QScrollBar* Bar(int n) const { return w->VSc[static_cast<std::size_t>(n - 1)]; }
  // isHidden tells whether the box itself was hidden, even while the window is not on screen.
  // isVisible would be false for every box in the tests that never show the window.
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

// Each edit makes a round trip: the widget's signal changes the panel's state, the item takes the
// value, and Show writes the state back to the widgets. That is why "12abc" is read back as "12"
// from the very box it was set in.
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
  // 40000 is past 32767, the most a 16-bit parameter holds, so the item keeps its 12 and Show puts
  // that number back in the box.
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
  // Going to type 0 and back redraws the panel from the item, so the option and the 1 in P1 must
  // come from what was stored, not from what the widgets still held.
  d.Click(0);
  d.Click(1);
  EXPECT_TRUE(d.w->Option[1]->isChecked()) << "the option kept on a new click";
  EXPECT_EQ(d.Item(1).P[0], 1);
}

TEST(FrmSelePanel, ARangeChangeWritesNoItemAndACategoryEmptiesThePanel) {
  Dialog d;
  d.Click(17);
  FrmSelePanel& p = *PanelOf(*d.w);
  // The minimum is lowered on both sides. A QScrollBar clamps setValue to its own range, so the
  // widget needs it for -8 to get through, and Show copies the panel's Min over the widget's range
  // after each change.
  p.panel().Controls.SetMin(5, -100);  // as the panel of type 17 sets it
  d.Bar(5)->setRange(-100, 32767);
  d.Bar(5)->setValue(-8);
  EXPECT_EQ(d.Item(17).P[3], -8);
  // Type 5 brings the minimum back to 0, which pushes the bar up from -8. If that move sent its
  // signal, a number nobody entered could be written to an item, so type 17 must still hold -8
  // afterwards.
  d.Click(5);
  EXPECT_EQ(d.Item(17).P[3], -8);
  EXPECT_EQ(d.Bar(5)->minimum(), 0);
  EXPECT_EQ(d.Text(5), "10");
  // A category: nothing shown, and the boxes write nothing.
  d.w->TreeView1_NodeClick(d.w->TreeView1->topLevelItem(2));
  EXPECT_EQ(d.state.CurCatItem, -1);
  for (int n = 1; n <= 7; ++n) EXPECT_FALSE(d.Shown(n)) << n;
  // The text's change signal still fires here, but with CurCatItem at -1 there is no item to take
  // the number. Type 5, the last one shown, must keep its 10.
  d.w->Text[4]->setText("3");
  EXPECT_EQ(d.Item(5).P[3], 10);
}

TEST(FrmSelePanel, AChosenLineShowsItsJoinAndTheJoinButtonsWriteIt) {
  Dialog d;
  d.Click(0);
  d.w->Command1->click();
  d.Click(1);
  d.w->Command1->click();
  // The join is set straight in the state, past the buttons, so Optn2 can only come on if choosing
  // the row reads it from the condition. The join is checked again afterwards because showing it
  // must not write it.
  d.state.Chosen.ChosenConds[0].Join = 2;
  d.w->List2->setCurrentRow(0);
  EXPECT_EQ(d.state.Chosen.CurChosen, 0);
  EXPECT_TRUE(d.w->Optn2->isChecked());
  EXPECT_EQ(d.state.Chosen.ChosenConds[0].Join, 2);
  d.w->Optn1->click();
  EXPECT_EQ(d.state.Chosen.ChosenConds[0].Join, 1);
  // The click on Optn1 has to reach two places: the chosen condition in row 0, and the item of
  // type 1, which was the last one clicked in the tree.
  EXPECT_EQ(d.Item(1).Join, 1);
}

TEST(FrmSelePanel, EveryPanelOf17To52IsReachedFromItsTreeNode) {
  Dialog d;
  for (int type = 17; type <= 52; ++type) {
    SCOPED_TRACE(type);
    d.Click(type);
    const PanelScript* s = FindPanelScript(type);
    ASSERT_NE(s, nullptr);
    // Places in Boxes without a box hold 0. Since n starts at 1 these never match, and a box has
    // to be shown exactly when the script names it.
    for (int n = 1; n <= 7; ++n)
      EXPECT_EQ(d.Shown(n), std::find(s->Boxes.begin(), s->Boxes.end(), n) != s->Boxes.end()) << "box " << n;
  }
}

TEST(FrmSelePanel, AnOrClickedAfterAnAddAndADeleteJoinsTheNextConditionsWithOr) {
  Dialog d;
  d.w->show();
  // Price one day above its 10-day line, then one day below: no security
  // passes both, and every one of the fixture passes one of them.
  d.MouseClick(d.Node(0));
  d.Type(5, "1");
  QTest::mouseClick(d.w->Command1, Qt::LeftButton);
  // Choosing the line also sets the join buttons from its condition. The line is then deleted, so
  // the click on Optn2 below is made with an empty list and has to hold for the conditions added
  // next.
  const QRect line = d.w->List2->visualItemRect(d.w->List2->item(0));
  QTest::mouseClick(d.w->List2->viewport(), Qt::LeftButton, {}, line.center());
  QTest::mouseClick(d.w->Command2, Qt::LeftButton);
  ASSERT_EQ(d.w->List2->count(), 0);

  QTest::mouseClick(d.w->Optn2, Qt::LeftButton);
  EXPECT_TRUE(d.w->Optn2->isChecked());
  EXPECT_FALSE(d.w->Optn1->isChecked()) << "one join button on at a time";
  QTest::mouseClick(d.w->Command1, Qt::LeftButton);
  // Only the option changes between the two adds. Optn2 is not clicked again, so the second
  // condition's join of 2 shows that the choice outlasts an add.
  QTest::mouseClick(d.w->Option[1], Qt::LeftButton);  // 下方
  QTest::mouseClick(d.w->Command1, Qt::LeftButton);
  ASSERT_EQ(d.state.Chosen.ChosenCount, 2);
  EXPECT_EQ(d.state.Chosen.ChosenConds[0].Join, 2);
  EXPECT_EQ(d.state.Chosen.ChosenConds[1].Join, 2);
  EXPECT_TRUE(d.w->Optn2->isChecked());
  EXPECT_FALSE(d.w->Optn1->isChecked());

  // Joined with "and", the two conditions would find nothing, as no security passes both. A count
  // of 2 therefore shows that the "or" reached the search itself.
  QTest::mouseClick(d.w->Command9, Qt::LeftButton);
  EXPECT_EQ(d.w->Lab2->text(), "2");
  EXPECT_EQ(d.w->List3->count(), 2);
}

TEST(FrmSelePanel, ANegativeNumberTypedKeyByKeyKeepsItsSign) {
  const struct {
    int type, box, param, from;
  } cases[] = {{17, 5, 3, -8}, {18, 5, 3, 0}, {36, 5, 3, 0}, {0, 1, 0, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Dialog d;
    d.w->show();
    d.MouseClick(d.Node(c.type));
    ASSERT_TRUE(d.Shown(c.box));
    const int first = d.Item(c.type).P[static_cast<std::size_t>(c.param)];
    QLineEdit* t = d.w->Text[static_cast<std::size_t>(c.box - 1)];
    QTest::mouseClick(t, Qt::LeftButton);
    QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(t, Qt::Key_Minus);
    EXPECT_EQ(t->text(), "-") << "a lone sign stays as typed";
    EXPECT_EQ(d.Item(c.type).P[static_cast<std::size_t>(c.param)], first) << "and stores nothing yet";
    // The digits go behind whatever the handler left in the box. Had it replaced the lone sign
    // with a number or an empty text, the keys 1 and 2 would end as 12 and not as -12.
    QTest::keyClick(t, Qt::Key_1);
    QTest::keyClick(t, Qt::Key_2);
    EXPECT_EQ(t->text(), "-12");
    EXPECT_EQ(d.Item(c.type).P[static_cast<std::size_t>(c.param)], -12);
    // An emptied box waits too, then takes the next number.
    QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(t, Qt::Key_Backspace);
    EXPECT_EQ(t->text(), "");
    EXPECT_EQ(d.Item(c.type).P[static_cast<std::size_t>(c.param)], -12);
    QTest::keyClick(t, Qt::Key_7);
    EXPECT_EQ(d.Item(c.type).P[static_cast<std::size_t>(c.param)], 7);
    EXPECT_EQ(t->text(), "7");
  }
}

// A count typed below its least value ("股价连续-3日") is refused by 条件加入
// with a message, nothing is added, and its box takes the focus with its text
// chosen, so the number typed next replaces it and the add goes through.
TEST(FrmSelePanel, ACountBelowItsLeastIsRefusedWithAMessageAndItsBoxTakesTheFocus) {
  // The least values behind the messages are 1 for type 0, 2 for type 30 and 0 for type 2. Three
  // of the bad numbers lie just below the least, and the good ones for types 30 and 2 are the
  // least itself, so both sides of the limit are tried.
  const struct {
    int type, box;
    const char* bad;
    const char* refusal;
    const char* good;
  } cases[] = {{0, 5, "-3", "天数必须大于0", "3"},
               {0, 1, "0", "天数必须大于0", "5"},
               {30, 5, "1", "天数必须大于1", "2"},
               {2, 5, "-1", "天数不能为负数", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " box " << c.box << " " << c.bad);
    Dialog d;
    d.w->show();
    QApplication::setActiveWindow(d.w.get());
    // A widget has the focus only while its window is the active one, so without this wait the
    // hasFocus check below could fail for reasons outside the panel.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.w.get()));
    d.MouseClick(d.Node(c.type));
    ASSERT_TRUE(d.Shown(c.box));
    d.Type(c.box, QString::fromUtf8(c.bad));
    QTest::mouseClick(d.w->Command1, Qt::LeftButton);
    ASSERT_EQ(d.dialogs.prompts().size(), 1u);
    EXPECT_EQ(d.dialogs.prompts()[0].text, c.refusal);
    EXPECT_EQ(d.w->List2->count(), 0);
    EXPECT_EQ(d.state.Chosen.ChosenCount, 0);
    QLineEdit* t = d.w->Text[static_cast<std::size_t>(c.box - 1)];
    EXPECT_TRUE(t->hasFocus());
    // The keys are sent without selecting the text first. If the refusal had not selected it, the
    // 3 would join the old text, as in "-33", instead of replacing it.
    QTest::keyClicks(t, QString::fromUtf8(c.good));
    EXPECT_EQ(t->text(), QString::fromUtf8(c.good));
    QTest::mouseClick(d.w->Command1, Qt::LeftButton);
    EXPECT_EQ(d.dialogs.prompts().size(), 1u);
    ASSERT_EQ(d.w->List2->count(), 1);
    EXPECT_EQ(d.state.Chosen.ChosenConds[0].P[static_cast<std::size_t>(PanelBoxParameter(c.box))], std::atoi(c.good));
  }
}

// The screen sizes the dialog is used at.
const QSize kScreens[] = {{1024, 768}, {1280, 1024}};

TEST(FrmSelePanel, EveryBoxAndFrameOfEveryPanelLiesInsideThePanelsVisibleArea) {
  Dialog d(true);
  d.w->show();
  const QRect visible = d.w->Dpic->rect();
  ASSERT_TRUE(QRect(QPoint(0, 0), d.w->size()).contains(d.w->Dpic->geometry())) << "the panel inside the dialog";
  for (const QSize& screen : kScreens)
    EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(QRect(QPoint(0, 0), d.w->frameSize()))) << screen.width();
  int worst = 0;
  std::vector<int> cut;
  for (int c = 0; c < d.w->TreeView1->topLevelItemCount(); ++c) {
    QTreeWidgetItem* cat = d.w->TreeView1->topLevelItem(c);
    for (int i = 0; i < cat->childCount(); ++i) {
      // Making the node current is enough to draw its panel: the tree's own signal leads to the
      // hook, so CurCatItem on the next line already belongs to this node.
      d.w->TreeView1->setCurrentItem(cat->child(i));
      const int type = d.catalogue.Entries[static_cast<std::size_t>(d.state.CurCatItem)].Type;
      bool inside = true;
      auto check = [&](QWidget* control, const char* what, int n) {
        if (control->isHidden()) return;
        const QRect g = control->geometry();
        // worst measures only how far a control passes the bottom edge. One that sticks out at a
        // side is still caught by the contains test, though the final message may then give a
        // worst of 0.
        worst = std::max(worst, g.bottom() - visible.bottom());
        if (!visible.contains(g)) {
          inside = false;
          ADD_FAILURE() << "type " << type << " " << what << n << " at " << g.x() << "," << g.y() << " "
                        << g.width() << "x" << g.height() << " outside " << visible.width() << "x" << visible.height();
        }
      };
      // The text too: the pen ends below the last line printed.
      const PanelSurface& surface = PanelOf(*d.w)->panel().Surface;
      EXPECT_LE(TwipsToPixels(surface.Y()), visible.height()) << "type " << type << " text past the bottom";
      if (TwipsToPixels(surface.TextRight()) > visible.width()) {
        inside = false;
        ADD_FAILURE() << "type " << type << " text to " << TwipsToPixels(surface.TextRight()) << " past the right edge "
                      << visible.width();
      }
      for (int n = 1; n <= 7; ++n) check(d.w->Pic[static_cast<std::size_t>(n - 1)], "box ", n);
      for (int f = 1; f <= 3; ++f) check(d.w->Frme[static_cast<std::size_t>(f - 1)], "frame ", f);
      if (!inside) cut.push_back(type);
    }
  }
  EXPECT_TRUE(cut.empty()) << cut.size() << " panels cut, the worst by " << worst << " pixels";
}

// Every box's text and every frame's state of each item's panel.
std::vector<std::string> PanelOnShow(const Dialog& d) {
  std::vector<std::string> shown;
  // A shown box gives its text, "@" and its left edge in pixels, such as "5@84". A hidden one
  // gives "-", which cannot be mistaken for a shown box holding a lone sign, since that would read
  // "-@84".
  for (int n = 1; n <= 7; ++n)
    shown.push_back(d.Shown(n) ? d.Text(n).toStdString() + "@" + std::to_string(d.w->Pic[n - 1]->x()) : "-");
  for (int f = 0; f < 3; ++f) shown.push_back(d.w->Frme[static_cast<std::size_t>(f)]->isHidden() ? "-" : "F");
  return shown;
}

TEST(FrmSelePanel, ANodeChosenByMouseOrByTheArrowKeysDrawsItsPanelOnceAndAlike) {
  // By the keys: the first node clicked, then Down through every node.
  std::vector<std::vector<std::string>> byKeys;
  int draws = 0;
  {
    Dialog d(true);  // every panel, the later ones too
    // The hook is copied before it is replaced, because the counting version calls the copy; a
    // call through d.hooks would come back to itself. Counting starts here, so draws made while
    // the dialog was being built are left out.
    const auto draw = d.hooks.DispSel;
    d.hooks.DispSel = [&draws, draw](FrmSele& form, int index) {
      ++draws;
      draw(form, index);
    };
    d.w->show();
    // The Down key passes over the children of a closed category, so every category is opened
    // before the walk.
    for (int c = 0; c < d.w->TreeView1->topLevelItemCount(); ++c) d.w->TreeView1->topLevelItem(c)->setExpanded(true);
    d.MouseClick(d.w->TreeView1->topLevelItem(0)->child(0));
    EXPECT_EQ(draws, 1) << "one draw for one click";
    byKeys.push_back(PanelOnShow(d));
    for (QTreeWidgetItem* prev = d.w->TreeView1->currentItem();;) {
      QTest::keyClick(d.w->TreeView1, Qt::Key_Down);
      QTreeWidgetItem* now = d.w->TreeView1->currentItem();
      // At the last node Down leaves the current item as it was, and that ends the walk. Category
      // nodes are stepped on as well but not recorded, having no parent.
      if (now == prev) break;
      prev = now;
      if (now->parent()) byKeys.push_back(PanelOnShow(d));
    }
    // The first click gives one draw, the 143 items after it one each, and the 8 categories met on
    // the way one each: 152. The first category's node lies above the starting point and is not
    // met.
    EXPECT_EQ(draws, 144 + 8) << "one draw per node, the categories' empty ones among them";
  }
  ASSERT_EQ(byKeys.size(), 144u);
  Dialog d(true);
  int mouseDraws = 0;
  const auto draw = d.hooks.DispSel;
  d.hooks.DispSel = [&mouseDraws, draw](FrmSele& form, int index) {
    ++mouseDraws;
    draw(form, index);
  };
  d.w->show();
  // k runs on across the categories, so it counts the items in tree order, the order in which the
  // Down key recorded them.
  std::size_t k = 0;
  for (int c = 0; c < d.w->TreeView1->topLevelItemCount(); ++c) {
    QTreeWidgetItem* cat = d.w->TreeView1->topLevelItem(c);
    for (int i = 0; i < cat->childCount(); ++i, ++k) {
      d.MouseClick(cat->child(i));
      EXPECT_EQ(PanelOnShow(d), byKeys[k]) << cat->child(i)->text(0).toStdString();
    }
  }
  // No category node is clicked in this pass, and opening a category must not draw, so the count
  // is the items alone.
  EXPECT_EQ(mouseDraws, 144);
}

// Tab from the tree walks the panel's boxes in the order they read in the
// sentence (type 0: "股价连续 [5] 日位于 / [1] 日均线的"), whatever their numbers.
TEST(FrmSelePanel, TabReachesThePanelsBoxesInTheOrderTheyReadInItsSentence) {
  Dialog d(true);
  d.w->show();
  QApplication::setActiveWindow(d.w.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.w.get()));
  const auto tabbedBoxes = [&d] {
    std::vector<int> boxes;
    d.w->TreeView1->setFocus(Qt::TabFocusReason);
    // The walk ends when Tab comes round to the tree again; 60 steps bound it should the focus
    // never return. Controls other than the seven texts are stepped over, and a box counts only
    // the first time it is reached.
    for (int k = 0; k < 60; ++k) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* now = QApplication::focusWidget();
      if (now == d.w->TreeView1) break;
      for (int n = 1; n <= 7; ++n)
        if (now == d.w->Text[static_cast<std::size_t>(n - 1)] && std::find(boxes.begin(), boxes.end(), n) == boxes.end())
          boxes.push_back(n);
    }
    return boxes;
  };
  d.w->TreeView1->setCurrentItem(d.Node(0));
  EXPECT_EQ(tabbedBoxes(), (std::vector<int>{5, 1}));
  for (int c = 0; c < d.w->TreeView1->topLevelItemCount(); ++c) {
    QTreeWidgetItem* cat = d.w->TreeView1->topLevelItem(c);
    for (int i = 0; i < cat->childCount(); ++i) {
      d.w->TreeView1->setCurrentItem(cat->child(i));
      const int type = d.catalogue.Entries[static_cast<std::size_t>(d.state.CurCatItem)].Type;
      const PanelScript* script = FindPanelScript(type);
      if (!script) continue;
      std::vector<int> reading;
      for (int n : script->Boxes)
        if (n != 0) reading.push_back(n);
      EXPECT_EQ(tabbedBoxes(), reading) << "type " << type << " " << script->Item;
    }
  }
}

// Tab from the tree goes into the first control of the item's sentence (its
// first box, or the frame standing first) and each Tab after it into the
// next one, nothing between: not the panel's picture, not a box's arrows.
TEST(FrmSelePanel, TabFromTheTreeGoesIntoTheSentencesFirstBoxAndOnBoxByBox) {
  Dialog d(true);
  d.w->show();
  QApplication::setActiveWindow(d.w.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.w.get()));
  FrmSelePanel* panel = PanelOf(*d.w);
  ASSERT_NE(panel, nullptr);
  const auto name = [](const QWidget* w) -> std::string {
    if (w == nullptr) return "(none)";
    return w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString();
  };
  int checked = 0;
  for (int c = 0; c < d.w->TreeView1->topLevelItemCount(); ++c) {
    QTreeWidgetItem* cat = d.w->TreeView1->topLevelItem(c);
    for (int i = 0; i < cat->childCount(); ++i) {
      d.w->TreeView1->setCurrentItem(cat->child(i));
      std::vector<const QWidget*> expected;
      for (const PanelControlRef& r : panel->panel().Controls.ShownOrder()) {
        const auto k = static_cast<std::size_t>(r.N - 1);
        if (!r.IsFrame) {
          expected.push_back(d.w->Text[k]);
        } else {
          // The frame's checked button: Tab enters a group of option buttons there.
          QRadioButton* first = d.w->Option[2 * k];
          // The second button is expected only when it alone is checked; with neither checked it
          // is the first. Frame 2 has k = 1 and so owns Option[2] and Option[3].
          expected.push_back(first->isChecked() || !d.w->Option[2 * k + 1]->isChecked() ? first
                                                                                        : d.w->Option[2 * k + 1]);
        }
      }
      if (expected.empty()) continue;
      ++checked;
      d.w->TreeView1->setFocus(Qt::TabFocusReason);
      std::string walked, wanted;
      for (const QWidget* w : expected) {
        // Each Tab goes to the widget that has the focus now, not to the one expected. After a
        // wrong step the walk carries on from where it landed, and the two strings show the whole
        // path side by side.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked += name(QApplication::focusWidget()) + " ";
        wanted += name(w) + " ";
      }
      EXPECT_EQ(walked, wanted) << cat->child(i)->text(0).toStdString();
    }
  }
  // Items without controls are skipped above, so this count keeps the test from passing when
  // hardly any panel was walked.
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace frm_panel_test
}  // namespace velmo::selection
