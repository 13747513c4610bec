#pragma once
// The faults of a formula's text that the run would read silently: an
// argument left out (an empty place between "(" or "," and the next "," or
// ")", or before the statement's end), a "(" that the statement never
// closes, a full-width bracket, comma or sign typed for its half-width one
// (as a Chinese input method types them: "MA（CLOSE,5）"), and two values
// with only blanks between them ("MA(CLOSE 5)": a comma or an operator left
// out).  The run reads such a text in its own lenient way (an unknown name
// or a missing value is 0), so the formula manager and velmo-formula-check
// say where it is.  FindFormulaFaults adds the names that are no function,
// data name or variable of the formula (a misspelt "MAA(CLOSE,5)"), which
// the run reads as 0 at every bar.
#include <string>
#include <string_view>
#include <vector>

namespace velmo::formula {

struct TextFault {
  enum class Kind { MissingArgument, UnclosedBracket, FullWidthSign, MissingSeparator, UnknownName };
  Kind What = Kind::MissingArgument;
  int Line = 1;    // 1-based
  int Column = 1;  // 1-based, in characters
  std::string Sign = {};  // FullWidthSign: the character typed (UTF-8); UnknownName: the name
  bool operator==(const TextFault&) const = default;
};

// Every fault of `text` (lines end in LF or CR LF), in the order of the text.
// A full-width sign counts as its half-width one for the other faults.
std::vector<TextFault> FindTextFaults(std::string_view text);

// The faults of FindTextFaults and, in the same order of the text, every
// name that the compile pass of the same text leaves unknown: a name token
// that neither a definition anywhere in the formula (as the compile pass
// registers them) nor the function catalogue knows, where it is read rather
// than defined.  A name whose characters hold a fault of the text (two
// values run together, a full-width bracket) is told by that fault only.
std::vector<TextFault> FindFormulaFaults(std::string_view text);

// `text` with every line ending in CR LF, as the formula language reads it
// (a bare LF becomes CR LF), without line ends at its end.
std::string WithCrLf(std::string_view text);

// "第1行第10字处缺少参数", "第1行第5字的括号没有闭合",
// "第1行第5字的“（”是全角符号，应为半角的“(”", "第1行第12字处缺少逗号或运算符",
// "第1行第3字的名称“MAA”未定义".
std::string DescribeTextFault(const TextFault& f);
// The faults described one after another, at most `most` of them.
std::string DescribeTextFaults(const std::vector<TextFault>& faults, std::size_t most = 3);

}  // namespace velmo::formula
