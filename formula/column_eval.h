#pragma once
// The whole bar range at once: a formula whose output lines reach only
// numbers, the bar's data names, the four arithmetic operators and "%", signs,
// brackets, variables and MA, SUM, HHV, LLV and REF with a number for N is
// evaluated one operation at a time over every bar, instead of walking the
// tokens once per bar.  The values, the cells of ValueTable that get a value
// and the window-cache keys are the ones the bar-by-bar walk gives; a formula
// outside that set (IF and the other functions, a variable that reaches
// itself, a definition inside an expression, REF into later bars, nesting or
// reach beyond the walk's own limits, any text the walk would read in its own
// lenient way) is left to the walk.
#include <cstdint>

#include "formula/formula_state.h"

namespace velmo::formula::detail {

enum class ColumnRun : std::uint8_t {
  Done,
  NotColumns,   // outside the set above: nothing changed
  TooMuchWork,  // its windows would read more values than a run may: nothing changed
};

// The values a run in columns may read: with the windows summed side by side
// this stays well under 100 ms.
inline constexpr std::int64_t kColumnWorkLimit = 1'000'000'000;

// Evaluates the compiled formula's output lines at bars lo..hi (within
// 0..ValueBars - 1, lo <= hi) into ValueTable.
ColumnRun EvaluateColumns(FormulaState& fs, std::int32_t lo, std::int32_t hi);

}  // namespace velmo::formula::detail
