#pragma once
// How the quote window's pop-up menus are shown: modal at the mouse pointer.
// The menu builders take the way of showing as a value, so a test can choose
// an item (or dismiss the menu) instead of waiting for the user.
#include <functional>

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPoint>
#include <QTimer>

namespace velmo::quotes {

using MenuPopper = std::function<void(QMenu* menu)>;
// A pop-up asked for from the keyboard: shown with its top left at `at`.
using MenuPopperAt = std::function<void(QMenu* menu, QPoint at)>;

// Shows `menu` at the pointer and returns when an item was chosen (its
// triggered handler has run) or the menu was dismissed.
inline void PopupAtPointer(QMenu* menu) {
  if (menu) menu->exec(QCursor::pos());
}

// Shows `menu` with its top left at `at` (the item it was asked from) and
// its first usable entry highlighted, so that Enter chooses it and the arrows
// move from it, as a pop-up opened by keys does; returns as PopupAtPointer.
inline void PopupAtWithFirstEntry(QMenu* menu, QPoint at) {
  if (!menu) return;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
    // Once the menu stands: a menu being shown takes no active entry.
    QTimer::singleShot(0, menu, [menu, a] {
      if (menu->isVisible() && !menu->activeAction()) menu->setActiveAction(a);
    });
    break;
  }
  menu->exec(at);
}

}  // namespace velmo::quotes
