#pragma once
// The 系统 menu's items in the quote window's menu MhqSys: the eleven items
// with their check marks, each calling the menu's logic (quotes/system_menu.h)
// and showing the marks it leaves.
#include <functional>

#include <QObject>

#include "quotes/system_menu.h"

class QAction;
class QMenu;

namespace velmo::quotes {

class MhqSysMenu final : public QObject {
 public:
  // Fills `menu` (owned by the caller; this object becomes its child) with the
  // items, top to bottom; each action carries its item name as object name.
  // `closeQuoteWindow` is 系统退出(&X): it closes the quote window, whose
  // unload runs the shut-down.  `env` must outlive the menu.
  MhqSysMenu(QMenu* menu, SystemMenuEnv& env, std::function<void()> closeQuoteWindow);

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
  // The actions' check marks from checks_.
  void showChecks();

  SystemMenuEnv& env_;
  SystemMenuChecks checks_;
};

}  // namespace velmo::quotes
