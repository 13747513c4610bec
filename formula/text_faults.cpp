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

// The function's name in its call form ("MA" of "MA(X,N)").
std::string FunctionNameOf(std::string_view form) { return std::string(form.substr(0, form.find('('))); }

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
  // A call with another count of arguments than its function takes, which
  // the run reads in its own way: short of them ("MA(CLOSE)", read as 0) the
  // argument is missing where the call closes; a function that takes some
  // written without any ("MA", read as 0) is named where it stands; an
  // argument too many ("MA(CLOSE,5,3)", or any after a data name, which the
  // run leaves unread) is named where it begins.  A call holding another
  // fault (an empty place, two values run together, a full-width comma) is
  // told by that fault only; the empty brackets after a data name
  // ("CLOSE()") hold no missing argument but an argument too many.
  auto sign = [&](std::int32_t k) {
    std::string_view tok = fs->TokenText[static_cast<std::size_t>(k)];
    while (!tok.empty() && tok.front() == ' ') tok.remove_prefix(1);
    while (!tok.empty() && tok.back() == ' ') tok.remove_suffix(1);
    return tok.size() == 1 ? tok[0] : '\0';
  };
  auto offsetOf = [&](std::int32_t k) { return static_cast<std::size_t>(fs->TokenPos[static_cast<std::size_t>(k)]); };
  struct CallFault {
    TextFault::Kind What;
    std::size_t At;           // the text offset the fault is named at
    std::size_t Open, Close;  // the text offsets of the call's brackets (none: At)
    std::string Form;         // the call as the catalogue writes it
  };
  std::vector<CallFault> calls;
  for (std::int32_t k = 0; k < fs->TokenCount; ++k) {
    const std::int16_t number = fs->TokenType[static_cast<std::size_t>(k)];
    if (number < 1 || number > kFunctionCount) continue;
    const FunctionEntry& entry = fs->Catalogue.Slots[static_cast<std::size_t>(number - 1)];
    const int wanted = FunctionArgumentCount(entry);
    if (k + 1 >= fs->TokenCount || sign(k + 1) != '(') {
      if (wanted > 0) calls.push_back({TextFault::Kind::NoArguments, offsetOf(k), offsetOf(k), offsetOf(k), FunctionCallForm(entry)});
      continue;
    }
    int depth = 0, given = 1;
    std::int32_t close = -1, extra = -1;  // the ")" and the "," or "(" the first argument too many follows
    for (std::int32_t j = k + 1; j < fs->TokenCount && close < 0; ++j) {
      const char c = sign(j);
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) close = j;
      if (c == ',' && depth == 1 && ++given == wanted + 1) extra = j;
      if (c == ';') break;  // the statement ends with the call open: told already
    }
    if (close < 0) continue;
    if (wanted == 0) extra = k + 1;
    if (given < wanted) {
      calls.push_back({TextFault::Kind::MissingArgument, offsetOf(close), offsetOf(k + 1), offsetOf(close), {}});
    } else if (given > wanted) {
      calls.push_back({TextFault::Kind::ExtraArgument, offsetOf(extra), offsetOf(k + 1), offsetOf(close), FunctionCallForm(entry)});
    }
  }
  // The places in the order of the text (an inner call closes first).
  std::vector<std::pair<std::size_t, std::size_t>> offsets;  // (offset, index into `places`)
  for (const CallFault& c : calls) {
    offsets.emplace_back(c.Open, offsets.size());
    offsets.emplace_back(c.Close, offsets.size());
    offsets.emplace_back(c.At, offsets.size());
  }
  std::sort(offsets.begin(), offsets.end());
  std::vector<Place> places(offsets.size());
  at = 0;
  here = Place{};
  for (const auto& [offset, i] : offsets) places[i] = placeOf(offset);
  auto before = [](const Place& a, int line, int column) { return a.Line < line || (a.Line == line && a.Column <= column); };
  // The one fault of a data name's empty brackets is its argument too many.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Place& open = places[3 * i];
    const Place& close = places[3 * i + 1];
    if (calls[i].What != TextFault::Kind::ExtraArgument || calls[i].At != calls[i].Open) continue;
    std::erase_if(faults, [&](const TextFault& f) {
      return f.What == TextFault::Kind::MissingArgument && f.Line == close.Line && f.Column == close.Column &&
             before(open, f.Line, f.Column);
    });
  }
  const std::size_t found = faults.size();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Place& open = places[3 * i];
    const Place& close = places[3 * i + 1];
    const Place& where = places[3 * i + 2];
    const bool holdsOne = calls[i].Open != calls[i].Close &&
                          std::any_of(faults.begin(), faults.begin() + static_cast<std::ptrdiff_t>(found), [&](const TextFault& f) {
                            return before(open, f.Line, f.Column) && !before(close, f.Line, f.Column - 1);
                          });
    if (!holdsOne) faults.push_back({calls[i].What, where.Line, where.Column, calls[i].Form});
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
    case TextFault::Kind::NoArguments: return at + "的" + FunctionNameOf(f.Sign) + "缺少参数，应写作" + f.Sign;
    case TextFault::Kind::ExtraArgument: return at + "起参数多余，应写作" + f.Sign;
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
