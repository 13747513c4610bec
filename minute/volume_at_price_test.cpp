/*
 * Checks the row formula against a plain search, and the drawn bars against small minute series
 * whose totals can be worked out by hand. The drawing tests load a series into the fixture, draw
 * on a recording canvas, then compare the totals in the view state and the recorded lines.
 * Expected row numbers come from VolAtPriceRow itself, so those tests lean on the first one, which
 * proves it against NaiveRow. A pane height of 300, and so rows 1 to 299, is assumed throughout.
 */
#include "minute/volume_at_price.h"

#include <vector>

#include <gtest/gtest.h>

#include "minute/minute_chart.h"
#include "minute/minute_test_fixture.h"
#include "platform/palette.h"
#include "platform/recording_canvas.h"

namespace velmo::minute {
namespace volume_at_price_test {
namespace {

using Fixture = testing::MinuteFixture<RecordingCanvas>;

// The first row whose bounds hold the price, by walking every row.
int NaiveRow(const MinuteScaleRec& s, int rows, double h, double price) {
  // Price and step are narrowed to float just as in VolAtPriceRow; in double the two could
  // disagree on a price lying at a row's bound.
  const float p = static_cast<float>(price);
  const float step = (s.Top - s.Bottom) / static_cast<float>(h - 1);
  for (int r = 1; r <= rows; ++r) {
    if (s.Bottom + step * static_cast<float>(r - 1) <= p && p < s.Bottom + step * static_cast<float>(r)) return r;
  }
  return 0;
}

TEST(VolAtPriceRow, ComputedRowEqualsTheFirstCoveringRow) {
  const MinuteScaleRec scales[] = {{10210.2f, 420.4f, 9789.8f, 1}, {11000, 2000, 9000, 1}, {1540000, 80000, 1460000, 1}};
  for (const MinuteScaleRec& s : scales) {
    // Starts 50 below the scale and ends 50 above it to cover the prices without a row. Steps of
    // 1/1733 of the range put five or six samples in each of the 299 rows, at shifting distances
    // from the bounds.
    for (double p = s.Bottom - 50; p <= s.Top + 50; p += (s.Top - s.Bottom) / 1733.0) {
      ASSERT_EQ(VolAtPriceRow(s, 299, 300, p), NaiveRow(s, 299, 300, p)) << p;
    }
    EXPECT_EQ(VolAtPriceRow(s, 299, 300, s.Top), 0);  // the top price counts nowhere
    EXPECT_EQ(VolAtPriceRow(s, 299, 300, s.Bottom), 1);
    EXPECT_EQ(VolAtPriceRow(s, 299, 300, 0), 0);
  }
}

// Keeps the drawing order, so within one drawing pass the bar of the lowest price comes first.
// Erasing lines have the same colour and are returned too.
std::vector<CanvasOp> Bars(const RecordingCanvas& c) {
  std::vector<CanvasOp> out;
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Line && op.color == QBColor(8)) out.push_back(op);
  return out;
}

TEST(DrawMinutePriceVolume, RowTotalsAndTheLongestBar) {
  Fixture f;
  // Minutes at 10.000, 10.050, 10.000, 10.050 and 10.100 with 100, 200, 300,
  // 400 and a falling -50 shares.
  testing::SetSeries(f.market, testing::kRowStock, {10000, 10000, 10050, 10000, 10050, 10100},
                     {0, 100, 300, 600, 1000, 950});
  f.switches.VolAtPriceOn = 1;
  f.drawn();
  const MinuteScaleRec& s = f.state.MinuteScale;
  const int r1 = VolAtPriceRow(s, 299, 300, 10000), r2 = VolAtPriceRow(s, 299, 300, 10050),
            r3 = VolAtPriceRow(s, 299, 300, 10100);
  // Minutes 1 and 3 give 100 + (600 - 300) = 400, and minutes 2 and 4 give 200 + (1000 - 600) =
  // 600.
  EXPECT_EQ(f.state.VolAtPriceRows[static_cast<std::size_t>(r1)], 400);
  EXPECT_EQ(f.state.VolAtPriceRows[static_cast<std::size_t>(r2)], 600);
  EXPECT_EQ(f.state.VolAtPriceRows[static_cast<std::size_t>(r3)], -50);  // added unchanged, drawn not
  EXPECT_EQ(f.state.VolAtPriceMax, 600);
  EXPECT_EQ(f.state.VolAtPriceReady, 1);
  const auto bars = Bars(f.P);
  ASSERT_EQ(bars.size(), 2u);
  // This is (488 - 117.6) / 2 = 185.2, so the longest bar ends at 241.2 and the other at about
  // 179.47.
  const double F = (488 - 2.1 * 56) / 2;
  EXPECT_EQ(bars[1].y1, 299 - r2);
  EXPECT_DOUBLE_EQ(bars[1].x2, 56 + F);  // the longest bar reaches half the plot width
  EXPECT_DOUBLE_EQ(bars[0].x2, 56 + F * 400 / 600);
  EXPECT_EQ(bars[0].drawMode, DrawMode::Xor);
  EXPECT_EQ(f.P.DrawMode(), DrawMode::Copy);
}

TEST(DrawMinutePriceVolume, MinuteZeroCountsItsOwnVolume) {
  Fixture f;
  // The opening auction and 09:30's trades, 300 shares at 10.000; then 200
  // at 10.050.
  testing::SetSeries(f.market, testing::kRowStock, {10000, 10050}, {300, 500});
  f.switches.VolAtPriceOn = 1;
  f.drawn();
  const MinuteScaleRec& s = f.state.MinuteScale;
  EXPECT_EQ(f.state.VolAtPriceRows[static_cast<std::size_t>(VolAtPriceRow(s, 299, 300, 10000))], 300);
  EXPECT_EQ(f.state.VolAtPriceRows[static_cast<std::size_t>(VolAtPriceRow(s, 299, 300, 10050))], 200);
  EXPECT_EQ(f.state.VolAtPriceMax, 300);
}

TEST(DrawMinutePriceVolume, ASecondCallTakesTheBarsAwayAndDrawsTheSame) {
  Fixture f;
  testing::SetSeries(f.market, testing::kRowStock, {10000, 10000, 10000}, {0, 100, 300});
  f.switches.VolAtPriceOn = 1;
  auto v = f.drawn();
  const auto first = Bars(f.P);
  ASSERT_EQ(first.size(), 1u);  // one price all day: a single bar
  // Drops the first drawing, so that only the lines of the second call are compared: one that
  // erases the bar and an equal one that draws it again.
  f.P.clear();
  DrawMinutePriceVolume(v);
  EXPECT_EQ(Bars(f.P), (std::vector<CanvasOp>{first[0], first[0]}));
}

TEST(DrawMinutePriceVolume, NoUsableScaleDrawsNothing) {
  Fixture f;
  // A Bottom of 0 makes the function return before it touches the pen or the recorded bars, hence
  // no canvas operations and VolAtPriceReady still at -1.
  f.state.MinuteScale = MinuteScaleRec{20000, 20000, 0, 1};  // before the first trade
  auto v = f.view();
  DrawMinutePriceVolume(v);
  EXPECT_TRUE(f.P.ops().empty());
  EXPECT_EQ(f.state.VolAtPriceReady, -1);
}

TEST(ToggleVolAtPrice, OnDrawsTheBarsOffRedraws) {
  Fixture f;
  testing::SetSeries(f.market, testing::kRowStock, {10000, 10000, 10050}, {0, 100, 300});
  auto v = f.drawn();
  // Removes the lines of the chart drawn with the switch off, leaving just the bars of the two
  // prices to count.
  f.P.clear();
  EXPECT_TRUE(ToggleVolAtPrice(v, true));
  EXPECT_EQ(Bars(f.P).size(), 2u);
  f.calls.clear();
  EXPECT_FALSE(ToggleVolAtPrice(v, true));
  EXPECT_EQ(f.calls.front(), "HideTipBox");  // a full redraw
  EXPECT_EQ(f.switches.VolAtPriceOn, 0);
  EXPECT_TRUE(ToggleVolAtPrice(v, false));  // outside the minute view: the switch alone
  EXPECT_EQ(f.switches.VolAtPriceOn, 1);
}

}  // namespace
}  // namespace volume_at_price_test
}  // namespace velmo::minute
