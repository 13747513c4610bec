#pragma once
// FormulaState: the tables of the formula language, one plain struct (the
// workstation owns one, every test its own): the function catalogue, the
// token tables of the tokenizer, the variable and value tables of the compile
// pass, the evaluator's cursor and bar, and the window cache.  Every formula
// run rebuilds all but the catalogue.
//
// Index bases: tokens are slots 0..1000 (TokenCount of them in use); bars are
// the 1-based positions of the bar array (1..BarCount; position 0 exists and
// reads as a bar of zeros).  All values are Single.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <deque>
#include <unordered_map>
#include <vector>

#include "formula/function_catalogue.h"
#include "store/bar_rec.h"
#include "store/quote_rec.h"

namespace velmo::formula {

inline constexpr int kTokenSlots = 1001;  // TokenText / TokenType slots 0..1000
inline constexpr std::int16_t kTokenName = 1000;
inline constexpr std::int16_t kTokenOp = 1001;
inline constexpr std::int16_t kTokenNumber = 1002;

inline constexpr std::int16_t kKindIntermediate = 1;  // defined with "=" (or ":=")
inline constexpr std::int16_t kKindOutput = 11;       // defined with ":", drawn

// The window cache reaches this many bars below bar 0, so that a window of up
// to 32,767 bars near the start of the data evaluates each bar once.
inline constexpr std::int32_t kWindowBarsBefore = 32768;

// What a run reads of the market.  Everything is optional: missing data reads
// as 0.
struct FormulaData {
  // The current security's bars, positions 0..BarCount (position 0 unused);
  // the span may be longer (spare rows are never read).
  std::span<const store::BarRec> Bars;
  std::int32_t BarCount = 0;
  // Float shares of the current security (CurFinance), units of 10,000 shares.
  float FloatShares = 0.0f;
  // The current security's live quote for the book and inner/outer volumes.
  const store::QuoteRec* Quote = nullptr;
  // The market index's bars (positions 1..IndexBarCount, date order), matched
  // to the security's bars by date.
  std::span<const store::BarRec> IndexBars;
  std::int32_t IndexBarCount = 0;
  // Intraday bars carry MMDD*10000 + hhmm instead of yyyymmdd; their year is
  // that of DataDate.
  bool Intraday = false;
  std::int32_t DataDate = 0;
  int VolUnit = 100;       // shares per lot: 100 for stocks, 10 for bonds
  int LastTradeSide = 0;   // side of the newest trade: 1 buy-initiated, 2 sell-initiated
};

struct VarEntry {
  std::string Name;         // in capitals, blanks included
  std::int16_t Kind = 0;    // kKindIntermediate or kKindOutput
  std::int32_t Start = 0;   // slot of the name token of the definition that counts
};

// The cached values of one recursive or whole-series function token (EMA, SMA,
// DMA, the running counts, ZIG, SAR): they depend only on the token and the bar.
struct SeriesCache {
  std::vector<float> Values;       // by bar 0..BarCount
  std::vector<std::uint8_t> Have;  // 1 when Values[bar] is computed
  std::vector<float> Aux;          // ZIG pivots, SAR turns
  std::array<float, 3> Params{};   // parameters the whole series was built with
  bool Built = false;
  bool Busy = false;               // being computed: a re-entrant call gives 0
};

// The values of one window-cache key: bars 0..BarCount + 10, and bars -1 ..
// -kWindowBarsBefore (made when first reached).
struct WindowValues {
  std::vector<float> Values;
  std::vector<std::uint8_t> Flags;   // 1 when Values[bar] is present
  std::vector<float> Before;         // bar -1 at index 0
  std::vector<std::uint8_t> BeforeFlags;
};

struct FormulaState {
  // --- Function catalogue (FunctionCatalogue, FunctionCount).
  FunctionCatalogueTable Catalogue;

  // --- Tokenizer.
  std::string FormulaText;      // ends with CR LF
  std::int32_t ScanPos = 1;     // 1-based position of the next character
  std::string CurWord;
  std::uint8_t PrevClass = 0;   // 0 none, 1 operator, 2 word, 3 number, 7 line end
  std::array<std::string, kTokenSlots> TokenText;
  std::array<std::int16_t, kTokenSlots> TokenType{};
  // Where each token begins: the 0-based byte offset in FormulaText of its
  // first character (a name before ":" without its leading blanks), so a
  // fault found in the tokens can be named by line and character.
  std::array<std::int32_t, kTokenSlots> TokenPos{};
  std::int32_t TokenCount = 0;
  std::int32_t StatementCount = 0;

  // --- Compile pass.
  std::vector<VarEntry> VarTable;
  std::int32_t VarCount = 0;
  // Value of variable i at bar b at [i * ValueBars + b], with a separate state
  // (0 not computed, 1 being computed, 2 computed), so a value of 0 is kept.
  std::vector<float> ValueTable;
  std::vector<std::uint8_t> ValueState;
  std::int32_t ValueBars = 0;   // BarCount + 1 at the compile pass

  // --- Evaluator.
  std::int32_t TokenCursor = 0;
  std::int32_t CurBar = 0;
  FormulaData Data;
  // Lets the event loop run (the window layer passes its pump); empty while a
  // paint runs a formula.  Called once every kYieldEvery yield points.
  std::function<void()> Yield;
  // Set while a run evaluates: a second run, a compile or a catalogue fill
  // that a yield lets in is turned away instead of rebuilding the tables.
  bool Evaluating = false;

  // --- Window cache: one key per different argument text, values by key
  // slot and bar.  Any number of keys: with a fixed few, window functions
  // nested deeper than the slots re-evaluate exponentially.
  std::vector<std::string> WindowKeys;
  std::int32_t WindowKeyCount = 0;
  std::vector<WindowValues> WindowCache;

  // --- Derived from the token table by the compile pass, so the evaluator
  // compares characters and indexes instead of texts.  Slots from TokenCount on
  // read as empty.
  std::array<char, kTokenSlots> TokenFirst{};       // first character, 0 when empty
  std::array<std::int32_t, kTokenSlots> TokenVar{};  // VarTable entry of a name token, -1
  std::array<float, kTokenSlots> TokenNumber{};     // value of a number token
  std::array<std::int32_t, kTokenSlots> ArgKeyEnd{};  // key memo of an argument: its end slot
  std::array<std::int32_t, kTokenSlots> ArgKeyId{};   // and its interned key, -1 when none yet
  std::unordered_map<std::string, std::int32_t> KeyIds;
  std::vector<std::int32_t> WindowKeyIds;  // interned key of each slot
  std::array<std::int32_t, kTokenSlots> TokenSeries{};  // SeriesCaches entry of a function token, -1
  std::deque<SeriesCache> SeriesCaches;  // a deque: entries stay put while others are added
  // Buffers of the whole-range evaluation, kept from one run to the next so
  // that a run over the same bars allocates none.
  std::vector<std::vector<float>> ColumnValues;
  std::vector<std::vector<std::uint8_t>> ColumnMasks;
  std::int32_t EvalDepth = 0;  // nesting of EvalStatement
  std::int32_t VarDepth = 0;   // nesting of variable evaluations
  std::int32_t YieldTick = 0;
  // The work of this run (statements evaluated and values read), and the
  // most a run may do: past it every statement gives 0 at once, the run ends
  // soon after and says it was stopped, so no formula freezes the window.
  std::int64_t Work = 0;
  std::int64_t WorkLimit = 0;
  // The limit each compile pass sets: 0 for the program's own, which the
  // chart, the checker and the selection use; a build whose runs are many
  // times slower (the fuzzer's, with the sanitizers) sets a smaller one.
  std::int64_t WorkBudget = 0;
  // Reads that gave 0 because the value's own evaluation was under way or
  // nested too deep: a value made while this grows depends on the order of
  // evaluation, so it is not kept for a later read.
  std::int64_t Cutoffs = 0;
  // REF's argument by its "(" slot and bar, apart from the window cache (REF
  // makes no key there): each value is made once, so REF nested in REF costs
  // its bars once per level instead of doubling with every level.
  std::array<std::int32_t, kTokenSlots> RefArgSlot{};  // its RefArgs entry, -1 none yet
  std::deque<WindowValues> RefArgs;
};

inline constexpr int kYieldEvery = 1024;

// Fills the catalogue (88 entries, FunctionCount 88, slots 88..100 empty) and
// empties the token tables.  Turned away (nothing changes) while a run
// evaluates: the content would be the same, and the run's tokens must stay.
void LoadFunctionCatalogue(FormulaState& fs);

// Every TokenText slot empty and every TokenType 0; TokenCount 0.
void ClearTokenTables(FormulaState& fs);

// The window cache anew: no keys, no values (REF's kept arguments too).
void ResetWindowCache(FormulaState& fs);

}  // namespace velmo::formula
