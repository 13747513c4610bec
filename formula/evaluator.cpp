/*
 * Compiles formula text into token and variable tables, then computes the output lines over a
 * range of bars. RunFormula compiles, offers the range to EvaluateColumns and falls back to
 * WalkOutputLines, which asks EvaluateVariable for one cell at a time. A cell that is missing is
 * computed by a recursive descent from EvalStatement to EvalAtom, and variable names found there
 * lead back to EvaluateVariable. The levels share the token cursor, the current bar, the depth
 * counters and the work count in FormulaState, so whoever moves the cursor or bar for a nested
 * evaluation must put them back. CompileFormula has to run first, because it sizes the value
 * tables and ties each name token to its variable.
 */
#include "formula/evaluator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "formula/column_eval.h"
#include "formula/eval_internal.h"
#include "formula/tokenizer.h"
#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::formula {

using namespace detail;

namespace {

// Changes only a to z; other bytes, such as those of Chinese names, stay as they are. Names are
// upper-cased before they are stored or looked up, so "ma5" and "MA5" are one variable.
std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// A number token's value: a decimal number with "." as the point, blanks
// inside ignored, an exponent with E or D; reading stops at the first
// character that cannot continue it.
float NumberTokenValue(std::string_view text) {
  std::string t(text);
  for (char& c : t)
    if (c == 'D' || c == 'd') c = 'E';
  // "1.5D3" has become "1.5E3" by now and reads as 1500.
  const double v = ParseLeadingNumber(t);
  if (std::isnan(v)) return 0.0f;
  // Converting a double beyond float's range is undefined in C++, so such values become infinities
  // before the cast.
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// Expects a name already passed through UpperAscii; the comparison itself is exact.
std::int32_t FindVar(const FormulaState& fs, const std::string& upper) {
  for (std::int32_t i = 0; i < fs.VarCount; ++i)
    if (fs.VarTable[static_cast<std::size_t>(i)].Name == upper) return i;
  return -1;
}

// The first argument of IF compares: "IF(A=1,..." tests A, it does not
// define it.
bool IsIfConditionStart(const FormulaState& fs, std::int32_t t) {
  // Needs two tokens before t, hence the bound: in "IF(A=1," the name is at t, "(" at t - 1 and IF
  // at t - 2.
  return t >= 2 && fs.TokenType[static_cast<std::size_t>(t - 1)] == kTokenOp &&
         fs.TokenText[static_cast<std::size_t>(t - 1)] == "(" &&
         fs.TokenType[static_cast<std::size_t>(t - 2)] == Fn::IF;
}

// Kind and Start are updated even when the current bar has no cell; only the value is dropped
// then.
void StoreAt(FormulaState& fs, std::int32_t var, float value, std::int32_t start, std::int16_t kind) {
  if (var < 0 || var >= fs.VarCount) return;
  VarEntry& e = fs.VarTable[static_cast<std::size_t>(var)];
  e.Kind = kind;
  e.Start = start;
  const std::int32_t bar = fs.CurBar;
  if (bar < 0 || bar >= fs.ValueBars) return;
  // One row of ValueBars cells per variable: with 60 bars a row has 61 cells, so variable 2 at bar
  // 5 is cell 2 * 61 + 5 = 127.
  const std::size_t idx = static_cast<std::size_t>(var) * static_cast<std::size_t>(fs.ValueBars) +
                          static_cast<std::size_t>(bar);
  fs.ValueTable[idx] = value;
  fs.ValueState[idx] = 2;
}

// Evaluates the variable's defining statement at the given bar and keeps the value. The caller has
// checked var and bar and passes the matching cell index.
float ComputeVariable(FormulaState& fs, std::int32_t var, std::int32_t bar, std::size_t idx) {
  // Cell states are 0 for not computed, 1 for under way and 2 for kept. The mark must be set
  // before evaluating, since it is what stops a variable that reaches itself at the same bar.
  fs.ValueState[idx] = 1;
  const std::int32_t savedCursor = fs.TokenCursor;
  const std::int32_t savedBar = fs.CurBar;
  fs.CurBar = bar;
  fs.TokenCursor = fs.VarTable[static_cast<std::size_t>(var)].Start;
  float v = 0.0f;
  {
    DepthGuard g(fs.VarDepth);
    EvalStatement(fs, v);
  }
  // The caller is in the middle of its own tokens and bar, so both are restored before it goes on.
  fs.TokenCursor = savedCursor;
  fs.CurBar = savedBar;
  // EvalStatement normally stores the value through StoreAt already, but when it is cut off by
  // depth or work it stores nothing. Writing here as well keeps the cell from staying at state 1,
  // where later reads would take it for a cycle.
  fs.ValueTable[idx] = v;
  fs.ValueState[idx] = 2;
  return v;
}

// The rows of the variable table: one more than the statements, since each
// may define one and several may share a line.  Each ";" and each line end
// count (a line whose last statement ends in ";" counts twice, which only
// leaves a row spare).
std::int32_t StatementRoom(const FormulaState& fs) {
  std::int32_t ends = 0;
  for (std::int32_t t = 0; t < fs.TokenCount; ++t)
    if (fs.TokenType[static_cast<std::size_t>(t)] == kTokenOp && fs.TokenText[static_cast<std::size_t>(t)] == ";") ++ends;
  return fs.StatementCount + ends + 1;
}

}  // namespace

// Looks only at the first character of the following token, so a name that is the last token is
// never a definition.
bool IsDefinitionAt(const FormulaState& fs, std::int32_t t) {
  if (t < 0 || t + 1 >= fs.TokenCount || fs.TokenType[static_cast<std::size_t>(t)] != kTokenName) return false;
  const std::string& next = fs.TokenText[static_cast<std::size_t>(t + 1)];
  return !next.empty() && (next[0] == '=' || next[0] == ':') && !IsIfConditionStart(fs, t);
}

Status CompileFormula(FormulaState& fs) {
  // A recompile resets the tables and cursor that a running evaluation is still using.
  if (fs.Evaluating) return Status::Error("公式正在计算,不能重新编译");
  fs.StatementCount = 0;
  fs.VarCount = 0;
  fs.TokenCount = 0;
  fs.ScanPos = 1;
  TokenizeFormula(fs);
  fs.TokenCursor = 0;
  fs.EvalDepth = 0;
  fs.VarDepth = 0;
  fs.Work = 0;

  const std::int32_t n = fs.TokenCount;
  // Runs over all slots, not just the n in use, so nothing from a longer earlier formula remains
  // behind the new tokens.
  for (std::int32_t t = 0; t < kTokenSlots; ++t) {
    const auto st = static_cast<std::size_t>(t);
    fs.TokenFirst[st] = t < n && !fs.TokenText[st].empty() ? fs.TokenText[st][0] : '\0';
    fs.TokenVar[st] = -1;
    fs.TokenNumber[st] = t < n && fs.TokenType[st] == kTokenNumber ? NumberTokenValue(fs.TokenText[st]) : 0.0f;
    fs.ArgKeyEnd[st] = -1;
    fs.ArgKeyId[st] = -1;
    fs.TokenSeries[st] = -1;
    fs.RefArgSlot[st] = -1;  // kept by token slot, which now name other tokens
  }
  fs.KeyIds.clear();
  fs.SeriesCaches.clear();
  fs.RefArgs.clear();
  fs.Cutoffs = 0;

  fs.VarTable.assign(static_cast<std::size_t>(StatementRoom(fs)), VarEntry{});
  for (std::int32_t t = 0; t < n; ++t) {
    const auto st = static_cast<std::size_t>(t);
    if (!IsDefinitionAt(fs, t)) continue;
    const std::int16_t kind = fs.TokenFirst[st + 1] == '=' ? kKindIntermediate : kKindOutput;
    const std::string name = UpperAscii(fs.TokenText[st]);
    // A name defined twice keeps one entry, in its first position, with the kind and start of the
    // last definition: "A=1;" followed by "A:2;" leaves a single output A that evaluates to 2.
    const std::int32_t i = FindVar(fs, name);
    if (i >= 0) {
      fs.VarTable[static_cast<std::size_t>(i)].Kind = kind;
      fs.VarTable[static_cast<std::size_t>(i)].Start = t;
    } else if (fs.VarCount < static_cast<std::int32_t>(fs.VarTable.size())) {
      fs.VarTable[static_cast<std::size_t>(fs.VarCount)] = VarEntry{name, kind, t};
      ++fs.VarCount;
    }
  }
  // Every name token knows its entry; the table does not grow after this.
  for (std::int32_t t = 0; t < n; ++t) {
    const auto st = static_cast<std::size_t>(t);
    // A name without a definition gets -1, which EvaluateVariable reads as 0.
    if (fs.TokenType[st] == kTokenName) fs.TokenVar[st] = FindVar(fs, UpperAscii(fs.TokenText[st]));
  }

  // A bar count beyond the bars given is cut to them.
  const auto rows = static_cast<std::int64_t>(fs.Data.Bars.size()) - 1;
  // Bars are numbered from 1 and element 0 is not counted, so a vector of 61 holds at most 60
  // bars. An empty vector gives rows = -1, which the inner max turns into 0.
  fs.Data.BarCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(fs.Data.BarCount, 0, std::max<std::int64_t>(rows, 0)));
  // One more than the bar count, so a bar number indexes its row directly and bar 0 has a cell
  // too.
  fs.ValueBars = fs.Data.BarCount + 1;
  fs.WorkLimit = fs.WorkBudget > 0 ? fs.WorkBudget : kWorkLimit;
  const std::size_t cells = static_cast<std::size_t>(fs.VarCount) * static_cast<std::size_t>(fs.ValueBars);
  fs.ValueTable.assign(cells, 0.0f);
  // State 0 everywhere forgets the values of any earlier run.
  fs.ValueState.assign(cells, 0);

  for (std::int32_t t = 0; t < n; ++t) {
    const std::int16_t type = fs.TokenType[static_cast<std::size_t>(t)];
    // Function numbers start at 1 while the catalogue slots start at 0, hence type - 1 for the
    // name.
    if (type >= 1 && type <= kFunctionCount && IsRefusedFunction(type)) {
      return Status::Error("公式中的函数" +
                           fs.Catalogue.Slots[static_cast<std::size_t>(type - 1)].Name +
                           "没有可用的数据,不能使用");
    }
  }
  return Status::Ok();
}

void EvalStatement(FormulaState& fs, float& result) {
  // Work is charged only when the depth test passes. At 16 per statement, the default limit of
  // 20,000,000 allows 1,250,000 statements; on a cutoff, result keeps what the caller put in it.
  if (fs.EvalDepth >= kMaxEvalDepth || (fs.Work += kStatementWork) > fs.WorkLimit) {
    // Nesting or work beyond reason: no value, move on.
    ++fs.Cutoffs;
    ++fs.TokenCursor;
    return;
  }
  DepthGuard g(fs.EvalDepth);
  std::int32_t t = fs.TokenCursor;
  while (t < fs.TokenCount && IsOpAt(fs, t, ';')) ++t;
  fs.TokenCursor = t;
  const std::int32_t p = t;
  YieldPoint(fs);
  // A lone number or data name, alone or as "(x" before a ",": the value the
  // grammar levels below would give, without descending through them.
  {
    const bool paren = IsOpAt(fs, t, '(');
    const std::int32_t u = paren ? t + 1 : t;
    const std::int16_t type = TypeAt(fs, u);
    if (type == kTokenNumber || (type >= 1 && type < kTokenName && IsDataName(type))) {
      const char next = FirstAt(fs, u + 1);
      // After "(x" only a "," qualifies, because "(x)" may be followed by more operators and must
      // take the full path. Without a bracket, any arithmetic operator after the value rules the
      // shortcut out.
      const bool ends = paren ? next == ',' : next != '+' && next != '-' && next != '*' && next != '/' && next != '%';
      if (ends) {
        fs.TokenCursor = u;
        result = type == kTokenNumber ? fs.TokenNumber[static_cast<std::size_t>(u)] : DataNameValue(fs, type);
        // Leaves the cursor just behind the value, on the "," in the bracket case, where the full
        // descent would also have stopped.
        fs.TokenCursor = u + 1;
        return;
      }
    }
  }
  if (TypeAt(fs, t) == kTokenName) {
    const char next = FirstAt(fs, t + 1);
    if (next == '=' || next == ':') {
      // Skips the name and its "=" or ":"; the value is then stored under the variable at the
      // current bar, even when the definition stands inside an expression.
      fs.TokenCursor = t + 2;
      EvalExpression(fs, result);
      StoreAt(fs, fs.TokenVar[static_cast<std::size_t>(t)], result, t,
              next == '=' ? kKindIntermediate : kKindOutput);
      return;
    }
  }
  EvalExpression(fs, result);
  // A token that no level reads, such as a stray ")", would otherwise leave the cursor where it
  // was; stepping over it guarantees progress.
  if (fs.TokenCursor == p) ++fs.TokenCursor;
}

// Handles + and - from left to right, with EvalTerm taking the tighter operators first: 10-4-3 is
// (10-4)-3 = 3, and 2+3*4 is 14.
void EvalExpression(FormulaState& fs, float& result) {
  EvalTerm(fs, result);
  for (;;) {
    const char op = FirstAt(fs, fs.TokenCursor);
    if (op != '+' && op != '-') break;
    ++fs.TokenCursor;
    float right = 0.0f;  // an operand missing gives 0
    EvalTerm(fs, right);
    ApplyBinaryOp(op, result, right);
    YieldPoint(fs);
  }
}

void EvalTerm(FormulaState& fs, float& result) {
  EvalUnary(fs, result);
  YieldPoint(fs);
  for (;;) {
    const char op = FirstAt(fs, fs.TokenCursor);
    if (op != '*' && op != '/' && op != '%') break;
    ++fs.TokenCursor;
    // A missing operand stays 0 here too, so "CLOSE*" gives 0, and so does "CLOSE/" through the
    // zero rule in ApplyBinaryOp.
    float right = 0.0f;
    EvalUnary(fs, right);
    ApplyBinaryOp(op, result, right);
  }
}

// Takes at most one sign, and applies it to the primary alone before any * or /, so -2*3 is
// (-2)*3.
void EvalUnary(FormulaState& fs, float& result) {
  char sign = 0;
  if (TypeAt(fs, fs.TokenCursor) == kTokenOp) {
    const char c = FirstAt(fs, fs.TokenCursor);
    if (c == '+' || c == '-') {
      sign = c;
      ++fs.TokenCursor;
    }
  }
  YieldPoint(fs);
  EvalPrimary(fs, result);
  if (sign) ApplyNegation(sign, result);
}

void EvalPrimary(FormulaState& fs, float& result) {
  if (IsOpAt(fs, fs.TokenCursor, '(')) {
    ++fs.TokenCursor;
    // The bracket's content is read as a statement, not just an expression, which is why a
    // definition can stand inside it.
    EvalStatement(fs, result);
    YieldPoint(fs);
    // The cursor moves only if the ")" is there, so a "," in an argument list is left for the
    // caller.
    if (FirstAt(fs, fs.TokenCursor) == ')') ++fs.TokenCursor;
    return;
  }
  EvalAtom(fs, result);
}

void EvalAtom(FormulaState& fs, float& result) {
  const std::int32_t t = fs.TokenCursor;
  const std::int16_t type = TypeAt(fs, t);
  if (type == kTokenNumber) {
    result = fs.TokenNumber[static_cast<std::size_t>(t)];
    ++fs.TokenCursor;
  } else if (type >= 1 && type <= kTokenName) {
    result = EvalName(fs, t);
    // One step serves every kind of name, so for a well-formed call CallBuiltin has to return with
    // the cursor on the call's last token, not behind it.
    ++fs.TokenCursor;
  }
  // An operator or an empty slot: nothing is read, the cursor stays.
}

float EvalName(FormulaState& fs, std::int32_t slot) {
  const std::int16_t type = TypeAt(fs, slot);
  if (type >= 1 && type < kTokenName) return CallBuiltin(fs, type);
  if (type != kTokenName) return 0.0f;
  return EvaluateVariable(fs, fs.TokenVar[static_cast<std::size_t>(slot)], fs.CurBar);
}

// Returns the kept value or computes it on demand. Unknown variables and bars outside the table
// read as 0 without counting as a cutoff.
float EvaluateVariable(FormulaState& fs, std::int32_t var, std::int32_t bar) {
  if (var < 0 || var >= fs.VarCount) return 0.0f;
  if (bar < 0 || bar >= fs.ValueBars) return 0.0f;
  const std::size_t row = static_cast<std::size_t>(var) * static_cast<std::size_t>(fs.ValueBars);
  const std::size_t idx = row + static_cast<std::size_t>(bar);
  const std::uint8_t state = fs.ValueState[idx];
  if (state == 2) return fs.ValueTable[idx];
  if (state == 1 || fs.VarDepth >= kMaxVarDepth) {  // its own evaluation is under way, or too deep
    ++fs.Cutoffs;
    return 0.0f;
  }
  // Suppose bar 50 of a line that reads its own previous bar is asked for first. Each bar back
  // adds one level, so bar 34 is reached at depth 16; bars 0 to 33 are then filled upwards, and
  // the depth stays far below kMaxVarDepth.
  if (fs.VarDepth >= kCatchUpDepth) {
    // Deep in references to earlier bars: fill the variable's uncomputed run
    // of bars below this one in ascending order, so each needs only kept
    // values and the recursion ends here.
    std::int32_t low = bar;
    while (low > 0 && fs.ValueState[row + static_cast<std::size_t>(low - 1)] == 0) --low;
    for (std::int32_t b = low; b < bar; ++b) {
      const std::size_t i = row + static_cast<std::size_t>(b);
      // The state is tested again because computing one bar may already have filled others in the
      // run.
      if (fs.ValueState[i] == 0) ComputeVariable(fs, var, b, i);
    }
    // The fill may have computed this very bar along the way, in which case it is not evaluated
    // twice.
    if (fs.ValueState[idx] == 2) return fs.ValueTable[idx];
  }
  return ComputeVariable(fs, var, bar, idx);
}

void StoreVariable(FormulaState& fs, std::string_view name, float value, std::int32_t start,
                   std::int16_t kind) {
  const std::string upper = UpperAscii(name);
  const std::int32_t i = FindVar(fs, upper);
  if (i >= 0) {
    StoreAt(fs, i, value, start, kind);
    return;
  }
  if (fs.VarCount >= StatementRoom(fs)) return;  // no room: dropped
  // A new entry needs its row of values.
  fs.VarTable.resize(std::max<std::size_t>(fs.VarTable.size(), static_cast<std::size_t>(fs.VarCount) + 1));
  fs.VarTable[static_cast<std::size_t>(fs.VarCount)] = VarEntry{upper, kind, start};
  ++fs.VarCount;
  const std::size_t cells = static_cast<std::size_t>(fs.VarCount) * static_cast<std::size_t>(fs.ValueBars);
  // Rows lie one after another by variable, so adding a row at the end moves no existing cell.
  fs.ValueTable.resize(cells, 0.0f);
  fs.ValueState.resize(cells, 0);
  StoreAt(fs, fs.VarCount - 1, value, start, kind);
}

void ApplyBinaryOp(char op, float& left, float right) {
  switch (op) {
    case '+': left = left + right; break;
    case '-': left = left - right; break;
    case '*': left = left * right; break;
    // Division by zero gives 0 instead of an infinity or NaN, so a flat bar in CLOSE/(CLOSE-OPEN)
    // yields 0.
    case '/': left = right == 0.0f ? 0.0f : left / right; break;
    case '%': {
      if (right == 0.0f) {
        left = 0.0f;
        break;
      }
      constexpr double kLo = -2147483648.0, kHi = 2147483647.0;
      // "%" gives the whole-number quotient, not the remainder. Both sides are first rounded,
      // halves to even: 7.5%2.5 becomes 8/2 = 4, and 7%2 gives 3.
      const double l = RoundHalfEvenDouble(left), r = RoundHalfEvenDouble(right);
      // NaN fails these comparisons and leaves left unchanged, as does a divisor that rounds to 0,
      // such as 0.4. The 32-bit range with 64-bit division also keeps -2147483648 by -1 from
      // overflowing.
      if (!(l >= kLo && l <= kHi && r >= kLo && r <= kHi) || r == 0.0) break;  // left stays
      const auto q = static_cast<std::int64_t>(l) / static_cast<std::int64_t>(r);
      left = static_cast<float>(q);
      break;
    }
    default: break;
  }
}

void ApplyNegation(char sign, float& value) {
  if (sign == '-') value = -value;
}

Status RunFormula(FormulaState& fs, std::string_view text, std::int32_t first, std::int32_t last) {
  if (fs.Evaluating) return Status::Error("公式正在计算");
  ClearTokenTables(fs);
  ResetWindowCache(fs);
  fs.FormulaText.assign(text);
  fs.FormulaText += "\r\n";
  fs.ScanPos = 1;
  Status st = CompileFormula(fs);
  if (!st) return st;
  fs.Evaluating = true;
  // Clears the flag on each way out of the function, including the error returns below; a flag
  // left set would make later runs and compiles refuse to start.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{fs.Evaluating};
  const std::int32_t lo = std::max<std::int32_t>(first, 0);
  // Can only be clamped after CompileFormula, which sets ValueBars.
  const std::int32_t hi = std::min<std::int32_t>(last, fs.ValueBars - 1);
  // Most formulas take the whole range at once; the rest are walked bar by
  // bar.  Either way a run that would take too long is stopped and says so.
  const ColumnRun columns = EvaluateColumns(fs, lo, hi);
  if (columns == ColumnRun::TooMuchWork) return Status::Error(std::string(kFormulaStopped));
  if (columns == ColumnRun::NotColumns) WalkOutputLines(fs, lo, hi);
  // EvalStatement adds to Work before comparing, so a total above the limit means that at least
  // one statement was cut off and the values are incomplete.
  if (fs.Work > fs.WorkLimit) return Status::Error(std::string(kFormulaStopped));
  return Status::Ok();
}

void WalkOutputLines(FormulaState& fs, std::int32_t lo, std::int32_t hi) {
  // Bars go upwards so that references to earlier bars mostly find kept values instead of
  // recursing.
  for (std::int32_t b = lo; b <= hi && fs.Work <= fs.WorkLimit; ++b) {
    fs.CurBar = b;
    for (std::int32_t i = 0; i < fs.VarCount; ++i) {
      // Intermediate variables are computed only when an output line reads them; one that is never
      // read keeps state 0.
      if (fs.VarTable[static_cast<std::size_t>(i)].Kind != kKindOutput) continue;
      fs.TokenCursor = fs.VarTable[static_cast<std::size_t>(i)].Start;
      (void)EvaluateVariable(fs, i, b);
    }
  }
}

// Only reads the table and never evaluates, so a cell that was not computed gives 0, just like a
// computed 0.
float FormulaValue(const FormulaState& fs, std::int32_t var, std::int32_t bar) {
  if (var < 0 || var >= fs.VarCount || bar < 0 || bar >= fs.ValueBars) return 0.0f;
  const std::size_t idx = static_cast<std::size_t>(var) * static_cast<std::size_t>(fs.ValueBars) +
                          static_cast<std::size_t>(bar);
  return idx < fs.ValueTable.size() ? fs.ValueTable[idx] : 0.0f;
}

}  // namespace velmo::formula
