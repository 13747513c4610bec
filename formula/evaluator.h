#pragma once
// The compile pass and the evaluator of the formula language.
//
// A formula is a list of statements: "name:expr" an output line, "name=expr"
// (or "name:=expr") an intermediate, or a bare expression.  CompileFormula
// tokenizes FormulaText and registers every definition in VarTable; the
// evaluator is a recursive descent over the token table with one routine per
// level of precedence and one cursor (TokenCursor) that all share:
//   statement  := {";"} ( name "=" expr | name ":" expr | expr )
//   expr       := term { ("+" | "-") term }
//   term       := unary { ("*" | "/" | "%") unary }
//   unary      := ["+" | "-"] primary
//   primary    := "(" statement [")"] | atom
//   atom       := number | name | function
// "%" is an integer division (both sides to the nearest whole number, the
// quotient truncated), not a remainder.
//
// Variables are evaluated lazily, at most once per (variable, bar), and the
// value is kept with a computed flag (a value of 0 is kept too).  A reference
// to a variable whose evaluation at that bar is under way ("A:A+1",
// "A:B;B:A") gives 0.  A variable that reaches back through its own earlier
// bars ("A:REF(A,1)+C") is filled in ascending bar order once the nesting grows,
// so the work is linear in the bars and the stack stays shallow; nesting past
// a fixed depth gives 0.  Faults inside a formula give a value (mostly 0) and
// are never reported; only the compile pass refuses a formula, naming the
// function it cannot compute.
#include <cstdint>
#include <string_view>

#include "formula/formula_state.h"
#include "platform/status.h"

namespace velmo::formula {

// Tokenizes FormulaText from position 1 (StatementCount, VarCount, TokenCount
// start at 0) and builds VarTable, VarCount and a ValueTable with nothing
// computed for bars 0..Data.BarCount.  A name directly after "IF(" followed by
// "=" is a comparison, not a definition.  Errors (nothing is evaluated then):
// a function whose data this system does not keep, named in the message; a
// call while a run evaluates.
Status CompileFormula(FormulaState& fs);

// Whether the name token in slot `t` (of the tokens in use) is defined there:
// "=" or ":" follows it, and it is not the name a comparison "IF(name=..."
// starts with.
bool IsDefinitionAt(const FormulaState& fs, std::int32_t t);

// One grammar level each: evaluate at CurBar from TokenCursor into `result`,
// leave TokenCursor on the first token not used.  EvalStatement always moves
// the cursor on by at least one token.
void EvalStatement(FormulaState& fs, float& result);
void EvalExpression(FormulaState& fs, float& result);
void EvalTerm(FormulaState& fs, float& result);
void EvalUnary(FormulaState& fs, float& result);
void EvalPrimary(FormulaState& fs, float& result);
void EvalAtom(FormulaState& fs, float& result);

// The value at CurBar of the name or function token in `slot`.
float EvalName(FormulaState& fs, std::int32_t slot);

// The value of VarTable entry `var` at `bar`: kept, or evaluated from its
// definition now.  0 outside bars 0..BarCount and for an unknown entry.
float EvaluateVariable(FormulaState& fs, std::int32_t var, std::int32_t bar);

// Records `value` as the variable `name`'s value at CurBar (a bar outside
// 0..BarCount stores nothing) with its Kind and Start; a name without an entry
// is added while the table has room, else dropped.
void StoreVariable(FormulaState& fs, std::string_view name, float value, std::int32_t start,
                   std::int16_t kind);

// left := left op right, in single precision; "/" and "%" by 0 give 0, "%"
// with an operand outside 32 bits or a right side that rounds to 0 leaves left.
void ApplyBinaryOp(char op, float& left, float right);
// value := -value when sign is '-'.
void ApplyNegation(char sign, float& value);

// The value of function `number` with TokenCursor on its token; leaves the
// cursor on the function's last token (its ")" or the name itself).
float CallBuiltin(FormulaState& fs, std::int16_t number);

// A whole run: empties the token tables and the window cache, compiles `text`
// (CR LF is appended) and evaluates every output line at bars first..last
// (clamped to 0..BarCount) in ascending order, as the chart's run does; the
// values are then in ValueTable (see FormulaValue).  Turned away while another
// run evaluates.  A run whose work passes its limit (see WorkLimit) is stopped
// with kFormulaStopped; the values it has made are kept, the rest are 0.
inline constexpr std::string_view kFormulaStopped = "公式计算量过大,已停止计算";
Status RunFormula(FormulaState& fs, std::string_view text, std::int32_t first, std::int32_t last);

// The output lines of the compiled formula evaluated bar by bar at lo..hi
// (within 0..ValueBars - 1), in ascending order, each bar's lines in table
// order: the walk that any formula can take.  RunFormula takes it for the
// formulas it cannot evaluate over the whole range at once.
void WalkOutputLines(FormulaState& fs, std::int32_t lo, std::int32_t hi);

// ValueTable[var, bar]; 0 outside the table or when not computed.
float FormulaValue(const FormulaState& fs, std::int32_t var, std::int32_t bar);

}  // namespace velmo::formula
