/*
 * Checks the title texts, their places and colours by drawing on recording canvases and reading
 * back the logged operations. The fixture fills a value table and a set of average lines; each
 * test alters the fields it cares about, calls Draw, and compares the prints in the order they
 * were made. Expected x and y values rest on the recording canvas's fixed metrics, where an A is 7
 * wide and 16 high. Two tests need no canvas, and the last one exercises the value matrix itself.
 */
#include "chart/kline_titles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chart/kline_test_fixture.h"

namespace velmo::chart {
namespace kline_titles_test {
namespace {

using namespace testing_support;
using ::testing::ElementsAre;

TEST(KlineTitles, PositionCorrectionTable) {
  struct Case {
    const char* name;
    std::int16_t position;
    VisibleRange range;
    std::int16_t corrected;
  };
  const Case cases[] = {
      {"no cursor: the last visible position", -1, {205, 300}, 96},
      {"no cursor with fewer bars than the view", -1, {1, 10}, 10},
      {"beyond the visible bars", 120, {1, 10}, 10},
      {"zero stays", 0, {205, 300}, 0},
      {"a visible position stays", 40, {205, 300}, 40},
      {"no bars", -1, {1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CorrectTitlePosition(c.position, c.range), c.corrected);
  }
}

// Holds the inputs that Draw gathers, so a test changes the fields first and then draws. values
// and valued are copied into the inputs on each Draw; left empty, they print no indicator values.
struct TitlesTest : ::testing::Test {
  KlineBuffers buffers;
  store::PriceAvgLines price;
  store::VolAvgLines volume;
  RecordingCanvas K{749, 300}, N{749, 100}, A0{749, 120}, A1{749, 120};
  std::function<float(int, int, int)> values;
  std::function<bool(int, int, int)> valued;

  void SetUp() override {
    buffers.MaValues.Recreate(kMaValueLastRow, 30);
    buffers.VolMaValues.Recreate(kVolMaValueLastRow, 30);
    price.Count = 13;
    for (int n = 1; n <= 13; ++n) price.Lines[static_cast<std::size_t>(n)] = {static_cast<std::int16_t>(5 * n), RGB(n, 0, 0)};
  }
  bool thousandths = false;
  // The default range shows 16 positions, and windows = 1 means two indicator windows, A0 and A1;
  // the last two canvases are null. position comes back corrected.
  void Draw(std::int16_t& position, VisibleRange range = {1, 16}, std::int16_t windows = 1) {
    KlineTitleInputs in{buffers, &price, &volume, range, windows, values, thousandths, valued};
    DrawChartTitles(in, KlineTitlePanes{&K, &N, {&A0, &A1, nullptr, nullptr}}, position);
  }
};

// Lines 1..5 on the first row, 6..10 on the second, 11..13 not at all; a line
// without a value at the position prints its days alone.
TEST_F(TitlesTest, PriceAverageRows) {
  for (int n = 1; n <= 13; ++n) buffers.MaValues.Set(n, 16, 10.0f + static_cast<float>(n) / 4);
  buffers.MaValues.Set(2, 16, 0);
  std::int16_t position = 16;
  Draw(position);
  EXPECT_THAT(Texts(K), ElementsAre("5PMA:", "10.25  ", "10PMA:", "15PMA:", "10.75  ", "20PMA:", "11.00  ",
                                    "25PMA:", "11.25  ", "30PMA:", "11.50  ", "35PMA:", "11.75  ", "40PMA:",
                                    "12.00  ", "45PMA:", "12.25  ", "50PMA:", "12.50  "));
  std::vector<CanvasOp> prints;
  for (const CanvasOp& op : K.ops())
    if (op.kind == CanvasOpKind::Print) prints.push_back(op);
  EXPECT_DOUBLE_EQ(prints[0].x1, 2);
  EXPECT_DOUBLE_EQ(prints[0].y1, 2);
  EXPECT_EQ(prints[0].color, RGB(1, 0, 0));
  EXPECT_DOUBLE_EQ(prints[9].x1, 2);   // line 6 opens the second row
  EXPECT_DOUBLE_EQ(prints[9].y1, 18);
  // The first row is blanked in the background first.
  EXPECT_EQ(K.ops()[0], (CanvasOp{CanvasOpKind::FilledBox, 2, 2, 747, 16, 0, K.BackColor()}));
}

// Without a cursor, a view that starts at bar 1 with fewer bars than
// VisibleBars still prints the last visible bar's values.
TEST_F(TitlesTest, NoCursorPrintsTheLastVisibleBar) {
  price.Count = 1;
  // Only position 10 holds a value, so the 9.50 proves that -1 was moved to 10 before the table
  // was read.
  buffers.MaValues.Set(1, 10, 9.5f);
  std::int16_t position = -1;
  Draw(position, {1, 10});
  EXPECT_EQ(position, 10);
  EXPECT_THAT(Texts(K), ElementsAre("5PMA:", "9.50  "));
}

TEST_F(TitlesTest, VolumeAveragesInHundreds) {
  volume.Count = 2;
  volume.Lines[1] = {5, RGB(0, 1, 0)};
  volume.Lines[2] = {0, RGB(0, 2, 0)};  // no days test: its label prints
  buffers.VolMaValues.Set(1, 3, 123456);
  std::int16_t position = 3;
  Draw(position);
  EXPECT_THAT(Texts(N), ElementsAre("5NA:", "1235  ", "NA:"));
}

TEST_F(TitlesTest, IndicatorValuesBesideTheLegendKeys) {
  // Positions other than 4 give 0, so a read at a wrong position would print nothing and fail the
  // test. Pane 1 mixes a positive, a zero, a negative and a whole number.
  values = [](int line, int position, int pane) -> float {
    if (position != 4) return 0;
    if (pane == 1) return line == 1 ? 1.5f : (line == 2 ? 0.0f : (line == 3 ? -1.234f : 7));
    return pane == 2 && line == 4 ? 50 : 0;
  };
  std::int16_t position = 4;
  Draw(position);
  std::vector<CanvasOp> prints;
  for (const CanvasOp& op : A0.ops())
    if (op.kind == CanvasOpKind::Print) prints.push_back(op);
  ASSERT_EQ(prints.size(), 3u);
  EXPECT_EQ(prints[0].text, "1.50");
  EXPECT_DOUBLE_EQ(prints[0].x1, 2 + 20 * 7);
  EXPECT_EQ(prints[1].text, "-1.23");
  EXPECT_DOUBLE_EQ(prints[1].x1, 2 + 50 * 7);
  EXPECT_EQ(prints[2].text, "7.00");
  EXPECT_DOUBLE_EQ(prints[2].x1, 2 + 65 * 7);
  EXPECT_EQ(prints[0].color, QBColor(10));
  EXPECT_THAT(Texts(A1), ElementsAre("50.00"));
  // Four blanked boxes per window.
  int boxes = 0;
  for (const CanvasOp& op : A0.ops()) boxes += op.kind == CanvasOpKind::FilledBox;
  EXPECT_EQ(boxes, 4);
}

// A line whose 0 is a value (a user formula's constant "B:0;") prints it as
// any other value; the calculators' 0 stays "no value", and a value that is
// no number prints nothing either way.
TEST_F(TitlesTest, AZeroPrintsWhereTheLineHoldsItAsAValue) {
  values = [](int line, int position, int pane) -> float {
    if (pane != 1 || position != 4) return 0;
    return line == 1 ? 0.12f : (line == 4 ? std::nanf("") : 0.0f);
  };
  const struct {
    const char* Name;
    std::function<bool(int, int, int)> Valued;
    bool Thousandths;
    std::vector<std::string> Printed;
  } cases[] = {
      {"none valued", {}, false, {"0.12"}},
      {"lines 1 and 2", [](int line, int, int pane) { return pane == 1 && line <= 2; }, false, {"0.12", "0.00"}},
      {"every line", [](int, int, int) { return true; }, false, {"0.12", "0.00", "0.00"}},
      {"a fund's", [](int, int, int) { return true; }, true, {"0.120", "0.000", "0.000"}},
      {"another pane's", [](int, int, int pane) { return pane == 2; }, false, {"0.12"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    A0.clear();
    valued = c.Valued;
    thousandths = c.Thousandths;
    std::int16_t position = 4;
    Draw(position);
    EXPECT_EQ(Texts(A0), c.Printed);
    std::vector<double> xs;
    for (const CanvasOp& op : A0.ops())
      if (op.kind == CanvasOpKind::Print) xs.push_back(op.x1);
    for (std::size_t k = 0; k < xs.size(); ++k) EXPECT_DOUBLE_EQ(xs[k], 2 + (20 + 15 * static_cast<double>(k)) * 7);
  }
}

// A security quoted to the thousandth (a fund) shows its titles to three
// decimals as the quote table does; a share keeps two.
TEST_F(TitlesTest, AFundsTitlesShowThreeDecimals) {
  // The fourth decimal drops off: 11.2534 gives 11.25 or 11.253, and 10.0042 gives 10.00 or
  // 10.004.
  buffers.MaValues.Set(1, 4, 11.2534f);
  values = [](int line, int position, int pane) -> float {
    return position == 4 && pane == 1 && line == 1 ? 10.0042f : 0.0f;
  };
  const struct {
    bool thousandths;
    const char *average, *dif;
  } cases[] = {{false, "11.25  ", "10.00"}, {true, "11.253  ", "10.004"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.thousandths);
    K.clear();
    A0.clear();
    thousandths = c.thousandths;
    std::int16_t position = 4;
    Draw(position);
    const std::vector<std::string> k = Texts(K);
    ASSERT_GE(k.size(), 2u);
    EXPECT_EQ(k[1], c.average);
    EXPECT_THAT(Texts(A0), ElementsAre(c.dif));
  }
}

// Codes just outside the fund ranges (499999, 600000, 190001) come out false, 900901 passes on its
// market alone, market 34 has no such rule, and 5000 fails for having four digits.
TEST(KlineTitles, FundsAndShanghaiBSharesAreQuotedInThousandths) {
  const struct {
    int market;
    const char* code;
    bool thousandths;
  } cases[] = {{17, "500001", true},  {17, "510050", true},  {17, "600000", false}, {17, "499999", false},
               {33, "184688", true},  {33, "159915", true},  {33, "000001", false}, {33, "190001", false},
               {18, "900901", true},  {34, "200002", false}, {16, "000001", false}, {17, "5000", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.market) + " " + c.code);
    EXPECT_EQ(QuotedInThousandths(c.market, c.code), c.thousandths);
  }
}

// Average lines 11..20 keep their values: the buffer has rows 0..20.
TEST(KlineBuffers, PriceAverageRowsReachTwenty) {
  KlineBuffers b;
  b.MaValues.Recreate(kMaValueLastRow, 20);
  EXPECT_TRUE(b.MaValues.Set(20, 20, 3.5f));
  EXPECT_FLOAT_EQ(b.MaValues.Get(20, 20), 3.5f);
  EXPECT_FALSE(b.MaValues.Set(21, 1, 1));
  EXPECT_FALSE(b.MaValues.Set(1, 21, 1));
  EXPECT_FLOAT_EQ(b.MaValues.Get(-1, 0), 0);
  // The second call has the same size, so the 0 read back shows that the cells are cleared even
  // when the dimensions do not change.
  b.MaValues.Recreate(kMaValueLastRow, 20);
  EXPECT_FLOAT_EQ(b.MaValues.Get(20, 20), 0);  // made anew empty
}

}  // namespace
}  // namespace kline_titles_test
}  // namespace velmo::chart
