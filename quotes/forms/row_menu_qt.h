#pragma once
// The row menu "行情右键功能" (MhqRight1), filled into the QMenu the Open menu
// holds for it (OpenMenuQt::MhqRight1): MhqAddSel1..5 "增加至自选股㈠..㈤",
// MhqDelBlk "从板块中删除", MhqOutTxt "输出至文本", each action named by its
// control name, bound through the window's CommandMenus.  No item has a check
// mark.
#include <string_view>

#include <QObject>

#include "platform/command_table.h"
#include "platform/data_root.h"
#include "platform/forms/command_menus.h"
#include "platform/dialogs.h"
#include "quotes/forms/menu_popup.h"
#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "store/market.h"

class QMenu;

namespace velmo::quotes {

class RowMenuQt : public QObject {
 public:
  // Fills `mhqRight1` (this object becomes its child).  Everything passed in
  // must outlive the menu.
  RowMenuQt(QMenu* mhqRight1, CommandMenus& menus, ViewState& v, const store::Market& m, const DataRoot& root,
            Dialogs& dialogs, const QuoteViewHooks& view);

  // The items' rows, under `owner`.
  void AddCommands(CommandTable& table, std::string_view owner);

  // Pops the row menu up at the mouse pointer.  The right click that calls it
  // has already moved the selection bar (the table's mouse handling).
  void PopupRowMenu();

  // The way the pop-up is shown (PopupAtPointer unless replaced).
  void SetPopper(MenuPopper popper) { popper_ = std::move(popper); }

  QMenu* MhqRight1() const { return menu_; }

 private:
  QMenu* menu_;
  ViewState& v_;
  const store::Market& m_;
  const DataRoot& root_;
  Dialogs& dialogs_;
  const QuoteViewHooks& view_;
  MenuPopper popper_ = PopupAtPointer;
};

}  // namespace velmo::quotes
