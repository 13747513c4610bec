/*
 * Paints pages of realised profits with a running total, sets up the scroll bar for them, and sums
 * the profits of a typed date range. Records are counted from 1, as are the bar's values, so a bar
 * value can be passed to dspwinnum as the first record. ProfitRangeEnter turns two texts into
 * dates and leaves the adding to ProfitSumFen; amounts stay in integer fen until they are
 * formatted.
 */
#include "accounts/profit_list.h"

#include <algorithm>
#include <cstdint>

#include "platform/clock.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::accounts {

const std::array<const char*, kProfitColumns> kProfitHeads = {"结算日期", "代  码", "证券名称", "实际赢亏", "本页总计"};

namespace {

std::string fenText(std::int64_t fen) { return FormatPicture(static_cast<double>(fen) / 100.0, "########0.00"); }

void printAt(Canvas& c, double x, double y, std::string_view text) {
  c.SetCurrentX(x);
  c.SetCurrentY(y);
  c.Print(text);
}

// Whether typed text begins with a number (blanks and a sign before it), as
// opposed to text that only counts 0 for having none.
bool startsWithNumber(std::string_view t) {
  // " -.5" begins with a number; "x", "-" and blanks alone do not.
  std::size_t i = t.find_first_not_of(" \t");
  if (i == std::string_view::npos) return false;
  if (t[i] == '+' || t[i] == '-') ++i;
  if (i < t.size() && t[i] == '.') ++i;
  return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

}  // namespace

ListScroll BringUpProfitList(int count, int pageRows) {
  ListScroll s;
  if (count < 1) return s;
  s.Paint = true;
  s.Min = s.Max = s.Value = 1;
  if (count > pageRows) {
    s.Visible = true;
    // 15 records on a page of 14 give 2, so the last page shows records 2 to 15.
    s.Max = count - pageRows + 1;
    s.LargeChange = std::max(pageRows, 1);
    // The list opens at its end, on the latest booked records.
    s.Value = s.Max;
  }
  return s;
}

VbColor ProfitColor(std::int64_t fen) { return QBColor(fen > 0 ? 12 : 0); }

void dspwinnum(Canvas& c, const ListGeometry& g, const Account& a, int first) {
  c.SetBackColor(QBColor(15));
  c.Cls();
  c.SetCurrentX(0);
  c.SetForeColor(QBColor(0));
  for (std::size_t i = 0; i < kProfitColumns; ++i) printAt(c, kProfitColumnAt[i] * g.CharWidth, 0, kProfitHeads[i]);
  // Starts at 0 for each page painted; nothing is carried over from the records above it.
  std::int64_t page = 0;
  for (int i = 0; i < g.PageRows && first + i <= a.ProfitCount(); ++i) {
    const int k = first + i;
    // A first below 1 leaves its bands blank instead of reading row 0, which is no record.
    if (k < 1) continue;
    const ProfitRow& p = a.ProfitTable[static_cast<std::size_t>(k)];
    const double y = (i + 1) * g.RowHeight;
    c.SetForeColor(ProfitColor(p.Fen.Profit));
    printAt(c, kProfitColumnAt[0] * g.CharWidth, y, FormatPicture(p.Rec.Date, "00000000"));
    printAt(c, kProfitColumnAt[1] * g.CharWidth, y, ListCodeText(p.Rec.Code));
    printAt(c, kProfitColumnAt[2] * g.CharWidth, y, ListNameText(p.Rec.Name));
    printAt(c, kProfitColumnAt[3] * g.CharWidth, y, fenText(p.Fen.Profit));
    // Added before the total is printed, so each row's total includes its own profit. The total
    // then takes its own colour, which can differ from the row's.
    page += p.Fen.Profit;
    c.SetForeColor(ProfitColor(page));
    printAt(c, kProfitColumnAt[4] * g.CharWidth, y, fenText(page));
  }
}

std::int64_t ProfitSumFen(const Account& a, std::int32_t start, std::int32_t end) {
  std::int64_t sum = 0;
  for (std::size_t k = 1; k < a.ProfitTable.size(); ++k) {
    const ProfitRow& p = a.ProfitTable[k];
    // With an end before the start no record matches and the sum is 0.
    if (p.Rec.Date >= start && p.Rec.Date <= end) sum += p.Fen.Profit;
  }
  return sum;
}

ProfitRangeEntry ProfitRangeEnter(const Account& a, std::string_view startText, std::string_view endText) {
  ProfitRangeEntry out;
  if (startText.empty() || endText.empty()) return out;
  const std::int32_t start = RoundHalfEven(ParseLeadingNumber(startText));
  std::int32_t end = RoundHalfEven(ParseLeadingNumber(endText));
  // The start is judged first: when both texts are bad, BadStart is reported.
  if (!IsValidDate(start)) {
    out.Result = ProfitRangeEntry::Outcome::BadStart;
    return out;
  }
  // Text without a number also parses as 0, so the typed characters must show that a 0 was meant;
  // "x" falls through to BadEnd.
  if (end == 0 && startsWithNumber(endText)) {
    // The day after the latest date booked: the records need not be in date order.
    std::int32_t latest = 0;
    for (std::size_t k = 1; k < a.ProfitTable.size(); ++k) latest = std::max(latest, a.ProfitTable[k].Rec.Date);
    // Serves as an upper bound and need not be a calendar date: 20031231 gives 20031232. Without
    // records it is 1 and the sum 0. The test keeps the addition from overflowing.
    end = latest < INT32_MAX ? latest + 1 : latest;
  } else if (!IsValidDate(end)) {
    out.Result = ProfitRangeEntry::Outcome::BadEnd;
    return out;
  }
  out.Result = ProfitRangeEntry::Outcome::Summed;
  out.Total = fenText(ProfitSumFen(a, start, end));
  return out;
}

}  // namespace velmo::accounts
