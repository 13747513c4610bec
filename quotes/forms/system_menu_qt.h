#pragma once
// The 系统 menu's items in the quote window's menu MhqSys: the eleven items
// with their check marks.  AddCommands gives each item its row in the
// window's command table: the menu's logic (quotes/system_menu.h), and the
// mark the logic leaves as the row's check mark.
#include <functional>
#include <string_view>

#include <QObject>

#include "platform/command_table.h"
#include "platform/forms/command_menus.h"
#include "quotes/system_menu.h"

class QAction;
class QMenu;

namespace velmo::quotes {

class MhqSysMenu final : public QObject {
 public:
  // Fills `menu` (owned by the caller; this object becomes its child) with the
  // items, top to bottom, bound through `menus`; each action carries its item
  // name as object name.  `closeQuoteWindow` is 系统退出(&X): it closes the
  // quote window, whose unload runs the shut-down.  `env` and `menus` must
  // outlive the menu.
  MhqSysMenu(QMenu* menu, CommandMenus& menus, SystemMenuEnv& env, std::function<void()> closeQuoteWindow);

  // The items' rows, under `owner`.
  void AddCommands(CommandTable& table, std::string_view owner);

  // The quote window's load: the marks from the switches (SystemMenuChecksAtLoad).
  void SetChecks(const SystemMenuChecks& checks);
  const SystemMenuChecks& Checks() const { return checks_; }

  QAction* MhqOpen;
  QAction* mHqMinAdd;
  QAction* mHqDayAdd;
  QAction* mHqJsbOpen;
  QAction* mHqCodeAdd;
  QAction* MhqClose;
  QAction* MhqshowStar;
  QAction* MhqStopStk;
  QAction* MhqClear;
  QAction* MhqNewsClose;
  QAction* kMenuExit;

 private:
  CommandMenus& menus_;
  SystemMenuEnv& env_;
  SystemMenuChecks checks_;
  std::function<void()> close_;
};

}  // namespace velmo::quotes
