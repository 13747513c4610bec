#pragma once
// The realised-profit list (tab 实际赢利一览): one row per closed position in
// the order booked, a running total down each page, and the total of a date
// range typed into ylTxt1 (from) and ylTxt2 (to) shown in ylTxt3.
//
// The scroll bar's value is the record in the first row (1-based); past a
// page the bar runs from 1 to count - PageRows + 1, so the last page is
// exactly the last PageRows records.  Every sum is a sum of fen.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "accounts/account_book.h"
#include "accounts/trade_list.h"
#include "platform/canvas.h"

namespace velmo::accounts {

// The bar of the list brought up: hidden and painted from record 1 up to a
// page; nothing painted without records.
ListScroll BringUpProfitList(int count, int pageRows);

inline constexpr int kProfitColumns = 5;
inline constexpr std::array<int, kProfitColumns> kProfitColumnAt = {0, 10, 18, 32, 48};
extern const std::array<const char*, kProfitColumns> kProfitHeads;

// Light red above 0, else black: a row's profit and the page total alike.
VbColor ProfitColor(std::int64_t fen);

// dspwinnum: the page whose first row is record `first`; row i (0-based)
// shows record first + i in band i + 1, with the page total after it.
void dspwinnum(Canvas& c, const ListGeometry& g, const Account& a, int first);

// The profit of the records dated start .. end, both included, in any order
// of dates.
std::int64_t ProfitSumFen(const Account& a, std::int32_t start, std::int32_t end);

// Enter in ylTxt2 with both boxes' texts.  Each box gives its leading number
// rounded to a whole number; the start must be a date (yyyymmdd), the end a
// date or 0, which stands for the day after the latest record's date.
struct ProfitRangeEntry {
  enum class Outcome { Nothing, BadStart, BadEnd, Summed };
  Outcome Result = Outcome::Nothing;  // Nothing: a box is empty
  std::string Total;                  // ylTxt3's text when Summed
};
ProfitRangeEntry ProfitRangeEnter(const Account& a, std::string_view startText, std::string_view endText);

}  // namespace velmo::accounts
