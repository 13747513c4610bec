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
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool continuation = (c & 0xC0) == 0x80;  // inside a multi-byte character
    if (c == '\n') {
      ++here.Line;
      here.Column = 1;
      continue;
    }
    if (c == '\r' || continuation) continue;
    const Place p = here;
    ++here.Column;
    if (c == ' ' || c == '\t') continue;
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
  return f.What == TextFault::Kind::MissingArgument ? at + "处缺少参数" : at + "的括号没有闭合";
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
