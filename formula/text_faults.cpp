#include "formula/text_faults.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "formula/evaluator.h"
#include "formula/formula_state.h"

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

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::vector<TextFault> FindFormulaFaults(std::string_view text) {
  std::vector<TextFault> faults = FindTextFaults(text);
  // The run's own compile pass, so that a name counts as known exactly when
  // the run finds it.
  auto fs = std::make_unique<FormulaState>();
  LoadFunctionCatalogue(*fs);
  fs->FormulaText = WithCrLf(text) + "\r\n";
  (void)CompileFormula(*fs);  // a refused function is the run's own message
  const std::string& t = fs->FormulaText;
  // Lines and characters counted as FindTextFaults counts them, by one walk
  // over the text in token order.
  std::size_t at = 0;
  Place here;
  auto placeOf = [&](std::size_t offset) {
    for (; at < offset && at < t.size(); ++at) {
      const auto c = static_cast<unsigned char>(t[at]);
      if (c == '\n') {
        ++here.Line;
        here.Column = 1;
      } else if (c != '\r' && (c & 0xC0) != 0x80) {
        ++here.Column;
      }
    }
    return here;
  };
  const std::size_t told = faults.size();
  for (std::int32_t k = 0; k < fs->TokenCount; ++k) {
    const auto sk = static_cast<std::size_t>(k);
    if (fs->TokenType[sk] != kTokenName || fs->TokenVar[sk] >= 0 || IsDefinitionAt(*fs, k)) continue;
    std::string_view name = fs->TokenText[sk];
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty()) continue;
    const Place from = placeOf(static_cast<std::size_t>(fs->TokenPos[sk]));
    const Place to = placeOf(static_cast<std::size_t>(fs->TokenPos[sk]) + name.size());
    const bool inside = std::any_of(faults.begin(), faults.begin() + static_cast<std::ptrdiff_t>(told), [&](const TextFault& f) {
      const bool afterFrom = f.Line > from.Line || (f.Line == from.Line && f.Column >= from.Column);
      const bool beforeTo = f.Line < to.Line || (f.Line == to.Line && f.Column < to.Column);
      return afterFrom && beforeTo;
    });
    if (!inside) faults.push_back({TextFault::Kind::UnknownName, from.Line, from.Column, std::string(name)});
  }
  // A call short of the arguments its function takes ("MA(CLOSE)", which the
  // run reads as 0): the argument is missing where the call closes.  A call
  // holding another fault (an empty place, two values run together, a
  // full-width comma) is told by that fault only.
  auto sign = [&](std::int32_t k) {
    std::string_view tok = fs->TokenText[static_cast<std::size_t>(k)];
    while (!tok.empty() && tok.front() == ' ') tok.remove_prefix(1);
    while (!tok.empty() && tok.back() == ' ') tok.remove_suffix(1);
    return tok.size() == 1 ? tok[0] : '\0';
  };
  struct ShortCall {
    std::size_t Open, Close;  // the text offsets of its brackets
  };
  std::vector<ShortCall> shortCalls;
  for (std::int32_t k = 0; k + 1 < fs->TokenCount; ++k) {
    const std::int16_t number = fs->TokenType[static_cast<std::size_t>(k)];
    if (number < 1 || number > kFunctionCount || sign(k + 1) != '(') continue;
    const int wanted = FunctionArgumentCount(fs->Catalogue.Slots[static_cast<std::size_t>(number - 1)]);
    int depth = 0, given = 1;
    std::int32_t close = -1;
    for (std::int32_t j = k + 1; j < fs->TokenCount && close < 0; ++j) {
      const char c = sign(j);
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) close = j;
      if (c == ',' && depth == 1) ++given;
      if (c == ';') break;  // the statement ends with the call open: told already
    }
    if (close >= 0 && given < wanted)
      shortCalls.push_back({static_cast<std::size_t>(fs->TokenPos[static_cast<std::size_t>(k + 1)]),
                            static_cast<std::size_t>(fs->TokenPos[static_cast<std::size_t>(close)])});
  }
  // An inner call closes first: the places in the order of the text.
  std::vector<std::pair<std::size_t, std::size_t>> offsets;  // (offset, call) for both brackets
  for (std::size_t i = 0; i < shortCalls.size(); ++i) {
    offsets.emplace_back(shortCalls[i].Open, i);
    offsets.emplace_back(shortCalls[i].Close, i);
  }
  std::sort(offsets.begin(), offsets.end());
  std::vector<Place> opens(shortCalls.size()), closes(shortCalls.size());
  at = 0;
  here = Place{};
  for (const auto& [offset, i] : offsets) (offset == shortCalls[i].Open ? opens : closes)[i] = placeOf(offset);
  const std::size_t found = faults.size();
  auto before = [](const Place& a, int line, int column) { return a.Line < line || (a.Line == line && a.Column <= column); };
  for (std::size_t i = 0; i < shortCalls.size(); ++i) {
    const bool holdsOne = std::any_of(faults.begin(), faults.begin() + static_cast<std::ptrdiff_t>(found), [&](const TextFault& f) {
      return before(opens[i], f.Line, f.Column) && !before(closes[i], f.Line, f.Column - 1);
    });
    if (!holdsOne) faults.push_back({TextFault::Kind::MissingArgument, closes[i].Line, closes[i].Column});
  }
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
    case TextFault::Kind::UnknownName: return at + "的名称“" + f.Sign + "”未定义";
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
