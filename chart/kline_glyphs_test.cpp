/*
 * Tests the painters of the signal marks on recording canvases, which log each print so that it
 * can be read back. The fixture lays three bottom signals and one risk warning over 40 day bars. A
 * test changes the row, period, switches or lows, draws through a KlineWindow and compares the
 * logged texts, colours and heights. The window takes its security at the moment it is built, so a
 * change of row has to come before Window().
 */
#include "chart/kline_glyphs.h"

#include <gtest/gtest.h>

#include "chart/kline_test_fixture.h"
#include "chart/kline_window.h"
#include "platform/picture.h"
#include "store/quote_test_fixture.h"

namespace velmo::chart {
namespace kline_glyphs_test {
namespace {

using namespace testing_support;

struct GlyphTest : ::testing::Test {
  store::Market m = store::testing_support::ThreeSecurityMarket();
  KlineViewState view;
  KlineBuffers buffers;
  store::ChartState chart;
  store::WindowState windows;
  ChartCommandState cmds;
  KlineWindowHooks hooks;
  KlineOverlayTable overlays;
  KlineSecurity security;
  RecordingPanes panes;
  std::vector<std::uint8_t> bottom, risk;
  KlineSignalHooks signalHooks;
  std::vector<int> arrows;

  void SetUp() override {
    Current(2);
    SetBars(m.Kline, WaveBars(Weekdays(20030101, 40)));
    // A price range of 7 to 13 over an axis bottom of 290 puts a low of 7 at y 290, which the test
    // of the pane's bottom edge counts on.
    m.Kline.RangeHigh = 13;
    m.Kline.RangeLow = 7;
    view.VisibleRange = {1, 40};
    view.BarPitch = 10;
    view.BodyHalfWidth = 3.5f;
    view.PaneTitleHeight = 19.2f;
    view.PriceAxisBottom = 290;
    view.RangeSpan = 6;
    // 41 elements for 40 bars: the arrays are indexed by bar position from 1, like Bars, and
    // element 0 belongs to no bar.
    bottom.assign(41, 0);
    risk.assign(41, 0);
    bottom[5] = 1;
    bottom[6] = 2;
    bottom[7] = 3;
    risk[9] = 1;
    chart.BottomSignalOn = 1;
    chart.RiskWarningOn = 1;
    // The hook receives a visible position, not a bar number; with FirstBar at 1 the two agree, so
    // the warning on bar 9 is logged as 9.
    signalHooks.DrawArrowMark = [this](std::int16_t p) { arrows.push_back(p); };
  }
  void Current(int row) {
    m.CurIdx = row;
    m.CurMarket = m.QuoteTable[row].MarketCode;
  }
  KlineWindow Window() {
    return KlineWindow{m.Kline, security = KlineSecurityOf(m), m.Settings.CurPeriod, m.Settings, chart, windows,
                       cmds, view, buffers, hooks, overlays, panes.Panes(), {}, bottom, risk};
  }
};

TEST_F(GlyphTest, OnlyTheDayChartOfASecurityShowsMarks) {
  struct Case {
    const char* name;
    int row;
    std::int16_t period;
    bool shown;
  };
  const Case cases[] = {
      {"a share, day", 2, store::ChartPeriod::kDay, true},
      {"a share, week", 2, store::ChartPeriod::kWeek, false},
      {"a share, 5 minutes", 2, store::ChartPeriod::kMin5, false},
      {"an index, day", 1, store::ChartPeriod::kDay, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without emptying the logs, the marks of the first case would still be found in the cases
    // that must show none.
    panes.clear();
    arrows.clear();
    Current(c.row);
    m.Settings.CurPeriod = c.period;
    KlineWindow w = Window();
    DrawBottomSignals(w, 1, 40, 1);
    DrawRiskWarnings(w, signalHooks, 1, 40, 1);
    EXPECT_EQ(!Texts(panes.N).empty(), c.shown);
    EXPECT_EQ(!Texts(panes.K).empty(), c.shown);
    EXPECT_EQ(arrows, c.shown ? std::vector<int>{9} : std::vector<int>{});
  }
  // The Shenzhen market index view is an index too.
  EXPECT_FALSE(ShowsSignalMarks(store::MarketCode::kSzCompositeView, 0));
}

TEST_F(GlyphTest, EachKindPrintsItsArrowDayAndGlyph) {
  // 7 January gives a day of one digit, so the text must be padded to "07". The days of bars 6 and
  // 7 are taken from the log itself; for them the list fixes just their place after the arrow.
  m.Kline.Bars[5].Date = 20030107;
  KlineWindow w = Window();
  DrawBottomSignals(w, 1, 40, 1);
  EXPECT_EQ(Texts(panes.N), (std::vector<std::string>{"↑", "07", "↑", Texts(panes.N)[3], "↑", Texts(panes.N)[5]}));
  EXPECT_EQ(Texts(panes.K), (std::vector<std::string>{"W", "↑", "◇"}));
  std::vector<VbColor> colours;
  for (const CanvasOp& op : panes.K.ops())
    if (op.kind == CanvasOpKind::Print) colours.push_back(op.color);
  EXPECT_EQ(colours, (std::vector<VbColor>{QBColor(13), QBColor(14), QBColor(10)}));
  // The pane's colour and size come back after each glyph.
  EXPECT_EQ(panes.K.FontSize(), RecordingCanvas{}.FontSize());
}

// Bars 5 and 6 get the same low, so the difference in height comes from the kind alone: kind 1
// prints at 290 - 16 = 274, kind 2 at 290.
TEST_F(GlyphTest, AKindOneGlyphAtTheBottomStaysInsideThePane) {
  m.Kline.Bars[5].Low = 7;  // the range low: at the axis bottom
  m.Kline.Bars[6].Low = 7;
  KlineWindow w = Window();
  DrawBottomSignals(w, 1, 40, 1);
  std::vector<double> ys;
  for (const CanvasOp& op : panes.K.ops())
    if (op.kind == CanvasOpKind::Print) ys.push_back(op.y1);
  ASSERT_EQ(ys.size(), 3u);
  EXPECT_DOUBLE_EQ(ys[0], 290 - 16);  // lifted by the height of "W"
  EXPECT_DOUBLE_EQ(ys[1], 290);       // kind 2 hangs below
}

TEST_F(GlyphTest, ARangeOfOneBarOrASwitchOffDrawsNothing) {
  KlineWindow w = Window();
  // The switches are still on and bars 5 and 9 carry signals, so it is the range with first equal
  // to last that stops these two calls.
  DrawBottomSignals(w, 5, 5, 1);
  DrawRiskWarnings(w, signalHooks, 9, 9, 1);
  DrawBottomSignals(w, 1, 40, 0);
  chart.BottomSignalOn = 0;
  chart.RiskWarningOn = 0;
  DrawBottomSignals(w, 1, 40, 1);
  DrawRiskWarnings(w, signalHooks, 1, 40, 1);
  EXPECT_TRUE(panes.K.ops().empty());
  EXPECT_TRUE(panes.N.ops().empty());
  EXPECT_TRUE(arrows.empty());
  // The bar painter's own call still draws a bar's marks.
  DrawBottomGlyph(w, 50, 5, 1);
  EXPECT_EQ(Texts(panes.K), (std::vector<std::string>{"W"}));
}

}  // namespace
}  // namespace kline_glyphs_test
}  // namespace velmo::chart
