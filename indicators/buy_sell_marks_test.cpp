// The buy/sell marks: one table per rule kind over a few positions of line
// values (crosses, level tests at j - 1, the first positions, strictness),
// the first computed position of each indicator, the arrows held inside the
// price pane, and whole runs from a rule.
#include "indicators/buy_sell_marks.h"

#include <gtest/gtest.h>

#include <vector>

#include "indicators/calc_test_fixture.h"
#include "indicators/catalogue.h"
#include "store/ind_rule_table.h"

namespace velmo::indicators {
namespace buy_sell_marks_test {

void PrintTo(const Mark& m, std::ostream* os) { *os << (m.Sell ? "sell@" : "buy@") << m.Position; }

namespace {

// Lines 1..3 and the closes at positions 0..5; NaN-free, position 0 is the
// bar before FirstBar.
struct Lines {
  Lines(std::vector<float> l1 = {}, std::vector<float> l2 = {}, std::vector<float> l3 = {}, std::vector<float> c = {})
      : L1(std::move(l1)), L2(std::move(l2)), L3(std::move(l3)), C(std::move(c)) {}
  std::vector<float> L1, L2, L3, C;
};

struct MarkCase {
  const char* name;
  Lines lines;
  float buy, sell;
  int from;  // first computed position
  std::vector<Mark> want;
};

Mark B(int j) { return {j, false}; }
Mark S(int j) { return {j, true}; }

void RunTable(int kind, const std::vector<MarkCase>& cases) {
  for (const MarkCase& k : cases) {
    SCOPED_TRACE(k.name);
    PaneLineValues v(10);
    std::vector<Bar> bars;
    // Bar 1 is position 0; FirstBar 2.
    for (std::size_t p = 0; p < 6; ++p) {
      auto at = [p](const std::vector<float>& line) { return p < line.size() ? line[p] : 0.0f; };
      v.Set(1, 0, static_cast<int>(p), at(k.lines.L1));
      v.Set(2, 0, static_cast<int>(p), at(k.lines.L2));
      v.Set(3, 0, static_cast<int>(p), at(k.lines.L3));
      const float c = p < k.lines.C.size() ? k.lines.C[p] : 10.0f;
      bars.push_back({c, c, c, c, c, 0});
    }
    const std::vector<store::BarRec> recs = BarsOf(bars);
    const std::vector<Mark> got =
        TestMarks(kind, v, BarSeries{recs, static_cast<int>(recs.size()) - 1}, 2, 5, k.buy, k.sell, k.from);
    EXPECT_EQ(got, k.want);
  }
}

}  // namespace

TEST(BuySellMarks, Macd) {
  RunTable(0, {{"histogram through 0, strict", {{}, {}, {5, -1, 1, 0, -2, 3}}, -1, -1, 1, {B(2), B(5)}},
               {"a stale position 0 is not read", {{}, {}, {5, -1}}, -1, -1, 1, {}}});
}

TEST(BuySellMarks, Kdj) {
  // The level is compared with K before the crossing.
  RunTable(1, {{"crosses with levels", {{0, 10, 25, 85, 70, 90}, {0, 15, 16, 80, 82, 85}}, 20, 80, 1, {B(2), S(4)}},
               {"K above the buy level before the cross", {{0, 21, 25}, {0, 22, 16}}, 20, 80, 1, {}}});
}

TEST(BuySellMarks, LevelCrosses) {
  const std::vector<MarkCase> rsi = {
      {"through both levels", {{0, 15, 25, 20, 85, 75}}, 20, 80, 1, {B(2), S(5)}},
      {"from the level itself no cross", {{0, 20, 25, 80, 79}}, 20, 80, 1, {}},
  };
  RunTable(2, rsi);
  RunTable(3, {{"PSY", {{0, 20, 30, 80, 70}}, 25, 75, 1, {B(2), S(4)}}});
  RunTable(9, {{"ROC about 0", {{0, -1, 1, -2}}, 0, 0, 1, {B(2), S(3)}},
               {"an unset position 0 is no cross", {{0, 1}}, 0, 0, 1, {}}});
  RunTable(10, {{"CCI up through 100, down through 0", {{0, 90, 110, 50, -5}}, 100, 0, 1, {B(2), S(4)}}});
  // CR's warm-up computes position 0: a test at position 1 may read it.
  RunTable(8, {{"CR", {{0, 90, 110, 95}}, 100, 100, 1, {B(2), S(3)}},
               {"CR from position 0", {{90, 110, 95}}, 100, 100, 0, {B(1), S(2)}}});
}

TEST(BuySellMarks, BiasAndVr) {
  // A climb from -12 to -9 to -7 marks two bars in a row.
  RunTable(5, {{"BIAS", {{0, -12, -9, -7, 12, 11}}, 8, 10, 1, {B(2), B(3), S(5)}}});
  RunTable(14, {{"VR", {{0, 70, 80, 350, 320, 310}}, 75, 300, 1, {B(2), S(4), S(5)}}});
}

TEST(BuySellMarks, Will) {
  // Upside down: falling through 50 buys, rising through it sells.
  RunTable(6, {{"WILL 50/50", {{0, 60, 40, 55, 50, 45}}, 50, 50, 1, {B(2), S(3)}}});
}

TEST(BuySellMarks, LineCrosses) {
  const std::vector<MarkCase> cases = {
      {"crosses", {{0, 10, 25, 15}, {0, 20, 20, 20}}, -1, -1, 1, {B(2), S(3)}},
      {"touching is no cross", {{0, 10, 20, 30}, {0, 20, 20, 20}}, -1, -1, 1, {}},
  };
  for (int kind : {18, 23}) RunTable(kind, cases);
  RunTable(15, {{"DMI from position 0", {{5, 15, 25}, {10, 10, 30}}, -1, -1, 0, {B(1), S(2)}}});
}

TEST(BuySellMarks, Expma) {
  // EXM1 10 everywhere; 2 % above / below.  Positions 1 and 2 never mark.
  RunTable(16, {{"EXPMA", {{10, 10, 10, 10, 10, 10}, {}, {}, {9.9f, 9.9f, 10.5f, 10.3f, 9.7f, 10.5f}}, 2, 2, 1,
                 {B(3), S(4), B(5)}}});
}

TEST(BuySellMarks, Sar) {
  RunTable(20, {{"close across the stop", {{11, 11, 11, 11, 11, 11}, {}, {}, {12, 10, 12, 10, 10, 10}}, 2, 20, 1, {B(2), S(3)}}});
}

TEST(BuySellMarks, Boll) {
  // Widths 2, 3, 4, 5, 4 at positions 1..5.
  const Lines bands{{0, 9, 8.5f, 8, 7.5f, 8}, {0, 10, 10, 10, 10, 10}, {0, 11, 11.5f, 12, 12.5f, 12}};
  auto with = [&bands](std::vector<float> c) {
    Lines l = bands;
    l.C = std::move(c);
    return l;
  };
  RunTable(22, {
      {"middle cross, upper break, narrowing", with({10, 9.5f, 10.5f, 12.5f, 11, 9}), -1, -1, 1, {B(2), S(3), S(5)}},
      {"both sells at one bar", with({10, 9.5f, 10.5f, 12.5f, 11, 12.5f}), -1, -1, 1, {B(2), S(3), S(5), S(5)}},
      {"buy and a sell at one bar, buy first", with({10, 9.5f, 10.5f, 12.5f, 9.5f, 10.5f}), -1, -1, 1,
       {B(2), S(3), B(5), S(5)}},
      {"narrowing needs five computed positions", with({10, 9.5f, 10.5f, 12.5f, 11, 9}), -1, -1, 2, {S(3)}},
  });
}

TEST(BuySellMarks, KindsWithoutMarks) {
  for (int kind : {4, 7, 11, 12, 13, 17, 19, 21, 24, 25, 26, -1}) {
    RunTable(kind, {{"none", {{0, -5, 5, -5, 5}, {0, 5, -5, 5, -5}, {0, 1, 2, 3, 4}}, 0, 0, 0, {}}});
  }
}

TEST(BuySellMarks, FirstComputedPositions) {
  struct Case {
    const char* name;
    int kind;
    std::array<std::int16_t, 4> p;
    int firstBar;
    int want;
  };
  const Case cases[] = {
      {"RSI: the seed bar stores nothing", 2, {5, 9, 14, -1}, 1, 7},
      {"RSI seeded at FirstBar", 2, {5, 9, 14, -1}, 100, 2},
      {"MACD", 0, {12, 26, 9, -1}, 1, 27},
      {"MACD well inside", 0, {12, 26, 9, -1}, 100, 1},
      {"KDJ", 1, {9, 3, 3, -1}, 1, 9},
      {"CR near the start", 8, {25, -1, -1, -1}, 1, 26},
      {"CR: the bar before FirstBar", 8, {25, -1, -1, -1}, 100, 0},
      {"DMI short warm-up", 15, {7, -1, -1, -1}, 5, 4},
      {"DMI: the bar before FirstBar", 15, {7, -1, -1, -1}, 100, 0},
      {"CCI", 10, {7, -1, -1, -1}, 1, 15},
      {"DMA both averages", 23, {12, 26, -1, -1}, 1, 27},
      {"ZLJC without a first average", 18, {1, 26, -1, -1}, 1, 1 << 29},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    store::IndRule r;
    r.Id = static_cast<std::int16_t>(k.kind);
    r.Params = k.p;
    const int got = FirstComputedPosition(r, k.firstBar);
    if (k.want >= 1 << 29) {
      EXPECT_GE(got, 1 << 29);
    } else {
      EXPECT_EQ(got, k.want);
    }
  }
}

namespace {

ChartView MarkView(const std::vector<store::BarRec>& bars, int first, int last) {
  ChartView v;
  v.Bars = {bars, static_cast<int>(bars.size()) - 1};
  v.FirstBar = first;
  v.LastBar = last;
  v.Geometry.BarPitch = 8;
  v.Geometry.BodyHalfWidth = 2;
  v.Geometry.PaneTitleHeight = 19;
  v.Geometry.PriceAxisBottom = 300;
  v.Geometry.RangeLow = 10;
  v.Geometry.RangeHigh = 20;
  v.Geometry.RangeSpan = 10;
  return v;
}

std::vector<CanvasOp> Prints(const RecordingCanvas& c) {
  std::vector<CanvasOp> out;
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Print || op.kind == CanvasOpKind::Circle) out.push_back(op);
  return out;
}

}  // namespace

TEST(BuySellMarks, ArrowsStayInsideThePricePane) {
  // Bar 1 within the range, bar 2 above it, bar 3 below it.
  const std::vector<store::BarRec> bars = BarsOf({{15, 16, 14, 15, 15, 0}, {30, 40, 25, 30, 30, 0}, {5, 6, 1, 5, 5, 0}});
  const ChartView v = MarkView(bars, 1, 3);
  RecordingCanvas pane(400, 320);
  pane.SetForeColor(QBColor(7));
  pane.SetFontSize(9);
  const double w = 14, h = 16;  // the recording surface's "↑" at any size
  DrawSignalMark(pane, v, 1, true);
  DrawSignalMark(pane, v, 2, true);
  DrawSignalMark(pane, v, 1, false);
  DrawSignalMark(pane, v, 3, false);
  DrawArrowMark(pane, v, 2);
  const std::vector<CanvasOp> ops = Prints(pane);
  ASSERT_EQ(ops.size(), 6u);
  const auto y = [](float p) { return 300 - (p - 10) / 10 * (300 - 19); };
  struct Want {
    const char* text;
    double x, y;
    VbColor color;
  };
  const Want want[] = {
      {"↓", 3 - w / 2, y(16) - h, QBColor(10)},
      {"↓", 11 - w / 2, 19, QBColor(10)},           // held at the title line
      {"↑", 3 - w / 2, y(14), QBColor(13)},
      {"↑", 19 - w / 2, 300 - h / 2, QBColor(13)},  // held above the axis
      {"↓", 11 - w / 2, 19, QBColor(14)},
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ops[static_cast<std::size_t>(i)].text, want[i].text);
    EXPECT_NEAR(ops[static_cast<std::size_t>(i)].x1, want[i].x, 1e-3);
    EXPECT_NEAR(ops[static_cast<std::size_t>(i)].y1, want[i].y, 1e-3);
    EXPECT_EQ(ops[static_cast<std::size_t>(i)].color, want[i].color);
    EXPECT_EQ(ops[static_cast<std::size_t>(i)].fontSize, 10);
  }
  EXPECT_EQ(ops[5].kind, CanvasOpKind::Circle);
  EXPECT_DOUBLE_EQ(ops[5].x1, 11);
  EXPECT_DOUBLE_EQ(ops[5].y1, 19);
  EXPECT_DOUBLE_EQ(ops[5].radius, 4);
  // Colour and size as they were.
  EXPECT_EQ(pane.ForeColor(), QBColor(7));
  EXPECT_EQ(pane.FontSize(), 9);
}

TEST(BuySellMarks, WholeRunsFromARule) {
  store::IndicatorTable table;
  InitIndicatorTable(table);
  store::IndRuleTable rules;
  ListTunableIndicators(table, rules);
  const std::vector<Bar> rising = Line(60, 10, 0.5f);
  const std::vector<store::BarRec> bars = BarsOf(rising);
  const ChartView v = MarkView(bars, 1, 60);
  PaneLineValues values;
  // RSI (rule 2) of a rising series is 100 from its first value on: coming
  // out of the zeros before it is no cross of 20.
  EXPECT_TRUE(BuySellMarks(2, v, table, rules, values).empty());
  EXPECT_EQ(values.Get(1, 0, 7), 100);
  // A stale position 0 from an earlier run is cleared, not compared.
  values.Set(1, 0, 0, 10);
  const ChartView later = MarkView(bars, 30, 60);
  EXPECT_TRUE(BuySellMarks(2, later, table, rules, values).empty());
  EXPECT_EQ(values.Get(1, 0, 0), 0);
  // A kind without marks still computes pane 0 (OBV in draw mode, no surface).
  rules.Entries[0].Id = 4;
  EXPECT_TRUE(BuySellMarks(0, v, table, rules, values).empty());
  EXPECT_EQ(values.Get(1, 0, 60), 59000);
  // A rule outside the table or a kind outside 0..25 runs nothing.
  values.Set(1, 0, 5, 7);
  rules.Entries[1].Id = 26;
  EXPECT_TRUE(BuySellMarks(1, v, table, rules, values).empty());
  EXPECT_TRUE(BuySellMarks(rules.IndRuleLast + 1, v, table, rules, values).empty());
  EXPECT_TRUE(BuySellMarks(-1, v, table, rules, values).empty());
  EXPECT_EQ(values.Get(1, 0, 5), 7);
  // A falling-then-rising wave gives MACD marks on a real pane.
  const std::vector<store::BarRec> wave = BarsOf(Wave(200));
  RecordingCanvas pane(800, 320);
  const ChartView w = MarkView(wave, 50, 200);
  rules.Entries[0].Id = 0;
  const std::vector<Mark> macd = BuySellMarks(0, w, table, rules, values);
  EXPECT_FALSE(macd.empty());
  DrawBuySellMarks(pane, 0, w, table, rules, values);
  EXPECT_EQ(Prints(pane).size(), BuySellMarks(0, w, table, rules, values).size());
}

}  // namespace buy_sell_marks_test
}  // namespace velmo::indicators
