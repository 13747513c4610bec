#include "formula/tokenizer.h"

#include <algorithm>
#include <climits>
#include <string>

namespace velmo::formula {
namespace {

bool IsOpChar(char c) {
  switch (c) {
    case '+': case '-': case '*': case '/': case '%': case '>': case '<': case '=':
    case ';': case ':': case '(': case ')': case ',':
      return true;
    default:
      return false;
  }
}
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `pos` is the 1-based position of the token's first character.
void StoreToken(FormulaState& fs, std::string text, std::int16_t type, std::int32_t pos) {
  if (fs.TokenCount < 0 || fs.TokenCount >= kTokenSlots) return;  // never past slot 1000
  fs.TokenText[static_cast<std::size_t>(fs.TokenCount)] = std::move(text);
  fs.TokenType[static_cast<std::size_t>(fs.TokenCount)] = type;
  fs.TokenPos[static_cast<std::size_t>(fs.TokenCount)] = pos - 1;
  ++fs.TokenCount;
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// A collected word at a line end or an operator: a catalogue name (in any
// case, trailing blanks ignored), else a number when it began with a digit,
// else a variable name.  The text is kept as typed.
void StoreWord(FormulaState& fs, std::int32_t pos) {
  std::string_view w = fs.CurWord;
  while (!w.empty() && w.back() == ' ') w.remove_suffix(1);
  std::int16_t type = FindFunction(fs.Catalogue, UpperAscii(w));
  if (type == 0) type = fs.PrevClass == 3 ? kTokenNumber : kTokenName;
  StoreToken(fs, fs.CurWord, type, pos);
}

}  // namespace

bool IsFormulaOp(std::string_view ch) { return !ch.empty() && IsOpChar(ch[0]); }
bool IsAlphaChar(std::string_view ch) { return !ch.empty() && IsAlpha(ch[0]); }
bool IsDigitChar(std::string_view ch) { return !ch.empty() && IsDigit(ch[0]); }

void TokenizeFormula(FormulaState& fs) {
  const std::string& text = fs.FormulaText;
  const std::int32_t len = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX - 4));
  auto at = [&](std::int32_t pos) -> char {  // 1-based; 0 past the end
    return pos >= 1 && pos <= len ? text[static_cast<std::size_t>(pos - 1)] : '\0';
  };
  if (fs.ScanPos < 1) fs.ScanPos = 1;
  fs.CurWord.clear();
  fs.TokenCount = 0;
  fs.PrevClass = 0;
  std::int32_t wordPos = 1;  // where CurWord began
  while (fs.ScanPos <= len) {
    while (fs.ScanPos <= len && at(fs.ScanPos) == ' ') ++fs.ScanPos;
    if (fs.TokenCount > 998) break;
    if (fs.ScanPos > len) break;
    char c = at(fs.ScanPos);
    if (c == '\r') {
      if (!fs.CurWord.empty()) StoreWord(fs, wordPos);
      if (fs.PrevClass != 7) ++fs.StatementCount;
      fs.ScanPos += 2;  // the line feed after it is skipped unseen
      fs.CurWord.clear();
      fs.PrevClass = 7;
      continue;
    }
    if (IsOpChar(c) && c != ':') {
      if (!fs.CurWord.empty()) StoreWord(fs, wordPos);
      StoreToken(fs, std::string(1, c), kTokenOp, fs.ScanPos);
      ++fs.ScanPos;
      fs.PrevClass = 1;
      fs.CurWord.clear();
      continue;
    }
    if (c == ':') {
      std::string_view w = fs.CurWord;
      while (!w.empty() && w.front() == ' ') w.remove_prefix(1);
      StoreToken(fs, std::string(w), kTokenName,
                 w.empty() ? fs.ScanPos : wordPos + static_cast<std::int32_t>(fs.CurWord.size() - w.size()));
      fs.CurWord.clear();
      ++fs.ScanPos;
      fs.PrevClass = 1;
      c = at(fs.ScanPos);
      if (c == '=') {
        ++fs.ScanPos;
        StoreToken(fs, "=", kTokenOp, fs.ScanPos - 1);
      } else {
        StoreToken(fs, ":", kTokenOp, fs.ScanPos - 1);
      }
      // A word may start right after the colon.
      if (c == '\0' || c == '=' || c == ' ' || c == '\r' || IsOpChar(c)) continue;
    }
    // A word (letters and any character without a rule of its own) or a
    // number: everything up to the next operator or carriage return.
    const bool number = IsDigit(c);
    if (fs.CurWord.empty()) wordPos = fs.ScanPos;
    for (;;) {
      fs.CurWord += c;
      ++fs.ScanPos;
      if (fs.ScanPos > len) return;  // no line end after it: the word is dropped
      c = at(fs.ScanPos);
      if (IsOpChar(c) || c == '\r') break;
    }
    fs.PrevClass = number ? 3 : 2;
  }
}

}  // namespace velmo::formula
