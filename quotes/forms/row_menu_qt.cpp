/*
 * Fills the row menu in the constructor and, in AddCommands, gives each action its command under
 * the same control name. The commands work on the view state, market and data root passed in; a
 * failed removal or export is told through the dialogs.
 */
#include "quotes/forms/row_menu_qt.h"

#include <QAction>
#include <QMenu>
#include <QString>

#include "quotes/row_menu.h"

namespace velmo::quotes {

RowMenuQt::RowMenuQt(QMenu* mhqRight1, CommandMenus& menus, ViewState& v, const store::Market& m,
                     const DataRoot& root, Dialogs& dialogs, const QuoteViewHooks& view)
    : QObject(mhqRight1), menu_(mhqRight1), v_(v), m_(m), root_(root), dialogs_(dialogs), view_(view) {
  for (const RowMenuItemInfo& info : kRowMenuItems) menus.Add(menu_, info.Name, info.Caption);
}

void RowMenuQt::AddCommands(CommandTable& table, std::string_view owner) {
  // Relies on kRowMenuItems starting with the own-list items in list order: index 2, MhqAddSel3,
  // adds to own list 2.
  for (std::size_t i = 0; i < static_cast<std::size_t>(kOwnListCount); ++i) {
    const int k = static_cast<int>(i);
    table.Add(kRowMenuItems[i].Name, owner, {.Run = [this, k] { (void)MhqAddSel_Click(v_, m_, root_, k); }});
  }
  table.Add("MhqDelBlk", owner, {.Run = [this] {
              if (const Result<bool> r = MhqDelBlk_Click(v_, m_, root_, view_); !r)
                TellListWriteFailure(dialogs_, r.status(), root_);
            }});
  table.Add("MhqOutTxt", owner, {.Run = [this] {
              if (const Result<bool> r = MhqOutTxt_Click(v_, m_, root_, dialogs_); !r)
                TellListWriteFailure(dialogs_, r.status(), root_);
            }});
}

void RowMenuQt::PopupRowMenu() { popper_(menu_); }

}  // namespace velmo::quotes
