#pragma once
// The menu bar as the keyboard reaches it.  Alt pressed and released (or F10
// where a window gives it no other meaning) puts the bar in keyboard mode on
// its first title, and Left, Right and Down go on from there; the desktop's
// style shows a title only while its menu is open, so nothing said that the
// bar had the keys.  Here the title the keyboard is on is drawn as an open
// one is.  The bar's sizes stay those of the application's style.
class QMenuBar;

namespace velmo {

void ShowKeyboardTitle(QMenuBar& bar);

}  // namespace velmo
