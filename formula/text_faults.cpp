#include "formula/text_faults.h"

#include <algorithm>
#include <cstdint>

namespace velmo::formula {
namespace {

bool IsOperator(char c) {
  switch (c) {
    case '+': case '-': case '*': case '/': case '%': case '>': case '<': case '=': case ':':
      return true;
    default:
      return false;
  }
}

struct Place {
  int Line = 1, Column = 1;
};

// The full-width signs of a Chinese input method and the signs they stand
// for (U+FF05 to U+FF1E, each three bytes in UTF-8).
struct WideSign {
  std::string_view Wide;
  char Half;
};
constexpr WideSign kWideSigns[] = {
    {"（", '('}, {"）", ')'}, {"，", ','}, {"；", ';'}, {"：", ':'}, {"＋", '+'}, {"－", '-'},
    {"＊", '*'}, {"／", '/'}, {"＝", '='}, {"＜", '<'}, {"＞", '>'}, {"％", '%'},
};

// The half-width sign `text` starts with a full-width one of at `i`, or 0.
char HalfOf(std::string_view text, std::size_t i) {
  for (const WideSign& w : kWideSigns)
    if (text.substr(i, w.Wide.size()) == w.Wide) return w.Half;
  return 0;
}

// The number of bytes of the UTF-8 character that starts with byte `c`.
std::size_t CharBytes(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

// A character that separates values or closes them: an operator, a bracket,
// a comma, the statement's end.
bool IsSeparator(char c) { return IsOperator(c) || c == '(' || c == ')' || c == ',' || c == ';'; }

// An open bracket: where it is, and whether the argument now being written
// in it has anything yet.
struct Open {
  Place At;
  bool Filled = false;
};

}  // namespace

std::vector<TextFault> FindTextFaults(std::string_view text) {
  std::vector<TextFault> faults;
  std::vector<Open> open;
  Place here;
  auto fault = [&](TextFault::Kind k, Place p) { faults.push_back({k, p.Line, p.Column}); };
  // The statement ends: what it left open, and an argument it left empty.
  auto endStatement = [&](Place p) {
    if (!open.empty() && !open.back().Filled) fault(TextFault::Kind::MissingArgument, p);
    for (const Open& o : open) fault(TextFault::Kind::UnclosedBracket, o.At);
    open.clear();
  };
  // What came last in the statement: a value's character or a ")" (after
  // which another value needs a separator), and whether blanks followed it.
  bool afterValue = false, afterClose = false, blanks = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    const bool continuation = (c & 0xC0) == 0x80;  // inside a multi-byte character
    if (c == '\n') {
      ++here.Line;
      here.Column = 1;
      afterValue = afterClose = false;
      continue;
    }
    if (c == '\r' || continuation) continue;
    const Place p = here;
    ++here.Column;
    if (c == ' ' || c == '\t') {
      blanks = true;
      continue;
    }
    if (c >= 0xC0) {
      if (const char half = HalfOf(text, i)) {
        faults.push_back({TextFault::Kind::FullWidthSign, p.Line, p.Column,
                          std::string(text.substr(i, CharBytes(c)))});
        c = static_cast<unsigned char>(half);
      }
    }
    const bool value = !IsSeparator(static_cast<char>(c));
    // A value right after a ")", or after another value with only blanks
    // between them: the run would read the two as one unknown name.
    if (value && (afterClose || (afterValue && blanks))) fault(TextFault::Kind::MissingSeparator, p);
    afterValue = value;
    afterClose = c == ')';
    blanks = false;
    switch (c) {
      case '(':
        if (!open.empty()) open.back().Filled = true;
        open.push_back({p, false});
        break;
      case ',':
        if (open.empty()) break;
        if (!open.back().Filled) fault(TextFault::Kind::MissingArgument, p);
        open.back().Filled = false;
        break;
      case ')':
        if (open.empty()) break;
        if (!open.back().Filled) fault(TextFault::Kind::MissingArgument, p);
        open.pop_back();
        break;
      case ';':
        endStatement(p);
        break;
      default:
        // An operator alone is no argument ("(,"  and "(+," both lack one).
        if (!open.empty() && !IsOperator(static_cast<char>(c))) open.back().Filled = true;
        break;
    }
  }
  endStatement(here);
  std::stable_sort(faults.begin(), faults.end(), [](const TextFault& a, const TextFault& b) {
    return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
  });
  return faults;
}

std::string DescribeTextFault(const TextFault& f) {
  const std::string at = "第" + std::to_string(f.Line) + "行第" + std::to_string(f.Column) + "字";
  switch (f.What) {
    case TextFault::Kind::MissingArgument: return at + "处缺少参数";
    case TextFault::Kind::UnclosedBracket: return at + "的括号没有闭合";
    case TextFault::Kind::MissingSeparator: return at + "处缺少逗号或运算符";
    case TextFault::Kind::FullWidthSign: {
      const char half = HalfOf(f.Sign, 0);
      return at + "的“" + f.Sign + "”是全角符号，应为半角的“" + std::string(1, half) + "”";
    }
  }
  return at;
}

std::string DescribeTextFaults(const std::vector<TextFault>& faults, std::size_t most) {
  std::string out;
  for (std::size_t i = 0; i < faults.size() && i < most; ++i) {
    if (i > 0) out += "，";
    out += DescribeTextFault(faults[i]);
  }
  if (faults.size() > most) out += "等";
  return out;
}

}  // namespace velmo::formula
