#pragma once
// Helpers the evaluator and the built-in functions share (not for callers
// outside the formula language).
#include <cstdint>

#include "formula/formula_state.h"

namespace velmo::formula::detail {

inline constexpr std::int32_t kMaxEvalDepth = 1000;  // nested statements
inline constexpr std::int32_t kMaxVarDepth = 200;    // nested variable evaluations
inline constexpr std::int32_t kCatchUpDepth = 16;    // from here, fill earlier bars in order
// The work a run may do, in values read: a statement evaluated counts as
// kStatementWork of them (about what it costs beside a read from the cache).
// Far above what a formula of 1000 tokens needs with the caches over a long
// history, and reached in well under 100 ms.
inline constexpr std::int64_t kStatementWork = 16;
inline constexpr std::int64_t kWorkLimit = 1'250'000 * kStatementWork;

// Slots from TokenCount on, and every slot outside the table, read as empty.
inline char FirstAt(const FormulaState& fs, std::int32_t t) {
  return t >= 0 && t < fs.TokenCount ? fs.TokenFirst[static_cast<std::size_t>(t)] : '\0';
}
inline std::int16_t TypeAt(const FormulaState& fs, std::int32_t t) {
  return t >= 0 && t < fs.TokenCount ? fs.TokenType[static_cast<std::size_t>(t)] : 0;
}
inline bool IsOpAt(const FormulaState& fs, std::int32_t t, char c) {
  return TypeAt(fs, t) == kTokenOp && FirstAt(fs, t) == c;
}

inline void YieldPoint(FormulaState& fs) {
  if (fs.Yield && ++fs.YieldTick >= kYieldEvery) [[unlikely]] {
    fs.YieldTick = 0;
    fs.Yield();
  }
}

// The bar at `bar`, or nothing outside 1..BarCount.
inline const store::BarRec* BarAt(const FormulaState& fs, std::int32_t bar) {
  if (bar <= 0 || bar > fs.Data.BarCount || static_cast<std::size_t>(bar) >= fs.Data.Bars.size())
    return nullptr;
  return &fs.Data.Bars[static_cast<std::size_t>(bar)];
}

// The names without arguments that read the current bar or quote, and their
// value (the cursor does not move).
bool IsDataName(std::int16_t number);
float DataNameValue(FormulaState& fs, std::int16_t number);

// A window length as MA, SUM, HHV, LLV and REF take their N: within
// +-kLongestWindow, an N beyond it held there.
inline constexpr std::int32_t kLongestWindow = 32767;
std::int32_t WindowLengthOf(float n);
// REF's N: as a window length within +-32767, else +-kRefFarBars (past
// every bar: no value after the last, the value before the first).
inline constexpr std::int64_t kRefFarBars = std::int64_t{1} << 30;
std::int64_t RefDistanceOf(float n);
// Gives the window argument whose "(" and "," are at `open` and `comma` its
// cache key, as the window functions do when they first evaluate it.
void RegisterWindowKey(FormulaState& fs, std::int32_t open, std::int32_t comma);

struct DepthGuard {
  explicit DepthGuard(std::int32_t& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
  std::int32_t& depth;
};

}  // namespace velmo::formula::detail
