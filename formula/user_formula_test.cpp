/*
 * Checks drawn formulas by their recorded canvas operations, the copied line values and the cache
 * counters, so nothing is compared as pixels. The fixture saves a formula file in a temporary
 * root, points table entry 38 at it and runs it over ten known bars with round geometry, which
 * lets each expected coordinate be worked out by hand. Saving must come before running, since a
 * run finds its text only through the table entry and the file. Kept runs survive from one run to
 * the next within a test, so tests that change the formula either clear them or count on the key
 * changing. The last tests skip drawing and look at the sample formula's variable table and at the
 * data gathered from a market.
 */
#include "formula/user_formula.h"

#include <gtest/gtest.h>

#include "formula/evaluator.h"
#include "formula/formula_file.h"
#include "formula/formula_test_fixture.h"
#include "indicators/scale_labels.h"
#include "platform/palette.h"
#include "platform/recording_canvas.h"
#include "store/definition_file.h"
#include "store/quote_test_fixture.h"

namespace velmo::formula {
namespace user_formula_test {
namespace {

using store::testing_support::TempRoot;
using testing_support::TenBars;

constexpr double kH = 112;      // pane height: 100 pixels below the title
constexpr double kTitle = 12;
constexpr double kPitch = 10;
constexpr double kHalf = 3;

// Ten bars on screen, a user formula at entry 38 and the three panes.
struct RunFixture : ::testing::Test {
  TempRoot tmp;
  // Bars count from 1, so bars[p] is bar p. The repaint test edits this vector after the view was
  // set up and expects the run to notice.
  std::vector<store::BarRec> bars = TenBars();
  store::IndicatorTable table;
  FormulaState fs;
  UserFormulaCache cache;
  store::PaneLineValues values;
  RecordingCanvas price{200, static_cast<int>(kH)};
  RecordingCanvas volume{200, static_cast<int>(kH)};
  RecordingCanvas window{200, static_cast<int>(kH)};
  indicators::ChartView view;

  RunFixture() {
    // The names in a formula are looked up in the catalogue, so it is filled before a test
    // compiles anything.
    LoadFunctionCatalogue(fs);
    view.Bars = {bars, 10};
    view.FirstBar = 1;
    view.LastBar = 10;
    view.Geometry.BarPitch = static_cast<float>(kPitch);
    view.Geometry.BodyHalfWidth = static_cast<float>(kHalf);
    view.Geometry.PaneTitleHeight = static_cast<float>(kTitle);
    // The price scale is 9 to 17 over 100 pixels: a price of 16 lies at 112 - 7 / 8 * 100 = 24.5.
    view.Geometry.RangeLow = 9;
    view.Geometry.RangeHigh = 17;
    view.Geometry.RangeSpan = 8;
    table.IndicatorLast = 38;
  }

  // Returns nothing because ASSERT_TRUE needs a void function. A failed write leaves entry 38 as
  // it was and only ends this helper, not the test that called it.
  void Save(const std::string& text, std::uint8_t placement = 3, std::uint8_t scale = 1) {
    FormulaFile f;
    f.Text = text;
    ASSERT_TRUE(WriteFormulaFile(tmp.root(), "USER", f).ok());
    table.Entries[38] = testing_support::UserEntry(38, "USER", placement, scale);
  }

  // All three panes are handed over whatever curPane is, so a pane that stays empty was passed
  // over by the run and not merely missing. 10000 is the largest visible volume.
  void Run(int curPane = 1) {
    RunUserFormula(fs, cache, tmp.root(), table, 38, {&price, &volume, &window}, curPane, view, 10000, values);
  }

  // The segments drawn in palette colour `color`.
  static std::vector<CanvasOp> Segments(const RecordingCanvas& c, int color) {
    // Kept in drawing order, so an index into the result tells which bars a segment joins.
    std::vector<CanvasOp> out;
    for (const CanvasOp& op : c.ops()) {
      if (op.kind == CanvasOpKind::Line && op.color == QBColor(color)) out.push_back(op);
    }
    return out;
  }
  // Bar 1 is centred at 3 + 1 = 4 and bar 10 at 94; `bar` is the visible position, counted from 1.
  static double X(int bar) { return kHalf + 1 + (bar - 1) * kPitch; }
};

TEST_F(RunFixture, OneLineInAWindowSpansTitleToBottom) {
  Save("A:CLOSE;");
  Run();
  ASSERT_FALSE(window.ops().empty());
  EXPECT_EQ(window.ops().front().kind, CanvasOpKind::Cls);  // framed first
  const std::vector<CanvasOp> seg = Segments(window, 5);
  // Segment i joins bars i + 1 and i + 2, so ten bars give nine.
  ASSERT_EQ(seg.size(), 9u);  // from the second bar on
  // close 10 11 12 11 13 14 12 15 16 14: min 10 at the bottom, max 16 on the title line
  auto y = [](double c) { return kH - (c - 10) / 6 * (kH - kTitle); };
  EXPECT_DOUBLE_EQ(seg[0].x1, X(1));
  EXPECT_DOUBLE_EQ(seg[0].y1, kH);
  EXPECT_DOUBLE_EQ(seg[0].x2, X(2));
  // Close 11 is a sixth of the way up: 112 - 100 / 6, about 95.33. The tolerance allows for float
  // arithmetic in the mapping.
  EXPECT_NEAR(seg[0].y2, y(11), 1e-4);
  EXPECT_NEAR(seg[7].y2, kTitle, 1e-4);
  EXPECT_TRUE(price.ops().empty());
  EXPECT_TRUE(volume.ops().empty());
  for (int p = 1; p <= 10; ++p) EXPECT_EQ(values.Get(1, 1, p), bars[static_cast<std::size_t>(p)].Close);
}

TEST_F(RunFixture, PlacementAndScaleChooseThePaneAndTheMapping) {
  struct Case {
    const char* name;
    std::string text;
    std::uint8_t placement, scale;
    int curPane;
    // A pointer to member, so that each row can name the fixture canvas it expects to be drawn on.
    RecordingCanvas RunFixture::*pane;
    int bar;      // a bar whose y is checked
    // For example, close 16 on the fixed scale lies at 112 - 16 = 96, and volume 5000 of 10000 at
    // 112 - 50 = 62.
    double y;
  } cases[] = {
      {"fixed scale: 50 halfway", "A:50;", 3, 2, 1, &RunFixture::window, 5, kH - 50},
      {"price pane on the price scale", "A:CLOSE;", 1, 1, 1, &RunFixture::price, 9, kH - (16.0 - 9) / 8 * (kH - kTitle)},
      {"price pane fixed", "A:CLOSE;", 1, 2, 3, &RunFixture::price, 9, kH - 16.0 / 100 * (kH - kTitle)},
      {"volume pane: the largest volume at the top", "A:VOL;", 2, 1, 1, &RunFixture::volume, 10, kTitle},
      {"volume pane from the overlay slot", "A:VOL;", 2, 1, 0, &RunFixture::volume, 5, kH - 5000.0 / 10000 * (kH - kTitle)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    price.clear();
    volume.clear();
    window.clear();
    // The key holds the file's size and time but not its text, so each case starts with no kept
    // runs to rule out a match with the case before.
    cache.Clear();
    Save(c.text, c.placement, c.scale);
    Run(c.curPane);
    const std::vector<CanvasOp> seg = Segments(this->*c.pane, 5);
    ASSERT_EQ(seg.size(), 9u);
    EXPECT_DOUBLE_EQ(seg[static_cast<std::size_t>(c.bar - 2)].x2, X(c.bar));
    // The segment ending at bar b has index b - 2, as the first one ends at bar 2.
    EXPECT_NEAR(seg[static_cast<std::size_t>(c.bar - 2)].y2, c.y, 1e-3);
    if (c.placement != 3) {
      EXPECT_TRUE(window.ops().empty());  // not even framed
    }
  }
}

// The texts printed on a pane, in order.
std::vector<CanvasOp> Prints(const RecordingCanvas& c) {
  std::vector<CanvasOp> out;
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Print) out.push_back(op);
  return out;
}

TEST_F(RunFixture, AWindowIsTitledAsABuiltInIndicatorsWindowIs) {
  Save("A:CLOSE;\r\nB:CLOSE+1;");
  Run();
  const std::vector<CanvasOp> prints = Prints(window);
  ASSERT_GE(prints.size(), 3u);
  EXPECT_EQ(prints[0].text, "USER");
  EXPECT_TRUE(prints[0].fontBold);
  const double a = window.TextWidth("A");
  // Each line's name in its colour, ending where the titles print its value.
  EXPECT_EQ(prints[1].text, "A:");
  EXPECT_EQ(prints[1].color, QBColor(5));
  // Names are right-aligned: the left edge moves with the name's width while the right edge stays
  // at 20 widths of "A", and the next name ends 15 widths further on.
  EXPECT_DOUBLE_EQ(prints[1].x1 + window.TextWidth("A:"), 2 + 20 * a);
  EXPECT_EQ(prints[2].text, "B:");
  EXPECT_EQ(prints[2].color, QBColor(6));
  EXPECT_DOUBLE_EQ(prints[2].x1 + window.TextWidth("B:"), 2 + 35 * a);

  // The scale: the smallest and largest value of every line (10 and 17).
  RecordingCanvas expected{200, static_cast<int>(kH)};
  // The expected labels come from the label routine itself, highest value first, so this test
  // fixes the bounds passed to it and not how labels are formatted.
  indicators::DrawScaleMinMax(17, 10, expected, {static_cast<float>(kTitle), 0, 0, 0});
  const std::vector<CanvasOp> labels = Prints(expected);
  ASSERT_FALSE(labels.empty());
  // The exact count also shows that nothing is printed for the third and fourth names this formula
  // lacks.
  ASSERT_EQ(prints.size(), 3 + labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(prints[3 + i].text, labels[i].text) << i;
    EXPECT_DOUBLE_EQ(prints[3 + i].y1, labels[i].y1) << i;
  }

  // Scale 2 labels 0..100 whatever the values.
  window.clear();
  cache.Clear();
  Save("A:CLOSE;", 3, 2);
  Run();
  // The closes run from 10 to 16, so a label of 50 can only come from the fixed scale.
  bool fifty = false;
  for (const CanvasOp& op : Prints(window)) fifty = fifty || op.text == "50";
  EXPECT_TRUE(fifty);
}

TEST_F(RunFixture, AWindowFormulaShownAsTheOverlayDrawsNothingButCopiesValues) {
  Save("A:CLOSE;");
  // The window canvas is passed here too, so it is curPane 0 that keeps it unframed. The values go
  // to slot 0, where bar 3 has close 12.
  Run(0);
  EXPECT_TRUE(window.ops().empty());
  EXPECT_TRUE(price.ops().empty());
  EXPECT_EQ(values.Get(1, 0, 3), 12.0f);
}

TEST_F(RunFixture, LinesTakeTheirColoursAndOnlyFourAreCopied) {
  // One statement a line: the variable table has a row per line.
  std::string text = "X=CLOSE*100;";
  for (int i = 1; i <= 10; ++i) text += "\r\nL" + std::to_string(i) + ":" + std::to_string(i) + ";";
  Save(text);
  Run();
  for (int color : {5, 6, 7, 10, 11, 12, 13, 14, 15}) {
    SCOPED_TRACE(color);
    EXPECT_EQ(Segments(window, color).size(), 9u);
  }
  // The tenth line has no colour; the intermediate is neither drawn nor copied.
  std::size_t drawn = 0;
  for (const CanvasOp& op : window.ops()) {
    // Steps of one bar pitch are counted in any colour, so a tenth line drawn in some other colour
    // would raise 9 * 9 = 81 to 90.
    if (op.kind == CanvasOpKind::Line && op.x2 - op.x1 == kPitch) ++drawn;
  }
  EXPECT_EQ(drawn, 81u);
  for (int line = 1; line <= 4; ++line) EXPECT_EQ(values.Get(line, 1, 4), static_cast<float>(line));
}

TEST_F(RunFixture, SeveralDefinitionsOnOneLineAreEachALine) {
  Save("X:CLOSE;Y:CLOSE+1;Z:CLOSE+2;W:CLOSE+3;");
  Run();
  for (int line = 1; line <= 4; ++line) {
    SCOPED_TRACE(line);
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(values.Get(line, 1, p), bars[static_cast<std::size_t>(p)].Close + static_cast<float>(line - 1)) << p;
    EXPECT_EQ(Segments(window, std::array{5, 6, 7, 10}[static_cast<std::size_t>(line - 1)]).size(), 9u);
  }
}

TEST_F(RunFixture, LinesAFormulaLacksHoldNoValuesOfTheIndicatorBefore) {
  // 55 is not a value this formula gives, so any position the run fails to overwrite shows up.
  for (int line = 1; line <= 4; ++line)
    for (int p = 1; p <= 10; ++p) values.Set(line, 1, p, 55);
  Save("A:CLOSE;B:OPEN;");
  Run();
  for (int p = 1; p <= 10; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(values.Get(1, 1, p), bars[static_cast<std::size_t>(p)].Close);
    EXPECT_EQ(values.Get(2, 1, p), bars[static_cast<std::size_t>(p)].Open);
    EXPECT_EQ(values.Get(3, 1, p), 0.0f);
    EXPECT_EQ(values.Get(4, 1, p), 0.0f);
  }
}

TEST_F(RunFixture, TheNaturalScaleTakesEveryOutputLine) {
  Save("A:CLOSE;B:CLOSE*2;");
  Run();
  const std::vector<CanvasOp> a = Segments(window, 5), b = Segments(window, 6);
  ASSERT_EQ(a.size(), 9u);
  ASSERT_EQ(b.size(), 9u);
  // min 10 (A at bar 1), max 32 (B at bar 9): both inside the pane.
  EXPECT_DOUBLE_EQ(a[0].y1, kH);
  EXPECT_NEAR(b[7].y2, kTitle, 1e-4);
  // Y grows downwards, so at least kTitle means not above the title line. A's highest close, 16,
  // lies at 112 - 6 / 22 * 100, about 84.7.
  for (const CanvasOp& op : a) EXPECT_GE(op.y2, kTitle);
}

TEST_F(RunFixture, AMissingOrUnusableFileFramesAnEmptyWindow) {
  for (const char* code : {"NOFILE", "../USER", "a\\b"}) {
    SCOPED_TRACE(code);
    window.clear();
    // An unusable file leaves earlier values alone, unlike a formula with fewer lines, whose
    // lacking lines are set to 0.
    values.Set(1, 1, 1, 77);
    table.Entries[38] = testing_support::UserEntry(38, code, 3, 1);
    Run();
    ASSERT_FALSE(window.ops().empty());
    EXPECT_EQ(window.ops().front().kind, CanvasOpKind::Cls);
    EXPECT_TRUE(Segments(window, 5).empty());
    EXPECT_EQ(values.Get(1, 1, 1), 77.0f);
  }
}

TEST_F(RunFixture, AValueAboveThePaneEndsASegmentButStartsNone) {
  // Placement 1 uses the view's price range and not the formula's own, so 1000 lands at 112 - 991
  // / 8 * 100, far above the pane. In an indicator window it would stretch the scale instead.
  Save("A:IF(CLOSE=15,1000,CLOSE);", 1, 1);
  Run();
  const std::vector<CanvasOp> seg = Segments(price, 5);
  // Bar 8 (close 15) lies far above: the segment to it is drawn, none from it.
  ASSERT_EQ(seg.size(), 8u);
  EXPECT_DOUBLE_EQ(seg[6].x2, X(8));
  EXPECT_LT(seg[6].y2, 0);
  EXPECT_DOUBLE_EQ(seg[7].x1, X(9));
}

TEST_F(RunFixture, ARepaintWithoutChangeReadsAndCompilesNothing) {
  Save("A:MA(CLOSE,3);");
  Run();
  const std::vector<CanvasOp> first = window.ops();
  // Cleared so that the comparison sees the second drawing alone; the kept run stays in the cache.
  window.clear();
  Run();
  EXPECT_EQ(window.ops(), first);
  EXPECT_EQ(cache.Reads, 1);
  EXPECT_EQ(cache.Compiles, 1);

  bars[10].Close = 20;  // the live bar moved
  Run();
  EXPECT_EQ(cache.Compiles, 2);
  view.FirstBar = 2;  // scrolled
  Run();
  EXPECT_EQ(cache.Compiles, 3);
  // Changing 3 to 4 alone would keep the length; the added line break changes the size even if
  // both saves get the same file time.
  Save("A:MA(CLOSE,4);\r\n");  // saved again: another size
  Run();
  EXPECT_EQ(cache.Compiles, 4);
}

TEST_F(RunFixture, ASavedFormulaDrawsTheSameAfterARestart) {
  Save("A:MA(CLOSE,3);B:HHV(HIGH,4);", 3, 1);
  Run();
  const std::vector<CanvasOp> before = window.ops();
  ASSERT_TRUE(store::SaveIndicatorTable(table, tmp.root()).ok());

  store::IndicatorTable again;
  again.IndicatorLast = 38;
  (void)store::LoadIndicatorTable(again, tmp.root());
  // Table, catalogue and kept runs are all new, so only what was saved under the root can make the
  // two drawings equal.
  FormulaState fresh;
  LoadFunctionCatalogue(fresh);
  UserFormulaCache freshCache;
  RecordingCanvas w2{200, static_cast<int>(kH)};
  RunUserFormula(fresh, freshCache, tmp.root(), again, 38, {&price, &volume, &w2}, 1, view, 10000, values);
  EXPECT_EQ(w2.ops(), before);
}

TEST_F(RunFixture, TheTestRunLeavesTheSampleInTheTables) {
  // This overload takes no view, so the bars and their count must be in fs.Data beforehand.
  fs.Data.Bars = bars;
  fs.Data.BarCount = 10;
  RunFormulaTest(fs, 1, 10);
  ASSERT_EQ(fs.VarCount, 1);
  EXPECT_EQ(fs.VarTable[0].Name, "AB");
  for (int b = 1; b <= 10; ++b) {
    const store::BarRec& r = bars[static_cast<std::size_t>(b)];
    EXPECT_FLOAT_EQ(FormulaValue(fs, 0, b), std::abs(r.Close - r.Open));
  }
}

TEST_F(RunFixture, TheTestItemRunsOverTheChartsBarsAndRange) {
  view.FirstBar = 3;
  view.LastBar = 7;
  RunFormulaTest(fs, view);
  // The whole series is handed over although only bars 3 to 7 are evaluated; CurBar is left on the
  // last of these.
  EXPECT_EQ(fs.Data.BarCount, 10);
  EXPECT_EQ(fs.CurBar, 7);
  ASSERT_EQ(fs.VarCount, 1);
  for (int b = 3; b <= 7; ++b) {
    const store::BarRec& r = bars[static_cast<std::size_t>(b)];
    EXPECT_FLOAT_EQ(FormulaValue(fs, 0, b), std::abs(r.Close - r.Open)) << b;
  }
}

TEST(GatherChartData, TheSecuritysRowAndTheIndexBarsOfThePeriodOnly) {
  store::Market m = store::testing_support::ThreeSecurityMarket();
  m.CurIdx = 2;
  m.CurFinance.FloatShares = 1234;
  m.DataDate = 20260105;
  m.Kline.IndexBars.resize(4);
  // Bars count from 1, so three index bars need four elements.
  m.Kline.IndexBarCount = 3;
  struct Case {
    std::int16_t Period;
    std::int16_t IndexKey;  // CurPeriod * 100 + market of what IndexBars holds
    bool Intraday;
    std::int32_t IndexBars;
  };
  namespace P = store::ChartPeriod;
  for (const Case c : {Case{P::kDay, P::kDay * 100 + 1, false, 3}, Case{P::kMin5, P::kMin5 * 100 + 2, true, 3},
                       Case{P::kMin120, P::kMin120 * 100 + 1, true, 3}, Case{P::kDay2, P::kDay2 * 100 + 1, false, 3},
                       Case{P::kWeek, P::kDay * 100 + 1, false, 0}, Case{P::kDay, 0, false, 0}}) {
    m.Settings.CurPeriod = c.Period;
    m.Kline.IndexBarsKey = c.IndexKey;
    // A new object for each case, so that no count or flag is carried over from the one before.
    FormulaData d;
    GatherChartData(d, m);
    EXPECT_EQ(d.Quote, m.QuoteTable.Row(2)) << c.Period;
    EXPECT_EQ(d.FloatShares, 1234.0f);
    EXPECT_EQ(d.DataDate, 20260105);
    EXPECT_EQ(d.Intraday, c.Intraday) << c.Period;
    EXPECT_EQ(d.IndexBarCount, c.IndexBars) << c.Period << " key " << c.IndexKey;
    // The index bars are passed on even when they belong to another period; only the count of 0
    // says there are none to use, so readers must go by the count and not the size.
    EXPECT_EQ(d.IndexBars.size(), 4u);
  }
}

}  // namespace
}  // namespace user_formula_test
}  // namespace velmo::formula
