#pragma once
// The faults of a formula's text that the run would read silently: an
// argument left out (an empty place between "(" or "," and the next "," or
// ")", or before the statement's end) and a "(" that the statement never
// closes.  The run reads such a text in its own lenient way (a missing value
// is 0), so the formula manager and velmo-formula-check say where it is.
#include <string>
#include <string_view>
#include <vector>

namespace velmo::formula {

struct TextFault {
  enum class Kind { MissingArgument, UnclosedBracket };
  Kind What = Kind::MissingArgument;
  int Line = 1;    // 1-based
  int Column = 1;  // 1-based, in characters
  bool operator==(const TextFault&) const = default;
};

// Every fault of `text` (lines end in LF or CR LF), in the order of the text.
std::vector<TextFault> FindTextFaults(std::string_view text);

// "第1行第10字处缺少参数", "第1行第5字的括号没有闭合".
std::string DescribeTextFault(const TextFault& f);
// The faults described one after another, at most `most` of them.
std::string DescribeTextFaults(const std::vector<TextFault>& faults, std::size_t most = 3);

}  // namespace velmo::formula
