#pragma once
// How the quote window's pop-up menus are shown: modal at the mouse pointer.
// The menu builders take the way of showing as a value, so a test can choose
// an item (or dismiss the menu) instead of waiting for the user.
#include <functional>

#include <QCursor>
#include <QMenu>

namespace velmo::quotes {

using MenuPopper = std::function<void(QMenu* menu)>;

// Shows `menu` at the pointer and returns when an item was chosen (its
// triggered handler has run) or the menu was dismissed.
inline void PopupAtPointer(QMenu* menu) {
  if (menu) menu->exec(QCursor::pos());
}

}  // namespace velmo::quotes
