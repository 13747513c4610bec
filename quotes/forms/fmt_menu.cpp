/*
 * Builds the format menu and registers the command rows behind it. Items and rows are tied
 * together by their name strings alone, so both loops take the numbered names from FormatItem.
 */
#include "quotes/forms/fmt_menu.h"

#include <QAction>
#include <QMenu>

#include <string>
#include <utility>

namespace velmo::quotes {

QMenu* CreateMhqFmtMenu(QWidget* parent, CommandMenus& menus) {
  auto* menu = new QMenu(QString::fromUtf8("格式"), parent);
  menu->setObjectName("MhqFmt");
  FillMhqFmtMenu(menu, menus);
  return menu;
}

namespace {

constexpr std::string_view kFormatCaptions[4] = {"系统格式１显示", "系统格式２显示", "系统格式３显示", "自定义格式显示"};

std::string FormatItem(int n) { return "MhqFmtset" + std::to_string(n); }

}  // namespace

void FillMhqFmtMenu(QMenu* menu, CommandMenus& menus) {
  menus.Add(menu, "MhqFmtBc", "系统颜色设定");
  menus.Add(menu, "MhqFmtFc", "显示格式设定");
  menu->addSeparator();
  for (int n = 1; n <= 4; ++n) menus.Add(menu, FormatItem(n), kFormatCaptions[n - 1]);
}

void AddMhqFmtCommands(CommandTable& table, std::string_view owner, FmtMenuActions actions) {
  table.Add("MhqFmtBc", owner, {.Run = std::move(actions.MhqFmtBc)});
  table.Add("MhqFmtFc", owner, {.Run = std::move(actions.MhqFmtFc)});
  // Each row keeps its own copy of the callback and of n, because it runs after this function has
  // returned: MhqFmtset3 calls f(3).
  for (int n = 1; n <= 4; ++n) table.Add(FormatItem(n), owner, {.Run = [f = actions.MhqFmtset, n] { f(n); }});
}

}  // namespace velmo::quotes
