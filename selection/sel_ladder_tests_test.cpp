/*
 * Checks the bottom-signal, price, ladder, index-trend, float-value and tower-line conditions at
 * their boundaries. Most cases are tables run by RunCases, which builds a fresh context for each
 * and goes through select1, so the dispatch is covered along with the rule. The index trend is
 * compared over random series with a slower calculation written out separately in NaiveBullBear,
 * and its guards are then tried by direct calls. Bars in these tests are numbered from 1, so
 * element i of a vector of stock bars is bar i + 1.
 */
#include "selection/sel_ladder_tests.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "analysis/signals/signal_test_fixture.h"
#include "selection/sel_test_fixture.h"

namespace velmo::selection {
namespace sel_ladder_tests_test {
namespace {

using namespace testing_support;
using store::BarRec;

// The first option's values: 1 asks for above, and the types here take 2 as below.
constexpr std::uint8_t kAbove = 1, kBelow = 2;

// A bar at `average` with the given range; open and close at the average.
BarRec At(float average, float high, float low, std::int32_t date = 0) {
  BarRec b = Candle(average, high, low, average, 1000, date);
  b.Average = average;
  return b;
}
// `n` bars at 10 with the range 9.5..10.5.
std::vector<BarRec> Base(int n) { return std::vector<BarRec>(static_cast<std::size_t>(n), At(10, 10.5f, 9.5f)); }

// The bars are held by value, so a case can alter its own series without touching the others.
struct Case {
  const char* name;
  store::CondRec cond;
  std::vector<BarRec> bars;
  bool want;
};

// floatShares goes into the quote, where type 48 gets it; the other tables leave it at 0.
void RunCases(const std::vector<Case>& cases, std::int32_t floatShares = 0) {
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.name << ": type " << k.cond.Type << " P " << k.cond.P[0] << ','
                                    << k.cond.P[1] << ',' << k.cond.P[2] << ',' << k.cond.P[3] << ','
                                    << k.cond.P[4] << " O1 " << int(k.cond.Options[0]) << " bars " << k.bars.size());
    store::QuoteRec q;
    q.FloatShares = floatShares;
    q.MarketCode = 17;
    SelContext c;
    c.BeginSecurity(1, q);
    SetBars(c, k.bars);
    // Judged on a copy, as the table is const.
    store::CondRec cond = k.cond;
    EXPECT_EQ(select1(c, cond, 0), k.want);
  }
}

// A series with one bottom signal, on bar 109 of 114.
std::vector<BarRec> Marked() {
  namespace ts = analysis::testing_support;
  // The five repeated bars after the rally put the signal five bars before the end: 114 - 5 = 109.
  ts::SeriesBuilder s = ts::WithPrefix(40, 1000, ts::RuleCRally(55));
  s.Repeat(5, 103);
  // The builder's element 0 is not a bar, so the copy starts at element 1.
  return std::vector<BarRec>(s.Bars.begin() + 1, s.Bars.end());
}

// The last 6 of 114 bars are 109 to 114 and include the signal; the last 5 start at 110 and miss
// it. The history must also hold P4 + 90 bars: 24 + 90 = 114 is enough, 25 + 90 = 115 is not.
TEST(SelSpecialTests, BottomSignal) {
  const auto marked = Marked();
  ASSERT_EQ(marked.size(), 114u);
  RunCases({
      {"the mark among the last 6", Cond(43, {0, 0, 0, 6, 0}), marked, true},
      {"not among the last 5", Cond(43, {0, 0, 0, 5, 0}), marked, false},
      {"114 bars reach 24 + 90", Cond(43, {0, 0, 0, 24, 0}), marked, true},
      {"but not 25 + 90", Cond(43, {0, 0, 0, 25, 0}), marked, false},
      {"P4 0", Cond(43, {0, 0, 0, 0, 0}), marked, false},
  });
}

// The signals live in a context that is used again from one security to the next. The verdict must
// therefore be the same on a fresh context as on one that has already judged a longer series and
// another condition.
TEST(SelSpecialTests, BottomSignalIsTheSameFirstOrAfterOtherConditionsAndSecurities) {
  const auto marked = Marked();
  store::CondRec bottom = Cond(43, {0, 0, 0, 6, 0});
  SelContext first;
  SetBars(first, marked);
  const bool alone = select1(first, bottom, 0);
  EXPECT_TRUE(alone);
  // A worker that judged another security (its signals left in the array)
  // and another condition of this one first.
  SelContext later;
  std::vector<BarRec> other = marked;
  // Padded with copies of the last bar to 200, so the signal on bar 109 is far outside the last
  // six and the array left behind is longer than the next security needs.
  other.resize(200, marked.back());
  SetBars(later, other);
  store::CondRec price = Cond(44, {0, 0, 0, 1, 0}, {kAbove});
  EXPECT_FALSE(select1(later, bottom, 0));
  SetBars(later, marked);
  // Passes at a limit of 0.01 yuan; it is here to put another condition ahead of the bottom
  // signal.
  EXPECT_TRUE(select1(later, price, 0));
  EXPECT_EQ(select1(later, bottom, 1), alone);
}

// P4 1000 is 10.00 yuan. Both directions are strict, so a close equal to the limit fails above and
// below alike.
TEST(SelSpecialTests, LastPrice) {
  RunCases({
      {"10.00 is not above 10.00", Cond(44, {0, 0, 0, 1000, 0}, {kAbove}), Closes({10.0f}), false},
      {"10.00 is not below 10.00", Cond(44, {0, 0, 0, 1000, 0}, {kBelow}), Closes({10.0f}), false},
      {"10.01 above", Cond(44, {0, 0, 0, 1000, 0}, {kAbove}), Closes({10.01f}), true},
      {"9.99 below", Cond(44, {0, 0, 0, 1000, 0}, {kBelow}), Closes({9.99f}), true},
      {"P4 0", Cond(44, {0, 0, 0, 0, 0}, {kBelow}), Closes({9.99f}), false},
  });
}

// With the dip at bar 28, its support is (12 x 9.5 + 8.5) / 13, about 9.42, and its price 9 is
// under it. The judged bar 31 at 11 is above a resistance of (11 x 10.5 + 9.5 + 11.5) / 13 = 10.5.
// Six bars of a new listing clear their low resistance of 4.85 but fail, as no bar's price of 10
// is under its support.
TEST(SelSpecialTests, VolumeLadder) {
  const auto withDip = [](int before, BarRec judged = At(11, 11.5f, 10.5f)) {
    std::vector<BarRec> b = Base(30);
    b[static_cast<std::size_t>(30 - before)] = At(9, 9.5f, 8.5f);  // bar 31 - before, under its support
    b.push_back(judged);
    return b;
  };
  // The mean of 11, 11.5, 10.5 and 11 is 11, the same ladder price as the normal judged bar, so
  // the verdict must match too.
  BarRec meanOnly = Candle(11, 11.5f, 10.5f, 11);
  meanOnly.Average = 0;  // outside the range: the mean of the four prices
  RunCases({
      {"the dip 3 bars before counts", Cond(45, {0, 0, 0, 3, 0}), withDip(3), true},
      {"4 bars before does not", Cond(45, {0, 0, 0, 3, 0}), withDip(4), false},
      {"the judged bar not above resistance", Cond(45, {0, 0, 0, 3, 0}), withDip(1, At(10.2f, 10.4f, 10)), false},
      {"an average outside the range", Cond(45, {0, 0, 0, 3, 0}), withDip(1, meanOnly), true},
      {"P4 0", Cond(45, {0, 0, 0, 0, 0}), withDip(1), false},
      {"six bars of a new listing", Cond(45, {0, 0, 0, 5, 0}), Base(6), false},
  });
  std::vector<BarRec> six = Base(6);
  SelContext c;
  SetBars(c, six);
  // Six bars are summed and the divisor is still 13.
  EXPECT_FLOAT_EQ(LadderResistance(c.View(), 6), 6 * 10.5f / 13);
  EXPECT_FLOAT_EQ(LadderSupport(c.View(), 6), 6 * 9.5f / 13);
}

// The judged bar 23 at 11 stands above a resistance of (11 x 10.5 + 10.8 + 11.5) / 13 = 10.6. P4 2
// just reaches the turn at bar 21, and P4 1 runs out while the bars are still rising. P4 19 would
// start at bar 4, one too early. With bar 20 at 10.2 the line rose from bar 19 into bar 20, so the
// turn is refused.
TEST(SelSpecialTests, VolumeLadderTwo) {
  // Bars 1..21 at 10 (bar 21 the turn), 22 at 10.3, 23 at 11.
  const auto climb = [](BarRec b22 = At(10.3f, 10.8f, 10), BarRec b20 = At(10, 10.5f, 9.5f)) {
    std::vector<BarRec> b = Base(21);
    b[19] = b20;
    b.push_back(b22);
    b.push_back(At(11, 11.5f, 10.5f));
    return b;
  };
  // If the average of 12 were taken as it stands, bar 23 at 11 would not be a rise over it and the
  // case would fail.
  BarRec highAverage = Candle(10, 10.8f, 10, 10.6f);
  highAverage.Average = 12;  // above its high: the mean 10.35 is its ladder price
  std::vector<BarRec> flatEnd = climb();
  flatEnd.back() = flatEnd[21];
  RunCases({
      {"two rises after the turn, P4 2", Cond(46, {0, 0, 0, 2, 0}), climb(), true},
      {"P4 3", Cond(46, {0, 0, 0, 3, 0}), climb(), true},
      {"the turn too far back for P4 1", Cond(46, {0, 0, 0, 1, 0}), climb(), false},
      {"P4 0", Cond(46, {0, 0, 0, 0, 0}), climb(), false},
      {"n = P4 + 4", Cond(46, {0, 0, 0, 19, 0}), climb(), false},
      {"no rise at the last bar", Cond(46, {0, 0, 0, 2, 0}), flatEnd, false},
      {"rising into the bar before the turn", Cond(46, {0, 0, 0, 2, 0}), climb(At(10.3f, 10.8f, 10), At(10.2f, 10.7f, 9.7f)),
       false},
      {"an average above the high", Cond(46, {0, 0, 0, 2, 0}), climb(highAverage), true},
  });
}

// Type 47 the slow way: every bar's index bar found by a scan from j0.
bool NaiveBullBear(const std::vector<BarRec>& s, const std::vector<BarRec>& x, int n, int p4) {
  // Bar numbers from 1 are mapped to vector elements here. A number outside gives an empty bar,
  // whose date of 0 comes before every dated bar.
  const auto S = [&](int i) { return i >= 1 && i <= static_cast<int>(s.size()) ? s[i - 1] : BarRec{}; };
  const auto X = [&](int i) { return i >= 1 && i <= static_cast<int>(x.size()) ? x[i - 1] : BarRec{}; };
  if (p4 < 1 || n < p4 + 14) return false;
  const int first = n - p4 - 13, count = static_cast<int>(x.size());
  int j0 = 0;
  for (int v = 1; v <= count && !j0; ++v)
    if (X(v).Date >= S(first).Date) j0 = v;
  if (!j0) return false;
  // Element 0 is a placeholder, so that t[k] and q[k] are point k; a size of 1 therefore means
  // that the first point is yet to come.
  std::vector<float> t(1), q(1);
  float e = 0;
  for (int i = first; i <= n; ++i) {
    const float c = i > 1 && S(i - 1).Close > 0 ? (S(i).Close - S(i - 1).Close) * 100.0f / S(i - 1).Close : 0.0f;
    float xi = c;
    for (int v = j0; v <= count; ++v)
      if (X(v).Date == S(i).Date || (X(v).Date > S(i).Date && X(v - 1).Date < S(i).Date)) {
        xi = v > 1 && X(v - 1).Close > 0 ? (X(v).Close - X(v - 1).Close) * 100.0f / X(v - 1).Close : 0.0f;
        break;
      }
    e = e + c - xi;
    t.push_back(t.size() == 1 ? e : (e + t.back()) / 2.0f);
    const int k = static_cast<int>(t.size()) - 1;
    float sum = 0;
    // Points before the first count as 0. That affects only k below 10, and the points judged
    // start at 14.
    for (int j = k - 9; j <= k; ++j) sum += j >= 1 ? t[static_cast<std::size_t>(j)] : 0.0f;
    q.push_back(sum / 10.0f);
  }
  // The bars from first to n make P4 + 14 points, so K - p4 is point 14, the bar P4 bars before
  // the judged one.
  const int K = p4 + 14;
  if (q[static_cast<std::size_t>(K - p4)] < t[static_cast<std::size_t>(K - p4)]) return false;
  for (int k = K - p4 + 1; k <= K; ++k)
    if (q[static_cast<std::size_t>(k)] > t[static_cast<std::size_t>(k)]) return false;
  return true;
}

// A fixed seed makes each run repeat the same series. Days are dropped from stock and index
// independently, so the index bar matched to a stock bar may carry a later date or be absent.
TEST(SelSpecialTests, TrendAgainstTheIndexMatchesANaiveRescan) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> move(-0.03f, 0.03f);
  std::bernoulli_distribution skip(0.15);
  int verdicts[2] = {0, 0};
  for (int round = 0; round < 40; ++round) {
    std::vector<BarRec> stock, index;
    float sc = 10, ic = 3000;
    for (int d = 1; d <= 120; ++d) {
      sc *= 1 + move(rng);
      ic *= 1 + move(rng);
      if (!skip(rng)) stock.push_back(Candle(sc, sc, sc, sc, 1000, d));
      // The index stops at day 109 while the stock can go on to 120, which covers stock bars with
      // no index bar on or after them.
      if (!skip(rng) && d < 110) index.push_back(Candle(ic, ic, ic, ic, 1000, d));  // ends before the stock
    }
    SelContext c;
    SetBars(c, stock);
    // Starting at 20 leaves room for the largest P4, which needs 5 + 14 = 19 bars, so the
    // comparison is of trends and not of refusals for length.
    for (int n = 20; n <= static_cast<int>(stock.size()); n += 3)
      for (int p4 : {1, 2, 3, 5}) {
        // Only this copy of the view is changed, so many judged bars are tried over one loaded
        // series.
        SelBars b = c.View();
        b.LastBar = n;
        const bool want = NaiveBullBear(stock, index, n, p4);
        SCOPED_TRACE(testing::Message() << "round " << round << " n " << n << " P4 " << p4);
        // The view counts index bars from element 1, so an empty bar goes in front.
        std::vector<BarRec> indexBars(1);
        indexBars.insert(indexBars.end(), index.begin(), index.end());
        EXPECT_EQ(SelTestBullBear(b, 17, SelIndexView{indexBars, static_cast<int>(index.size())},
                                  static_cast<std::int16_t>(p4)),
                  want);
        ++verdicts[want];
      }
  }
  // Both verdicts must occur, or the two calculations could agree just by refusing everything.
  EXPECT_GT(verdicts[0], 0);
  EXPECT_GT(verdicts[1], 0);
}

TEST(SelSpecialTests, TrendAgainstTheIndexGuards) {
  std::vector<BarRec> stock;
  // Flat with its flat index up to bar 27 (T at its average), rising after.
  for (int d = 1; d <= 30; ++d) stock.push_back(Candle(10, 10, 10, d <= 27 ? 10.0f : 10 + 0.1f * (d - 27), 1000, 2 * d));
  // The index is flat at 5 with a bar on every date, so its change is 0 and the trend follows the
  // stock alone. Stock dates are even, 2 to 60, and each has an exact match.
  std::vector<BarRec> index(1);
  for (int d = 1; d <= 60; ++d) index.push_back(Candle(5, 5, 5, 5, 1000, d));
  SelContext c;
  SetBars(c, stock);
  const SelIndexView x{index, 60};
  EXPECT_TRUE(SelTestBullBear(c.View(), 17, x, 3)) << "T on its average P4 bars ago, above it since";
  EXPECT_FALSE(SelTestBullBear(c.View(), 16, x, 3)) << "an index";
  EXPECT_FALSE(SelTestBullBear(c.View(), 32, x, 3)) << "the Shenzhen index view";
  EXPECT_FALSE(SelTestBullBear(c.View(), 17, SelIndexView{}, 3)) << "no index bars";
  // Bar s is 30 - 3 - 13 = 14, dated 28, while the ten index bars counted end at date 10.
  EXPECT_FALSE(SelTestBullBear(c.View(), 17, SelIndexView{index, 10}, 3)) << "none on or after bar s";
  // 17 + 14 = 31 bars are needed and there are 30.
  EXPECT_FALSE(SelTestBullBear(c.View(), 17, x, 17)) << "n below P4 + 14";
  EXPECT_FALSE(SelTestBullBear(c.View(), 17, SelIndexView{index, 5000}, 0)) << "P4 0; a count past the bars";
  // Through the dispatch: the run's index bars of the condition's period.
  SelIndexBars run;
  // This is the slot the dispatch reads for market code 17 with this condition. The other slots
  // stay empty, which makes the same condition fail for code 33 below.
  run.Series[0][0].IndexBars = index;
  run.Series[0][0].IndexBarCount = 60;
  store::QuoteRec q;
  q.MarketCode = 17;
  c.BeginSecurity(1, q);
  SetBars(c, stock);
  c.Index = &run;
  store::CondRec cond = Cond(47, {0, 0, 0, 3, 0});
  EXPECT_TRUE(select1(c, cond, 0));
  q.MarketCode = 33;  // the Shenzhen side has no bars
  c.BeginSecurity(1, q);
  SetBars(c, stock);
  EXPECT_FALSE(select1(c, cond, 0));
}

// Each comparison is strict, so one close is set exactly on its limit and then moved just past it.
TEST(SelSpecialTests, FloatValueAndTowerLines) {
  const auto v = Closes({10.0f});  // float 20,000 x 10 yuan: 20 (100 million yuan)
  RunCases({{"20 above 19", Cond(48, {19, 0, 0, 0, 0}, {kAbove}), v, true},
            {"20 not above 20", Cond(48, {20, 0, 0, 0, 0}, {kAbove}), v, false},
            {"20 not below 20", Cond(48, {20, 0, 0, 0, 0}, {kBelow}), v, false},
            {"20 below 21", Cond(48, {21, 0, 0, 0, 0}, {kBelow}), v, true}},
           20000);
  RunCases({{"no float", Cond(48, {0, 0, 0, 0, 0}, {kAbove}), v, false}}, 0);
  // -5 shares at 10 yuan would come to -0.005, which is above -100, so the refusal of a negative
  // float is what makes this fail.
  RunCases({{"a negative float", Cond(48, {-100, 0, 0, 0, 0}, {kAbove}), v, false}}, -5);
  // Each failing series breaks one requirement: 9 and 9 are not a rise, a last close of 10 only
  // equals the one two bars before, and four closes are one short of the five both tests ask for.
  RunCases({
      {"three-bar bottom turning up", Cond(49), Closes({12, 11, 9, 9.5f, 10}), true},
      {"two equal closes", Cond(49), Closes({12, 11, 9, 9, 10}), false},
      {"the judged bar among the first four", Cond(49), Closes({11, 9, 9.5f, 10}), false},
      {"two-bar bottom turning up", Cond(50), Closes({5, 11, 10, 9, 10.5f}), true},
      {"not above the bar two before", Cond(50), Closes({5, 11, 10, 9, 10}), false},
      {"among the first four", Cond(50), Closes({11, 10, 9, 10.5f}), false},
  });
}

}  // namespace
}  // namespace sel_ladder_tests_test
}  // namespace velmo::selection
