/*
 * Builds combined pages over a small made-up market and checks the ranked columns, item texts,
 * labels and caption. The fixture joins market, column state, recording window and work list into
 * one environment; a test sets a few quote fields, builds a page by id, and reads the order from
 * the columns and the qualifying items from the window. Columns are compared as table row numbers,
 * so a test can tell which share stands where although the shares of a market have the same name.
 */
#include "reports/combined_pages.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "quotes/quotes_test_fixture.h"
#include "reports/combined_test_fixture.h"
#include "reports/reports_test_fixture.h"

namespace velmo::reports {
namespace combined_pages_test {
namespace {

// Six Shanghai A shares (rows 3..8) and three Shenzhen A shares (rows 9..11).
struct Fixture : testing_support::MinuteMarket {
  ZhbdState z;
  RecordingZhbdWindow window;
  quotes::ViewState work;
  // Holds references to the members declared above it, so a copied Fixture would still work on the
  // original's state.
  CombinedPageEnv env{m, z, window, work};

  Fixture() : MinuteMarket(6, 3) {}
  store::QuoteRec& row(int r) { return m.QuoteTable[r]; }
  std::vector<int> column(int k) const { return testing_support::ZhbdColumn(z, k); }
};

store::QuoteRec Named(std::string_view name, std::int32_t last) {
  store::QuoteRec r;
  store::SetQuoteName(r, name);
  r.Last = last;
  return r;
}

// Traces the text piece by piece. A two-character name fills 4 of its 8 bytes, so "沪股" is followed
// by 4 blanks, the separating blank and the 2 that pad "5.67" to six: 7 in all. Prices past six
// characters are cut from the right, so 1000.00 reads "1000.0".
TEST(CombinedPages, ItemTexts) {
  const struct Case {
    const char* name;
    store::QuoteRec rec;
    float key;
    const char* picture;
    int position;
    const char* want;
  } cases[] = {
      {"the example", Named("浦发银行", 12340), 1234, "######0", 1, "浦发银行  12.34  1234  1"},
      {"a short name keeps its blanks", Named("沪股", 5670), 0.5f, "###0.00", 9, "沪股       5.67  0.50  9"},
      {"a price of 1000 is cut to six characters", Named("贵州茅台", 1000000), 0.0123f, "#0.00%", 12,
       "贵州茅台 1000.0  1.23%  12"},
      {"a price of 100000 loses its decimals", Named("贵州茅台", 100000000), -0.05f, "#0.00%", 345,
       "贵州茅台 100000  -5.00%  345"},
      {"no trade yet", Named("深股", 0), 0, "#######0", 2, "深股       0.00  0  2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CombinedItemText(c.rec, c.key, c.picture, c.position), c.want);
  }
}

TEST(CombinedPages, ThePanelPageRanksStrengthBothWaysAndListsOnlyTheQualifyingPrefix) {
  Fixture f;
  // Given to rows 3 to 8 in turn, so row 3 has 500 and row 4 has -200; the two zeros are on rows 5
  // and 8.
  const int strength[] = {500, -200, 0, 100, -50, 0};
  for (int i = 0; i < 6; ++i) f.row(3 + i).Strength = strength[i];
  BuildCombinedPage(f.env, 36);

  EXPECT_EQ(f.z.ZhbdCount, 6);
  // The rows with strength 0 tie and stand as 5, 8 in both directions, so the ascending column is
  // not simply this one reversed.
  EXPECT_EQ(f.column(0), (std::vector<int>{3, 6, 5, 8, 7, 4}));  // strongest first
  EXPECT_EQ(f.column(3), (std::vector<int>{4, 7, 5, 8, 6, 3}));  // the same keys, weakest first
  ASSERT_EQ(f.window.Lists[0].size(), 2u);  // strength 0 is in neither list
  ASSERT_EQ(f.window.Lists[3].size(), 2u);
  EXPECT_EQ(f.window.Lists[0][1], "沪股       0.00  100  2");
  // The ascending list starts counting at 1 again: the weakest share is its first position.
  EXPECT_EQ(f.window.Lists[3][0], "沪股       0.00  -200  1");
  // Activity takes every position.
  EXPECT_EQ(f.window.Lists[4].size(), 6u);
  EXPECT_EQ(f.window.Labels[0], "    今日庄强度多排名");
  EXPECT_EQ(f.window.Labels[5], "    今日主动性卖盘排名");
  EXPECT_EQ(f.window.Caption, "Velmo综合盘口报道");
  EXPECT_EQ(f.window.Shows, 1);
}

// Whatever the keys, a list's items are the leading positions of its ranked
// column, item j standing for position j + 1, and the column keeps the whole
// market.
TEST(CombinedPages, EveryListIsAPrefixOfItsColumnAndEveryColumnTheWholeMarket) {
  Fixture f;
  // A negative amount and a zero stop at the guard of the amount per tick; NaN passes that
  // comparison and has to be turned into 0 afterwards.
  const float amounts[] = {4e6f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 8e6f, 1e5f};
  for (int i = 0; i < 6; ++i) {
    store::QuoteRec& r = f.row(3 + i);
    // Gives -100, 0, 100 twice over, so there are ties as well as both signs.
    r.Strength = (i % 3 - 1) * 100;
    // Against the inner volume of 250 this runs from -250 to 250 in steps of 100, three shares on
    // each side.
    r.OuterVol = 100 * i;
    r.InnerVol = 250;
    r.TickCount = static_cast<std::int16_t>(10 * i);
    r.Amount = amounts[i];
    r.Last = 10000 + 150 * (i - 2);
    r.Volume = 1000 * i;
    r.AvgVolume5 = 2000;
  }
  f.m.ElapsedMinutes = 120;
  for (const int id : {36, 38}) {
    SCOPED_TRACE(id);
    BuildCombinedPage(f.env, id);
    std::vector<int> section{3, 4, 5, 6, 7, 8};
    for (int k = 0; k < kZhbdColumns; ++k) {
      SCOPED_TRACE(k);
      std::vector<int> col = f.column(k);
      // Sorting removes the ranking, so the comparison below finds a row that was lost or listed
      // twice.
      std::sort(col.begin(), col.end());
      EXPECT_EQ(col, section);
      const auto& items = f.window.Lists[static_cast<std::size_t>(k)];
      // Items must be numbered 1, 2, 3 without a gap, which holds only if listing stops at the
      // first key that fails.
      for (std::size_t j = 0; j < items.size(); ++j)
        EXPECT_TRUE(items[j].ends_with("  " + std::to_string(j + 1))) << items[j];
    }
  }
}

TEST(CombinedPages, TheAmountPerTickOfShanghaiIsTwiceThatOfShenzhen) {
  Fixture f;
  f.row(3).Amount = f.row(9).Amount = 4.0e6f;
  f.row(3).TickCount = f.row(9).TickCount = 40;
  BuildCombinedPage(f.env, 36);
  ASSERT_FALSE(f.window.Lists[1].empty());
  EXPECT_EQ(f.window.Lists[1][0], "沪股       0.00  10.00  1");
  // The second build reuses window and work list; its results must replace the Shanghai page, and
  // the count drops from 6 to 3.
  BuildCombinedPage(f.env, 37);
  ASSERT_FALSE(f.window.Lists[1].empty());
  EXPECT_EQ(f.window.Lists[1][0], "深股       0.00  5.00  1");
  EXPECT_EQ(f.z.ZhbdCount, 3);
}

TEST(CombinedPages, TheChangePageOfAMarketWithoutTradesListsOnlyTheListsOfEveryPosition) {
  Fixture f;
  BuildCombinedPage(f.env, 39);
  EXPECT_EQ(f.z.ZhbdCount, 3);
  // With no trades the keys are 0, which is neither above nor below zero, so the four signed lists
  // stay empty while the two unconditional ones take all 3 shares.
  for (int k : {0, 1, 3, 4}) EXPECT_TRUE(f.window.Lists[static_cast<std::size_t>(k)].empty()) << k;
  for (int k : {2, 5}) EXPECT_EQ(f.window.Lists[static_cast<std::size_t>(k)].size(), 3u) << k;
  EXPECT_EQ(f.window.Lists[5][0], "深股       0.00  0.00  1");  // no elapsed minutes: ratio 0
  EXPECT_EQ(f.window.Labels[1], "    ５分钟涨幅排名");
  EXPECT_EQ(f.window.Caption, "Velmo综合涨跌报道");
}

TEST(CombinedPages, TheChangePageRanksTheDayChangeAndTheVolumeRatio) {
  Fixture f;
  f.row(3).Last = 11000;  // +10 %
  f.row(4).Last = 9500;   // -5 %
  // A price but no previous close: the key is 0, so this share is in neither day change list and
  // each of them has exactly one item.
  f.row(5).Last = 10200;
  f.row(5).PrevClose = 0;  // no previous close: 0
  f.row(6).Volume = 3000;
  f.row(6).AvgVolume5 = 1000;
  f.m.ElapsedMinutes = 60;
  BuildCombinedPage(f.env, 38);
  ASSERT_EQ(f.window.Lists[0].size(), 1u);
  EXPECT_EQ(f.window.Lists[0][0], "沪股      11.00  10.00%  1");
  ASSERT_EQ(f.window.Lists[3].size(), 1u);
  EXPECT_EQ(f.window.Lists[3][0], "沪股       9.50  -5.00%  1");
  EXPECT_EQ(f.column(5)[0], 6);
  EXPECT_EQ(f.window.Lists[5][0], "沪股       0.00  12.00  1");  // 3 x 240 / 60
  EXPECT_EQ(f.m.ElapsedMinutes, 60);
}

TEST(CombinedPages, AnEmptyMarketShowsSixEmptyListsWithTheirCaptions) {
  testing_support::MinuteMarket mm(0, 0);
  ZhbdState z;
  // A count left from an earlier page, which the build must bring down to 0.
  z.ZhbdCount = 7;
  RecordingZhbdWindow window;
  quotes::ViewState work;
  CombinedPageEnv env{mm.m, z, window, work};
  BuildCombinedPage(env, 37);
  EXPECT_EQ(z.ZhbdCount, 0);
  for (const auto& l : window.Lists) EXPECT_TRUE(l.empty());
  for (const auto& l : window.Labels) EXPECT_FALSE(l.empty());
  EXPECT_EQ(window.Shows, 1);
  // An id outside 36 to 39 returns before anything is touched, so the window is not shown a second
  // time.
  BuildCombinedPage(env, 40);  // not a combined page
  EXPECT_EQ(window.Shows, 1);
}

}  // namespace
}  // namespace combined_pages_test
}  // namespace velmo::reports
