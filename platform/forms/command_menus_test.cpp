#include "platform/forms/command_menus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

namespace velmo {
namespace command_menus_test {
namespace {

TEST(CommandMenus, AnItemRunsItsRowAndShowsTheMarksTheRowsRead) {
  CommandTable table;
  CommandMenus menus(table);
  QMenu menu, other;
  bool on = false, open = false;
  int runs = 0;
  QAction* mark = menus.Add(&menu, "Mark", "开关", true);
  QAction* window = menus.Add(&other, "Window", "窗口");
  QAction* bare = menus.Add(&menu, "Bare", "未做");
  QAction* fixed = menus.Add(&menu, "Fixed", "灰", true);
  fixed->setEnabled(false);
  table.Add("Mark", "a", {.Run = [&] { ++runs; }, .Checked = [&] { return on; }});
  table.Add("Window", "b", {.Run = [&] { ++runs; }, .Enabled = [&] { return open; }});
  table.Add("Fixed", "c", {.Run = [&] { ++runs; }});

  // The row leaves its switch off: the flip the click made is taken back.
  mark->trigger();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(mark->isChecked());
  on = true;
  mark->trigger();
  EXPECT_TRUE(mark->isChecked());

  // Opening any bound menu shows every row's state; an item whose row reads
  // nothing keeps what its builder gave it.
  EXPECT_FALSE(window->isEnabled());
  open = true;
  Q_EMIT menu.aboutToShow();
  EXPECT_TRUE(window->isEnabled());
  EXPECT_FALSE(fixed->isEnabled());

  // No row: nothing runs, nothing breaks; the census sees it bound and unhandled.
  bare->trigger();
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(menus.Bound(bare));
  QAction unbound("x");
  EXPECT_FALSE(menus.Bound(&unbound));

  // An item taken out of its menu and deleted is forgotten.
  delete mark;
  Q_EMIT menu.aboutToShow();
  window->trigger();
  EXPECT_EQ(runs, 3);
}

}  // namespace
}  // namespace command_menus_test
}  // namespace velmo
