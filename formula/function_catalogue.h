#pragma once
// FunctionCatalogue: the 88 built-in function and data names of the formula
// language, with their function numbers, categories (1..5) and help texts.
//
// Slots 0..87 hold the entries in alphabetical order; the function number of
// every entry is its slot + 1 (ABS 1 .. ZIG 88).  Slots 88..100 stay empty.
// The tokenizer looks words up here, the evaluator dispatches on the number,
// the formula manager lists categories 1 and 5 and shows the help texts.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmo::formula {

inline constexpr int kCatalogueSlots = 101;  // slots 0..100
inline constexpr int kFunctionCount = 88;

struct FunctionEntry {
  std::string Name;           // capital ASCII letters, as a formula writes it
  std::int16_t Number = 0;    // 1..88; 0 in an empty slot
  std::int16_t Category = 0;  // 1..5; 0 in an empty slot
  std::string Help;           // Chinese, UTF-8; parts joined by CR LF
};

struct FunctionCatalogueTable {
  std::array<FunctionEntry, kCatalogueSlots> Slots{};
  std::int16_t FunctionCount = 0;
};

// The function numbers the evaluator dispatches on.
namespace Fn {
enum : std::int16_t {
  ABS = 1, ACOS, ADVANCE, AMOUNT, ASIN, ASKPRICE, ASKVOL, ATAN, AVEDEV, BACKSET, BARSCOUNT,
  BARSLAST, BARSSINCE, BIDPRICE, BIDVOL, BUYVOL, CAPITAL, CLOSE, COS, COUNT, CROSS, DATE, DAY,
  DECLINE, DEVSQ, DMA, EMA, EXP, EXTDATA, FORCAST, HHV, HHVBARS, HIGH, HOUR, IF, INDEXA,
  INDEXADV, INDEXC, INDEXDEC, INDEXH, INDEXL, INDEXO, INDEXV, ISBUYORDER, ISDOWN, ISEQUAL, ISUP,
  LLV, LLVBARS, LN, LOG, LOW, MA, MAX, MIN, MINUTE, MOD, MONTH, NOT, OPEN, PEAK, PEAKBARS, POW,
  REF, REVERSE, SAR, SARTURN, SELLVOL, SGN, SIN, SLOPE, SMA, SQRT, STD, STDP, SUM, SUMBARS, TAN,
  TIME, TROUGH, TROUGHBARS, VAR, VARP, VOL, VOLUNIT, WEEK, YEAR, ZIG
};
}  // namespace Fn
static_assert(Fn::ZIG == kFunctionCount);

// The catalogue's content, built from constants: a fresh table with slots
// 0..87 filled and FunctionCount 88.
FunctionCatalogueTable BuildFunctionCatalogue();

// The number of the first slot 0..FunctionCount whose name equals `key`
// (already trimmed and in capitals); 0 when none.
std::int16_t FindFunction(const FunctionCatalogueTable& cat, std::string_view key);

// The arguments a call of the entry takes, as its usage text writes the call:
// "用法:MA(X,N)" 2, "用法:ABS(X)" 1; a data name, written without brackets, 0.
int FunctionArgumentCount(const FunctionEntry& e);
// The call as its usage text writes it, under the entry's own name: "MA(X,N)",
// "ASKPRICE(n)", a data name alone ("DATE", where the usage says "Date").
// Empty for an empty slot.
std::string FunctionCallForm(const FunctionEntry& e);

// Names whose help text promises something this system keeps no data for (the
// market breadth per bar, outside data).  The compile pass refuses a formula
// that uses one, naming it, instead of giving a silent 0.
bool IsRefusedFunction(std::int16_t number);

}  // namespace velmo::formula
