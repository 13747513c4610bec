/*
 * Checks the side list through the operations a recording canvas keeps: which texts were printed,
 * at what height and in which colour. The first fixture calls the free functions on a SideList
 * bound to its own members. The second builds on it, reusing its quotes and scroll bar callbacks,
 * and goes through SideListView to check what is kept between calls.
 */
#include "chart/kline_side_list.h"

#include <gtest/gtest.h>

#include "platform/picture.h"
#include "platform/recording_canvas.h"
#include "store/quote_test_fixture.h"

namespace velmo::chart {
namespace kline_side_list_test {
namespace {

using store::testing_support::MakeQuote;

// With the fixed metrics "A" is 7 x 16: rows are 20.8 pixels apart, and a
// 416-pixel surface holds 20 rows.
struct SideListTest : ::testing::Test {
  RecordingCanvas pic{300, 416};
  store::QuoteTable quotes;
  // Position 0 is a filler, so list positions count from 1 and the list's length is size() - 1.
  std::vector<std::int16_t> shown{0};
  int shownTop = 0;
  std::int16_t rows = 0;
  std::string tableFont = "Courier";
  SideListScroll scroll;
  // Starts as true so that a hidden bar proves SetVisible(false) was really called.
  bool scrollShown = true;
  int scrollMax = -1, scrollValue = -1, scrollStep = -1;

  void SetUp() override {
    quotes.Create(120);
    scroll.SetVisible = [this](bool s) { scrollShown = s; };
    scroll.Set = [this](int max, int value, int step) {
      scrollMax = max;
      scrollValue = value;
      scrollStep = step;
    };
  }
  // `count` listed securities at rows 1..count.
  void List(int count) {
    for (int i = 1; i <= count; ++i) {
      quotes[i] = MakeQuote(600000 + i, store::MarketCode::kShA, "沪股", 10000 + i, static_cast<std::int16_t>(i));
      quotes[i].PrevClose = 10000;
      shown.push_back(static_cast<std::int16_t>(i));
    }
  }
  // Call this after List: the count is taken here, and the span would be left dangling if shown
  // grew later. ShownTop and the rows are bound by reference, so tests read the results from the
  // fixture.
  SideList Make(int screenClass = 2) {
    return SideList{pic, quotes, shown, shownTop, static_cast<int>(shown.size()) - 1, screenClass, tableFont, 11,
                    rows, scroll};
  }
  // The texts printed on the row whose top is at y.
  std::vector<std::string> RowTexts(double y) const {
    std::vector<std::string> out;
    for (const CanvasOp& op : pic.ops())
      if (op.kind == CanvasOpKind::Print && std::abs(op.y1 - y) < 0.01) out.push_back(op.text);
    return out;
  }
  // Gives the colour of the first print of this text, or -1 when it was never printed.
  VbColor ColourOf(const std::string& text) const {
    for (const CanvasOp& op : pic.ops())
      if (op.kind == CanvasOpKind::Print && op.text == text) return op.color;
    return -1;
  }
};

TEST_F(SideListTest, AShortListShowsNoScrollBar) {
  List(5);
  SideList l = Make();
  ShowSideList(l);
  EXPECT_EQ(rows, 20);
  EXPECT_FALSE(scrollShown);
  EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"证券名称", "最新价", "新手", "涨跌%"}));
  // A full row prints five texts: name, price, arrow, volume and change.
  EXPECT_EQ(RowTexts(5 * 20.8).size(), 5u);
  EXPECT_TRUE(RowTexts(6 * 20.8).empty());
}

TEST_F(SideListTest, ScrollRangeAndTopPulledBack) {
  List(100);
  shownTop = 90;
  SideList l = Make();
  ShowSideList(l);
  EXPECT_TRUE(scrollShown);
  // 100 securities less 20 rows plus 1 is 81, so a top of 90 is pulled back and row 1 shows
  // position 82.
  EXPECT_EQ(scrollMax, 81);
  EXPECT_EQ(scrollValue, 81);
  EXPECT_EQ(shownTop, 81);
  EXPECT_EQ(scrollStep, 19);
  EXPECT_EQ(RowTexts(20.8).front(), store::QuoteName(quotes[82]));
}

TEST_F(SideListTest, RowHitTest) {
  struct Case {
    double y;
    int row;
  };
  // 1.3 x 16 = 20.8, taken as 21.
  const Case cases[] = {{0, 1}, {20.4, 1}, {20.6, 1}, {41.4, 1}, {42, 2}, {62.5, 2}, {63, 3}, {400, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(SideListRowAt(c.y, 16), c.row);
  }
  EXPECT_EQ(SideListRowAt(10, 0), 0);
  EXPECT_EQ(SideListPositionAt(81, 100, 19), 100);
  EXPECT_EQ(SideListPositionAt(81, 100, 20), 0);
  EXPECT_EQ(SideListPositionAt(0, 5, 0), 0);
}

TEST_F(SideListTest, RowCells) {
  List(3);
  quotes[1].Last = 0;  // no trade yet
  // Without a previous close the row keeps its price, arrow and volume and loses only the change.
  quotes[2].PrevClose = 0;
  quotes[3].LastDir = 1;
  quotes[3].Last = 10500;
  quotes[3].CurVol = 77;
  SideList l = Make();
  ShowSideList(l);
  // A last price not received yet shows neither price, arrow nor change (no
  // 0.00 and −100.00%).
  EXPECT_EQ(RowTexts(20.8), (std::vector<std::string>{"沪股", "0"}));
  EXPECT_EQ(RowTexts(2 * 20.8), (std::vector<std::string>{"沪股", "10.002", "↓", "0"}));
  EXPECT_EQ(RowTexts(3 * 20.8), (std::vector<std::string>{"沪股", "10.50", "↑", "77", "5.00%"}));
  EXPECT_EQ(ColourOf("10.50"), QBColor(12));
  EXPECT_EQ(ColourOf("↑"), QBColor(12));
  // Row 1 prints no arrow, so the first down arrow found is row 2's.
  EXPECT_EQ(ColourOf("↓"), QBColor(15));
}

TEST_F(SideListTest, OneRowRepaintedOnItsBand) {
  List(3);
  SideList l = Make(1);
  ShowSideList(l);
  // Emptied so that the first operation seen next is the band and not the full paint.
  pic.clear();
  UpdateSideListRow(l, 2);
  ASSERT_FALSE(pic.ops().empty());
  const CanvasOp& band = pic.ops().front();
  EXPECT_EQ(band.kind, CanvasOpKind::FilledBox);
  EXPECT_DOUBLE_EQ(band.y1, 2 * 20.8);
  EXPECT_DOUBLE_EQ(band.y2, 2 * 20.8 + 16);
  // A narrow screen's row ends after the arrow.
  EXPECT_EQ(RowTexts(2 * 20.8), (std::vector<std::string>{"沪股", "10.002", "↓"}));
  pic.clear();
  // Row 4 is within the 20 rows that fit but past the 3 securities, so it is the list lookup that
  // turns it down; row 0 fails the range check before that.
  UpdateSideListRow(l, 4);  // beyond the list
  UpdateSideListRow(l, 0);
  EXPECT_TRUE(pic.ops().empty());
}

// The list as the K-line view keeps it: the rows the last layout left, the
// quote window's list as it is at each call, nothing without a window.
struct SideListViewTest : SideListTest {
  store::Settings settings;
  int screenClass = 2;
  quotes::ViewState list;
  // Holds references to the quotes, settings and screen class, so what SetUp changes afterwards is
  // seen at the next call.
  SideListView view{quotes, settings, screenClass};
  Canvas* surface = &pic;

  void SetUp() override {
    // Has to come first: it creates the quote table that List fills and the callbacks copied into
    // view.Scroll.
    SideListTest::SetUp();
    settings.TableFontName = "Courier";
    view.Scroll = scroll;
    view.Surface = [this] { return surface; };
    List(100);
    list.ShownList = shown;
    list.ShownCount = 100;
    view.List = &list;
  }
};

TEST_F(SideListViewTest, DrawsNothingWithoutAWindowOrAList) {
  // The first pass has a list but no surface, the second a surface but no list.
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window);
    list.ShownTop = 0;
    surface = window ? &pic : nullptr;
    view.List = window ? nullptr : &list;
    view.Show();
    view.Paint();
    view.UpdateRow(1);
    view.Scrolled(5);
    EXPECT_TRUE(pic.ops().empty());
    // Still 0 because Show returned before any layout could store a count.
    EXPECT_EQ(view.Rows(), 0);
    EXPECT_EQ(list.ShownTop, window ? 0 : 5) << "the list moves with its bar even while no window shows it";
  }
}

TEST_F(SideListViewTest, KeepsItsRowsAndPaintsWhereTheScrollBarMovedTheList) {
  // With the list moved to 50, row 1 shows position 51; its price of its own proves which security
  // was painted.
  quotes[51].Last = 12340;
  // Needed before Scrolled, which paints as many rows as the last Show stored.
  view.Show();
  EXPECT_EQ(view.Rows(), 20);
  EXPECT_EQ(scrollMax, 81);
  pic.clear();
  view.Scrolled(50);
  EXPECT_EQ(list.ShownTop, 50);
  ASSERT_FALSE(pic.ops().empty());
  // A clear as the first operation shows that the whole list was painted again.
  EXPECT_EQ(pic.ops().front().kind, CanvasOpKind::Cls);
  // Index 1 is the price, printed right after the name.
  EXPECT_EQ(RowTexts(20.8).at(1), "12.34");
  EXPECT_EQ(view.Rows(), 20);
  pic.clear();
  view.UpdateRow(1);
  EXPECT_EQ(RowTexts(20.8).at(1), "12.34");
}

}  // namespace
}  // namespace kline_side_list_test
}  // namespace velmo::chart
