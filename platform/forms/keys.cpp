/*
 * Turns Qt keys and modifiers into virtual-key codes with a shift mask, and key presses into ASCII
 * codes. With the keypad modifier set, a lookup tries the keypad rows of a constant table first;
 * then come the letter, digit and function-key ranges, then the plain rows, and the first match
 * wins. The character conversion is separate: it reads only the event's key and text, so a key
 * without a virtual-key code can still give a character. No state is kept between calls.
 */
#include "platform/forms/keys.h"

#include "platform/vkeys.h"

namespace velmo {

namespace {

// One Qt key can have two rows, told apart by the keypad flag: Key_Minus gives vbKeySubtract on
// the keypad and vbKeyOemMinus elsewhere. Several Qt keys can also share a code, as Key_Equal and
// Key_Plus do in the plain rows.
struct KeyRow {
  int qtKey;
  bool keypad;  // the row applies only to a key of the numeric keypad
  int vk;
};

// Letters, digits and F-keys come from ranges in VbKeyFromQt; everything else is
// here.  Keypad rows come before the plain rows of the same Qt key.
constexpr KeyRow kKeys[] = {
    {Qt::Key_0, true, VbKeyNumpad(0)},
    {Qt::Key_1, true, VbKeyNumpad(1)},
    {Qt::Key_2, true, VbKeyNumpad(2)},
    {Qt::Key_3, true, VbKeyNumpad(3)},
    {Qt::Key_4, true, VbKeyNumpad(4)},
    {Qt::Key_5, true, VbKeyNumpad(5)},
    {Qt::Key_6, true, VbKeyNumpad(6)},
    {Qt::Key_7, true, VbKeyNumpad(7)},
    {Qt::Key_8, true, VbKeyNumpad(8)},
    {Qt::Key_9, true, VbKeyNumpad(9)},
    {Qt::Key_Asterisk, true, vbKeyMultiply},
    {Qt::Key_Plus, true, vbKeyAdd},
    {Qt::Key_Minus, true, vbKeySubtract},
    {Qt::Key_Period, true, vbKeyDecimal},
    {Qt::Key_Comma, true, vbKeyDecimal},  // keypad decimal key of some layouts
    {Qt::Key_Slash, true, vbKeyDivide},

    {Qt::Key_Backspace, false, vbKeyBack},
    {Qt::Key_Tab, false, vbKeyTab},
    {Qt::Key_Backtab, false, vbKeyTab},
    {Qt::Key_Clear, false, vbKeyClear},
    {Qt::Key_Return, false, vbKeyReturn},
    {Qt::Key_Enter, false, vbKeyReturn},
    {Qt::Key_Shift, false, vbKeyShift},
    {Qt::Key_Control, false, vbKeyControl},
    {Qt::Key_Alt, false, vbKeyMenu},
    {Qt::Key_AltGr, false, vbKeyMenu},
    {Qt::Key_Pause, false, vbKeyPause},
    {Qt::Key_CapsLock, false, vbKeyCapital},
    {Qt::Key_Escape, false, vbKeyEscape},
    {Qt::Key_Space, false, vbKeySpace},
    {Qt::Key_PageUp, false, vbKeyPageUp},
    {Qt::Key_PageDown, false, vbKeyPageDown},
    {Qt::Key_End, false, vbKeyEnd},
    {Qt::Key_Home, false, vbKeyHome},
    {Qt::Key_Left, false, vbKeyLeft},
    {Qt::Key_Up, false, vbKeyUp},
    {Qt::Key_Right, false, vbKeyRight},
    {Qt::Key_Down, false, vbKeyDown},
    {Qt::Key_Print, false, vbKeySnapshot},
    {Qt::Key_Insert, false, vbKeyInsert},
    {Qt::Key_Delete, false, vbKeyDelete},
    {Qt::Key_NumLock, false, vbKeyNumlock},
    {Qt::Key_ScrollLock, false, vbKeyScrollLock},
    {Qt::Key_Menu, false, vbKeyApps},

    // Shifted digit-row characters of a US keyboard.
    {Qt::Key_ParenRight, false, VbKeyDigit(0)},
    {Qt::Key_Exclam, false, VbKeyDigit(1)},
    {Qt::Key_At, false, VbKeyDigit(2)},
    {Qt::Key_NumberSign, false, VbKeyDigit(3)},
    {Qt::Key_Dollar, false, VbKeyDigit(4)},
    {Qt::Key_Percent, false, VbKeyDigit(5)},
    {Qt::Key_AsciiCircum, false, VbKeyDigit(6)},
    {Qt::Key_Ampersand, false, VbKeyDigit(7)},
    {Qt::Key_Asterisk, false, VbKeyDigit(8)},
    {Qt::Key_ParenLeft, false, VbKeyDigit(9)},

    {Qt::Key_Semicolon, false, vbKeyOemSemicolon},
    {Qt::Key_Colon, false, vbKeyOemSemicolon},
    {Qt::Key_Equal, false, vbKeyOemPlus},
    {Qt::Key_Plus, false, vbKeyOemPlus},
    {Qt::Key_Comma, false, vbKeyOemComma},
    {Qt::Key_Less, false, vbKeyOemComma},
    {Qt::Key_Minus, false, vbKeyOemMinus},
    {Qt::Key_Underscore, false, vbKeyOemMinus},
    {Qt::Key_Period, false, vbKeyOemPeriod},
    {Qt::Key_Greater, false, vbKeyOemPeriod},
    {Qt::Key_Slash, false, vbKeyOemSlash},
    {Qt::Key_Question, false, vbKeyOemSlash},
    {Qt::Key_QuoteLeft, false, vbKeyOemTilde},
    {Qt::Key_AsciiTilde, false, vbKeyOemTilde},
    {Qt::Key_BracketLeft, false, vbKeyOemOpenBracket},
    {Qt::Key_BraceLeft, false, vbKeyOemOpenBracket},
    {Qt::Key_Backslash, false, vbKeyOemBackslash},
    {Qt::Key_Bar, false, vbKeyOemBackslash},
    {Qt::Key_BracketRight, false, vbKeyOemCloseBracket},
    {Qt::Key_BraceRight, false, vbKeyOemCloseBracket},
    {Qt::Key_Apostrophe, false, vbKeyOemQuote},
    {Qt::Key_QuoteDbl, false, vbKeyOemQuote},
};

}  // namespace

// Modifiers without a bit here, such as Qt::KeypadModifier, are dropped, so the mask alone does
// not tell where a key sits.
int VbShiftMask(Qt::KeyboardModifiers mods) {
  int mask = 0;
  if (mods & Qt::ShiftModifier) mask |= vbShiftMask;
  if (mods & Qt::ControlModifier) mask |= vbCtrlMask;
  if (mods & Qt::AltModifier) mask |= vbAltMask;
  return mask;
}

VbKey VbKeyFromQt(int qtKey, Qt::KeyboardModifiers mods) {
  const int shift = VbShiftMask(mods);
  // This pass must come before the ranges: a keypad Key_7 also lies in the digit range and would
  // come back as vbKey0 + 7 instead of VbKeyNumpad(7).
  if (mods & Qt::KeypadModifier) {
    for (const KeyRow& row : kKeys) {
      if (row.keypad && row.qtKey == qtKey) return {row.vk, shift};
    }
  }
  // Keypad keys without a keypad row (arrows, Home, ... with Num Lock off) are
  // the keys they stand for.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return {vbKeyA + (qtKey - Qt::Key_A), shift};
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return {vbKey0 + (qtKey - Qt::Key_0), shift};
  // The offset works because both sets of codes run in the same order without gaps: Key_F10 is
  // nine after Key_F1, so it gives vbKeyF1 + 9.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return {vbKeyF1 + (qtKey - Qt::Key_F1), shift};
  for (const KeyRow& row : kKeys) {
    // Skipping keypad rows lets the asterisk of the main keys pass the vbKeyMultiply row and reach
    // the row of digit 8.
    if (!row.keypad && row.qtKey == qtKey) return {row.vk, shift};
  }
  return {0, shift};
}

int VbKeyAscii(const QKeyEvent& e) {
  // These keys are decided by key code, so their result does not depend on the text the event
  // carries.
  switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Escape: return 27;
    default: break;
  }
  const QString text = e.text();
  // Exactly one character from 1 to 127 counts: "a" gives 97, while empty text, a longer string or
  // "é" (233) gives 0.
  if (text.size() == 1 && text[0].unicode() > 0 && text[0].unicode() < 128) return text[0].unicode();
  return 0;
}

}  // namespace velmo
