/*
 * Tests the valuation of holdings, the totals, the painted page and the quote watch. A small quote
 * table and hand-made holdings are run through the list code, and the results are read back either
 * as values or as the print operations a RecordingCanvas kept. Expected figures are written out by
 * hand or summed separately in a wider integer type, so the tests do not lean on the rounding they
 * check.
 */
#include "accounts/holdings_list.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "accounts/account_test_fixture.h"
#include "platform/palette.h"
#include "platform/recording_canvas.h"
#include "store/quote_code_index.h"

namespace velmo::accounts {
namespace holdings_list_test {
namespace {

using namespace testing_support;

// The Shanghai index 1 before the securities, so that 000001 could be taken
// for it; the code index built.
store::Market IndexAndSecurities() {
  // Row 1 is the index with code 1 and class 16, row 3 the Shenzhen security with the same code
  // and class 33; what tells them apart is the side. Tests refer to these rows by number.
  store::Market m;
  m.QuoteTable.Create(4);
  const struct {
    int code;
    std::uint8_t market;
    const char* name;
  } rows[] = {{1, 16, "上证指数"}, {600000, 17, "浦发银行"}, {1, 33, "深发展A"}, {2, 33, "万科A"}};
  for (int i = 0; i < 4; ++i) {
    store::QuoteRec& q = m.QuoteTable[i + 1];
    q.Code = rows[i].code;
    q.MarketCode = rows[i].market;
    q.PrevClose = q.Last = 15000;  // 15.00
    SetName(q, rows[i].name);
  }
  m.QuoteCount = 4;
  // Built after the codes are in place, since look-ups go through it. Tests that later change
  // prices need no rebuild.
  store::RebuildCodeIndex(m);
  return m;
}

// Builds a table row from a code, a share count and the total cost in fen; the average cost is
// derived, so 1000000 fen over 1000 shares shows as 10.00.
HoldingRow Holding(const char* code, std::int32_t shares, std::int64_t costFen, float fee) {
  HoldingRow h;
  // Copies six characters at most and no terminator; after a shorter code the field keeps its
  // initial contents.
  std::copy_n(code, std::min<std::size_t>(std::strlen(code), 6), h.Rec.Code.begin());
  SetField(h.Rec.Name, Utf8ToGbkLossy("持有"), 8);
  h.Rec.Quantity = shares;
  h.Rec.FeeRate = fee;
  h.CostFen = costFen;
  h.Rec.AvgCost = AverageCost(costFen, shares);
  return h;
}

// Each case holds 1000 shares that cost 10000.00 in total. At 10.05 the sale brings 10050.00, less
// 0.5 percent 9999.75, hence -0.25; at 9.00 it brings 8955.00, hence -1045.00. At the previous
// close of 10.10 it brings 10049.50, hence 49.50.
TEST(HoldingsList, ValuationFindsTheSecurityOnItsSideAndBooksTheProfitAfterTheSellFee) {
  const struct {
    const char* name;
    const char* code;
    // In percent: 0.5 takes 5 from 1000.
    float fee;
    int row;  // the quote row expected, 0 none
    std::int32_t last, prevClose;
    const char* latest;  // "" none
    const char* profit;  // "" none
    // Compared only where a profit is expected; the other cases carry a 0 here.
    VbColor color;
    // Before the fee, so it does not move with the rate.
    std::int64_t valueFen;
  } cases[] = {
      {"above cost", "600000", 0.5f, 2, 10200, 10000, "10.20", "149.00", QBColor(12), 1020000},
      {"above cost, below it after the fee", "600000", 0.5f, 2, 10050, 10000, "10.05", "-0.25", QBColor(8), 1005000},
      {"at cost without a fee: 0 is grey", "600000", 0.0f, 2, 10000, 9000, "10.00", "0.00", QBColor(8), 1000000},
      {"below cost", "600000", 0.5f, 2, 9000, 10000, "9.00", "-1045.00", QBColor(8), 900000},
      {"no trade yet: the previous close", "600000", 0.5f, 2, 0, 10100, "10.10", "49.50", QBColor(12), 1010000},
      {"000001 is the Shenzhen security, not the index", "000001", 0.5f, 3, 10200, 10000, "10.20", "149.00",
       QBColor(12), 1020000},
      {"four digits: the Shenzhen side", "0001", 0.5f, 3, 10200, 10000, "10.20", "149.00", QBColor(12), 1020000},
      {"five digits: no security", "00002", 0.5f, 0, 0, 0, "", "", 0, 0},
      {"letters: no security", "ABC123", 0.5f, 0, 0, 0, "", "", 0, 0},
      {"not in the quote table", "600001", 0.5f, 0, 0, 0, "", "", 0, 0},
      {"prices of 0: no price and no profit", "000002", 0.5f, 4, 0, 0, "", "", 0, 0},
      {"a fee rate that is no rate: the price, no profit", "600000", 100.0f, 2, 10200, 10000, "10.20", "", 0,
       1020000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store::Market m = IndexAndSecurities();
    // Cases that expect no row have no quote to set and leave the table as built.
    if (c.row > 0) {
      m.QuoteTable[c.row].Last = c.last;
      m.QuoteTable[c.row].PrevClose = c.prevClose;
    }
    const HoldingRow h = Holding(c.code, 1000, 1000000, c.fee);
    const HoldingValue v = ValueHolding(m, h);
    // The case with prices of 0 expects row 4 here but a value of 0: found and unpriced is not the
    // same as not found.
    EXPECT_EQ(v.QuoteRow, c.row);
    EXPECT_EQ(v.ValueFen, c.valueFen);
    const auto cells = HoldingCellTexts(h, v);
    EXPECT_EQ(cells[2], "1000");
    EXPECT_EQ(cells[3], "10.00");
    EXPECT_EQ(cells[4], c.latest);
    EXPECT_EQ(cells[5], c.profit);
    if (*c.profit) {
      EXPECT_EQ(BookProfitColor(v.ProfitFen), c.color);
    }
  }
}

// 证券总值 is a sum of fen: over thousands of holdings it equals the sum of
// the exact values in a wider type, far above where a Single holds the fen.
TEST(HoldingsList, TotalsAreExactFenOverManyHoldings) {
  constexpr int kRows = 3000;
  store::Market m;
  m.QuoteTable.Create(kRows);
  Account a;
  // 12345678901 fen, that is 123456789.01 yuan.
  ASSERT_EQ(ApplyCash(a, kDataDate, 123'456'789'01), Refusal::None);
  // A second sum in thousandths of a yuan, divided once at the end, to set against the sum of
  // values rounded one by one.
  __int128 exactMilli = 0;
  for (int i = 1; i <= kRows; ++i) {
    store::QuoteRec& q = m.QuoteTable[i];
    q.Code = 600000 + i;
    q.MarketCode = 17;
    // Spreads the prices over the range without a random source, so each run sees the same ones;
    // row 1 gets 17919.
    q.Last = 10000 + (i * 7919) % 90001;  // 10.000 .. 100.000 yuan
    char code[8];
    std::snprintf(code, sizeof code, "%06d", q.Code);
    // From 100 to 5000 shares in steps of 100, which makes each product divisible by 10.
    const std::int32_t shares = 100 * (1 + i % 50);
    a.HoldingTable.push_back(Holding(code, shares, 0, 0.5f));
    exactMilli += static_cast<__int128>(q.Last) * shares;
  }
  // The code is in the quote table, so it is the quantity of 0 that keeps this row from adding
  // anything.
  a.HoldingTable.push_back(Holding("600001", 0, 0, 0.5f));  // closed: not valued
  m.QuoteCount = kRows;
  store::RebuildCodeIndex(m);
  const HoldingTotals t = ValueHoldings(a, m);
  // Guards the test's own data: with a remainder, the division below would no longer equal a sum
  // of rounded values.
  ASSERT_EQ(exactMilli % 10, 0);  // whole fen: nothing to round
  EXPECT_EQ(t.SecuritiesFen, static_cast<std::int64_t>(exactMilli / 10));
  EXPECT_EQ(t.BalanceFen, 123'456'789'01);
  EXPECT_EQ(t.TotalFen, t.SecuritiesFen + t.BalanceFen);
  char expected[40];
  // Whole yuan and the two fen digits are formatted from integers, so the expected text involves
  // no floating point.
  std::snprintf(expected, sizeof expected, "证券总值:%lld.%02lld", static_cast<long long>(t.SecuritiesFen / 100),
                static_cast<long long>(t.SecuritiesFen % 100));
  EXPECT_EQ(HoldingTotalTexts(t)[0], expected);
  EXPECT_EQ(HoldingTotalTexts(t)[1], "    资金余额:123456789.01");
}

TEST(HoldingsList, AnAccountWithoutPostingsHasABalanceOf0) {
  // No cash is applied, so the balance comes from an account without postings, and the total
  // equals the value of the securities.
  Account a;
  a.HoldingTable.push_back(Holding("600000", 1000, 1000000, 0.5f));
  const store::Market m = IndexAndSecurities();
  const auto texts = HoldingTotalTexts(ValueHoldings(a, m));
  EXPECT_EQ(texts[0], "证券总值:15000.00");  // 1000 x 15.00, no fee taken off
  EXPECT_EQ(texts[1], "    资金余额:0.00");
  EXPECT_EQ(texts[2], "    帐面总值:15000.00");
}

// Ten closed positions before twenty open ones, a page of 14: the bar runs
// from 0 to 7, and its end shows the open positions 8 to 20 in rows 1..13.
TEST(HoldingsList, ClosedPositionsTakeNoRowAndTheLastPageEndsWithAnEmptyRow) {
  store::Market m = IndexAndSecurities();
  Account a;
  for (int i = 0; i < 10; ++i) a.HoldingTable.push_back(Holding("600000", 0, 0, 0.5f));
  // The quantity doubles as the position's number, so the printed quantity tells which position
  // stands in a row. Even ones have a five-digit code that finds no security; their quantity cell
  // is printed all the same.
  for (int i = 1; i <= 20; ++i) a.HoldingTable.push_back(Holding(i % 2 ? "600000" : "00002", i, i * 100, 0.5f));
  EXPECT_EQ(OpenPositionCount(a), 20);
  RecordingCanvas list(617, 297), strip(617, 33);
  ListGeometry g = ListGeometryOf(list);
  // Set by hand, so that the expected numbers do not depend on the canvas height.
  g.PageRows = 14;
  const ListScroll s = BringUpList(OpenPositionCount(a), g.PageRows);
  EXPECT_TRUE(s.Visible);
  // 20 - 14 + 1 = 7, one further than needed to reach the last position.
  EXPECT_EQ(s.Max, 7);
  EXPECT_EQ(s.Value, 7);
  for (int first : {0, 7}) {
    SCOPED_TRACE(first);
    // Drops the operations of the pass before, which would otherwise be counted again.
    list.clear();
    dspstknum(list, strip, g, a, m, first);
    std::vector<std::string> quantities;
    // Picks out the quantity column; y above 0 leaves out the heading.
    for (const CanvasOp& op : list.ops())
      if (op.kind == CanvasOpKind::Print && op.x1 == kHoldingColumnAt[2] * g.CharWidth && op.y1 > 0)
        quantities.push_back(op.text);
    // From 0 the positions 1 to 14 fill the page; from 7 the positions 8 to 20 take 13 rows and
    // the 14th stays empty.
    ASSERT_EQ(quantities.size(), first == 0 ? 14u : 13u);
    EXPECT_EQ(quantities.front(), std::to_string(first + 1));
    EXPECT_EQ(quantities.back(), std::to_string(first == 0 ? 14 : 20));
  }
}

TEST(HoldingsList, ThePageAndTheStripInTheirColours) {
  store::Market m = IndexAndSecurities();
  m.QuoteTable[2].Last = 10200;
  Account a;
  ASSERT_EQ(ApplyCash(a, kDataDate, 500'00), Refusal::None);
  a.HoldingTable.push_back(Holding("600000", 1000, 1000000, 0.5f));
  a.HoldingTable.push_back(Holding("00002", 100, 50000, 0.5f));  // shows no price
  RecordingCanvas list(617, 297), strip(617, 33);
  const ListGeometry g = ListGeometryOf(list);
  dspstknum(list, strip, g, a, m, 0);
  std::vector<CanvasOp> texts;
  for (const CanvasOp& op : list.ops())
    if (op.kind == CanvasOpKind::Print) texts.push_back(op);
  // Six headings, six cells of the priced holding and four of the one without a price. The indexes
  // below rest on this: 0 to 5, 6 to 11 and 12 to 15.
  ASSERT_EQ(texts.size(), 6u + 6u + 4u);
  EXPECT_EQ(texts[0].text, "代  码");
  EXPECT_EQ(texts[0].color, QBColor(0));
  EXPECT_EQ(texts[6].text, "600000");
  EXPECT_EQ(texts[6].color, QBColor(12));
  EXPECT_EQ(texts[10].text, "10.20");
  EXPECT_EQ(texts[10].x1, 38 * g.CharWidth);
  EXPECT_EQ(texts[11].text, "149.00");
  EXPECT_EQ(texts[11].color, QBColor(12));
  // The five-digit code is shown padded with a blank to six places.
  EXPECT_EQ(texts[12].text, "00002 ");
  EXPECT_DOUBLE_EQ(texts[12].y1, 2 * g.RowHeight);
  std::vector<CanvasOp> totals;
  for (const CanvasOp& op : strip.ops())
    if (op.kind == CanvasOpKind::Print) totals.push_back(op);
  ASSERT_EQ(totals.size(), 3u);
  // 1000 x 10.20 without the fee, although the profit cell of the same holding has it taken off.
  EXPECT_EQ(totals[0].text, "证券总值:10200.00");
  EXPECT_EQ(totals[0].color, QBColor(12));
  EXPECT_DOUBLE_EQ(totals[0].x1, strip.TextWidth("A"));
  EXPECT_DOUBLE_EQ(totals[0].y1, strip.TextHeight("A") / 4);
  EXPECT_DOUBLE_EQ(totals[1].x1, 28 * strip.TextWidth("A"));
  // 10200.00 in securities and 500.00 in cash; the unpriced holding adds nothing.
  EXPECT_EQ(totals[2].text, "    帐面总值:10700.00");
}

// The watch the page was painted with sees a new price of a held security,
// a new row and the open of day's sort, and nothing else.
TEST(HoldingsList, TheWatchSeesWhatWouldChangeThePage) {
  store::Market m = IndexAndSecurities();
  Account a;
  a.HoldingTable.push_back(Holding("600000", 1000, 1000000, 0.5f));
  a.HoldingTable.push_back(Holding("600001", 1000, 1000000, 0.5f));  // not in the table
  RecordingCanvas list(617, 297), strip(617, 33);
  const ListGeometry g = ListGeometryOf(list);
  HoldingsWatch w;
  dspstknum(list, strip, g, a, m, 0, &w);
  // The holding that was not found has an entry too.
  ASSERT_EQ(w.Entries.size(), 2u);
  EXPECT_FALSE(HoldingsQuotesChanged(m, w));
  m.QuoteTable[4].Last = 1;  // not held
  // Volume is not part of the page, so the watch does not keep it.
  m.QuoteTable[2].Volume += 100;
  EXPECT_FALSE(HoldingsQuotesChanged(m, w));
  m.QuoteTable[2].Last += 10;
  EXPECT_TRUE(HoldingsQuotesChanged(m, w));
  // Refills the watch with the new price; without this the next check would be true for the old
  // reason.
  dspstknum(list, strip, g, a, m, 0, &w);
  // Stands for the sort: both counts stay as they were, so it is the comparison of the entries
  // that must notice. The check reads rows directly and needs no rebuilt code index.
  std::swap(m.QuoteTable[2], m.QuoteTable[3]);
  EXPECT_TRUE(HoldingsQuotesChanged(m, w));
  // Put back, so that the count is the one difference left for the last check.
  std::swap(m.QuoteTable[2], m.QuoteTable[3]);
  m.QuoteCount = 3;  // a row more or less: the missing security may be there now
  EXPECT_TRUE(HoldingsQuotesChanged(m, w));
}

}  // namespace
}  // namespace holdings_list_test
}  // namespace velmo::accounts
