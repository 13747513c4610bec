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
// the run reads as 0 at every bar, and every call with another count of
// arguments than its function takes: short of them ("MA(CLOSE)"), none at all
// ("MA"), or one too many ("MA(CLOSE,5,3)", "CLOSE(1)").
#include <string>
#include <string_view>
#include <vector>

namespace velmo::formula {

struct TextFault {
  enum class Kind {
    MissingArgument,
    UnclosedBracket,
    FullWidthSign,
    MissingSeparator,
    UnknownName,
    NoArguments,    // a function that takes arguments written without them
    ExtraArgument,  // an argument more than the function takes
  };
  Kind What = Kind::MissingArgument;
  int Line = 1;    // 1-based
  int Column = 1;  // 1-based, in characters
  // FullWidthSign: the character typed (UTF-8); UnknownName: the name;
  // NoArguments and ExtraArgument: the call as the catalogue writes it.
  std::string Sign = {};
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
// Then every call whose count of arguments is not its function's (as the
// catalogue's usage writes the call): short of them, a MissingArgument where
// the call closes; none at all, NoArguments at the name; one too many,
// ExtraArgument at the "," before it (at the "(" after a data name).  A call
// holding another fault is told by that fault only.
std::vector<TextFault> FindFormulaFaults(std::string_view text);

// `text` with every line ending in CR LF, as the formula language reads it
// (a bare LF becomes CR LF), without line ends at its end.
std::string WithCrLf(std::string_view text);

// "第1行第10字处缺少参数", "第1行第5字的括号没有闭合",
// "第1行第5字的“（”是全角符号，应为半角的“(”", "第1行第12字处缺少逗号或运算符",
// "第1行第3字的名称“MAA”未定义", "第1行第3字的MA缺少参数，应写作MA(X,N)",
// "第1行第13字起参数多余，应写作MA(X,N)".
std::string DescribeTextFault(const TextFault& f);
// The faults described one after another, at most `most` of them.
std::string DescribeTextFaults(const std::vector<TextFault>& faults, std::size_t most = 3);

}  // namespace velmo::formula
