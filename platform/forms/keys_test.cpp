/*
 * Checks the conversion from Qt keys to virtual-key codes with one table of named cases, run
 * through a single loop. The cases cover the keypad rows, the three ranges, the plain rows and a
 * key that has no code.
 */
#include "platform/forms/keys.h"

#include <gtest/gtest.h>

#include "platform/vkeys.h"

namespace velmo {
namespace keys_test {
namespace {

TEST(Keys, QtKeysBecomeVirtualKeyCodesWithShiftMask) {
  const Qt::KeyboardModifiers kp = Qt::KeypadModifier;
  struct Case {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers mods;
    // Key codes are written as plain numbers, so a wrong constant behind the conversion shows up
    // as a failure too.
    VbKey expected;
  };
  // The letter case adds up as 65 + 16 = 81 for Q, with mask 1 + 2 + 4 = 7. Keypad Up has no
  // keypad row and must fall through to the plain one, 38.
  const Case cases[] = {
      {"Enter", Qt::Key_Return, {}, {13, 0}},
      {"keypad Enter", Qt::Key_Enter, kp, {13, 0}},
      {"Esc", Qt::Key_Escape, {}, {27, 0}},
      {"PageUp", Qt::Key_PageUp, {}, {33, 0}},
      {"End", Qt::Key_End, {}, {35, 0}},
      {"Left", Qt::Key_Left, {}, {37, 0}},
      {"Down with Ctrl", Qt::Key_Down, Qt::ControlModifier, {40, vbCtrlMask}},
      {"keypad Up (Num Lock off)", Qt::Key_Up, kp, {38, 0}},
      {"Insert", Qt::Key_Insert, {}, {45, 0}},
      {"the menu key", Qt::Key_Menu, {}, {93, 0}},
      {"F10", Qt::Key_F10, {}, {121, 0}},
      {"digit row 7", Qt::Key_7, {}, {55, 0}},
      {"keypad 0", Qt::Key_0, kp, {96, 0}},
      {"keypad 7", Qt::Key_7, kp, {103, 0}},
      {"keypad 9", Qt::Key_9, kp, {105, 0}},
      {"keypad *", Qt::Key_Asterisk, kp, {106, 0}},
      {"keypad /", Qt::Key_Slash, kp, {111, 0}},
      {"keypad -", Qt::Key_Minus, kp, {109, 0}},
      {"minus key", Qt::Key_Minus, {}, {189, 0}},
      {"Shift+8 is the 8 key", Qt::Key_Asterisk, Qt::ShiftModifier, {56, vbShiftMask}},
      {"[", Qt::Key_BracketLeft, {}, {219, 0}},
      {"]", Qt::Key_BracketRight, {}, {221, 0}},
      {"\\", Qt::Key_Backslash, {}, {220, 0}},
      {"letter with Shift, Ctrl and Alt", Qt::Key_Q,
       Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, {81, 7}},
      {"Alt alone", Qt::Key_Alt, Qt::AltModifier, {18, vbAltMask}},
      {"unknown key keeps the mask", Qt::Key_VolumeUp, Qt::ShiftModifier, {0, vbShiftMask}},
  };
  for (const Case& c : cases) {
    // Puts the case's name into a failure message, since the cases share the same two checks.
    SCOPED_TRACE(c.name);
    const VbKey got = VbKeyFromQt(c.qtKey, c.mods);
    EXPECT_EQ(got.keyCode, c.expected.keyCode);
    EXPECT_EQ(got.shift, c.expected.shift);
  }
}

}  // namespace
}  // namespace keys_test
}  // namespace velmo
