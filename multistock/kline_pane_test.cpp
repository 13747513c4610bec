/*
 * Checks the K-line pane in two layers: the slot, month label and scale calculations on plain
 * numbers, then dgKline as a whole on a canvas that records its drawing calls. KlineFixture loads
 * bars the way the painter expects them, and its filters pick the recorded calls by kind, in
 * drawing order. Expected positions are worked out from the fixture's own layout constants instead
 * of being read back from the painter's geometry. Bars must be loaded before dgKline is called,
 * since the painter reads the shared buffer and the pane's length.
 */
#include "multistock/kline_pane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "multistock/multistock_test_fixture.h"
#include "multistock/pane_painter.h"
#include "platform/recording_canvas.h"
#include "store/bars.h"

namespace velmo::multistock {
namespace kline_pane_test {
namespace {

using Kind = CanvasOpKind;

// The two half cases together pin rounding to even: 99 - 99.5 + 3 = 2.5 must give 2, where
// rounding halves up would give 3, and 100 - 99.5 + 3 = 3.5 must give 4, where cutting off the
// fraction would give 3.
TEST(KlineSlots, VisibleBarsAndShiftForWidthsAndCounts) {
  struct Case {
    const char* name;
    int length;
    double n;
    int first;
    double shift;
  } cases[] = {
      {"more bars than slots", 300, 100, 203, 0},
      {"fewer bars: right-aligned", 50, 100, 1, 48},
      {"exactly as many", 98, 100, 1, 0},
      {"one more than fit", 99, 100, 2, 0},
      {"fractional n, few bars", 50, 100.4, 1, 48.4},
      {"fractional n, f 202.6 rounds up", 300, 100.4, 203, 0},
      {"f 2.5 rounds to even", 99, 99.5, 2, 0},
      {"f 3.5 rounds to even", 100, 99.5, 4, 0},
      {"no bars", 0, 100, 1, 98},
      {"narrower than one slot", 5, 0.8, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KlineSlots s = KlineSlotsOf(c.length, c.n);
    EXPECT_EQ(s.Last, c.length);
    EXPECT_DOUBLE_EQ(s.Shift, c.shift);
    // Without a visible bar only emptiness matters, so First is not compared: it is 1 against Last
    // 0 for no bars, and 6 against 5 for the narrow pane.
    if (c.length == 0 || c.n < 3) {
      EXPECT_TRUE(s.Empty());
      continue;
    }
    EXPECT_EQ(s.First, c.first);
    // Only right-aligned bars hit n - 3 exactly. In a full pane First is rounded, so at n = 100.4
    // bar 300 stands in slot 300 - 203 = 97 and not in 97.4.
    if (c.shift > 0) {
      EXPECT_DOUBLE_EQ(s.SlotOf(c.length), c.n - 3);  // the newest bar three slots from the end
    }
  }
}

// With 50 bars at n = 100 the first slot is 48. Bar 3 does reach slot 50, but label 2 is not
// looked for because label 1 was never given. With 80 bars at n = 100.4 the shift is 18.4, so bar
// 8 stands in slot 25.4 and takes label 1.
TEST(KlineSlots, MonthLabelBarsAtTheQuarterSlotsInOrder) {
  struct Case {
    const char* name;
    int length;
    double n;
    std::array<int, 3> bars;
  } cases[] = {
      {"full pane: slots 25, 50, 75", 300, 100, {228, 253, 278}},
      {"first visible slot beyond 26: none", 50, 100, {0, 0, 0}},
      {"fewer bars than a label step", 60, 100, {0, 0, 0}},
      {"fractional slots 25.4, 50.4, 75.4", 80, 100.4, {8, 33, 58}},
      {"tiny pane, q 1: slots 1 and 2 only", 3, 4, {3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MonthLabelBars(KlineSlotsOf(c.length, c.n), c.n), c.bars);
  }
}

// The two members of BarRec that the helper does not take, one on each side of the volume, stay 0.
store::BarRec bar(std::int32_t date, float o, float h, float l, float c, std::int32_t v) {
  return store::BarRec{date, o, h, l, c, 0, v, 0};
}

TEST(KlineScale, ZeroAndNegativeLowsAreSkippedAndNothingUsableWithoutRangeOrVolume) {
  const KlineSlots all{1, 4, 0};
  // The empty record fills index 0, since bars count from 1. A low of 0 or below is skipped but
  // the rest of its bar still counts: bar 2 has low -2 and yet supplies both the high 7 and the
  // volume 30.
  const std::vector<store::BarRec> lows = {{}, bar(1, 5, 6, 0, 5, 10), bar(2, 5, 7, -2, 5, 30), bar(3, 5, 6, 4, 5, 20),
                                           bar(4, 5, 5.5f, 4.5f, 5, 0)};
  const KlineScale s = ScanKlineScale(lows, all);
  EXPECT_EQ(s.High, 7);
  EXPECT_EQ(s.Low, 4);
  EXPECT_EQ(s.MaxVolume, 30);
  EXPECT_TRUE(s.Usable());
  // Only the visible bars count.
  EXPECT_EQ(ScanKlineScale(lows, KlineSlots{3, 4, 0}).High, 6);

  // No low above 0 is found, so Low keeps its start value 100000 and High stays 0.
  const std::vector<store::BarRec> zero = {{}, bar(1, 0, 0, 0, 0, 100)};
  EXPECT_FALSE(ScanKlineScale(zero, KlineSlots{1, 1, 0}).Usable());
  // High equals Low here, a range of 0 that the price mapping would divide by.
  const std::vector<store::BarRec> level = {{}, bar(1, 5, 5, 5, 5, 100)};
  EXPECT_FALSE(ScanKlineScale(level, KlineSlots{1, 1, 0}).Usable());
  const std::vector<store::BarRec> noVolume = {{}, bar(1, 5, 6, 4, 5, 0), bar(2, 5, 6, 4, 5, 0)};
  EXPECT_FALSE(ScanKlineScale(noVolume, KlineSlots{1, 2, 0}).Usable());
  // Past the end of the buffer: not read.
  EXPECT_EQ(ScanKlineScale(level, KlineSlots{1, 9, 0}).MaxVolume, 100);
}

// A pane of 543 x 200 pixels, label 16 high, text 16 x 7: W 500 (n 100),
// T 16, H 164.8, PB 121.472, VB 180.8.
struct KlineFixture : testing::Fixture<RecordingCanvas> {
  // The plot height 164.8 is split 64 to 36: PH is 105.472 and VH 59.328, so PB + VH is again VB,
  // 180.8. These must follow the pane's layout rule if that changes.
  static constexpr double T = 16, PH = 0.64 * 164.8, PB = T + PH, VB = T + 164.8, VH = 0.36 * 164.8;
  KlineFixture() {
    for (auto& p : panes) p.Resize(543, 200);
    market.Settings.ColorTable.YangColor = QBColor(10);
    market.Settings.ColorTable.YinColor = QBColor(11);
    market.Settings.CurPeriod = store::ChartPeriod::kDay;
    Show(0, 2);
  }
  // Puts an empty record in front so that the first bar gets index 1, and takes the length after
  // that, less one. The buffer is not per pane: a second call replaces the bars of the first,
  // whatever pane it names.
  void Bars(std::vector<store::BarRec> bars, int pane = 0) {
    bars.insert(bars.begin(), store::BarRec{});
    market.Panes.PaneLength[static_cast<std::size_t>(pane)] = static_cast<int>(bars.size()) - 1;
    market.Kline.PaneBars = std::move(bars);
  }
  std::vector<CanvasOp> Ops(Kind k, int pane = 0) const {
    std::vector<CanvasOp> out;
    for (const CanvasOp& op : panes[static_cast<std::size_t>(pane)].ops())
      if (op.kind == k) out.push_back(op);
    return out;
  }
  std::vector<std::string> Texts(int pane = 0) const {
    std::vector<std::string> out;
    for (const CanvasOp& op : Ops(Kind::Print, pane)) out.push_back(op.text);
    return out;
  }
  // Counts wicks, bodies and volume boxes but not text. The tests here do not draw the pane's
  // frame first, so 0 means that no bar was drawn.
  std::size_t Figures(int pane = 0) const {
    return Ops(Kind::Line, pane).size() + Ops(Kind::Box, pane).size() + Ops(Kind::FilledBox, pane).size();
  }
};

// The ops with their corners to a millionth of a pixel: the expected
// positions are worked out here in another order than the painter's, which
// may round the last bit differently from one compiler to another.
std::vector<CanvasOp> ToMillionths(std::vector<CanvasOp> ops) {
  for (CanvasOp& op : ops)
    for (double* v : {&op.x1, &op.y1, &op.x2, &op.y2}) *v = std::round(*v * 1e6) / 1e6;
  return ops;
}

TEST(dgKline, RisingFallingAndLevelBarsOnTheRecordingCanvas) {
  KlineFixture f;
  // One bar of each kind: rising, falling and level. Their range is 8 to 12 and the largest volume
  // 200, the figures that the two lambdas below map by.
  f.Bars({bar(20240102, 10, 12, 9, 11, 100), bar(20240103, 11, 11.5f, 8, 9, 200), bar(20240104, 10, 10, 10, 10, 50)});
  dgKline(f.view, 0);
  const auto y = [](double p) { return KlineFixture::PB - (p - 8) / 4 * KlineFixture::PH; };
  const auto yv = [](double v) { return KlineFixture::VB - v / 200 * KlineFixture::VH; };
  const VbColor yang = QBColor(10), yin = QBColor(11);
  constexpr double VB = KlineFixture::VB;
  // Three bars in slots 95..97: x = 477, 482, 487.
  const std::vector<CanvasOp> lines = ToMillionths(f.Ops(Kind::Line)), boxes = ToMillionths(f.Ops(Kind::Box)),
                              filled = ToMillionths(f.Ops(Kind::FilledBox));
  // Each bar gives two wicks, the upper one first. The level bar's wicks have no length but are
  // recorded all the same.
  EXPECT_EQ(lines, ToMillionths(std::vector<CanvasOp>{
                       {Kind::Line, 477, y(12), 477, y(11), 0, yang},
                       {Kind::Line, 477, y(9), 477, y(10), 0, yang},
                       {Kind::Line, 482, y(11), 482, y(11.5f), 0, yin},
                       {Kind::Line, 482, y(9), 482, y(8), 0, yin},
                       {Kind::Line, 487, y(10), 487, y(10), 0, yang},
                       {Kind::Line, 487, y(10), 487, y(10), 0, yang},
                   }));
  // Body first, then volume box, for each bar. A volume box starts at the base VB, and 100 of 200
  // reaches half of VH.
  EXPECT_EQ(boxes, ToMillionths(std::vector<CanvasOp>{
                       {Kind::Box, 476, y(10), 478, y(11), 0, yang},
                       {Kind::Box, 476, VB, 478, yv(100), 0, yang},
                       {Kind::Box, 486, y(10), 488, y(10), 0, yang},
                       {Kind::Box, 486, VB, 488, yv(50), 0, yang},
                   }));
  EXPECT_EQ(filled, ToMillionths(std::vector<CanvasOp>{
                        {Kind::FilledBox, 481, y(11), 483, y(9), 0, yin},
                        {Kind::FilledBox, 481, VB, 483, yv(200), 0, yin},
                    }));
  EXPECT_EQ(f.market.Panes.PaneHigh[0], 12);
  EXPECT_EQ(f.market.Panes.PaneLow[0], 8);
  EXPECT_EQ(f.market.Panes.PaneMaxVolume[0], 200);
  // The caption, then the labels, then five prices and two volumes.
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"日线", "11.20", "10.40", "9.60", "8.80", "8.00", "133", "67"}));
  // The caption comes first because the scales are printed after the quote line. It stands one
  // pixel right of the plot, at 500 + 1. The first price label sits 8 above its row, half of the
  // text height 16.
  const std::vector<CanvasOp> prints = f.Ops(Kind::Print);
  EXPECT_EQ(prints[0].x1, 501);
  EXPECT_DOUBLE_EQ(prints[0].y1, VB + 1);
  EXPECT_EQ(prints[0].color, QBColor(12));
  EXPECT_DOUBLE_EQ(prints[1].y1, KlineFixture::T + KlineFixture::PH / 5 - 8);
  EXPECT_FALSE(f.log.Quote[0].empty());
}

TEST(dgKline, MonthLabelsAcrossAYearEndAtTheQuarterLines) {
  KlineFixture f;
  std::vector<store::BarRec> bars;
  // 300 bars of one a week-day; bars 228, 253 and 278 (slots 25, 50, 75)
  // fall in December, January and February.
  for (int i = 1; i <= 300; ++i) {
    // The limits 240 and 270 lie between the labelled bars 228, 253 and 278, so each label has a
    // month of its own. 20231201 % 10000 is 1201, and 1201 / 100 gives 12.
    const std::int32_t date = i < 240 ? 20231200 + 1 : i < 270 ? 20240100 + 2 : 20240200 + 3;
    bars.push_back(bar(date, 10, 11, 9, 10.5f, 100 + i));
  }
  f.Bars(bars);
  dgKline(f.view, 0);
  std::vector<CanvasOp> months;
  // Text of two bytes can only be a month here: the caption and the prices are longer, and the
  // volume labels for a largest volume of 400 have three digits.
  for (const CanvasOp& op : f.Ops(Kind::Print))
    if (op.text.size() == 2) months.push_back(op);
  ASSERT_EQ(months.size(), 3u);
  EXPECT_EQ(months[0].text, "12");
  EXPECT_EQ(months[1].text, "01");
  EXPECT_EQ(months[2].text, "02");
  EXPECT_EQ(months[0].x1, 125);
  EXPECT_EQ(months[1].x1, 250);
  EXPECT_EQ(months[2].x1, 375);
  EXPECT_DOUBLE_EQ(months[2].y1, KlineFixture::VB + 1);
  // Bar 300 stands in slot 97.
  EXPECT_EQ(f.Ops(Kind::Line).back().x1, 487);
}

// The first four cases fail on the scale and the last two on the width. The caption must be
// missing as well, as it is printed only after both checks.
TEST(dgKline, BadInputDrawsTheFrameAndLabelsOnly) {
  struct Case {
    const char* name;
    std::vector<store::BarRec> bars;
    std::int16_t period;
    int width;
  } cases[] = {
      {"no bars", {}, store::ChartPeriod::kDay, 543},
      {"a single bar of no range", {bar(20240102, 5, 5, 5, 5, 100)}, store::ChartPeriod::kDay, 543},
      {"all volumes 0", {bar(20240102, 5, 6, 4, 5, 0), bar(20240103, 5, 6, 4, 5, 0)}, store::ChartPeriod::kWeek, 543},
      {"zero prices", {bar(20240102, 0, 0, 0, 0, 100), bar(20240103, 0, 0, 0, 0, 100)}, store::ChartPeriod::kDay, 543},
      {"narrower than one slot", {bar(20240102, 5, 6, 4, 5, 100)}, store::ChartPeriod::kDay, 47},
      {"zero-width pane", {bar(20240102, 5, 6, 4, 5, 100)}, store::ChartPeriod::kDay, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so that nothing recorded by the case before is counted.
    KlineFixture f;
    f.pane(0).Resize(c.width, 200);
    f.market.Settings.CurPeriod = c.period;
    f.Bars(c.bars);
    dgKline(f.view, 0);
    EXPECT_EQ(f.Figures(), 0u);
    EXPECT_TRUE(f.Texts().empty());
    EXPECT_FALSE(f.log.Quote[0].empty());  // the pane still names its security
  }
}

TEST(dgKline, AnIntradayPeriodNeverDrawsTheBarsLeftByAnotherPane) {
  KlineFixture f;
  f.Bars({bar(20240102, 10, 12, 9, 11, 100), bar(20240103, 11, 11.5f, 8, 9, 200)});
  f.Show(1, 3);
  f.market.Settings.CurPeriod = store::ChartPeriod::kMin5;  // the loader leaves PaneBars as they were
  // With a valid length and bars in the buffer that would give a usable scale, the period alone
  // must stop the drawing.
  f.market.Panes.PaneLength[1] = 2;
  dgKline(f.view, 1);
  EXPECT_EQ(f.Figures(1), 0u);
  EXPECT_TRUE(f.Texts(1).empty());
  EXPECT_FALSE(f.log.Quote[1].empty());
}

TEST(dgKline, PeriodCaptions) {
  EXPECT_EQ(KlinePeriodCaption(store::ChartPeriod::kDay), "日线");
  EXPECT_EQ(KlinePeriodCaption(store::ChartPeriod::kWeek), "周线");
  EXPECT_EQ(KlinePeriodCaption(store::ChartPeriod::kMonth), "月线");
  EXPECT_EQ(KlinePeriodCaption(store::ChartPeriod::kDay2), "2日线");
  EXPECT_EQ(KlinePeriodCaption(store::ChartPeriod::kDay3), "3日线");
  // The empty caption is what makes dgKline skip the bars.
  EXPECT_EQ(KlinePeriodCaption(store::ChartPeriod::kMin60), "");
}

}  // namespace
}  // namespace kline_pane_test
}  // namespace velmo::multistock
