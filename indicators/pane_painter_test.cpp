/*
 * Drives the pane painter against a canvas that records figures instead of showing them, then
 * compares the recorded ops, the returned cursor figures and the stored line values with
 * worked-out numbers. Chart supplies the bars, catalogue, view and formula hook; Draw empties the
 * recording and paints one indicator, and Texts and Drawn filter what was recorded. Sentinel
 * values put in by FillPane reveal whether a drawing replaced or spared earlier results. The last
 * tests leave the canvas aside: they build a view from a store and step a window's indicator by
 * key.
 */
#include "indicators/pane_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/recording_canvas.h"

namespace velmo::indicators {
namespace pane_painter_test {

namespace {

constexpr VbColor kScale = RGB(128, 0, 0);

// Bars are numbered from 1, so the vector holds n + 1 records and record 0 keeps its defaults. The
// closes swing between 8 and 12, and the half point on either side keeps each high above its low,
// so no numbered bar has a zero range.
std::vector<store::BarRec> Bars(int n) {
  std::vector<store::BarRec> bars(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    store::BarRec& b = bars[static_cast<std::size_t>(i)];
    b.Close = 10.0f + 2.0f * std::sin(i * 0.2f);
    b.Open = b.Close;
    b.High = b.Close + 0.5f;
    b.Low = b.Close - 0.5f;
  }
  return bars;
}

// A chart of 120 bars showing 61..120, a pane 400 x 150 with the fixed
// metrics ("A" 7 wide, text 16 high), the built-in catalogue upgraded to 37.
struct Chart {
  std::vector<store::BarRec> bars = Bars(120);
  store::IndicatorTable table;
  PaneLineValues values;
  RecordingCanvas pane{400, 150};
  ChartView view;
  IndicatorHooks hooks;
  std::vector<int> formulaRuns;

  // The hook captures this, so a Chart has to stay where it was built: a copy's hook would go on
  // writing into the first one's formulaRuns.
  Chart() {
    InitIndicatorTable(table);
    SetIndicatorScaleKind(table);
    store::UpgradeIndicatorTable(table);
    view.Bars = {bars, 120};
    view.FirstBar = 61;
    view.LastBar = 120;
    view.Geometry = {5.0f, 2.0f, 19.0f, 8.0f, 12.5f, 4.5f, 0.0f};
    view.ScaleColor = kScale;
    view.UpColor = RGB(255, 0, 255);
    view.DownColor = RGB(0, 255, 0);
    hooks.RunUserFormula = [this](int id, Canvas&, int, const ChartView&, PaneLineValues&) {
      formulaRuns.push_back(id);
    };
  }
  // Only the recorded ops are dropped first. The pane's colours carry over from one drawing to the
  // next, which the head colour test depends on.
  PaneXorFigures Draw(int id, int curPane = 1) {
    pane.clear();
    return DrawIndicator(pane, curPane, id, view, table, values, hooks);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const CanvasOp& op : pane.ops()) {
      if (op.kind == CanvasOpKind::Print) t.push_back(op.text);
    }
    return t;
  }
  // Figures beyond the frame (Cls, separator, outline, grid points).
  int Drawn() const {
    int n = 0;
    for (const CanvasOp& op : pane.ops()) {
      if (op.color == kScale || op.kind == CanvasOpKind::Cls) continue;
      ++n;
    }
    return n;
  }
  void FillPane(int curPane, float v) {
    values.EnsurePositions(100);
    for (int line = 1; line <= 4; ++line) {
      for (int p = 0; p <= 100; ++p) values.Set(line, curPane, p, v);
    }
  }
};

}  // namespace

TEST(LegendHead, PrintsParametersAsEachHeadSays) {
  struct Case {
    int id;
    std::array<int, 4> p;
    const char* head;
  };
  // Heads differ in how they treat small parts: RSI drops a first part of 0 together with its
  // comma, but keeps the comma when the third is blank. SAR's parts are hundredths, so 2 and 20
  // print as 0.02 and 0.2. YYDS shows none of its parameters, and the ids 38 and -1 give an empty
  // head.
  const Case cases[] = {
      {0, {12, 26, 9, -1}, "MACD(12,26,9)"},
      {0, {0, 26, 9, -1}, "MACD(,26,9)"},          // 0 prints as nothing, the commas stay
      {2, {5, 9, 14, -1}, "RSI(5,9,14)"},
      {2, {5, 9, 1, -1}, "RSI(5,9,)"},             // a part below 2 is left out
      {2, {0, 9, 14, -1}, "RSI(9,14)"},
      {19, {5, 0, -1, -1}, "NPR(5,)"},
      {19, {5, 10, -1, -1}, "NPR(5,10)"},
      {6, {21, 13, 0, -1}, "WILL(21,13)"},
      {6, {21, 13, -1, -1}, "WILL(21,13)"},
      {6, {21, 1, 30, -1}, "WILL(21,30)"},
      {20, {2, 20, -1, -1}, "SAR(0.02,0.2)"},
      {4, {-1, -1, -1, -1}, "OBV"},
      {18, {12, 26, -1, -1}, "ZhuLi(12,26)"},
      {33, {9, 3, 3, 3}, "SKD(9,3,3,3)"},
      {34, {9, 3, -1, -1}, "FKD(9,3)"},
      {31, {13, 34, 55, -1}, "YDI(13,34,55)"},
      {3, {-5, -1, -1, -1}, "PSY(-5)"},
      {36, {9, 3, -1, -1}, "YYDS"},
      {38, {1, 2, 3, 4}, ""},
      {-1, {1, 2, 3, 4}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LegendHead(c.id, c.p), c.head) << c.id;
}

TEST(PaneFrame, ClearsAndDrawsSeparatorOutlineAndDottedGrid) {
  RecordingCanvas pane(400, 150);
  ChartView view;
  view.Geometry.PaneTitleHeight = 19;
  view.ScaleColor = kScale;
  DrawPaneFrame(pane, view);
  const auto& ops = pane.ops();
  ASSERT_GE(ops.size(), 3u);
  EXPECT_EQ(ops[0].kind, CanvasOpKind::Cls);
  // Separator at 400 - 49 = 351 from the title line 1.2 x 16 = 19.2 -> 19.
  EXPECT_EQ(ops[1], (CanvasOp{.kind = CanvasOpKind::Line, .x1 = 351, .y1 = 19, .x2 = 351, .y2 = 150, .color = kScale}));
  EXPECT_EQ(ops[2], (CanvasOp{.kind = CanvasOpKind::Box, .x1 = 0, .y1 = 0, .x2 = 399, .y2 = 149, .color = kScale}));
  // U = 150 - 19 = 131: grid rows at 19, 45.2, 84.5, 123.8; x = 0, 2, .., 350,
  // then the title row on through the scale column, 351 .. 399.
  std::vector<double> rows;
  int titleRow = 0;
  for (const CanvasOp& op : ops) {
    if (op.kind != CanvasOpKind::PSet) continue;
    EXPECT_EQ(op.color, kScale);
    if (std::find(rows.begin(), rows.end(), op.y1) == rows.end()) rows.push_back(op.y1);
    if (op.y1 == 19) ++titleRow;
  }
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_DOUBLE_EQ(rows[1], 19 + 131 / 5.0);
  EXPECT_DOUBLE_EQ(rows[2], 19 + 131 / 2.0);
  EXPECT_DOUBLE_EQ(rows[3], 19 + 0.8 * 131);
  // 176 dots at 0, 2, .., 350 and 25 at 351, 353, .., 399; the second run starts afresh on the odd
  // separator column.
  EXPECT_EQ(titleRow, 176 + 25);
}

TEST(DrawIndicator, DispatchesEveryIdAndDrawsTheFrameOnlyWhereNoCalculatorIs) {
  Chart c;
  c.table.IndicatorLast = 38;
  c.table.Entries[38] = c.table.Entries[0];  // a built-in flag beyond the catalogue
  c.table.Entries[38].Id = 38;
  for (int id = 0; id <= 38; ++id) {
    SCOPED_TRACE(id);
    // 7 serves as a leftover of an earlier indicator; it is put back for each id because the
    // previous pass has overwritten it.
    c.FillPane(1, 7.0f);
    c.Draw(id);
    const BuiltInIndicator* b = FindBuiltIn(id);
    // The expectation comes from the catalogue record itself: an id counts as calculated if it has
    // a Calc, a OneLine or a panel.
    const bool calc = b && (b->Calc || b->OneLine || b->Panel != PanelCalc::None);
    if (calc) {
      ASSERT_FALSE(c.Texts().empty());
      std::array<int, 4> p{};
      // Params is indexed by parameter, then by period slot. Slot 0 is read after Draw because
      // drawing can write defaults into a slot, as it does for YDI.
      for (int r = 0; r < 4; ++r) p[static_cast<std::size_t>(r)] = c.table.Entries[static_cast<std::size_t>(id)].Params[static_cast<std::size_t>(r)][0];
      EXPECT_EQ(c.Texts().front(), LegendHead(id, p));
    } else {
      EXPECT_TRUE(c.Texts().empty());
      EXPECT_EQ(c.Drawn(), 0);
    }
    // Whatever was drawn, no title can read the earlier indicator's 7s.
    for (int pos = 1; pos <= 60; ++pos) EXPECT_NE(c.values.Get(1, 1, pos), 7.0f) << pos;
  }
  EXPECT_TRUE(c.formulaRuns.empty());
}

TEST(DrawIndicator, MacdWindowHasHeadKeysLinesAndItsOwnLabels) {
  Chart c;
  c.Draw(0);
  const std::vector<std::string> t = c.Texts();
  ASSERT_GE(t.size(), 4u);
  EXPECT_EQ(t[0], "MACD(12,26,9)");
  EXPECT_EQ(t[1], "DIF=");
  EXPECT_EQ(t[2], "DEA=");
  EXPECT_EQ(t[3], "DEM=");
  // Keys end at columns 20, 35, 50: x = (20 - 4) x 7 + 2 and so on, in their colours, bold.
  std::vector<CanvasOp> keys;
  for (const CanvasOp& op : c.pane.ops()) {
    if (op.kind == CanvasOpKind::Print && op.text.back() == '=') keys.push_back(op);
  }
  ASSERT_EQ(keys.size(), 3u);
  // Each key is four characters long, hence the 4 taken off its end column: 20 - 4 = 16, and 16 x
  // 7 + 2 = 114.
  EXPECT_EQ(keys[0].x1, 16 * 7 + 2);
  EXPECT_EQ(keys[1].x1, 31 * 7 + 2);
  EXPECT_EQ(keys[2].x1, 46 * 7 + 2);
  EXPECT_EQ(keys[0].y1, 2);
  EXPECT_EQ(keys[0].color, QBColor(13));
  EXPECT_EQ(keys[1].color, QBColor(11));
  EXPECT_EQ(keys[2].color, QBColor(12));
  EXPECT_TRUE(keys[0].fontBold);
  EXPECT_GT(c.Drawn(), 60);   // 60 bars and two lines
  EXPECT_GE(t.size(), 4u + 5u);  // three key texts, then five scale labels
  EXPECT_NE(c.values.Get(1, 1, 60), 0);
}

TEST(DrawIndicator, TheHeadTakesThePanesTextColourUnlessThatIsItsGround) {
  Chart c;
  c.pane.SetBackColor(RGB(0, 0, 0));
  c.pane.SetForeColor(RGB(0, 255, 255));
  c.Draw(0);
  EXPECT_EQ(c.pane.ops()[std::size_t{0}].kind, CanvasOpKind::Cls);
  // Gives the first text's colour, which is the head's since the head is printed first; -1, no RGB
  // value, if nothing was printed.
  auto headColour = [&c] {
    for (const CanvasOp& op : c.pane.ops())
      if (op.kind == CanvasOpKind::Print) return op.color;
    return VbColor{-1};
  };
  EXPECT_EQ(headColour(), RGB(0, 255, 255));
  c.Draw(0);  // the last colour of the previous drawing: a scale label's
  EXPECT_NE(headColour(), RGB(0, 255, 255));
  // Text in the ground's own black could not be seen, so white is expected. The ground set at the
  // start still holds.
  c.pane.SetForeColor(RGB(0, 0, 0));
  c.Draw(0);
  EXPECT_EQ(headColour(), RGB(255, 255, 255));
}

TEST(DrawIndicator, AFailedParameterCheckLeavesFrameLegendAndCursorAndClearsTheValues) {
  Chart c;
  // Zeroes the first parameter in every slot, so the check fails whichever slot DrawPeriod picks.
  c.table.Entries[0].Params[0].fill(0);
  c.view.CursorBar = 100;
  c.FillPane(1, 7.0f);
  const PaneXorFigures xorFigures = c.Draw(0);
  // The exact list also proves that no scale label follows the keys when the check fails.
  EXPECT_EQ(c.Texts(), (std::vector<std::string>{"MACD(,26,9)", "DIF=", "DEA=", "DEM="}));
  EXPECT_TRUE(xorFigures.CursorLine);
  for (int pos = 1; pos <= 60; ++pos) EXPECT_EQ(c.values.Get(3, 1, pos), 0) << pos;
}

TEST(DrawIndicator, CursorLineIsXorAtTheSelectedBarAndThePenIsSetBack) {
  // Bar 60 lies just before the first shown bar and gets no line. Bar 130 lies past LastBar but is
  // still drawn: (130 - 61) x 5 + 3 = 348, left of the separator at 351. So the view's last bar
  // does not bound the cursor.
  struct Case {
    int cursor;
    bool drawn;
    double x;
  };
  // x = (cursor - 61) x 5 + 2 + 1.
  for (const Case& k : {Case{-1, false, 0}, Case{0, false, 0}, Case{60, false, 0}, Case{61, true, 3},
                        Case{100, true, 198}, Case{130, true, 348}}) {
    SCOPED_TRACE(k.cursor);
    Chart c;
    c.view.CursorBar = k.cursor;
    const PaneXorFigures f = c.Draw(0);
    EXPECT_EQ(f.CursorLine, k.drawn);
    const auto xorOps = std::count_if(c.pane.ops().begin(), c.pane.ops().end(),
                                      [](const CanvasOp& op) { return op.drawMode == DrawMode::Xor; });
    EXPECT_EQ(xorOps, k.drawn ? 1 : 0);
    EXPECT_EQ(c.pane.DrawMode(), DrawMode::Copy);
    if (!k.drawn) continue;
    // The line comes last, over the finished pane; drawing the same line again in Xor takes it
    // away, and the returned X says where.
    EXPECT_EQ(c.pane.ops().back(), (CanvasOp{.kind = CanvasOpKind::Line, .x1 = k.x, .y1 = 19, .x2 = k.x, .y2 = 150,
                                             .color = QBColor(7), .drawMode = DrawMode::Xor}));
    EXPECT_EQ(f.X, k.x);
  }
}

TEST(DrawIndicator, UserFormulasGoToTheFormulaRunUnlessTheirEntryIsDamaged) {
  Chart c;
  // Ids up to 40 now count as in use, which puts 39 inside the range and 41 below just outside it.
  c.table.IndicatorLast = 40;
  store::IndicatorDef& user = c.table.Entries[39];
  user.Id = 39;
  user.Code = "MYF";
  user.Placement = 3;
  user.Scale = 1;
  c.Draw(39);
  EXPECT_EQ(c.formulaRuns, std::vector<int>{39});
  EXPECT_TRUE(c.pane.ops().empty());  // no frame, legend or cursor from here

  c.formulaRuns.clear();
  user.Placement = 9;  // what no formula run can place
  c.view.CursorBar = 70;
  c.Draw(39);
  EXPECT_TRUE(c.formulaRuns.empty());
  EXPECT_EQ(c.pane.ops().front().kind, CanvasOpKind::Cls);
  EXPECT_TRUE(c.Texts().empty());

  // Ids the table does not hold in use: frame only, never the formula run.
  for (int id : {-3, 41, 80, 5000}) {
    c.Draw(id);
    EXPECT_EQ(c.pane.ops().front().kind, CanvasOpKind::Cls) << id;
  }
  EXPECT_TRUE(c.formulaRuns.empty());
}

TEST(DrawIndicator, YdiWithoutParametersGetsItsDefaultsInTheSlot) {
  Chart c;
  // Slot 4 is the column drawn, so the defaults are expected in Params[..][4], and in the table
  // itself, not just in a copy used for one drawing.
  c.view.DrawPeriod = 4;
  c.table.Entries[31].Params[0][4] = 0;
  c.table.Entries[31].Params[1][4] = 0;
  c.Draw(31);
  EXPECT_EQ(c.table.Entries[31].Params[0][4], 13);
  EXPECT_EQ(c.table.Entries[31].Params[1][4], 34);
  EXPECT_EQ(c.table.Entries[31].Params[2][4], 55);
  EXPECT_EQ(c.table.Entries[31].Params[0][3], 13);  // other slots as they were
}

TEST(DrawIndicator, ADrawPeriodOutsideTheSlotsFailsTheParameterCheck) {
  Chart c;
  // 40 lies outside the slots. Each parameter then reads as -1, which the MACD head prints as it
  // is, unlike 0, which it leaves blank.
  c.view.DrawPeriod = 40;
  c.Draw(0);
  EXPECT_EQ(c.Texts().front(), "MACD(-1,-1,-1)");
  EXPECT_EQ(c.values.Get(1, 1, 60), 0);
}

TEST(OverlayIndicator, DrawsZeroToTwentySevenIntoPaneZeroOnly) {
  Chart c;
  // Refused ids must leave both the op list and pane 0's stored 7s as they are.
  c.FillPane(0, 7.0f);
  c.pane.clear();
  DrawOverlayIndicator(c.pane, 30, c.view, c.table, c.values);   // YNUM: no overlay
  DrawOverlayIndicator(c.pane, 40, c.view, c.table, c.values);   // a user formula's id
  DrawOverlayIndicator(c.pane, 28, c.view, c.table, c.values);   // YVRF: beyond the overlay's ids
  EXPECT_TRUE(c.pane.ops().empty());
  EXPECT_EQ(c.values.Get(1, 0, 10), 7.0f);

  // Pane 1 gets a different sentinel, so a write that strays out of pane 0 shows up.
  c.FillPane(1, 5.0f);
  DrawOverlayIndicator(c.pane, 0, c.view, c.table, c.values);
  EXPECT_FALSE(c.pane.ops().empty());
  EXPECT_NE(c.values.Get(1, 0, 60), 7.0f);
  EXPECT_EQ(c.values.Get(1, 1, 60), 5.0f);
  for (const CanvasOp& op : c.pane.ops()) {
    EXPECT_NE(op.kind, CanvasOpKind::Cls);
    EXPECT_EQ(op.fontBold, false);
  }
}

TEST(ChartViewOf, TakesTheStoreAndLeavesTheRangeEmptyWithoutAKlineView) {
  store::Market m;
  m.Kline.Bars = Bars(50);
  m.Kline.BarCount = 50;
  m.Kline.RangeLow = 8.5f;
  m.Kline.RangeHigh = 11.5f;
  m.Settings.IndicatorWindows = 2;
  m.Settings.ColorTable.ScaleColor = kScale;
  KlineViewHooks none;
  ChartView v = ChartViewOf(m, none);
  EXPECT_EQ(v.Bars.BarCount, 50);
  EXPECT_EQ(v.LastBar, 0);
  EXPECT_EQ(v.CursorBar, -1);
  EXPECT_EQ(v.IndicatorWindows, 2);
  EXPECT_EQ(v.ScaleColor, kScale);
  EXPECT_EQ(v.Geometry.RangeHigh, 11.5f);

  KlineViewHooks drawn;
  // The hook edits a view already filled from the store. What it leaves alone survives: BarPitch
  // becomes 6, while RangeLow is still 8.5.
  drawn.KlineView = [](ChartView& view) {
    view.FirstBar = 11;
    view.LastBar = 50;
    view.Geometry.BarPitch = 6;
    return true;
  };
  v = ChartViewOf(m, drawn);
  EXPECT_EQ(v.FirstBar, 11);
  EXPECT_EQ(v.LastBar, 50);
  EXPECT_EQ(v.Geometry.BarPitch, 6);
  EXPECT_EQ(v.Geometry.RangeLow, 8.5f);
}

TEST(StepPaneIndicator, TheFourKeysStepTheCurrentWindowAndWrap) {
  // window is the returned index, pane - 1, or -1 when nothing was stepped; windows is the highest
  // window index, so 1 means two windows. Keys 219 and 111 step back, 221 and 106 step on, round
  // the ids 0..37: back from 0 gives 37, on from 37 gives 0.
  struct Case {
    int key, shift, pane, windows, from;
    int window, to;
  };
  const Case cases[] = {
      {219, 0, 1, 0, 0, 0, 37},  {111, 0, 1, 0, 5, 0, 4},  {221, 0, 2, 1, 37, 1, 0}, {106, 0, 4, 3, 10, 3, 11},
      {106, 2, 4, 3, 10, 3, 11},  // Ctrl does not matter
      {221, 1, 1, 0, 3, -1, 3},   // with Shift: nothing
      {65, 0, 1, 0, 3, -1, 3},    // another key
      {221, 0, 3, 1, 3, -1, 3},   // window 3 is not shown with two windows
      {221, 0, 0, 3, 3, -1, 3},   // the price pane has no stepping
      {221, 0, 1, 0, 45, 0, 0},   // a user formula steps on to the first built-in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " shift " << c.shift << " pane " << c.pane);
    store::Settings s;
    s.IndicatorWindows = static_cast<std::int16_t>(c.windows);
    s.PaneIndicator[static_cast<std::size_t>(c.pane < 0 ? 0 : c.pane)] = static_cast<std::int16_t>(c.from);
    EXPECT_EQ(StepPaneIndicator(s, c.pane, c.key, c.shift), c.window);
    EXPECT_EQ(s.PaneIndicator[static_cast<std::size_t>(c.pane)], c.to);
  }
}

TEST(IndicatorStepKey, StepsAndDrawsOnlyInTheUncoveredKlineView) {
  // A minute chart flag or a text view is enough to block a key that would otherwise step.
  struct Case {
    std::int16_t minuteFlag, textView;
    int key;
    bool stepped;
  };
  for (const Case c : {Case{0, 0, 221, true}, Case{-1, 0, 221, false}, Case{0, 1, 221, false}, Case{0, 0, 65, false}}) {
    SCOPED_TRACE(testing::Message() << "flag " << c.minuteFlag << " text " << c.textView << " key " << c.key);
    store::Settings s;
    s.IndicatorWindows = 1;
    s.PaneIndicator[2] = 3;
    store::ChartState chart;
    chart.CurPane = 2;
    chart.TextViewOn = c.textView;
    store::WindowState windows;
    windows.MinuteChartFlag = c.minuteFlag;
    std::vector<std::pair<int, int>> drawn;
    EXPECT_EQ(IndicatorStepKey(s, chart, windows, c.key, 0, [&](int w, int id) { drawn.emplace_back(w, id); }),
              c.stepped);
    EXPECT_EQ(s.PaneIndicator[2], c.stepped ? 4 : 3);
    using Drawn = std::vector<std::pair<int, int>>;
    // The outer parentheses are for the macro: the comma inside the braces would otherwise split
    // its arguments.
    EXPECT_EQ(drawn, (c.stepped ? Drawn{{1, 4}} : Drawn{}));
  }
}

}  // namespace pane_painter_test
}  // namespace velmo::indicators
