/*
 * Tests the overview from the choice of securities to the printed rows. OverviewList builds a
 * market and a view from a few securities, and its sums() feeds OverviewLines, whose figures are
 * compared as text. The printing tests skip the market: they pass lines straight to PrintOverview
 * and read the positions back from a RecordingCanvas.
 */
#include "reports/market_overview.h"

#include <gtest/gtest.h>

#include "platform/recording_canvas.h"
#include "quotes/quotes_test_fixture.h"

namespace velmo::reports {
namespace market_overview_test {
namespace {

using quotes::testing_support::Security;
namespace MC = store::MarketCode;

// Prices and earnings are in thousandths, as in the quote table. Volume comes last with a default,
// so cases that don't look at turnover can leave it out.
struct Sec {
  std::int32_t Code;
  std::uint8_t Market;
  std::int32_t PrevClose;
  std::int32_t Last;
  std::int32_t FloatShares;
  std::int32_t Eps;
  std::int32_t Volume = 0;
};

// A list of the securities given, in rows 1..n, shown as a list of `kind`.
struct OverviewList {
  store::Market m;
  quotes::ViewState v;
  OverviewList(std::initializer_list<Sec> secs, int kind) {
    m.QuoteTable.Create(static_cast<int>(secs.size()) + 5);
    // One more than the securities, because the list is read from position 1.
    v.ShownList.assign(secs.size() + 1, 0);
    int row = 0;
    for (const Sec& s : secs) {
      store::QuoteRec r = Security(s.Code, s.Market, "股");
      r.PrevClose = s.PrevClose;
      r.Last = s.Last;
      r.FloatShares = s.FloatShares;
      r.Eps = s.Eps;
      r.Volume = s.Volume;
      // The row is raised before use, so the first security lands in row 1, and position and row
      // number agree throughout.
      m.QuoteTable[++row] = r;
      v.ShownList[static_cast<std::size_t>(row)] = static_cast<std::int16_t>(row);
    }
    // SumOverview skips rows above QuoteCount, so without this every sum would stay 0.
    m.QuoteCount = m.SortedCount = row;
    v.ShownCount = row;
    v.ListKind = kind;
  }
  OverviewSums sums() const { return SumOverview(v, m); }
};

TEST(MarketOverview, WhichSecuritiesCount) {
  // The fund ranges exclude their ends, so 500000, 599999, 180000 and 189999 count as ordinary
  // shares. Kinds 129 and 101 lie on either side of the 128 above which funds are let in.
  const struct {
    const char* Name;
    Sec S;
    int Kind;
    bool Counts;
  } cases[] = {
      {"Shanghai A", {600000, MC::kShA, 10000, 11000, 100, 300}, 17, true},
      {"Shanghai B", {900901, MC::kShB, 10000, 0, 100, 300}, 18, true},
      {"Shenzhen A", {1, MC::kSzA, 10000, 0, 100, -300}, 33, true},
      {"Shenzhen B", {200001, MC::kSzB, 10000, 0, 100, 1}, 34, true},
      {"index", {1, MC::kIndex, 10000, 11000, 100, 300}, 17, false},
      {"bond", {10001, MC::kShOther, 10000, 11000, 100, 300}, 17, false},
      {"growth board", {300001, MC::kGrowth, 10000, 11000, 100, 300}, 37, false},
      {"no float", {600000, MC::kShA, 10000, 11000, 0, 300}, 17, false},
      {"no earnings", {600000, MC::kShA, 10000, 11000, 100, 0}, 17, false},
      {"no previous close", {600000, MC::kShA, 0, 11000, 100, 300}, 17, false},
      {"fund in a section", {500001, MC::kShA, 10000, 11000, 100, 300}, 17, false},
      {"fund in an own list", {500001, MC::kShA, 10000, 11000, 100, 300}, 129, true},
      {"fund in a picker's list", {500001, MC::kShA, 10000, 11000, 100, 300}, 101, false},
      {"fund bound 500000", {500000, MC::kShA, 10000, 11000, 100, 300}, 17, true},
      {"fund bound 599999", {599999, MC::kShA, 10000, 11000, 100, 300}, 17, true},
      {"Shenzhen fund", {184690, MC::kSzA, 10000, 11000, 100, 300}, 33, false},
      {"fund bound 180000", {180000, MC::kSzA, 10000, 11000, 100, 300}, 33, true},
      {"fund bound 189999", {189999, MC::kSzA, 10000, 11000, 100, 300}, 33, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The list holds a single security, so N is 1 when it counts and 0 when it does not.
    EXPECT_EQ(OverviewList({c.S}, c.Kind).sums().N, c.Counts ? 1 : 0);
  }
}

TEST(MarketOverview, SumsTakeTheLastPriceOrElseThePreviousClose) {
  // 10.000 traded at 11.000, 20.000 not traded today.
  const OverviewList l({{600000, MC::kShA, 10000, 11000, 100, 500, 3000},
                        {600001, MC::kShA, 20000, 0, 300, -100, 1000},
                        {600002, MC::kShA, 20000, 0, 300, 0, 99999}},  // no earnings: nothing of it
                       17);
  // The second security has no last price and enters with 20.0, so the prices add up to 11 + 20 =
  // 31 and the earnings to 0.5 - 0.1 = 0.4. The third would show at once in the volume if it were
  // let in.
  const OverviewSums s = l.sums();
  EXPECT_EQ(s.N, 2);
  EXPECT_FLOAT_EQ(s.V, 11.0f * 100 + 20.0f * 300);
  EXPECT_FLOAT_EQ(s.SP, 31.0f);
  EXPECT_FLOAT_EQ(s.SE, 0.4f);
  EXPECT_FLOAT_EQ(s.SF, 400.0f);
  EXPECT_FLOAT_EQ(s.SV, 4000.0f);
  const std::vector<OverviewLine> lines = OverviewLines(s);
  ASSERT_EQ(lines.size(), 7u);
  // In order: 7100 / 10000, half of that, 400 * 10000 / 2, 31 / 2, 0.4 / 2, 31 / 0.4 and 4000 /
  // 100 / 400.
  const char* figures[] = {"0.71", "0.355", "2000000.0", "15.5", "0.2", "77.5", "0.1"};
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(lines[i].Label);
    ASSERT_TRUE(lines[i].Figure);
    EXPECT_EQ(*lines[i].Figure, figures[i]);
  }
}

TEST(MarketOverview, AnEmptyListOrAnIndexSectionShowsTheTotalAndBareLabels) {
  // Two ways to reach a count of 0: no positions at all, and one position whose market is not
  // among the four that count.
  for (const OverviewList& l : {OverviewList({}, 17), OverviewList({{1, MC::kIndex, 10000, 11000, 100, 300}}, 16)}) {
    const std::vector<OverviewLine> lines = OverviewLines(l.sums());
    ASSERT_TRUE(lines[0].Figure);
    EXPECT_EQ(*lines[0].Figure, "0.0");
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_FALSE(lines[i].Figure) << lines[i].Label;
  }
}

TEST(MarketOverview, EarningsThatCancelOutLeaveTheRatioBare) {
  // 0.25 and -0.25 cancel to exactly 0 in binary, so the comparison of SE with 0 is reliable here.
  const OverviewList l({{600000, MC::kShA, 10000, 0, 100, 250}, {600001, MC::kShA, 10000, 0, 100, -250}}, 17);
  const std::vector<OverviewLine> lines = OverviewLines(l.sums());
  EXPECT_TRUE(lines[4].Figure);   // the average earnings: 0.0
  EXPECT_FALSE(lines[5].Figure);  // P/E
  EXPECT_TRUE(lines[6].Figure);
}

TEST(MarketOverview, APositionNamingNoRowCountsNothing) {
  OverviewList l({{600000, MC::kShA, 10000, 0, 100, 250}}, 17);
  l.v.ShownList.push_back(0);
  // The count must cover the added position, or the loop would end before the 0 and prove nothing.
  l.v.ShownCount = 2;
  EXPECT_EQ(l.sums().N, 1);
}

TEST(MarketOverview, ABareLabelLosesTheEmptyLineAfterIt) {
  RecordingCanvas c;
  // No bottom is given, so it is infinite and the empty lines keep their full height.
  PrintOverview(c, {{"a: ", std::string("1.0")}, {"b: ", std::nullopt}, {"c: ", std::string("2.0")}});
  std::vector<std::pair<double, std::string>> printed;
  // Only printed text matters here; other recorded operations are passed over.
  for (const auto& op : c.ops())
    if (op.kind == CanvasOpKind::Print && !op.text.empty()) printed.emplace_back(op.y1, op.text);
  const double h = kFixedTextHeightPixels;
  const double top = h / 2;
  // Every line with a figure takes two rows, the title too. The bare b takes one, so c follows at
  // 5 rows below the top instead of 6.
  const std::vector<std::pair<double, std::string>> expected = {
      {top, std::string(kOverviewTitle)}, {top + 2 * h, "a: "}, {top + 2 * h, "1.0"}, {top + 4 * h, "b: "},
      {top + 5 * h, "c: "},               {top + 5 * h, "2.0"}};
  // Has to stop the test on a mismatch, since the loop indexes both vectors by the expected size.
  ASSERT_EQ(printed.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ(printed[i].first, expected[i].first) << i;
    EXPECT_EQ(printed[i].second, expected[i].second) << i;
  }
}

TEST(MarketOverview, TheEmptyLinesShrinkWhereTheLinesWouldReachTheStrip) {
  RecordingCanvas c;
  // 16 rows of 16 pixels from 8 down need 264; 200 leave 200 - 8 - 8 * 16
  // = 64 for the 8 empty lines.
  PrintOverview(c, OverviewLines(OverviewSums{1, 1, 1, 1, 1, 1}), 200);
  double last = 0;
  for (const auto& op : c.ops())
    if (op.kind == CanvasOpKind::Print) last = std::max(last, op.y1);
  // All seven figures are present, so each step is 16 + 8 and the last line starts at 8 + 7 * 24 =
  // 176. It ends at 192, above the strip at 200.
  EXPECT_DOUBLE_EQ(last, 8 + 7 * 16 + 7 * 8);
  EXPECT_LE(last + kFixedTextHeightPixels, 200);
}

}  // namespace
}  // namespace market_overview_test
}  // namespace velmo::reports
