#pragma once
// Keys reach the handlers as Windows virtual-key codes with a shift mask, under
// the names VB gives them.  The window layer converts its own keys in one table
// (forms/keys.cpp).

namespace velmo {

// Shift mask bits of key and mouse events.
inline constexpr int vbShiftMask = 1;
inline constexpr int vbCtrlMask = 2;
inline constexpr int vbAltMask = 4;

// Mouse buttons; a move event carries the buttons held as these bits.
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;

inline constexpr int vbKeyBack = 8;
inline constexpr int vbKeyTab = 9;
inline constexpr int vbKeyClear = 12;
inline constexpr int vbKeyReturn = 13;
inline constexpr int vbKeyShift = 16;
inline constexpr int vbKeyControl = 17;
inline constexpr int vbKeyMenu = 18;  // Alt
inline constexpr int vbKeyPause = 19;
inline constexpr int vbKeyCapital = 20;
inline constexpr int vbKeyEscape = 27;
inline constexpr int vbKeySpace = 32;
inline constexpr int vbKeyPageUp = 33;
inline constexpr int vbKeyPageDown = 34;
inline constexpr int vbKeyEnd = 35;
inline constexpr int vbKeyHome = 36;
inline constexpr int vbKeyLeft = 37;
inline constexpr int vbKeyUp = 38;
inline constexpr int vbKeyRight = 39;
inline constexpr int vbKeyDown = 40;
inline constexpr int vbKeySnapshot = 44;
inline constexpr int vbKeyInsert = 45;
inline constexpr int vbKeyDelete = 46;
inline constexpr int vbKeyApps = 93;  // the menu key

// Digit row 48..57 and letters 65..90 are the ASCII codes of '0'..'9', 'A'..'Z'.
inline constexpr int vbKey0 = 48;
inline constexpr int vbKey9 = 57;
inline constexpr int vbKeyA = 65;
inline constexpr int vbKeyZ = 90;

inline constexpr int vbKeyNumpad0 = 96;  // numeric keypad digits 96..105
inline constexpr int vbKeyNumpad9 = 105;
inline constexpr int vbKeyMultiply = 106;
inline constexpr int vbKeyAdd = 107;
inline constexpr int vbKeySubtract = 109;
inline constexpr int vbKeyDecimal = 110;
inline constexpr int vbKeyDivide = 111;

inline constexpr int vbKeyF1 = 112;  // F1..F12 are 112..123
inline constexpr int vbKeyF10 = 121;
inline constexpr int vbKeyF12 = 123;

inline constexpr int vbKeyNumlock = 144;
inline constexpr int vbKeyScrollLock = 145;

// Punctuation keys of a US keyboard, by their unshifted character.
inline constexpr int vbKeyOemSemicolon = 186;  // ;:
inline constexpr int vbKeyOemPlus = 187;       // =+
inline constexpr int vbKeyOemComma = 188;      // ,<
inline constexpr int vbKeyOemMinus = 189;      // -_
inline constexpr int vbKeyOemPeriod = 190;     // .>
inline constexpr int vbKeyOemSlash = 191;      // /?
inline constexpr int vbKeyOemTilde = 192;      // `~
inline constexpr int vbKeyOemOpenBracket = 219;   // [{
inline constexpr int vbKeyOemBackslash = 220;     // \|
inline constexpr int vbKeyOemCloseBracket = 221;  // ]}
inline constexpr int vbKeyOemQuote = 222;         // '"

// The key code of digit d (0..9) of the digit row and of the keypad.
constexpr int VbKeyDigit(int d) { return vbKey0 + d; }
constexpr int VbKeyNumpad(int d) { return vbKeyNumpad0 + d; }
constexpr int VbKeyF(int n) { return vbKeyF1 + n - 1; }  // n = 1..12

}  // namespace velmo
