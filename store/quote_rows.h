#pragma once
// The built-in index rows that head the quote table, the current-security
// selection by code, and the one way a row is appended during the day.
#include <array>
#include <cstdint>
#include <string_view>

#include "store/market.h"

namespace velmo::store {

struct BuiltinIndex {
  std::int32_t Code;
  std::string_view Name;  // UTF-8; stored as 8 GBK bytes
};
inline constexpr int kBuiltinIndexCount = 39;
// Row r (1-based) of the table built without a snapshot is entry r - 1.
// There is no code 9: row 9 holds code 10 and row 10 code 11.
extern const std::array<BuiltinIndex, kBuiltinIndexCount> BuiltinIndexes;

// Makes rows 1..39 the built-in indices: MarketCode 16, Slot = row, code and
// name from BuiltinIndexes; IndexCount := 39; the pending index list emptied;
// the ten section types set; the code index rebuilt.  Prices, volumes and
// statistics of those rows, QuoteCount, SortedCount and the section bounds
// are left as they are.  Rows outside the table are skipped.
void InitIndexTable(Market& m);

// Both selections look the code up in the code index (store/quote_code_index.h)
// and find the row a scan of the table in order would.
//
// Makes the first row 1..QuoteCount whose Code equals CurCode (as a decimal
// number) the current security; CurCode keeps its text.  A CurCode that is
// neither 6 nor 4 characters long, or a code not found, changes nothing.
void SelectByCodeText(Market& m);

// Makes QuoteTable row `row` the current security: CurIdx, CurMarket, CurSlot
// and CurCode (six digits) together.  The caller has checked the row.
void MakeCurrentRow(Market& m, int row);

// Makes the first row 1..QuoteCount with this code the current security and
// sets CurCode to its six-digit text.  False, with nothing changed, when no row
// has the code.  MarketCode is not compared, so an index code wins over a
// security sharing its number (index rows come first).
bool SelectStock(Market& m, std::int32_t code);

// Rows of section 1..10 as a range safe to walk: the bounds come from the
// state file or the last sort, so they are cut to the rows in use (1 to
// QuoteCount); an empty or unknown section gives last = first - 1.
struct SectionRows {
  int first = 1;
  int last = 0;
};
SectionRows SectionRowRange(const Market& m, int section);

// Whether a security may be appended during the day: QuoteCount must stay
// below SortedCount + QuoteSpare - 5 (five rows always kept free) and the new
// row must lie inside the table, which never grows.
bool CanAppendQuoteRow(const Market& m);
// Appends `rec` at row QuoteCount + 1 and returns that row, or 0 (nothing
// written) when CanAppendQuoteRow is false.  Keeps the code index current.
int AppendQuoteRow(Market& m, const QuoteRec& rec);

}  // namespace velmo::store
