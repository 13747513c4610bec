/*
 * The tests check the range filter on single quote records, the mapping from bounds to dialog
 * boxes, and the list that ShowSelectC builds. One share with round figures serves as the base; a
 * case changes a field of it or sets a few bounds, and the remaining bounds stay 0 and thus
 * unused. The first test calls SelectC on a two-row market, while the last one follows the result
 * into the view state and counts the redraws.
 */
#include "selection/sel_combined.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quotes/view_state.h"
#include "store/quote_test_fixture.h"

namespace velmo::selection {
namespace sel_combined_test {
namespace {

using store::QuoteRec;

// A share with last price 10.000, previous close 9.800 (a rise of 2.04 %),
// float 5000 (10,000 shares), earnings 0.500 a share, a day volume of 1.5
// million shares against 3 million on average and 1 million yesterday.
QuoteRec Share() {
  // Prices and earnings in the record are in thousandths, so 10000 is a price of 10.000.
  QuoteRec q = store::testing_support::MakeQuote(600000, 17, "股票", 10000);
  q.PrevClose = 9800;
  q.FloatShares = 5000;
  q.Eps = 500;
  q.Volume = 1500000;
  q.AvgVolume5 = 3000000;
  q.YestVolume = 1000000;
  return q;
}

// Applies f to a fresh copy of Share, so no case sees the change made by another.
template <class F>
QuoteRec With(F f) {
  QuoteRec q = Share();
  f(q);
  return q;
}

// Takes pairs of bound index and value. An index counts in the flat array of 18, so upper bounds
// are given through Up.
SxBounds Bounds(std::initializer_list<std::pair<std::size_t, float>> set) {
  SxBounds b;
  for (auto [i, v] : set) b.Bound[i] = v;
  return b;
}

// Holds for the eight figures below kSxQuantities. The earnings bounds sit at 16 and 17 and are
// named directly; Up of either would lie outside the array.
constexpr std::size_t Up(std::size_t q) { return q + kSxQuantities; }

// The base share gives these figures: change (10000 - 9800) / 9800 = 2.04 percent, price/earnings
// 10000 / 500 = 20, float value 10 x 5000 / 10000 = 5, turnover 1500000 / 100 / 5000 = 3. At
// minute 120 the five-day ratio is 0.5 x 240 / 120 = 1 and yesterday's is 1.5 x 240 / 120 = 3; at
// minute 60 the five-day ratio doubles to 2. Equal lower and upper bounds pin a figure to exactly
// one value and show that both ends are inclusive.
TEST(SelectC, OneRowAgainstItsBounds) {
  struct Case {
    const char* name;
    SxBounds b;
    QuoteRec q;
    // Becomes the market's ElapsedMinutes. The values 0 and 300 lie outside 1..240 and are taken
    // to the nearer end.
    int elapsed;
    bool pass;
  } cases[] = {
      {"all bounds 0", {}, Share(), 120, true},
      {"no trade today", {}, With([](QuoteRec& q) { q.Last = 0; }), 120, false},
      {"no previous close", {}, With([](QuoteRec& q) { q.PrevClose = 0; }), 120, false},
      {"price 10 to 20: 10.000", Bounds({{kSxPrice, 10}, {Up(kSxPrice), 20}}), Share(), 120, true},
      {"price 10 to 20: 20.000", Bounds({{kSxPrice, 10}, {Up(kSxPrice), 20}}), With([](QuoteRec& q) { q.Last = 20000; }), 120, true},
      {"price 10 to 20: 20.001", Bounds({{kSxPrice, 10}, {Up(kSxPrice), 20}}), With([](QuoteRec& q) { q.Last = 20001; }), 120, false},
      {"a lower bound above the upper", Bounds({{kSxPrice, 20}, {Up(kSxPrice), 10}}), Share(), 120, false},
      {"change -5 and 0 use nothing", Bounds({{kSxChange, -5}}), With([](QuoteRec& q) { q.Last = 9000; }), 120, true},
      {"change up to 2", Bounds({{Up(kSxChange), 2}}), Share(), 120, false},
      {"change from 2", Bounds({{kSxChange, 2}}), Share(), 120, true},
      {"a pe bound and no earnings", Bounds({{Up(kSxPe), 100}}), With([](QuoteRec& q) { q.Eps = 0; }), 120, false},
      {"a pe bound and a loss", Bounds({{kSxPe, 1}}), With([](QuoteRec& q) { q.Eps = -100; }), 120, false},
      {"pe 20 within 10 to 20", Bounds({{kSxPe, 10}, {Up(kSxPe), 20}}), Share(), 120, true},
      {"no pe bound, no earnings", {}, With([](QuoteRec& q) { q.Eps = 0; }), 120, true},
      {"eps -0.5 to 0: -0.3", Bounds({{kSxEpsLower, -0.5f}}), With([](QuoteRec& q) { q.Eps = -300; }), 120, true},
      {"eps -0.5 to 0: -0.6", Bounds({{kSxEpsLower, -0.5f}}), With([](QuoteRec& q) { q.Eps = -600; }), 120, false},
      {"eps up to 0.4", Bounds({{kSxEpsUpper, 0.4f}}), Share(), 120, false},
      {"float up to 5000: none", Bounds({{Up(kSxFloat), 5000}}), With([](QuoteRec& q) { q.FloatShares = 0; }), 120, false},
      {"float up to 5000: 3000", Bounds({{Up(kSxFloat), 5000}}), With([](QuoteRec& q) { q.FloatShares = 3000; }), 120, true},
      {"float from 6000", Bounds({{kSxFloat, 6000}}), Share(), 120, false},
      {"float value 5 (亿) from 5", Bounds({{kSxFloatValue, 5}}), Share(), 120, true},
      {"float value and no float", Bounds({{Up(kSxFloatValue), 9}}), With([](QuoteRec& q) { q.FloatShares = 0; }), 120, false},
      {"turnover 3 % up to 3", Bounds({{Up(kSxTurnover), 3}}), Share(), 120, true},
      {"turnover and no float", Bounds({{kSxTurnover, 1}}), With([](QuoteRec& q) { q.FloatShares = 0; }), 120, false},
      {"turnover and no volume", Bounds({{Up(kSxTurnover), 9}}), With([](QuoteRec& q) { q.Volume = 0; }), 120, false},
      {"no bound, no float, no volume", {}, With([](QuoteRec& q) { q.FloatShares = 0, q.Volume = 0; }), 120, true},
      {"five-day ratio 1.0 at M 120", Bounds({{kSxRatio5, 1}, {Up(kSxRatio5), 1}}), Share(), 120, true},
      {"five-day ratio 2.0 at 10:30", Bounds({{kSxRatio5, 2}, {Up(kSxRatio5), 2}}), Share(), 60, true},
      {"M 0 counts as 1: ratio 240", Bounds({{kSxRatio5, 240}, {Up(kSxRatio5), 240}}),
       With([](QuoteRec& q) { q.Volume = q.AvgVolume5; }), 0, true},
      {"M above 240 counts as 240", Bounds({{kSxRatio5, 1}, {Up(kSxRatio5), 1}}),
       With([](QuoteRec& q) { q.Volume = q.AvgVolume5; }), 300, true},
      {"five-day ratio and no average", Bounds({{Up(kSxRatio5), 9}}), With([](QuoteRec& q) { q.AvgVolume5 = 0; }), 120, false},
      {"yesterday's ratio 3.0", Bounds({{kSxRatioYest, 3}, {Up(kSxRatioYest), 3}}), Share(), 120, true},
      {"yesterday's ratio and no volume yesterday", Bounds({{kSxRatioYest, 1}}), With([](QuoteRec& q) { q.YestVolume = 0; }), 120, false},
      {"a negative bound acts as 0", Bounds({{kSxRatioYest, -1}}), With([](QuoteRec& q) { q.YestVolume = 0; }), 120, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    store::Market m;
    m.QuoteTable.Create(5);
    // Row 1 is an index and never belongs to the result, so a passing case yields row 2 alone.
    m.QuoteTable[1] = store::testing_support::MakeQuote(1, 16, "指数");
    m.QuoteTable[2] = k.q;
    // The table has room for five rows, but the filter stops at QuoteCount.
    m.QuoteCount = 2;
    m.SortedCount = 1;  // row 2 was appended since the sort: still judged
    m.ElapsedMinutes = k.elapsed;
    EXPECT_EQ(SelectC(k.b, m), k.pass ? std::vector<int>{2} : std::vector<int>{});
  }
}

TEST(SelectC, TheBoxesOfTheBounds) {
  // Rows 1..9 of the dialog: price, change, turnover, pe, float, float
  // value, five-day ratio, yesterday's ratio, earnings.
  const std::size_t lowerOfRow[9] = {kSxPrice, kSxChange, kSxTurnover, kSxPe, kSxFloat, kSxFloatValue,
                                     kSxRatio5, kSxRatioYest, kSxEpsLower};
  for (int row = 1; row <= 9; ++row) {
    SCOPED_TRACE(row);
    // Row r of the dialog uses boxes 2r - 1 and 2r: change, row 2, has boxes 3 and 4. Row 9 would
    // start at 17, a box that does not exist, so it takes 18 and 19.
    const int lowerBox = row < 9 ? 2 * row - 1 : 18;
    const std::size_t lower = lowerOfRow[row - 1];
    // The earnings' upper bound directly follows the lower one instead of lying eight places
    // further on.
    const std::size_t upper = row < 9 ? Up(lower) : kSxEpsUpper;
    EXPECT_EQ(kSxBoundBox[lower], lowerBox);
    EXPECT_EQ(kSxBoundBox[upper], lowerBox + 1);
  }
}

// Rows 2 to 6 cost 11, 12, 13, 14 and 15 yuan, so bounds of 12 to 14 leave rows 3, 4 and 5. A
// second selection that nothing passes then has to empty the list again.
TEST(SelectC, TheResultBecomesTheQuoteList) {
  store::Market m;
  m.QuoteTable.Create(10);
  m.QuoteTable[1] = store::testing_support::MakeQuote(1, 16, "指数");
  for (int row = 2; row <= 6; ++row) m.QuoteTable[row] = With([row](QuoteRec& q) { q.Code += row, q.Last = 9000 + 1000 * row; });
  m.QuoteTable[7] = With([](QuoteRec& q) { q.MarketCode = 32; });  // the Shenzhen index
  m.QuoteCount = m.SortedCount = 7;
  quotes::ViewState v;
  // Fewer visible rows than the three results, so the scroll bar has to appear.
  v.VisibleRows = 2;
  // ShownTop and ListKind start with values other than 0, so the checks can tell a field that was
  // reset from one left alone.
  v.ShownTop = 5;
  v.ListKind = 17;
  int redraws = 0;
  quotes::QuoteViewHooks hooks;
  hooks.hqdisp = [&] { ++redraws; };
  const SxBounds b = Bounds({{kSxPrice, 12}, {Up(kSxPrice), 14}});
  ShowSelectC(b, v, m, hooks);
  EXPECT_EQ(v.ShownCount, 3);
  // The list counts from position 1, hence the offset into the vector.
  EXPECT_EQ(std::vector<int>(v.ShownList.begin() + 1, v.ShownList.begin() + 4), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(v.ShownTop, 0);
  EXPECT_TRUE(std::all_of(v.RowKeys.begin(), v.RowKeys.end(), [](float k) { return k == 0.0f; }));
  EXPECT_TRUE(v.VSc1.Visible);
  EXPECT_EQ(v.VSc1.Max, 3);
  EXPECT_EQ(v.ListKind, 17);
  // Checked before the second selection, so it counts the redraws of one call.
  EXPECT_EQ(redraws, 1);
  // No price reaches 100: the count must fall to 0 and the scroll bar disappear, with nothing left
  // over from the first result.
  ShowSelectC(Bounds({{kSxPrice, 100}}), v, m, hooks);
  EXPECT_EQ(v.ShownCount, 0);
  EXPECT_FALSE(v.VSc1.Visible);
}

}  // namespace
}  // namespace sel_combined_test
}  // namespace velmo::selection
