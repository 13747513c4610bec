#pragma once
// Qt keys to Windows virtual-key codes and the shift mask (platform/vkeys.h).
#include <Qt>
#include <QKeyEvent>

namespace velmo {

struct VbKey {
  int keyCode = 0;  // 0: a key the windows have no code for
  int shift = 0;    // vbShiftMask | vbCtrlMask | vbAltMask

  bool operator==(const VbKey&) const = default;
};

int VbShiftMask(Qt::KeyboardModifiers mods);

// A key of the numeric keypad (Qt::KeypadModifier) gives the keypad code:
// digits 96..105, * 106, + 107, - 109, . 110, / 111.  A shifted character key
// gives the code of its key ("!" is the digit 1 with Shift, "+" the "=" key).
VbKey VbKeyFromQt(int qtKey, Qt::KeyboardModifiers mods);
inline VbKey VbKeyFromQt(const QKeyEvent& e) { return VbKeyFromQt(e.key(), e.modifiers()); }

// The character a key press types, as a KeyPress handler gets it: Enter 13,
// Backspace 8, Tab 9, Esc 27, an ASCII character its code; 0 for any other
// key or text (the windows' key handlers look at ASCII only).
int VbKeyAscii(const QKeyEvent& e);

}  // namespace velmo
