/*
 * Paints small hand-made bar sets on recording panes and compares the recorded operations with the
 * expected figures. The fixture holds the view, bars, colours and options; a test fills them,
 * draws through DrawKChart or RepaintKChart, and reads back coordinates, colours and pen modes.
 * Expected y values come from the same PriceY and VolumeY the painter uses, so the tests fix which
 * values are drawn and where, not the scaling formula itself. One-bar tests always paint a range
 * first, as the replace needs its geometry and kept bar.
 */
#include "chart/kline_painter.h"

#include <algorithm>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chart/kline_geometry.h"
#include "chart/kline_test_fixture.h"

namespace velmo::chart {
namespace kline_painter_test {
namespace {

using namespace testing_support;
using ::testing::ElementsAre;

// Fields not set here, such as text and radius, keep their defaults, so this suits lines and boxes
// but not prints or circles.
CanvasOp Fig(CanvasOpKind kind, double x1, double y1, double x2, double y2, VbColor color,
             DrawMode mode = DrawMode::Copy) {
  CanvasOp op;
  op.kind = kind;
  op.x1 = x1;
  op.y1 = y1;
  op.x2 = x2;
  op.y2 = y2;
  op.color = color;
  op.drawMode = mode;
  return op;
}
constexpr auto kLine = CanvasOpKind::Line;
constexpr auto kBox = CanvasOpKind::Box;
constexpr auto kFilled = CanvasOpKind::FilledBox;

struct PainterTest : ::testing::Test {
  KlineViewState view;
  store::BarSet k;
  RecordingPanes panes;
  store::ColorTable colors = TestColors();
  KlineBarOptions options;

  // The paint refers to the fixture's view, bars, colours and options instead of copying them. A
  // test can therefore change an option or a bar and draw again with the same object.
  KlinePaint Paint() { return KlinePaint{view, k, panes.Panes(), colors, options}; }
  void Range(float high, float low, std::int32_t maxVolume) {
    k.RangeHigh = high;
    k.RangeLow = low;
    k.RangeMaxVolume = maxVolume;
  }
  // Reads the geometry in view, so it gives useful values only after a paint has set it. The same
  // goes for YV.
  float Y(float price) const { return PriceY(view, k.RangeLow, price); }
  float YV(float volume) const { return VolumeY(view, static_cast<float>(k.RangeMaxVolume), volume); }
};

// Rising (open below close), falling and level bars: hollow and filled bodies,
// wicks to the body's ends, volume bars from below the pane, the last bar XOR.
TEST_F(PainterTest, RisingFallingAndLevelBarsDrawTheirFiguresInTheirColours) {
  // Arguments after the date are open, high, low, close and volume. The third bar opens and closes
  // at 12, the level case.
  SetBars(k, {Bar(20031124, 11, 15, 10, 14, 1000), Bar(20031125, 14, 14.5f, 11, 12, 500),
              Bar(20031126, 12, 13, 11.5f, 12, 250), Bar(20031127, 12, 12, 12, 12, 100)});
  Range(15, 10, 1000);
  // Three of the four bars are painted, which keeps the end of the range away from BarCount for
  // the last check.
  view.VisibleRange = {1, 3};
  view.BarPitch = 10;
  KlinePaint p = Paint();
  DrawKChart(p, 1, 3);

  ASSERT_FLOAT_EQ(view.BodyHalfWidth, 3);
  ASSERT_FLOAT_EQ(view.PaneTitleHeight, 19.2f);
  ASSERT_FLOAT_EQ(view.PriceAxisBottom, 299);
  ASSERT_FLOAT_EQ(view.VolumeAxisBottom, 99);
  const VbColor yang = colors.YangColor, yin = colors.YinColor;
  const auto X = DrawMode::Xor;
  // Bars stand at x = 3 + 1 + 10 * (i - 1), so at 4, 14 and 24, with bodies 3 to either side: 1 to
  // 7, 11 to 17, 21 to 27. Each bar gives a body, an upper wick and a lower wick, in that order.
  EXPECT_THAT(Figures(panes.K),
              ElementsAre(Fig(kBox, 1, Y(11), 7, Y(14), yang), Fig(kLine, 4, Y(15), 4, Y(14), yang),
                          Fig(kLine, 4, Y(10), 4, Y(11), yang),
                          Fig(kFilled, 11, Y(12), 17, Y(14), yin), Fig(kLine, 14, Y(14.5f), 14, Y(14), yin),
                          Fig(kLine, 14, Y(11), 14, Y(12), yin),
                          Fig(kBox, 21, Y(12), 27, Y(12), yang, X), Fig(kLine, 24, Y(13), 24, Y(12), yang, X),
                          Fig(kLine, 24, Y(11.5f), 24, Y(12), yang, X)));
  // The foot of the volume boxes is 118.2, one title strip below the axis.
  const float bottom = 99 + 19.2f;
  EXPECT_THAT(Figures(panes.N),
              ElementsAre(Fig(kBox, 1, bottom, 7, YV(1000), yang), Fig(kFilled, 11, bottom, 17, YV(500), yin),
                          Fig(kBox, 21, bottom, 27, YV(250), yang, X)));
  EXPECT_EQ(panes.K.DrawMode(), DrawMode::Copy);
  EXPECT_EQ(panes.N.DrawMode(), DrawMode::Copy);
  // The range ends before BarCount: ShownLastBar is not written.
  EXPECT_EQ(view.ShownLastBar, store::BarRec{});
}

TEST_F(PainterTest, AmericanBarsAndCloseLine) {
  SetBars(k, {Bar(20031124, 11, 15, 10, 14), Bar(20031125, 14, 14.5f, 11, 12)});
  Range(15, 10, 100000);
  view.VisibleRange = {1, 2};
  view.BarPitch = 10;
  options.ChartStyle = KlineChartStyle::kAmericanBars;
  KlinePaint p = Paint();
  DrawKChart(p, 1, 2);
  const VbColor yang = colors.YangColor, yin = colors.YinColor;
  // Two lines a bar: a stroke at the close as wide as a body, then the full line from high to low.
  // The open is not drawn.
  EXPECT_THAT(Figures(panes.K),
              ElementsAre(Fig(kLine, 1, Y(14), 7, Y(14), yang), Fig(kLine, 4, Y(15), 4, Y(10), yang),
                          Fig(kLine, 11, Y(12), 17, Y(12), yin, DrawMode::Xor),
                          Fig(kLine, 14, Y(14.5f), 14, Y(11), yin, DrawMode::Xor)));
  // The whole bar set ended at BarCount: the last bar is kept.
  EXPECT_EQ(view.ShownLastBar, k.Bars[2]);

  // Drops the first style's operations, so the next check sees the close line alone.
  panes.clear();
  options.ChartStyle = KlineChartStyle::kCloseLine;
  DrawKChart(p, 1, 2);
  // Bar 1 has no segment; bar 2's runs from bar 1's close.
  EXPECT_THAT(Figures(panes.K), ElementsAre(Fig(kLine, 4, Y(14), 14, Y(12), QBColor(15), DrawMode::Xor)));
}

TEST_F(PainterTest, ZeroBodyWidthDrawsLinesWithTheCopyPen) {
  SetBars(k, {Bar(20031124, 11, 15, 10, 14), Bar(20031125, 14, 14.5f, 11, 12)});
  Range(15, 10, 100000);
  view.VisibleRange = {1, 2};
  // A pitch this small leaves a half width of 0, so the two bars stand at x = 1 and x = 4 and no
  // XOR pen is used.
  view.BarPitch = 3;
  KlinePaint p = Paint();
  DrawKChart(p, 1, 2);
  ASSERT_FLOAT_EQ(view.BodyHalfWidth, 0);
  for (const CanvasOp& op : panes.K.ops()) EXPECT_EQ(op.drawMode, DrawMode::Copy) << op;
  // Bar 1 takes figures 0 to 2, so index 3 is the body of the falling bar 2, squeezed into the
  // single column 4.
  EXPECT_THAT(Figures(panes.K)[3], Fig(kFilled, 4, Y(12), 4, Y(14), colors.YinColor));
}

TEST_F(PainterTest, FirstAfterLastDrawsNothingAndResetsThePens) {
  SetBars(k, {Bar(20031124, 11, 15, 10, 14), Bar(20031125, 14, 14.5f, 11, 12)});
  // The pens are set to XOR first; otherwise the copy mode checked below could simply be the
  // starting state.
  panes.K.SetDrawMode(DrawMode::Xor);
  panes.N.SetDrawMode(DrawMode::Xor);
  KlinePaint p = Paint();
  DrawKChart(p, 2, 1);
  EXPECT_TRUE(panes.K.ops().empty());
  EXPECT_TRUE(panes.N.ops().empty());
  EXPECT_EQ(panes.K.DrawMode(), DrawMode::Copy);
  EXPECT_EQ(panes.N.DrawMode(), DrawMode::Copy);
}

TEST_F(PainterTest, OneBarReplaceErasesTheShownBarAndClipsTheLiveOne) {
  SetBars(k, {Bar(20031124, 11, 15, 10, 14), Bar(20031125, 14, 14.5f, 11, 12, 800)});
  Range(15, 10, 1000);
  view.VisibleRange = {1, 2};
  view.BarPitch = 10;
  KlinePaint p = Paint();
  DrawKChart(p, 1, 2);
  // Copied before the bar is overwritten, since the expected erase figures need the values that
  // were on the pane.
  const store::BarRec old = k.Bars[2];
  // High 16 and close 15.5 lie above the range's 15, and volume 2000 above the maximum of 1000, so
  // all three end up at y = 0, the top of the pane.
  k.Bars[2] = Bar(20031125, 14, 16, 11, 15.5f, 2000);  // beyond the range: clipped
  panes.clear();
  DrawKChart(p, 2, 2);
  const VbColor yang = colors.YangColor, yin = colors.YinColor;
  const auto X = DrawMode::Xor;
  // The first three figures repeat the old falling bar and so remove it; the last three draw the
  // new rising one. Its upper wick shrinks to a point, as high and close are both clipped to 0.
  EXPECT_THAT(Figures(panes.K),
              ElementsAre(Fig(kFilled, 11, Y(old.Close), 17, Y(old.Open), yin, X),
                          Fig(kLine, 14, Y(old.High), 14, Y(old.Open), yin, X),
                          Fig(kLine, 14, Y(old.Low), 14, Y(old.Close), yin, X),
                          Fig(kBox, 11, Y(14), 17, 0, yang, X), Fig(kLine, 14, 0, 14, 0, yang, X),
                          Fig(kLine, 14, Y(11), 14, Y(14), yang, X)));
  EXPECT_THAT(Figures(panes.N),
              ElementsAre(Fig(kFilled, 11, 99 + 19.2f, 17, YV(800), yin, X), Fig(kBox, 11, 99 + 19.2f, 17, 0, yang, X)));
  EXPECT_EQ(view.ShownLastBar, k.Bars[2]);
  EXPECT_TRUE(panes.S.ops().empty());  // no date axis, no caption
  EXPECT_EQ(panes.K.DrawMode(), DrawMode::Copy);
}

// Zero-width bars were drawn with the copy pen: the replace clears the bar's
// column first (in the pane's background), restores the grid dots there, and
// draws the new bar with the copy pen.
TEST_F(PainterTest, OneBarReplaceAtZeroWidthRepaintsTheColumn) {
  SetBars(k, {Bar(20031124, 11, 15, 10, 14), Bar(20031125, 14, 14.5f, 11, 12, 800)});
  Range(15, 10, 1000);
  view.VisibleRange = {1, 2};
  view.BarPitch = 3;
  KlinePaint p = Paint();
  // The range ends at BarCount, so this paint fills ShownLastBar, which the replace below has to
  // clear.
  DrawKChart(p, 1, 2);
  k.Bars[2] = Bar(20031125, 12, 13, 11.5f, 12.5f, 900);
  panes.clear();
  DrawKChart(p, 2, 2);
  const std::vector<CanvasOp> figs = Figures(panes.K);
  ASSERT_FALSE(figs.empty());
  EXPECT_EQ(figs[0].kind, kFilled);
  EXPECT_EQ(figs[0].color, panes.K.BackColor());
  // With half width 0 the last bar stands at 0 + 1 + 3 = 4, and for candles the band is that one
  // column.
  EXPECT_EQ(figs[0].x1, 4);
  EXPECT_EQ(figs[0].x2, 4);
  // The band has to reach at least from the old high to the old low, or remains of the old wick
  // would stay visible.
  EXPECT_LE(figs[0].y1, Y(14.5f));
  EXPECT_GE(figs[0].y2, Y(11));
  for (const CanvasOp& op : panes.K.ops()) EXPECT_EQ(op.drawMode, DrawMode::Copy) << op;
  // The new bar rises from 12 to 12.5, so its last figure is the lower wick from 11.5 to the open
  // at 12.
  EXPECT_EQ(figs.back(), Fig(kLine, 4, Y(11.5f), 4, Y(12), colors.YangColor));
}

TEST_F(PainterTest, DateAxisLabelsAcrossMonthAndYear) {
  const std::vector<std::int32_t> dates = Weekdays(20031125, 56);  // to 2004-02-10
  ASSERT_EQ(dates.back(), 20040210);
  SetBars(k, WaveBars(dates));
  Range(13, 7, 400000);
  view.VisibleRange = {1, static_cast<std::int16_t>(dates.size())};

  // December starts four bars after the first label, at 4 * 25 = 100 pixels, more than the spacing
  // of 700 / 8 = 87.5.
  view.BarPitch = 25;  // wide: every month has room
  KlinePaint p = Paint();
  DrawKChart(p, view.VisibleRange.FirstBar, view.VisibleRange.LastBar);
  EXPECT_THAT(Texts(panes.S), ElementsAre("03/11", "12", "01", "02", "日线"));
  // Each label has its tick; the caption stands at P in yellow.
  EXPECT_EQ(Figures(panes.S).size(), 4u);
  EXPECT_EQ(panes.S.ops().back().x1, 700);
  EXPECT_EQ(panes.S.ops().back().color, QBColor(14));

  panes.clear();
  view.BarPitch = 10;  // December begins 40 pixels after the first label: too close
  DrawKChart(p, view.VisibleRange.FirstBar, view.VisibleRange.LastBar);
  // December is dropped for good, not labelled later in the month. January starts 27 bars after
  // the first label, 270 pixels on, and has room again.
  EXPECT_THAT(Texts(panes.S), ElementsAre("03/11", "01", "02", "日线"));
}

TEST_F(PainterTest, MinuteBarsLabelDayAndHour) {
  std::vector<store::BarRec> bars;
  // Month, day, hour and minute in one number. The bars at 14:10 and 14:55 stay in the first
  // label's hour and add no label of their own.
  const std::int32_t dates[] = {11281405, 11281410, 11281455, 11281500, 12010935, 12011000, 12011100};
  for (std::int32_t d : dates) bars.push_back(Bar(d, 10, 11, 9, 10.5f));
  SetBars(k, bars);
  Range(11, 9, 100000);
  view.VisibleRange = {1, 7};
  // At 100 pixels a bar, even neighbouring bars are further apart than the label spacing of 87.5,
  // so each new hour is labelled.
  view.BarPitch = 100;
  options.CurPeriod = store::ChartPeriod::kMin5;
  KlinePaint p = Paint();
  DrawKChart(p, 1, 7);
  EXPECT_THAT(Texts(panes.S), ElementsAre("28/14", "15", "09", "10", "11", "5分钟"));
}

TEST(KlinePeriodCaption, EveryPeriodAndUnknownCodes) {
  const char* want[] = {"日线", "周线", "月线", "5分钟", "10分钟", "15分钟", "30分钟",
                        "45分钟", "60分钟", "半日线", "2日线", "3日线", "年线"};
  // The place in the array is the period code. Code 0 has no case of its own and takes the same
  // default as the unknown codes below.
  for (int i = 0; i <= 12; ++i) EXPECT_EQ(PeriodCaption(static_cast<std::int16_t>(i)), want[i]);
  EXPECT_EQ(PeriodCaption(13), "日线");
  EXPECT_EQ(PeriodCaption(-1), "日线");
}

TEST_F(PainterTest, RepaintDrawsOnePaneAndTheLastBarInXor) {
  SetBars(k, {Bar(20031124, 11, 15, 10, 14), Bar(20031125, 14, 14.5f, 11, 12)});
  Range(15, 10, 100000);
  view.VisibleRange = {1, 2};
  view.BarPitch = 10;
  KlinePaint p = Paint();
  RepaintKChart(p, 1);
  // Two candles of three figures each; on the volume pane below it is one box a bar, so two.
  EXPECT_EQ(Figures(panes.K).size(), 6u);
  EXPECT_TRUE(panes.N.ops().empty());
  EXPECT_EQ(Figures(panes.K).back().drawMode, DrawMode::Xor);
  RepaintKChart(p, 2);
  EXPECT_EQ(Figures(panes.N).size(), 2u);
  EXPECT_TRUE(panes.S.ops().empty());
  // The range does end at BarCount, yet a repaint only redraws what was there and leaves the kept
  // bar alone.
  EXPECT_EQ(view.ShownLastBar, store::BarRec{});
}

// A single-bar security keeps its bar through a pane's repaint.
TEST_F(PainterTest, RepaintOfASingleBarDrawsIt) {
  SetBars(k, {Bar(20031124, 11, 15, 10, 14)});
  Range(15, 10, 100000);
  view.VisibleRange = {1, 1};
  view.BarPitch = 10;
  KlinePaint p = Paint();
  // A range of one bar goes through the loop here. DrawKChart with first equal to last would take
  // the one-bar replace instead.
  RepaintKChart(p, 1);
  EXPECT_EQ(Figures(panes.K).size(), 3u);
}

TEST_F(PainterTest, RiskWarningGlyphAndBottomSignalHook) {
  SetBars(k, {Bar(20031124, 11, 15, 10, 14), Bar(20031125, 14, 14.5f, 11, 12), Bar(20031126, 12, 13, 11, 12)});
  Range(15, 10, 100000);
  view.VisibleRange = {1, 3};
  view.BarPitch = 10;
  // Index 0 belongs to the zero bar, so the 1 at index 1 marks bar 1.
  const std::uint8_t risk[] = {0, 1, 0, 0};
  // Shorter than the bar set: bar 3 lies past its end and reads as 0, so only bar 2, with kind 2,
  // calls the hook.
  const std::uint8_t bottom[] = {0, 0, 2};
  std::vector<std::pair<int, int>> glyphs;
  options.RiskWarningSwitch = 1;
  options.RiskWarnings = risk;
  options.BottomSignalSwitch = 1;
  options.BottomSignals = bottom;
  // Packs x and bar into one number, so bar 2 at x = 14 is recorded as 1402.
  options.DrawBottomGlyph = [&](float x, std::int16_t bar, int kind) { glyphs.emplace_back(static_cast<int>(x) * 100 + bar, kind); };
  KlinePaint p = Paint();
  DrawKChart(p, 1, 3);
  EXPECT_THAT(glyphs, ElementsAre(std::pair<int, int>{14 * 100 + 2, 2}));
  std::vector<CanvasOp> prints;
  for (const CanvasOp& op : panes.K.ops())
    if (op.kind == CanvasOpKind::Print || op.kind == CanvasOpKind::Circle) prints.push_back(op);
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0].text, "↓");
  EXPECT_EQ(prints[0].color, QBColor(14));
  EXPECT_DOUBLE_EQ(prints[0].x1, 4 - 7);  // bar 1, less half the width of the wide arrow
  EXPECT_DOUBLE_EQ(prints[0].y1, 19.2f);   // y(high) - 16 lies above the title strip
  // The circle's radius is half the bar pitch of 10.
  EXPECT_DOUBLE_EQ(prints[1].radius, 5);
}

// Zero, negative and non-finite prices, a high below the low, no volume: no
// figure with a non-finite coordinate, no crash.
TEST_F(PainterTest, BadBarsDrawWithoutNonFiniteFigures) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In order: all zero, negative prices and volume, a high below the low, NaN prices, and very
  // large values.
  SetBars(k, {Bar(20031124, 0, 0, 0, 0, 0), Bar(20031125, -5, -1, -9, -3, -7), Bar(20031126, 12, 10, 14, 11, 100),
              Bar(20031127, nan, nan, nan, nan, 5), Bar(20031128, 1e30f, 1e30f, -1e30f, 1, 2000000000)});
  // An empty range with no volume: the painter has to put a span of 1 and a maximum volume of 1 in
  // their place, as checked below.
  Range(0, 0, 0);
  view.VisibleRange = {1, 5};
  view.BarPitch = 10;
  KlinePaint p = Paint();
  DrawKChart(p, 1, 5);
  // The last bar is bar 5 and was kept by the paint above, so this also erases and redraws the bar
  // with the very large values.
  DrawKChart(p, 5, 5);
  RepaintKChart(p, 1);
  RepaintKChart(p, 2);
  EXPECT_FLOAT_EQ(view.RangeSpan, 1);
  EXPECT_EQ(k.RangeMaxVolume, 1);
  EXPECT_TRUE(AllFinite(panes.K));
  EXPECT_TRUE(AllFinite(panes.N));
  // Bars beyond the array read as the zero bar.
  DrawKChart(p, 30000, 30001);
  EXPECT_TRUE(AllFinite(panes.K));
}

}  // namespace
}  // namespace kline_painter_test
}  // namespace velmo::chart
