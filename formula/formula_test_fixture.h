#pragma once
// Test helpers for the formula language: a bar series made in code and a
// formula state over it.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formula/evaluator.h"
#include "formula/formula_state.h"
#include "store/bar_rec.h"
#include "store/indicator_def.h"

namespace velmo::formula::testing_support {

// Ten day bars from 2024-01-01 (a Monday) on:
//   close  10 11 12 11 13 14 12 15 16 14
//   open   10.5 10.5 11.5 11.5 12.5 13.5 13 14 15.5 15
//   high = max(open, close) + 0.5, low = min(open, close) - 0.5,
//   average = (open + close) / 2, volume = 1000 x bar number.
inline std::vector<store::BarRec> TenBars() {
  const float close[] = {10, 11, 12, 11, 13, 14, 12, 15, 16, 14};
  const float open[] = {10.5f, 10.5f, 11.5f, 11.5f, 12.5f, 13.5f, 13, 14, 15.5f, 15};
  std::vector<store::BarRec> bars(11);
  for (int i = 1; i <= 10; ++i) {
    store::BarRec& b = bars[static_cast<std::size_t>(i)];
    b.Date = 20240100 + i;
    b.Open = open[i - 1];
    b.Close = close[i - 1];
    b.High = std::max(b.Open, b.Close) + 0.5f;
    b.Low = std::min(b.Open, b.Close) - 0.5f;
    b.Average = (b.Open + b.Close) / 2;
    b.Volume = 1000 * i;
  }
  return bars;
}

// `count` bars with the given close at every bar (position 0 empty).
inline std::vector<store::BarRec> FlatBars(std::int32_t count, float close) {
  std::vector<store::BarRec> bars(static_cast<std::size_t>(count) + 1);
  for (std::int32_t i = 1; i <= count; ++i) {
    store::BarRec& b = bars[static_cast<std::size_t>(i)];
    b.Date = 20000000 + i;
    b.Open = b.High = b.Low = b.Close = b.Average = close;
    b.Volume = 100;
  }
  return bars;
}

// A user formula's entry at `id`.
inline store::IndicatorDef UserEntry(int id, std::string code, std::uint8_t placement, std::uint8_t scale) {
  store::IndicatorDef d;
  d.Id = static_cast<std::int16_t>(id);
  d.Code = std::move(code);
  d.Placement = placement;
  d.Scale = scale;
  return d;
}

// `text` compiled into `fs` (its catalogue and data set by the caller), nothing
// evaluated.
inline Status CompileText(FormulaState& fs, std::string_view text) {
  ClearTokenTables(fs);
  ResetWindowCache(fs);
  fs.FormulaText.assign(text);
  fs.FormulaText += "\r\n";
  fs.ScanPos = 1;
  return CompileFormula(fs);
}

// `text` compiled and its output lines walked bar by bar at lo..hi: what the
// whole-range evaluation must match.  A walk whose work passed the limit says
// so as a run does (kFormulaStopped): where each stopped differs.
inline Status WalkFormula(FormulaState& fs, std::string_view text, std::int32_t lo, std::int32_t hi) {
  Status st = CompileText(fs, text);
  if (!st) return st;
  WalkOutputLines(fs, lo, hi);
  if (fs.Work > fs.WorkLimit) return Status::Error(std::string(kFormulaStopped));
  return st;
}

// A formula state over bars it owns, with the catalogue loaded.
struct FormulaBench {
  std::vector<store::BarRec> Bars;
  std::unique_ptr<FormulaState> State = std::make_unique<FormulaState>();

  explicit FormulaBench(std::vector<store::BarRec> bars) : Bars(std::move(bars)) {
    LoadFunctionCatalogue(*State);
    State->Data.Bars = Bars;
    State->Data.BarCount = static_cast<std::int32_t>(Bars.size()) - 1;
  }
  Status Run(std::string_view text) { return RunFormula(*State, text, 1, State->Data.BarCount); }
  // The value of the variable `name` (in capitals) at `bar`; NaN when the
  // formula has no such variable.
  float Value(std::string_view name, std::int32_t bar) const {
    for (std::int32_t i = 0; i < State->VarCount; ++i)
      if (State->VarTable[static_cast<std::size_t>(i)].Name == name) return FormulaValue(*State, i, bar);
    return std::numeric_limits<float>::quiet_NaN();
  }
};

}  // namespace velmo::formula::testing_support
