#pragma once
// Keys typed while a window opens.  A window opened by a key shows at once,
// but it has the keys only once the window manager has given it the focus,
// which takes a while and longer on a busy machine.  Until then the keys the
// user goes on typing reach the window they were typed in (where a digit
// opens the keyboard wizard, or a menu shortcut fires).  They belong to the
// window that opened, in the order typed.
//
// HoldTypedKeysFor(window), called as the window opens: from then on every
// key pressed in another window of the program goes to `window`'s focused
// control instead, as it comes and in the order typed, as a typed key
// reaches it (so a Tab among them moves on to the next box and the keys
// after it land there), and no shortcut of the window typed in takes it.
// Done once `window` is active with the focus in it, closed, or the user
// clicks.
//
// ShowInFront(window) is the usual opening: shown, raised, activated, and
// the keys taken for it.
//
// A modal dialog answered by a key (a message box's Enter) may be followed by
// a window that opens on the answer; the keys typed after the answer come
// while the dialog's own loop is still winding up, and would go to the
// closed dialog.  KeysAfterAnswer holds them for the window that opens next
// (or, when none does, for the window that has the focus next).
//
// A modal box run by exec blocks the window typed in, and the toolkit drops
// that window's keys before any event filter sees them; KeysBeforeFocus
// takes them from the X server's events instead (on other platforms it does
// nothing).
#include <QPointer>

class QDialog;
class QWidget;

namespace velmo {

void HoldTypedKeysFor(QWidget& window);

void ShowInFront(QWidget& window);

// Whether typed keys are being taken for a window now (for tests).
bool TypedKeysHeld();

// While it lives, the keys typed after `dialog` was answered are held; from
// its end, when any were typed, they wait a while for the next window that
// opens with HoldTypedKeysFor, and then go to the window that has the focus.
class KeysAfterAnswer {
 public:
  explicit KeysAfterAnswer(QDialog& dialog);
  ~KeysAfterAnswer();
  KeysAfterAnswer(const KeysAfterAnswer&) = delete;
  KeysAfterAnswer& operator=(const KeysAfterAnswer&) = delete;

 private:
  QPointer<QDialog> dialog_;
};

// Called once the application is made: on an X display, the keys read from
// the server are followed from then on, so that a modal box takes also those
// read and not yet delivered when it opens.
void FollowTypedKeys();

// While it lives, from before modal `dialog` is run: the keys typed before
// the window manager has given it the focus go to it once it has, in the
// order typed and ahead of any typed later, as if they were typed in it (a
// Tab among them moving on, an Enter answering it); so do the keys held
// after the answer of a box before.  Done once it has the focus or at its
// end; what it never took then goes where it was typed.
class KeysBeforeFocus {
 public:
  explicit KeysBeforeFocus(QDialog& dialog);
  ~KeysBeforeFocus();
  KeysBeforeFocus(const KeysBeforeFocus&) = delete;
  KeysBeforeFocus& operator=(const KeysBeforeFocus&) = delete;

 private:
  QPointer<QDialog> dialog_;
};

}  // namespace velmo
