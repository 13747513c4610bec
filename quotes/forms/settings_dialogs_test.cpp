#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "quotes/forms/fmt_menu.h"
#include "quotes/forms/frm_color.h"
#include "quotes/forms/frm_fmt.h"

namespace velmo::quotes {
namespace settings_dialogs_test {
namespace {

template <typename T>
T* Child(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// A click on a line as the mouse makes it.
void ClickLine(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}
void DoubleClickLine(QListWidget* list, int row) { Q_EMIT list->itemDoubleClicked(list->item(row)); }

TEST(FrmFmtWindow, AddAndConfirmReachTheFormatAndTheTable) {
  ViewState v;
  store::Settings s;
  QuoteViewHooks view;
  int redraws = 0;
  view.hqdisp = [&] { ++redraws; };
  FormatDialogHooks hooks;
  FrmFmt w(v, s, view, hooks);
  w.ShowFromMenu();
  QListWidget* list1 = Child<QListWidget>(w, "List1");
  QListWidget* list2 = Child<QListWidget>(w, "List2");
  ASSERT_TRUE(list1 && list2);
  EXPECT_EQ(list1->count(), 14);
  EXPECT_EQ(list2->count(), 28);
  EXPECT_TRUE(Child<QRadioButton>(w, "Option1")->isChecked());

  ClickLine(list1, 2);
  EXPECT_EQ(Child<QLineEdit>(w, "WidTxt")->text(), " 6");
  DoubleClickLine(list2, 27);
  EXPECT_EQ(list1->count(), 15);
  EXPECT_EQ(list1->currentRow(), 3);
  EXPECT_EQ(Child<QLineEdit>(w, "WidTxt")->text(), " 4");

  Child<QPushButton>(w, "OKCmd")->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(v.ColumnFormats[0].LastSlot, 14);
  EXPECT_EQ(s.ColumnField[3], 27);
  EXPECT_EQ(redraws, 1);
}

TEST(FrmColorWindow, PaletteChoiceIsStoredOnConfirmOnly) {
  ViewState v;
  store::Settings s;
  ScriptedDialogs dialogs;
  QuoteViewHooks view;
  ColorDialogHooks hooks;
  FrmColor w(v, s, view, hooks, dialogs);
  w.ShowFromMenu();
  QListWidget* list1 = Child<QListWidget>(w, "List1");
  QListWidget* list2 = Child<QListWidget>(w, "List2");
  ASSERT_TRUE(list1 && list2);
  EXPECT_EQ(list1->count(), 16);
  EXPECT_EQ(list2->count(), 10);
  ClickLine(list2, 0);
  ClickLine(list1, 12);
  EXPECT_EQ(s.ColorTable.UpColor, store::kPaletteLightMagenta);
  Child<QPushButton>(w, "OkCmd")->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(s.ColorTable.UpColor, PaletteColor(12));
}

// 颜色自定义 opens the colour dialog at the chosen item's colour, and the
// colour list marks the palette line of that colour (none for a colour of
// its own), as the user clicks through the items.
TEST(FrmColorWindow, TheColourDialogOpensAtTheItemsColourAndThePaletteMarksIt) {
  ViewState v;
  store::Settings s;
  s.ColorTable.UpColor = static_cast<std::int32_t>(PaletteColor(12));
  s.ColorTable.DownColor = static_cast<std::int32_t>(PaletteColor(10));
  ScriptedDialogs dialogs;
  QuoteViewHooks view;
  ColorDialogHooks hooks;
  FrmColor w(v, s, view, hooks, dialogs);
  w.ShowFromMenu();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QListWidget* list1 = Child<QListWidget>(w, "List1");
  QListWidget* list2 = Child<QListWidget>(w, "List2");
  QPushButton* custom = Child<QPushButton>(w, "CmdCorSet");
  ASSERT_TRUE(list1 && list2 && custom);
  auto click = [](QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  };
  click(list2, 0);
  EXPECT_EQ(list1->currentRow(), 12);
  QTest::mouseClick(custom, Qt::LeftButton);  // cancelled
  click(list2, 1);
  EXPECT_EQ(list1->currentRow(), 10);
  dialogs.AnswerChooseColor(RGB(1, 2, 3));
  QTest::mouseClick(custom, Qt::LeftButton);
  EXPECT_EQ(list1->currentRow(), -1);
  EXPECT_TRUE(list1->selectedItems().isEmpty());
  QTest::mouseClick(custom, Qt::LeftButton);
  EXPECT_EQ(dialogs.colorStarts(), (std::vector<VbColor>{PaletteColor(12), PaletteColor(10), RGB(1, 2, 3)}));
}

// A double-click on a line of 格式顺序, as the mouse makes it (a click, then
// the double-click), deletes that field, as the hint under the list says.
TEST(FrmFmtWindow, ADoubleClickOnAFormatLineDeletesIt) {
  ViewState v;
  store::Settings s;
  QuoteViewHooks view;
  FormatDialogHooks hooks;
  FrmFmt w(v, s, view, hooks);
  w.ShowFromMenu();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QListWidget* list1 = Child<QListWidget>(w, "List1");
  ASSERT_TRUE(list1);
  ASSERT_EQ(list1->count(), 14);
  const QString third = list1->item(3)->text();
  const QPoint at = list1->visualItemRect(list1->item(2)).center();
  QTest::mouseClick(list1->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list1->viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(list1->count(), 13);
  EXPECT_EQ(list1->item(2)->text(), third);
  Child<QPushButton>(w, "OKCmd")->click();
  EXPECT_EQ(v.ColumnFormats[0].LastSlot, 12);
}

TEST(FrmFmtWindow, FormatButtonLoadsThatFormatAndEscCancels) {
  ViewState v;
  store::Settings s;
  const store::Settings before = s;
  QuoteViewHooks view;
  FormatDialogHooks hooks;
  FrmFmt w(v, s, view, hooks);
  w.ShowFromMenu();
  Child<QRadioButton>(w, "Option3")->click();
  EXPECT_EQ(v.CurFormat, 2);
  EXPECT_EQ(Child<QListWidget>(w, "List1")->count(), 18);
  w.reject();
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.state().Open);
  EXPECT_EQ(s, before);
}

TEST(FrmColorWindow, StandardTypeGivesLightGreyOnConfirm) {
  ViewState v;
  store::Settings s;
  s.ColorTable.KBackColor = RGB(1, 2, 3);
  ScriptedDialogs dialogs;
  QuoteViewHooks view;
  ColorDialogHooks hooks;
  FrmColor w(v, s, view, hooks, dialogs);
  w.ShowFromMenu();
  EXPECT_TRUE(Child<QRadioButton>(w, "Option1")->isChecked());
  Child<QRadioButton>(w, "Option2")->click();
  EXPECT_EQ(v.KBackType, kKBackStandard);
  Child<QPushButton>(w, "OkCmd")->click();
  EXPECT_EQ(s.ColorTable.KBackColor, kKBackStandardColor);
  EXPECT_TRUE(dialogs.prompts().empty());
}

// A dialog opened from the menu and shown on the screen, over settings of
// its own; `redraws` counts the table's redraws.
struct FmtWindow {
  ViewState v;
  store::Settings s;
  QuoteViewHooks view;
  FormatDialogHooks hooks;
  int redraws = 0;
  FrmFmt w{v, s, view, hooks};
  FmtWindow() {
    view.hqdisp = [this] { ++redraws; };
    w.ShowFromMenu();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
};

struct ColorWindow {
  ViewState v;
  store::Settings s;
  ScriptedDialogs dialogs;
  QuoteViewHooks view;
  ColorDialogHooks hooks;
  FrmColor w{v, s, view, hooks, dialogs};
  explicit ColorWindow(VbColor downColor = PaletteColor(10)) {
    s.ColorTable.DownColor = static_cast<std::int32_t>(downColor);
    w.ShowFromMenu();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
};

// The keys move through the lists as clicks do, and a list that takes the
// focus chooses nothing by itself: the arrows choose an item and a colour.
TEST(FrmColorWindow, ArrowKeysInTheListsChooseAsClicksDo) {
  ColorWindow c;
  FrmColor& w = c.w;
  QListWidget* list1 = Child<QListWidget>(w, "List1");
  QListWidget* list2 = Child<QListWidget>(w, "List2");
  ASSERT_TRUE(list1 && list2);
  list2->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(list2->currentRow(), -1);
  EXPECT_EQ(w.state().SelectedItem, -1);
  QTest::keyClick(list2, Qt::Key_Down);
  QTest::keyClick(list2, Qt::Key_Down);
  EXPECT_EQ(w.state().SelectedItem, 1);  // 下跌颜色
  EXPECT_EQ(w.state().Pic1, PaletteColor(10));
  EXPECT_EQ(list1->currentRow(), 10);
  list1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(list1, Qt::Key_Down);
  EXPECT_EQ(w.state().Colors[1], PaletteColor(11));
  EXPECT_EQ(w.state().Pic1, PaletteColor(11));
}

// The dialog has no default button: Enter in a list opens no font dialog.
TEST(FrmColorWindow, EnterInAListPressesNoButton) {
  ColorWindow c;
  FrmColor& w = c.w;
  QListWidget* list2 = Child<QListWidget>(w, "List2");
  ASSERT_TRUE(list2);
  list2->setFocus(Qt::TabFocusReason);
  QTest::keyClick(list2, Qt::Key_Down);
  QTest::keyClick(list2, Qt::Key_Return);
  EXPECT_TRUE(c.dialogs.prompts().empty());
  EXPECT_TRUE(w.isVisible());
  // Enter on a button that has the focus presses that button.
  QPushButton* esc = Child<QPushButton>(w, "EscCmd");
  ASSERT_TRUE(esc);
  esc->setFocus(Qt::TabFocusReason);
  QTest::keyClick(esc, Qt::Key_Return);
  EXPECT_FALSE(w.isVisible());
}

// 格式顺序 takes the focus at the opening without choosing its first line;
// the arrows then choose a line and show its width, as a click does.
TEST(FrmFmtWindow, ArrowKeysInTheFormatListShowTheWidth) {
  FmtWindow f;
  FrmFmt& w = f.w;
  QListWidget* list1 = Child<QListWidget>(w, "List1");
  QListWidget* list2 = Child<QListWidget>(w, "List2");
  ASSERT_TRUE(list1 && list2);
  list1->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(list1->currentRow(), -1);
  EXPECT_EQ(Child<QLineEdit>(w, "WidTxt")->text(), "");
  QTest::keyClick(list1, Qt::Key_Down);
  QTest::keyClick(list1, Qt::Key_Down);
  EXPECT_EQ(w.state().SelectedLine, 1);
  EXPECT_EQ(Child<QLineEdit>(w, "WidTxt")->text(), " 6");
  list2->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(list2->currentRow(), -1);
}

// No button of the format dialog is a default one: Enter in 格式顺序 does
// not confirm and close it; Enter on a button that has the focus presses it.
TEST(FrmFmtWindow, EnterPressesOnlyAFocusedButton) {
  FmtWindow f;
  FrmFmt& w = f.w;
  QListWidget* list1 = Child<QListWidget>(w, "List1");
  ASSERT_TRUE(list1);
  list1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(list1, Qt::Key_Down);
  QTest::keyClick(list1, Qt::Key_Return);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(f.redraws, 0);
  QPushButton* ok = Child<QPushButton>(w, "OKCmd");
  ASSERT_TRUE(ok);
  ok->setFocus(Qt::TabFocusReason);
  QTest::keyClick(ok, Qt::Key_Return);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(f.redraws, 1);
}

TEST(FmtMenu, ItemsCallTheirActions) {
  QWidget parent;
  std::vector<int> chosen;
  int colour = 0;
  FmtMenuActions a;
  a.MhqFmtBc = [&] { ++colour; };
  a.MhqFmtset = [&](int n) { chosen.push_back(n); };
  CommandTable table;
  CommandMenus menus(table);
  QMenu* menu = CreateMhqFmtMenu(&parent, menus);
  AddMhqFmtCommands(table, "quotes", a);
  menu->findChild<QAction*>("MhqFmtBc")->trigger();
  menu->findChild<QAction*>("MhqFmtset4")->trigger();
  menu->findChild<QAction*>("MhqFmtset1")->trigger();
  EXPECT_EQ(colour, 1);
  EXPECT_EQ(chosen, (std::vector<int>{4, 1}));
  EXPECT_EQ(menu->actions().size(), 7);
}

}  // namespace
}  // namespace settings_dialogs_test
}  // namespace velmo::quotes
