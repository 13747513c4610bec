#include "reports/combined_window.h"

#include <gtest/gtest.h>

#include "quotes/display_list.h"
#include "quotes/quotes_test_fixture.h"

namespace velmo::reports {
namespace combined_window_test {
namespace {

using quotes::testing_support::Shown;

// Rows 3..5 Shanghai A, 6..7 Shenzhen A; the window's column 4 ranks the
// Shanghai three as 5, 3, 4.
struct Fixture {
  quotes::testing_support::SmallMarket s;
  store::Market& m = s.m;
  quotes::ViewState v;
  store::WindowState links;
  ZhbdState z;
  RecordingZhbdWindow window;
  std::vector<std::string> calls;
  quotes::ChartHooks chart{[this] { calls.push_back("Show"); }, [] {},
                           [this](int flag) { calls.push_back("ShowChartMode " + std::to_string(flag)); }};
  ZhbdOpenEnv env{v, m, links, z, window, chart};

  Fixture() {
    RecreateZhbdList(z, 3);
    z.ZhbdList[4][1] = 5;
    z.ZhbdList[4][2] = 3;
    z.ZhbdList[4][3] = 4;
    z.ZhbdCount = 3;
    // The quote table shows a ranked report scrolled down.
    quotes::RecreateShownList(v, m.QuoteCount);
    for (int p = 1; p <= 5; ++p) {
      v.ShownList[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(p + 2);
      v.RowKeys[static_cast<std::size_t>(p)] = 1.5f * p;
    }
    v.ShownCount = 5;
    v.ShownTop = 2;
    v.ListKind = 17;
    v.CaptionKind = 61;
    links.ActiveView = store::ActiveViewOf::kQuoteTable;
    links.PanMode = -1;
  }
};

TEST(CombinedWindow, ADoubleClickMakesTheRankedColumnThePlainListAndOpensTheChart) {
  Fixture f;
  ASSERT_TRUE(ZhbdList_DblClick(f.env, 4, 1));
  EXPECT_EQ(Shown(f.v), (std::vector<int>{5, 3, 4}));
  EXPECT_EQ(f.v.ShownPos, 2);
  for (float key : f.v.RowKeys) EXPECT_EQ(key, 0.0f);
  EXPECT_EQ(f.v.ShownTop, 0);
  EXPECT_EQ(f.v.ListKind, kRankedListKind);
  EXPECT_EQ(f.v.CaptionKind, 0);
  EXPECT_EQ(f.m.CurIdx, 3);
  EXPECT_EQ(f.m.CurCode, "600000");
  EXPECT_EQ(f.m.CurMarket, 17);
  EXPECT_EQ(f.links.ActiveView, store::ActiveViewOf::kChart);
  EXPECT_EQ(f.links.PanMode, 0);
  EXPECT_EQ(f.window.Closes, 1);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"ShowChartMode 0", "Show"}));
}

TEST(CombinedWindow, TheMinuteChartKeepsItsModeAndPanMode) {
  Fixture f;
  f.links.MinuteChartFlag = -1;
  ASSERT_TRUE(ZhbdList_DblClick(f.env, 4, 2));
  EXPECT_EQ(f.m.CurIdx, 4);
  EXPECT_EQ(f.v.ShownPos, 3);
  EXPECT_EQ(f.links.PanMode, -1);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"ShowChartMode -1", "Show"}));
}

// Nothing changes when nothing can be opened: no selected item, an item
// beyond the column, a column the window has not, or a row no longer in use.
TEST(CombinedWindow, ADoubleClickThatCannotOpenChangesNothing) {
  const struct Case {
    const char* name;
    int column, index, quoteCount, rowAtItem;
  } cases[] = {
      {"no selected item", 4, -1, 7, 0},
      {"beyond ZhbdCount", 4, 3, 7, 0},
      {"no such column", 6, 0, 7, 0},
      {"the row beyond the table in use", 4, 0, 7, 30},
      {"position 0 of a column", 0, 0, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.m.QuoteCount = c.quoteCount;
    if (c.rowAtItem != 0) f.z.ZhbdList[static_cast<std::size_t>(c.column)][1] = static_cast<std::int16_t>(c.rowAtItem);
    const std::vector<int> before = Shown(f.v);
    EXPECT_FALSE(ZhbdList_DblClick(f.env, c.column, c.index));
    EXPECT_EQ(Shown(f.v), before);
    EXPECT_EQ(f.v.ListKind, 17);
    EXPECT_EQ(f.m.CurIdx, 0);
    EXPECT_TRUE(f.calls.empty());
    EXPECT_EQ(f.window.Closes, 0);
  }
}

// The quote table lost rows since the window was filled: the copy stops at
// what a list made for the smaller table holds.
TEST(CombinedWindow, ACopyBeyondTheListOfASmallerTableIsCut) {
  Fixture f;
  RecreateZhbdList(f.z, 40);
  for (int p = 1; p <= 40; ++p) f.z.ZhbdList[2][static_cast<std::size_t>(p)] = 3;
  f.z.ZhbdCount = 40;
  f.m.QuoteCount = 5;  // a list made for it holds 15 positions
  EXPECT_FALSE(ZhbdList_DblClick(f.env, 2, 20));
  ASSERT_TRUE(ZhbdList_DblClick(f.env, 2, 14));
  EXPECT_EQ(f.v.ShownCount, 15);
  EXPECT_EQ(f.v.ShownList.size(), 16u);
  EXPECT_EQ(f.v.ShownPos, 15);
}

TEST(CombinedWindow, TheNamePieceKeepsItsEightBytesWide) {
  store::QuoteRec r;
  store::SetQuoteName(r, "深股");
  EXPECT_EQ(ZhbdNamePiece(r), "深股    ");
  r.Name[5] = '\0';
  EXPECT_EQ(ZhbdNamePiece(r), "深股    ");
}

}  // namespace
}  // namespace combined_window_test
}  // namespace velmo::reports
