#pragma once
// The quote window's 格式 menu (MhqFmt): "系统颜色设定", "显示格式设定", a
// separator, then the four format items.  The window passes what each item
// does as its rows; the format items normally call MhqFmtset_Click
// (quotes/format_dialog.h).
#include <functional>
#include <string_view>

#include "platform/command_table.h"
#include "platform/forms/command_menus.h"

class QMenu;
class QWidget;

namespace velmo::quotes {

struct FmtMenuActions {
  std::function<void()> MhqFmtBc = [] {};         // opens FrmColor
  std::function<void()> MhqFmtFc = [] {};         // opens FrmFmt
  std::function<void(int n)> MhqFmtset = [](int) {};  // n = 1..4
};

// A new menu "格式" owned by `parent`; its actions carry the item names as
// object names (MhqFmtBc, MhqFmtFc, MhqFmtset1..4), bound through `menus`.
QMenu* CreateMhqFmtMenu(QWidget* parent, CommandMenus& menus);
// The same items added to an existing menu (the window's own MhqFmt).
void FillMhqFmtMenu(QMenu* menu, CommandMenus& menus);
// The items' rows, under `owner`.
void AddMhqFmtCommands(CommandTable& table, std::string_view owner, FmtMenuActions actions);

}  // namespace velmo::quotes
