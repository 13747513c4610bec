#pragma once
// The built-in indicators: one table of ids 0..37 with what the definition
// tables start from (code, description, kind, default parameters, scale
// byte) and what the pane painter needs (legend head and keys, calculator,
// scale labels).  InitIndicatorTable writes entries 0..30 from it; 31..37 come
// from the indicator file or the store's upgrade step.
//
// Adding a calculator: declare `void CalcXXX(CalcContext&)` in its own
// calc_xxx.h (calc_macd.h is the model), include it in catalogue.cpp and put
// it in the row's Calc field (RSI and NPR: OneLine).  Until then the row's
// calculator is empty and its id draws the frame and the cursor line only.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "indicators/calc_context.h"
#include "store/definition_tables.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"

namespace velmo::indicators {

inline constexpr int kBuiltInLast = 37;         // ids 0..37
inline constexpr int kCatalogueLast = 30;       // InitIndicatorTable writes 0..30
inline constexpr int kOverlayLast = 27;         // the price-pane overlay takes ids 0..27
inline constexpr int kIndicatorStepLast = 37;   // the stepping keys reach 0..37
// Parameters above this (or below -1) are not a period a parameter box holds:
// read from a file they are a damaged record.
inline constexpr int kMaxIndicatorParam = 999;

using CalcFn = void (*)(CalcContext&);
// The one-line calculators (RSI, NPR): the period, the line's colour and the
// line (1..4) come from the caller.
using OneLineCalcFn = void (*)(CalcContext&, int period, int qbColor, int line);

// How the legend head prints parameters p1..pN after its text.
enum class HeadForm : std::uint8_t {
  Bare,             // the text alone ("OBV")
  Params,           // p1 "," p2 ... ")"
  LeadingOptional,  // [p1 ","] [p2 ","] ... [pN] ")": each part only for p >= 2
  TrailingOptional, // p1 ["," p2] ... ")": the parts after p1 only for p >= 2
  Hundredths,       // p / 100 in "0.##", "," between, ")"
};

enum class ScaleLabels : std::uint8_t {
  Own,       // the calculator prints them (draw mode)
  Fixed100,  // DrawScale100
  Fixed100Rev,
  Price,     // DrawScaleMinMax(RangeHigh, RangeLow)
  Fixed400,  // DrawScaleMinMax(400, 0)
  None,
};

// The calculators of other subsystems that the dispatch reaches by hook.
enum class PanelCalc : std::uint8_t { None, Strength, BigTrades };

struct LegendKey {
  std::string_view Text;
  int QbColor = 0;
};

// One use of a one-line calculator: parameter row, colour, line.
struct OneLineUse {
  int ParamRow = 0;
  int QbColor = 0;
  int Line = 0;
};

struct BuiltInIndicator {
  int Id = 0;
  std::string_view Code;
  std::string_view Description;
  std::uint8_t Kind = 1;  // 3 tunable (gets a rule), 1 not
  std::array<std::int16_t, 4> Defaults{-1, -1, -1, -1};
  std::uint8_t Scale = 1;  // 2 fixed 0..100, 1 natural; 0: not set by SetIndicatorScaleKind
  // Legend.
  std::string_view Head;  // "MACD(" and the like; a fixed text, not the entry's code
  HeadForm Form = HeadForm::Bare;
  int HeadParams = 0;     // parameters p1..pN printed
  std::array<LegendKey, 4> Keys{};
  int KeyCount = 0;
  // Drawing.
  CalcFn Calc = nullptr;
  OneLineCalcFn OneLine = nullptr;
  std::array<OneLineUse, 3> OneLineUses{};
  int OneLineCount = 0;
  PanelCalc Panel = PanelCalc::None;
  ScaleLabels Labels = ScaleLabels::None;
};

// Rows 0..37, row n for id n.
std::span<const BuiltInIndicator> BuiltInIndicators();
// The row of `id`, or nullptr outside 0..37.
const BuiltInIndicator* FindBuiltIn(int id);

// --- The definition tables' start ---------------------------------------------

// Entries 0..30 from the catalogue: id, code, kind, the four parameters in all
// 16 period slots, description, built-in flag -1; IndicatorLast 30.  No other
// entry or field is touched; a position the table does not hold is skipped.
void InitIndicatorTable(store::IndicatorTable& t);
// The scale byte of entries 0..30: 2 for KDJ, RSI, PSY, WILL and NPR, else 1.
void SetIndicatorScaleKind(store::IndicatorTable& t);
// One rule per kind-3 entry of 0..IndicatorLast (bound taken once), in table
// order: Id, code, description, parameters of slot 0; then the default buy
// and sell levels by the rule's indicator id (-1 and -1 without levels).
// IndRuleLast becomes the number of rules - 1 (-1 for none).  Rules beyond
// the table's room are not written.
void ListTunableIndicators(const store::IndicatorTable& indicators, store::IndRuleTable& rules);
// Mends, in memory, the rules 0..IndRuleLast to which the rule file gave
// values the rule dialog never stores: a period below 1 where the default
// rule of that indicator has one, or, for a rule with levels, a level that
// is not a number, below 0 or not below kIndLevelLimit.  Such a value takes
// the default ListTunableIndicators gives its id.  Returns the rules mended.
int RepairIndRules(const store::IndicatorTable& indicators, store::IndRuleTable& rules);
// The three above as the quote window's load calls them, and the mending of
// damaged built-in entries after the indicator file is read.
store::DefinitionHooks EngineDefinitionHooks();

// The last entry a reader may take: IndicatorLast clipped to what the table
// holds (-1 for an empty table).
int IndicatorLast(const store::IndicatorTable& t);

// Mends built-in entries 0..37 (those flagged built-in, within IndicatorLast)
// that a damaged indicator file gave values no built-in has: an id other than
// the position, a kind other than the catalogue's, a scale byte outside 1..2
// (entries 0..30), a parameter row below -1 or above kMaxIndicatorParam in any
// period slot (that row of that slot gets the catalogue default).  Only the
// memory table changes; the file is written by the next save.  Returns the
// entries mended.
int RepairBuiltInEntries(store::IndicatorTable& t);

// The stepping keys: id one back (forward false) or on, wrapping from below 0
// to stepLast and from above stepLast to 0.
int StepIndicatorId(int id, bool forward, int stepLast = kIndicatorStepLast);

}  // namespace velmo::indicators
