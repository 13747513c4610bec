#include "minute/small_indicator.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "minute/minute_test_fixture.h"
#include "platform/palette.h"
#include "platform/recording_canvas.h"

namespace velmo::minute {
namespace small_indicator_test {
namespace {

// A minute line of prices (entry i = slot i) and cumulative volumes.
std::vector<store::MinuteRec> Line(const std::vector<std::int32_t>& prices, const std::vector<float>& volumes = {}) {
  // Full day length, so slots past the given prices exist and hold the record's defaults.
  std::vector<store::MinuteRec> l(store::kMinutesPerSlot + 1);
  for (std::size_t i = 0; i < prices.size(); ++i) {
    l[i].MinuteIndex = static_cast<std::int16_t>(i);
    l[i].Price = prices[i];
    l[i].CumVolume = i < volumes.size() ? volumes[i] : 0.0f;
  }
  return l;
}

// Gives n + 1 prices for slots 0..n; a negative step makes them fall.
std::vector<std::int32_t> Rising(int n, std::int32_t from = 10000, std::int32_t step = 10) {
  std::vector<std::int32_t> p;
  for (int i = 0; i <= n; ++i) p.push_back(from + step * i);
  return p;
}

TEST(SmallKdj, TheFirstSlotAndTheFourteenSlotWindow) {
  const auto l = Line(Rising(30));
  SmallSeries s;
  SmallKdjSeries(l, 1, 30, s);
  EXPECT_NEAR(s.Line1[1], 66.67f, 0.01f);  // RSV 100 over slot 1 alone
  EXPECT_NEAR(s.Line2[1], 55.56f, 0.01f);
  // Slot 20 looks at slots 7..20: a spike at slot 6 lies outside it.
  std::vector<std::int32_t> p(21, 10000);
  p[6] = 20000;
  p[20] = 11000;
  // Slot 7, the oldest one inside the window, sets its high, so a window one slot too short fails
  // as well: it would give 100.
  p[7] = 12000;
  SmallSeries w;
  SmallKdjSeries(Line(p), 1, 20, w);
  const double rsv = 50.0;  // (11000 - 10000) / (12000 - 10000); with slot 6 it would be 10
  EXPECT_NEAR(w.Line1[20], 2.0 / 3.0 * w.Line1[19] + rsv / 3.0, 1e-3);
  SmallSeries flat;
  SmallKdjSeries(Line(std::vector<std::int32_t>(21, 10000)), 1, 20, flat);
  EXPECT_NEAR(flat.Line1[20], 2.0 / 3.0 * flat.Line1[19] + 100.0 / 3.0, 1e-3);  // an unmoved window counts 100
}

TEST(SmallRsi, NeverFallenMeansOneHundred) {
  SmallSeries s;
  SmallRsiSeries(Line(Rising(40)), 1, 40, s);
  for (int i = 1; i <= 40; ++i) {
    ASSERT_EQ(s.Line1[static_cast<std::size_t>(i)], 100.0f) << i;
    ASSERT_EQ(s.Line2[static_cast<std::size_t>(i)], 100.0f) << i;
  }
  SmallSeries down;
  SmallRsiSeries(Line(Rising(10, 10000, -10)), 1, 10, down);
  // No rise leaves the average gain at 0, and 100 - 100 / (0 + 1) = 0.
  EXPECT_NEAR(down.Line1[10], 0.0f, 1e-4f);
}

TEST(SmallMacd, FlatAtThePreviousCloseIsZeroAndRisingIsSymmetric) {
  SmallSeries flat;
  SmallMacdSeries(Line(std::vector<std::int32_t>(31, 10000)), 1, 30, 10000, flat);
  EXPECT_EQ(flat.Hi, 0.0f);
  EXPECT_EQ(flat.Lo, 0.0f);
  EXPECT_EQ(flat.Hi2, 0.0f);
  for (int p = 1; p <= 30; ++p) ASSERT_EQ(flat.Line1[static_cast<std::size_t>(p)], 0.0f);
  SmallSeries up;
  SmallMacdSeries(Line(Rising(30)), 1, 30, 10000, up);
  EXPECT_EQ(up.Count, 30);
  EXPECT_GT(up.Line1[30], 0.0f);
  // Exact equality holds because one end is set to the negative of the other, not worked out
  // apart.
  EXPECT_EQ(up.Hi, -up.Lo);
  EXPECT_EQ(up.Hi2, -up.Lo2);
  // The first step by hand: E12 = 11/13 x 10000 + 2/13 x 10010.
  const double e12 = 11.0 * 10000 / 13 + 2.0 * 10010 / 13, e26 = 25.0 * 10000 / 27 + 2.0 * 10010 / 27;
  // The tolerance allows for Singles near 10000, which lie about 0.001 apart; the value is 20 / 13
  // - 20 / 27 = 0.798.
  EXPECT_NEAR(up.Line1[1], e12 - e26, 1e-3);
  EXPECT_NEAR(up.Line2[1], 0.2 * (e12 - e26), 1e-3);
}

TEST(SmallDoko, AZeroPriceRepeatsTheValueBefore) {
  std::vector<std::int32_t> p = Rising(12);
  // Slot 6 itself still counts as a fall of 10000 ten-thousandths, as the slot before it has a
  // price; slot 7 has no base to divide by.
  p[6] = 0;
  SmallSeries s;
  SmallDokoSeries(Line(p), 1, 12, s);
  EXPECT_EQ(s.Count, 11);
  // Slot 7 (position 6) follows the zero of slot 6 (position 5).
  EXPECT_EQ(s.Line1[6], s.Line1[5]);
  EXPECT_GT(s.Line1[2], 0.0f);
  SmallSeries flat;
  SmallDokoSeries(Line(std::vector<std::int32_t>(13, 10000)), 1, 12, flat);
  EXPECT_EQ(flat.Hi, 0.0f);
  EXPECT_EQ(flat.Lo, 0.0f);
}

TEST(SmallObv, UpDownAndFlat) {
  SmallSeries s;
  // Volumes are cumulative, so the steps are 300 - 100 = 200 and 600 - 300 = 300; the last
  // minute's 400 is left out because the price stands still.
  SmallObvSeries(Line({10000, 10000, 10010, 10000, 10000}, {0, 100, 300, 600, 1000}), 1, 4, s);
  // Slot 1 is only the base; then +200, -300, unchanged.
  EXPECT_EQ(s.Count, 3);
  EXPECT_EQ(s.Line1[1], 200.0f);
  EXPECT_EQ(s.Line1[2], -100.0f);
  EXPECT_EQ(s.Line1[3], -100.0f);
  EXPECT_TRUE(s.Drawn);
  SmallSeries flat;
  SmallObvSeries(Line(std::vector<std::int32_t>(6, 10000), {0, 1, 2, 3, 4, 5}), 1, 5, flat);
  EXPECT_FALSE(flat.Drawn);
}

TEST(SmallNRate, RatesCappedAtSixHundredAndNoBaseNoLine) {
  // Yesterday 240,000 shares: 1,000 a minute; 5-day average 480,000: 2,000.
  SmallSeries s;
  // Slot 1 gives 1000 against yesterday and 500 against the average, which feed the scale but are
  // not stored. Slot 3 counts three minutes: 1,006,000 / 1,000 / 3 = 335.33.
  SmallNRateSeries(Line({10000, 10000, 10000, 10000}, {0, 1000000, 1004000, 1006000}), 1, 3, 240000, 480000, s);
  EXPECT_EQ(s.Hi, 600.0f);  // slot 1: 1000 against yesterday, capped
  EXPECT_EQ(s.Line1[1], 502.0f);  // 1,004,000 / 1,000 / 2 minutes
  EXPECT_EQ(s.Line2[1], 251.0f);
  EXPECT_NEAR(s.Line1[2], 1006000.0 / 1000 / 3, 1e-2);
  SmallSeries none;
  // One missing base is enough: the 5-day figure is given, yet neither line is made.
  SmallNRateSeries(Line({10000, 10000}, {0, 100}), 1, 1, 0, 480000, none);
  EXPECT_FALSE(none.Drawn);
}

TEST(StepSmallIndicator, WrapsBothWays) {
  EXPECT_EQ(StepSmallIndicator(5, false), 0);
  EXPECT_EQ(StepSmallIndicator(0, true), 5);
  EXPECT_EQ(StepSmallIndicator(2, false), 3);
  // 9 is taken as 0 first and then stepped.
  EXPECT_EQ(StepSmallIndicator(9, false), 1);
}

using Fixture = testing::MinuteFixture<RecordingCanvas>;

std::vector<CanvasOp> Prints(const RecordingCanvas& c) {
  std::vector<CanvasOp> out;
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Print) out.push_back(op);
  return out;
}

indicators::ScaleLabelStyle Style() { return indicators::ScaleLabelStyle{19.2f, 0, QBColor(13), QBColor(10)}; }

TEST(DrawSmallIndicator, TitlesAndTheirPlaces) {
  struct Case {
    int kind;
    const char* title;
    double letters;
  } cases[] = {{0, "MACD", 3}, {1, "KDJ", 4}, {2, "DOKO", 3}, {3, "OBV", 4}, {4, "RSI", 4}, {5, "N-RATE", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Fixture f;
    // Moving prices and both volume bases let OBV and N-RATE draw their scales too, so the title
    // must come first among several prints.
    testing::SetSeries(f.market, testing::kRowStock, Rising(5), {0, 100, 200, 300, 400, 500});
    f.market.QuoteTable[testing::kRowStock].YestVolume = 240000;
    f.market.QuoteTable[testing::kRowStock].AvgVolume5 = 240000;
    MinuteView v = f.view();
    DrawSmallIndicator(v, c.kind, 1, 5, Style());
    const std::vector<CanvasOp> p = Prints(f.A);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p[0].text, c.title);
    EXPECT_EQ(p[0].x1, c.letters * 7);
    EXPECT_EQ(p[0].y1, 0);
    EXPECT_EQ(p[0].color, QBColor(14));
  }
  Fixture f;
  MinuteView v = f.view();
  DrawSmallIndicator(v, 6, 1, 5, Style());
  EXPECT_TRUE(Prints(f.A).empty());
  EXPECT_FALSE(f.A.ops().empty());  // the frame
}

TEST(DrawSmallIndicator, FlatObvAndNRateWithoutABaseShowTheTitleAlone) {
  for (int kind : {kSmallOBV, kSmallNRate}) {
    SCOPED_TRACE(kind);
    Fixture f;
    // Equal prices keep OBV at its base, and this test sets no volume base for N-RATE. A single
    // print means the title came without scale labels.
    testing::SetSeries(f.market, testing::kRowStock, std::vector<std::int32_t>(6, 10000), {0, 100, 200, 300, 400, 500});
    MinuteView v = f.view();
    DrawSmallIndicator(v, kind, 1, 5, Style());
    EXPECT_EQ(Prints(f.A).size(), 1u);
  }
}

TEST(DrawSmallIndicator, MacdOnAFlatDayLiesOnTheBottomEdge) {
  Fixture f;
  // DIF, DEA and their range are 0; the range is replaced by 1, so y = 120 - 0 = 120, the pane's
  // height.
  testing::SetSeries(f.market, testing::kRowStock, std::vector<std::int32_t>(6, 10000), {0, 100, 200, 300, 400, 500});
  MinuteView v = f.view();
  DrawSmallIndicator(v, kSmallMACD, 1, 5, Style());
  const std::vector<CanvasOp> p = Prints(f.A);
  ASSERT_EQ(p.size(), 7u);  // the title and six labels
  for (std::size_t k = 1; k < p.size(); ++k) EXPECT_EQ(p[k].text, "0.00");
  for (const CanvasOp& op : f.A.ops()) {
    if (op.kind != CanvasOpKind::Line || (op.color != QBColor(13) && op.color != QBColor(11))) continue;
    EXPECT_EQ(op.y1, 120);
    EXPECT_EQ(op.y2, 120);
  }
}

TEST(DrawSmallIndicator, BeforeTheFirstMinuteKdjAndRsiPrintTheirLabelsOnly) {
  for (int kind : {kSmallKDJ, kSmallRSI}) {
    Fixture f;
    testing::SetSeries(f.market, testing::kRowStock, {10000}, {0});
    MinuteView v = f.view();
    // A last slot below the first leaves Count at 0 and the curve loop empty, while the fixed
    // 0..100 scale still gives its six labels.
    DrawSmallIndicator(v, kind, 1, 0, Style());
    const std::vector<CanvasOp> p = Prints(f.A);
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[1].text, "80.00");
    for (const CanvasOp& op : f.A.ops())
      EXPECT_FALSE(op.kind == CanvasOpKind::Line && op.color != f.colors.ScaleColor) << op;
  }
}

TEST(DrawSmallIndicator, KdjStartsAtFiftyOneMinuteLeftOfTheFirstSlot) {
  Fixture f;
  testing::SetSeries(f.market, testing::kRowStock, Rising(3), {0, 1, 2, 3});
  MinuteView v = f.view();
  DrawSmallIndicator(v, kSmallKDJ, 1, 3, Style());
  // M = 56, so x(0) = 56 and x(1) = 56 + 370.4 / 240 = 57.54; the value 50 lies at y = 120 - 52 =
  // 68. Three slots make three segments, since the start point precedes slot 1.
  const double M = 8 * 7.0, W = 488, H = 120, T = 16;
  const auto x = [&](double p) { return M + p * (W - 2.1 * M) / 240; };
  std::vector<CanvasOp> k;
  for (const CanvasOp& op : f.A.ops())
    if (op.kind == CanvasOpKind::Line && op.color == QBColor(13)) k.push_back(op);
  ASSERT_EQ(k.size(), 3u);
  EXPECT_DOUBLE_EQ(k[0].x1, x(0));
  EXPECT_DOUBLE_EQ(k[0].y1, H - 0.5 * (H - T));
  EXPECT_DOUBLE_EQ(k[0].x2, x(1));
}

}  // namespace
}  // namespace small_indicator_test
}  // namespace velmo::minute
