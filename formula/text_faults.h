#pragma once
// The faults of a formula's text that the run would read silently: an
// argument left out (an empty place between "(" or "," and the next "," or
// ")", or before the statement's end), a "(" that the statement never
// closes, a full-width bracket, comma or sign typed for its half-width one
// (as a Chinese input method types them: "MA（CLOSE,5）"), and two values
// with only blanks between them ("MA(CLOSE 5)": a comma or an operator left
// out).  The run reads such a text in its own lenient way (an unknown name
// or a missing value is 0), so the formula manager and velmo-formula-check
// say where it is.
#include <string>
#include <string_view>
#include <vector>

namespace velmo::formula {

struct TextFault {
  enum class Kind { MissingArgument, UnclosedBracket, FullWidthSign, MissingSeparator };
  Kind What = Kind::MissingArgument;
  int Line = 1;    // 1-based
  int Column = 1;  // 1-based, in characters
  std::string Sign = {};  // FullWidthSign: the character typed (UTF-8)
  bool operator==(const TextFault&) const = default;
};

// Every fault of `text` (lines end in LF or CR LF), in the order of the text.
// A full-width sign counts as its half-width one for the other faults.
std::vector<TextFault> FindTextFaults(std::string_view text);

// "第1行第10字处缺少参数", "第1行第5字的括号没有闭合",
// "第1行第5字的“（”是全角符号，应为半角的“(”", "第1行第12字处缺少逗号或运算符".
std::string DescribeTextFault(const TextFault& f);
// The faults described one after another, at most `most` of them.
std::string DescribeTextFaults(const std::vector<TextFault>& faults, std::size_t most = 3);

}  // namespace velmo::formula
