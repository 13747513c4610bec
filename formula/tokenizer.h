#pragma once
// TokenizeFormula: FormulaText into the flat token table (TokenText,
// TokenType, TokenCount) and the count of lines (StatementCount).
//
// Token types: 1..88 a catalogue name (the function number), kTokenName a
// variable, kTokenOp one operator character, kTokenNumber a number, 0 empty.
// A word takes in every character up to the next operator or carriage return;
// a character that starts no other token (a tab, a bare line feed, ".", "_",
// "^", a Chinese character) starts a word too, so the scan always moves on and
// Chinese variable names work.  At most 1000 tokens are kept; the rest of the
// text is dropped.  The text is taken byte by byte (UTF-8 or GBK): no byte of a
// multi-byte character is an operator, a blank, a letter or a digit.
#include <string_view>

#include "formula/formula_state.h"

namespace velmo::formula {

// The 13 operator characters + - * / % > < = ; : ( ) ,
bool IsFormulaOp(std::string_view ch);
bool IsAlphaChar(std::string_view ch);  // A..Z, a..z
bool IsDigitChar(std::string_view ch);  // 0..9

// Reads FormulaText from ScanPos to its end; writes the token tables and
// TokenCount, adds to StatementCount, leaves ScanPos, CurWord and PrevClass
// where the scan ended.
void TokenizeFormula(FormulaState& fs);

}  // namespace velmo::formula
