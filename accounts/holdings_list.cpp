/*
 * Values an account's open positions against the live quote table and paints them, with their
 * totals, on two canvases. A code field leads to a quote row, the row to a HoldingValue, and the
 * value to cell texts. The same walk over the holdings adds up the totals, so the list and the
 * strip come from one valuation. While painting, the quote fields used can be kept in a
 * HoldingsWatch, which HoldingsQuotesChanged later compares with the table. Sums stay in integer
 * fen; doubles serve for the sale proceeds and for formatting.
 */
#include "accounts/holdings_list.h"

#include <algorithm>
#include <cmath>

#include "accounts/entry_lookup.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::accounts {

// Same order as kHoldingColumnAt and the array HoldingCellTexts fills: one index picks heading,
// position and cell.
const std::array<const char*, kHoldingColumns> kHoldingHeads = {"代  码",   "证券名称", "库存股数",
                                                                "平均价格", "最新价格", "帐面赢利"};

namespace {

// Thousandths of a yuan times shares, as fen, half to even; both above 0.
std::int64_t valueFen(std::int32_t milli, std::int32_t shares) {
  // The cast comes before the product, which would otherwise overflow 32 bits.
  const std::int64_t v = std::int64_t{milli} * shares;  // below 2^62
  std::int64_t fen = v / 10;
  const std::int64_t rest = v % 10;
  // 10255 leaves 1025 rest 5 and goes up to the even 1026; 10245 leaves 1024 rest 5 and stays.
  if (rest > 5 || (rest == 5 && (fen & 1) != 0)) ++fen;
  return std::min(fen, kMaxFen);
}

std::string fenText(std::int64_t fen) { return FormatPicture(static_cast<double>(fen) / 100.0, "########0.00"); }

void printAt(Canvas& c, double x, double y, std::string_view text) {
  c.SetCurrentX(x);
  c.SetCurrentY(y);
  c.Print(text);
}

}  // namespace

int OpenPositionCount(const Account& a) {
  int n = 0;
  // Row 0 is no holding; the table counts from 1.
  for (std::size_t h = 1; h < a.HoldingTable.size(); ++h) n += IsOpenPosition(a.HoldingTable[h]) ? 1 : 0;
  return n;
}

int HoldingQuoteRow(const store::Market& m, std::span<const char> codeField) {
  const int d = LeadingDigitCount(codeField);
  // The digits are counted from the start of the field, and what follows them is ignored. With six
  // digits at most, v cannot overflow.
  if (d != 4 && d != 6) return 0;
  std::int32_t v = 0;
  for (int i = 0; i < d; ++i) v = v * 10 + (codeField[static_cast<std::size_t>(i)] - '0');
  // "600000" is looked up on the Shanghai side; "0001" and "000001" both give 1 on the Shenzhen
  // side, so the length matters for Shanghai alone.
  return LookupCodeOnSide(m, v, d == 6 && CodeSideIsShanghai(v));
}

HoldingValue ValueHoldingAt(const store::Market& m, const HoldingRow& h, int quoteRow) {
  HoldingValue v;
  // A row must lie within both the count and the table's own rows before it is used as an index;
  // 0, for a code not found, ends here with QuoteRow still 0.
  if (quoteRow < 1 || quoteRow > m.QuoteCount || quoteRow > m.QuoteTable.HighestRow()) return v;
  v.QuoteRow = quoteRow;
  const store::QuoteRec& q = m.QuoteTable[quoteRow];
  v.LatestMilli = q.Last >= 1 ? q.Last : std::max(q.PrevClose, 0);
  // QuoteRow is already set, so a found security without a price can still be watched until one
  // arrives.
  if (!v.Priced() || h.Rec.Quantity < 1) return v;
  v.ValueFen = valueFen(v.LatestMilli, h.Rec.Quantity);
  const float fee = h.Rec.FeeRate;
  // Written as a negated range so that a NaN rate is refused too.
  if (!(fee >= 0.0f && fee < 100.0f)) return v;
  // As a sale of the shares at this price would book them.
  const double proceeds = static_cast<double>(h.Rec.Quantity) * (v.LatestMilli / 1000.0) *
                          (1.0 - static_cast<double>(fee) / 100.0);
  v.HasProfit = true;
  // 1000 shares at 10.200 with a fee of 0.5 bring 10149.00; less a cost of 10000.00 that is
  // 149.00, while ValueFen stays 1020000.
  v.ProfitFen = FenOfYuan(proceeds) - h.CostFen;
  return v;
}

HoldingValue ValueHolding(const store::Market& m, const HoldingRow& h) {
  return ValueHoldingAt(m, h, HoldingQuoteRow(m, h.Rec.Code));
}

// Unknown prices and profits stay empty strings instead of zeros; dspstknum stops a row at the
// first empty one.
std::array<std::string, kHoldingColumns> HoldingCellTexts(const HoldingRow& h, const HoldingValue& v) {
  std::array<std::string, kHoldingColumns> t;
  t[0] = ListCodeText(h.Rec.Code);
  t[1] = ListNameText(h.Rec.Name);
  t[2] = FormatPicture(h.Rec.Quantity, "#######0");
  t[3] = FormatPictureSingle(h.Rec.AvgCost, "##0.00#");
  if (v.Priced()) t[4] = FormatPicture(v.LatestMilli / 1000.0, "##0.00");
  if (v.Priced() && v.HasProfit) t[5] = fenText(v.ProfitFen);
  return t;
}

VbColor BookProfitColor(std::int64_t profitFen) { return QBColor(profitFen > 0 ? 12 : 8); }

namespace {

// Values each open position once, in table order: fn(open position number
// from 1, row, value); returns the totals.
template <class Fn>
HoldingTotals valueOpenPositions(const Account& a, const store::Market& m, Fn&& fn) {
  HoldingTotals t;
  int open = 0;
  for (std::size_t h = 1; h < a.HoldingTable.size(); ++h) {
    const HoldingRow& row = a.HoldingTable[h];
    if (!IsOpenPosition(row)) continue;
    const HoldingValue v = ValueHolding(m, row);
    t.SecuritiesFen += v.ValueFen;
    // The number counts open positions, not table rows, so closed ones leave no gap. An unpriced
    // position is passed on as well and adds 0 to the sum.
    fn(++open, row, v);
  }
  t.BalanceFen = a.BalanceFen();
  t.TotalFen = t.SecuritiesFen + t.BalanceFen;
  return t;
}

}  // namespace

HoldingTotals ValueHoldings(const Account& a, const store::Market& m) {
  return valueOpenPositions(a, m, [](int, const HoldingRow&, const HoldingValue&) {});
}

std::array<std::string, 3> HoldingTotalTexts(const HoldingTotals& t) {
  return {"证券总值:" + fenText(t.SecuritiesFen), "    资金余额:" + fenText(t.BalanceFen),
          "    帐面总值:" + fenText(t.TotalFen)};
}

bool HoldingsQuotesChanged(const store::Market& m, const HoldingsWatch& w) {
  // Checked before the entries, since their row numbers were taken from a table of this size. A
  // watch not yet filled holds -1 in both counts.
  if (w.QuoteCount != m.QuoteCount || w.TableRows != m.QuoteTable.HighestRow()) return true;
  for (const HoldingsWatch::Entry& e : w.Entries) {
    if (e.QuoteRow == 0) continue;  // the table's rows are those it was not found in
    const store::QuoteRec& q = m.QuoteTable[e.QuoteRow];
    // Code and class are compared as well as prices, because a sort can put another security in
    // the same row. Changes to the account itself are not seen here.
    if (q.Code != e.Code || q.MarketCode != e.Market || q.Last != e.Last || q.PrevClose != e.PrevClose)
      return true;
  }
  return false;
}

void dspstknum(Canvas& list, Canvas& strip, const ListGeometry& g, const Account& a, const store::Market& m,
               int first, HoldingsWatch* watch) {
  list.SetBackColor(QBColor(15));
  list.Cls();
  list.SetCurrentX(0);
  list.SetForeColor(QBColor(0));
  for (std::size_t i = 0; i < kHoldingColumns; ++i) printAt(list, kHoldingColumnAt[i] * g.CharWidth, 0, kHoldingHeads[i]);
  if (watch) {
    watch->Entries.clear();
    watch->QuoteCount = m.QuoteCount;
    watch->TableRows = m.QuoteTable.HighestRow();
  }
  const HoldingTotals totals = valueOpenPositions(a, m, [&](int open, const HoldingRow& row, const HoldingValue& v) {
    if (watch) {
      HoldingsWatch::Entry e;
      if (v.QuoteRow > 0) {
        const store::QuoteRec& q = m.QuoteTable[v.QuoteRow];
        e = {v.QuoteRow, q.Code, q.MarketCode, q.Last, q.PrevClose};
      }
      // Recorded before the page test below: positions off the page still count in the strip's
      // totals. One without a quote row leaves a default entry.
      watch->Entries.push_back(e);
    }
    // Row 0 is the heading. With first = 7, position 8 lands in row 1.
    const int r = open - first;
    if (r < 1 || r > g.PageRows) return;
    const auto cells = HoldingCellTexts(row, v);
    const double y = r * g.RowHeight;
    list.SetForeColor(QBColor(12));
    for (std::size_t i = 0; i < 4; ++i) printAt(list, kHoldingColumnAt[i] * g.CharWidth, y, cells[i]);
    // Leaves the callback for this position; the walk goes on with the next.
    if (cells[4].empty()) return;
    printAt(list, kHoldingColumnAt[4] * g.CharWidth, y, cells[4]);
    if (cells[5].empty()) return;
    list.SetForeColor(BookProfitColor(v.ProfitFen));
    printAt(list, kHoldingColumnAt[5] * g.CharWidth, y, cells[5]);
  });

  strip.Cls();
  // The strip is laid out in widths of "A": its texts start at 1, 28 and 52 of them.
  const double a1 = strip.TextWidth("A");
  const double top = strip.TextHeight("A") / 4;
  strip.SetForeColor(QBColor(12));
  const auto texts = HoldingTotalTexts(totals);
  printAt(strip, a1, top, texts[0]);
  printAt(strip, 28 * a1, top, texts[1]);
  printAt(strip, 52 * a1, top, texts[2]);
}

}  // namespace velmo::accounts
