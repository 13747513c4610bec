#pragma once
// The menu bar as the keyboard reaches it.  Alt pressed and released (or F10
// where a window gives it no other meaning) puts the bar in keyboard mode on
// its first title, and Left, Right and Down go on from there; the desktop's
// style shows a title only while its menu is open, so nothing said that the
// bar had the keys.  Here the title the keyboard is on is drawn as an open
// one is.  The bar's sizes stay those of the application's style.
#include <functional>

class QMenuBar;
class QWidget;

namespace velmo {

void ShowKeyboardTitle(QMenuBar& bar);

// The bar gives the focus back when its keyboard mode ends, but only to a
// widget still shown in the active window: when the widget that had the focus
// went meanwhile (the chart's F10 text taken away), or the window was left
// while the bar had the keys (Alt, then another window clicked), the bar
// keeps the focus, idle, and takes Esc and every letter of a title's access
// key ("T" opened 统计 instead of the keyboard wizard) while other keys pass
// it by.  From now on a key that reaches `bar` while none of its titles is
// active goes to the widget `view` names, which takes the focus; when that
// is not shown, the bar lets the focus go and the key goes to its window.
// Either way the window's own key handling sees it.
void GiveIdleKeysToView(QMenuBar& bar, std::function<QWidget*()> view);

}  // namespace velmo
