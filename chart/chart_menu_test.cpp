/*
 * Checks the menu and toolbar tables for consistency, then the shortcut parser and the command
 * state. The table tests walk every row, so a new entry is covered without a change here, while
 * the menu bar's captions and the set of buttons with Check are spelled out and must be updated
 * along with the tables.
 */
#include "chart/chart_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/vkeys.h"

namespace velmo::chart {
namespace chart_menu_test {
namespace {

TEST(ChartMenu, EveryEntrySitsUnderAMenuNamedBeforeIt) {
  std::set<std::string_view> names;
  // Holds the names that may serve as a parent. An entry is added after its own parent has been
  // checked, so a child placed before its parent fails.
  std::set<std::string_view> containers;
  for (const MenuEntry& m : ChartMenuTable()) {
    SCOPED_TRACE(std::string(m.Name) + " " + std::string(m.Caption));
    if (m.Kind == EntryKind::Menu) {
      EXPECT_TRUE(m.Parent.empty());
    } else {
      EXPECT_TRUE(containers.count(m.Parent)) << m.Parent;
    }
    // Separators stop here: they have no name, and the second one would count as a duplicate of
    // the first.
    if (m.Kind == EntryKind::Separator) continue;
    EXPECT_TRUE(names.insert(m.Name).second) << "named twice";
    EXPECT_FALSE(m.Caption.empty());
    // Menus, submenus and pop-ups can hold entries; plain items cannot.
    if (m.Kind != EntryKind::Item) containers.insert(m.Name);
    if (!m.Shortcut.empty()) {
      EXPECT_TRUE(ParseShortcut(m.Shortcut).has_value()) << m.Shortcut;
    }
    EXPECT_TRUE(m.ToolbarButton >= 0 && m.ToolbarButton <= kToolbarButtons);
  }
}

TEST(ChartMenu, TheMenuBarLeftToRight) {
  std::vector<std::string> bar;
  for (const MenuEntry& m : ChartMenuTable())
    if (m.Kind == EntryKind::Menu) bar.push_back(std::string(m.Caption));
  EXPECT_EQ(bar, (std::vector<std::string>{"文件(&F)", "参数设定(&S)", "查看(&V)", "分析(&A)", "盘口(&P)", "经典(&Y)",
                                           "系统(&X)", "帮助(&H)"}));
}

// The lookup returns the first entry with a matching key, so a second item with the same shortcut
// could never be reached by it. Keys are compared after parsing, together with the shift mask.
TEST(ChartMenu, NoTwoItemsShareAShortcut) {
  std::set<std::pair<int, int>> seen;
  for (const MenuEntry& m : ChartMenuTable()) {
    const std::optional<Shortcut> s = ParseShortcut(m.Shortcut);
    if (!s) continue;
    EXPECT_TRUE(seen.insert({s->KeyCode, s->Shift}).second) << m.Name << " " << m.Shortcut;
  }
}

TEST(ChartMenu, Shortcuts) {
  // "Ctrl+" fails because no key follows the modifier, and "F0" because the numbers start at 1.
  struct Case {
    std::string_view text;
    std::optional<Shortcut> expected;
  } cases[] = {
      {"F5", Shortcut{VbKeyF(5), 0}},
      {"Shift+F8", Shortcut{VbKeyF(8), 1}},
      {"Ctrl+F5", Shortcut{VbKeyF(5), 2}},
      {"Ctrl+D", Shortcut{'D', 2}},
      {"Shift+F12", Shortcut{VbKeyF(12), 1}},
      {"", std::nullopt},
      {"Ctrl+", std::nullopt},
      {"F0", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(ParseShortcut(c.text), c.expected);
  }
  EXPECT_EQ(ChartMenuTable()[static_cast<std::size_t>(MenuIndexOfShortcut(VbKeyF(9), 0))].Name, "KmenuTop");
  EXPECT_EQ(MenuIndexOfShortcut(VbKeyF(10), 0), -1);  // F10 is a key of the chart itself
}

TEST(ChartMenu, ToolbarButtonsAreNumberedFromTheTop) {
  int n = 0;
  for (const ToolbarButton& b : ChartToolbarTable()) {
    // The numbers must run 1, 2, 3 without gaps, since the button state is indexed by them.
    EXPECT_EQ(b.Number, ++n);
    EXPECT_FALSE(b.Tooltip.empty());
  }
  EXPECT_EQ(n, kToolbarButtons);
  std::set<int> checks;
  for (const ToolbarButton& b : ChartToolbarTable())
    if (b.Check) checks.insert(b.Number);
  EXPECT_EQ(checks, (std::set<int>{4, 5, 6, 7, 8, 10, 12, 13, 18, 23}));
}

TEST(ChartCommandState, ItemsAndButtons) {
  ChartCommandState s;
  EXPECT_FALSE(s.Checked("Kmenu_avg"));
  EXPECT_TRUE(s.Enabled("Kmenu_avg"));
  EXPECT_TRUE(s.Visible("Kmenu_avg"));
  s.SetChecked("Kmenu_avg", true);
  s.SetEnabled("Kmenu_highlow", false);
  s.SetVisible("RightParaPro", false);
  EXPECT_TRUE(s.Checked("Kmenu_avg"));
  EXPECT_FALSE(s.Enabled("Kmenu_highlow"));
  EXPECT_FALSE(s.Visible("RightParaPro"));
  // Unknown names and button numbers change nothing and read as defaults.
  s.SetChecked("NoSuchItem", true);
  EXPECT_FALSE(s.Checked("NoSuchItem"));
  s.SetPressed(0, true);
  // 25 is the first number past the last button. 0 does have a slot in the array but is refused
  // all the same.
  s.SetPressed(25, true);
  EXPECT_FALSE(s.Pressed(0));
  EXPECT_FALSE(s.Pressed(25));
  s.SetPressed(24, true);
  EXPECT_TRUE(s.Pressed(24));
  s.ClearChecks();
  EXPECT_FALSE(s.Checked("Kmenu_avg"));
  // The item disabled earlier must still be disabled: ClearChecks resets the marks and nothing
  // else.
  EXPECT_FALSE(s.Enabled("Kmenu_highlow"));
}

}  // namespace
}  // namespace chart_menu_test
}  // namespace velmo::chart
