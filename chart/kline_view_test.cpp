/*
 * Exercises KlineView through its public calls, with a chart fixture for the market and recording
 * panes in place of a window. The Surfaces hook fills in the panes and returns the shown flag, so
 * a test can take the window away and check that no step runs. Results are read from three places:
 * the call log of the fixture, the texts on the panes and the view's State. The key and click
 * tests call Draw first, because they compare the cursor with the range that redraw settles.
 */
#include "chart/kline_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_test_fixture.h"
#include "chart/kline_test_fixture.h"
#include "indicators/pane_painter.h"
#include "platform/vkeys.h"

namespace velmo::chart {
namespace kline_view_test {
namespace {

using Calls = std::vector<std::string>;

// The chart's K-line view over a chart fixture's state and three recording
// panes, shown or not.
struct ViewTest : ::testing::Test {
  testing_support::ChartFixture f;
  testing_support::RecordingPanes panes;
  // Built from f, so f must stay declared above it: members are initialised in declaration order.
  KlineView view{f.Env()};
  bool shown = true;

  void SetUp() override {
    f.Market = store::testing_support::ThreeSecurityMarket();
    f.Market.CurIdx = 2;
    f.Market.CurMarket = f.Market.QuoteTable[2].MarketCode;
    f.Market.CurCode = store::CodeText(f.Market.QuoteTable[2].Code);
    testing_support::SetBars(f.Market.Kline, testing_support::WaveBars(testing_support::Weekdays(20030102, 300)));
    f.Market.Settings.ColorTable = testing_support::TestColors();
    // The redraw keeps this bar as the right end of the range and counts back from it.
    view.State.VisibleRange.LastBar = 300;
    // Captures the fixture, not the flag's value, so clearing shown after SetUp takes effect at
    // the next step.
    view.Surfaces = [this](KlineSurfaces& s) {
      s.Panes = panes.Panes();
      return shown;
    };
    // HidePanelTracker is the first step of a full redraw, so each "redraw" in the log stands for
    // one redraw begun.
    view.Hooks.HidePanelTracker = [this] { f.Calls.push_back("redraw"); };
  }
};

TEST_F(ViewTest, WithoutAWindowNoStepRuns) {
  shown = false;
  // With a window this cycle would move period 0 on to 3, so CurPeriod still being 0 below proves
  // the step was skipped.
  f.Market.Settings.PeriodCycle.fill(-1);
  f.Market.Settings.PeriodCycle[0] = 0;
  f.Market.Settings.PeriodCycle[1] = 3;
  EXPECT_FALSE(view.With([](KlineWindow&) { ADD_FAILURE() << "ran without a window"; }));
  view.Draw();
  view.CyclePeriod(0);
  view.PaintPane(1);
  view.Refresh();
  EXPECT_FALSE(view.KeyDown(vbKeyLeft, 0));
  EXPECT_EQ(f.Market.Settings.CurPeriod, 0);
  EXPECT_EQ(f.Calls, Calls{});
  EXPECT_TRUE(panes.K.ops().empty());
}

TEST_F(ViewTest, CyclePeriodLoadsThenRedrawsTheNewPeriod) {
  f.Market.Settings.PeriodCycle.fill(-1);
  f.Market.Settings.PeriodCycle[0] = 0;
  f.Market.Settings.PeriodCycle[1] = 3;
  // Period 0 is found at position 0 and direction 0 takes position 1, which holds 3. The bars must
  // be loaded before the redraw reads them, hence the order of the log.
  view.CyclePeriod(0);
  EXPECT_EQ(f.Market.Settings.CurPeriod, 3);
  // The indicator window through the chart's seam, with the id the chart
  // validated.
  EXPECT_EQ(f.Calls, (Calls{"LoadKline", "redraw", "DrawIndicator 0 0"}));
  EXPECT_EQ(view.State.DrawPeriod, 3);
  EXPECT_EQ(testing_support::Texts(panes.S).back(), "5分钟");
}

TEST_F(ViewTest, CursorKeysMoveTheSelectedBarAndEscHidesIt) {
  view.Draw();
  const VisibleRange r = view.State.VisibleRange;
  EXPECT_FALSE(view.KeyDown(vbKeyLeft, 1));  // with Shift: not the view's key
  // With no bar selected, Left starts at the last visible bar instead of stepping back from it.
  EXPECT_TRUE(view.KeyDown(vbKeyLeft, 0));
  EXPECT_EQ(view.State.CursorBar, r.LastBar);
  EXPECT_FALSE(view.KeyDown(vbKeyRight, 0));  // already at the last bar
  EXPECT_TRUE(view.KeyDown(vbKeyLeft, 0));
  EXPECT_EQ(view.State.CursorBar, r.LastBar - 1);
  EXPECT_TRUE(view.KeyDown(vbKeyEscape, 0));
  EXPECT_EQ(view.State.CursorBar, -1);
  // The cursor is already hidden, so the key changes nothing and is reported as not handled.
  EXPECT_FALSE(view.KeyDown(vbKeyEscape, 0));
  f.Chart.TextViewOn = 1;  // a text over the chart takes the keys
  EXPECT_FALSE(view.KeyDown(vbKeyLeft, 0));
}

TEST_F(ViewTest, APriceClickSelectsTheBarUnderThePointer) {
  view.Draw();
  const KlineViewState& s = view.State;
  // Ten pitches to the right of the first bar's place, so the click should select FirstBar + 10.
  const double x = s.BodyHalfWidth + 1.0 + 10 * s.BarPitch;
  view.PriceMouseUp(2, x);  // the right button selects nothing
  EXPECT_EQ(s.CursorBar, -1);
  view.PriceMouseUp(1, x);
  EXPECT_EQ(s.CursorBar, s.VisibleRange.FirstBar + 10);
  view.PriceMouseUp(1, 1e6);  // beyond the last bar: the last
  EXPECT_EQ(s.CursorBar, s.VisibleRange.LastBar);
}

TEST_F(ViewTest, TheSideListButtonSwitchesTheListWithItsMarks) {
  // Checked beforehand so the test can see button 5 leave the mark alone and button 6 clear it.
  f.Commands.SetChecked("Kmenu_MoveP", true);
  EXPECT_FALSE(view.SideListButton(5));
  EXPECT_TRUE(f.Commands.Checked("Kmenu_MoveP"));
  EXPECT_TRUE(view.SideListButton(6));
  EXPECT_EQ(f.Chart.SideListOn, 1);
  EXPECT_FALSE(f.Commands.Checked("Kmenu_MoveP"));
  EXPECT_TRUE(f.Commands.Checked("KdayPraSel"));
  EXPECT_TRUE(f.Commands.Pressed(6));
  EXPECT_TRUE(view.SideListButton(6));
  EXPECT_EQ(f.Chart.SideListOn, 0);
  EXPECT_FALSE(f.Commands.Checked("KdayPraSel"));
  EXPECT_FALSE(f.Commands.Pressed(6));
}

// The caption names the current security as it is when drawn.
TEST_F(ViewTest, TheCaptionFollowsTheCurrentSecurity) {
  std::string caption;
  view.Hooks.SetCaption = [&caption](const std::string& c) { caption = c; };
  view.Draw();
  EXPECT_NE(caption.find("600000  浦发银行"), std::string::npos);
  // Row, market and code change together, as the caption takes the name from the row and the rest
  // from the other two.
  f.Market.CurIdx = 1;
  f.Market.CurMarket = f.Market.QuoteTable[1].MarketCode;
  f.Market.CurCode = store::CodeText(f.Market.QuoteTable[1].Code);
  view.Draw();
  EXPECT_NE(caption.find("上证指数"), std::string::npos);
  EXPECT_EQ(caption.find("600000"), std::string::npos);
}

// The indicator windows draw over the last full redraw's range, selected bar
// and geometry; before one they get nothing.
TEST_F(ViewTest, TheIndicatorWindowsSeeTheLastRedrawsRangeAndGeometry) {
  struct Case {
    const char* name;
    std::int16_t first, last, cursor;
    bool shown;
    int cursorSeen;
  };
  const Case cases[] = {
      {"before a redraw", 1, 0, 5, false, 7},
      {"a selected bar", 201, 300, 250, true, 250},
      {"no selected bar", 201, 300, 0, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.State.VisibleRange = {c.first, c.last};
    view.State.CursorBar = c.cursor;
    // The values differ from one another so that two swapped fields would fail the checks.
    view.State.DrawPeriod = 4;
    view.State.BarPitch = 6;
    view.State.BodyHalfWidth = 2;
    view.State.PaneTitleHeight = 16;
    view.State.PriceAxisBottom = 290;
    view.State.RangeSpan = 3.5f;
    indicators::ChartView v;
    // A marker value: the first case must leave it at 7, the others must overwrite it.
    v.CursorBar = 7;
    ASSERT_EQ(view.IndicatorView(v), c.shown);
    EXPECT_EQ(v.CursorBar, c.cursorSeen);
    if (!c.shown) continue;
    EXPECT_EQ(v.FirstBar, c.first);
    EXPECT_EQ(v.LastBar, c.last);
    EXPECT_EQ(v.DrawPeriod, 4);
    EXPECT_EQ(v.Geometry.BarPitch, 6);
    EXPECT_EQ(v.Geometry.BodyHalfWidth, 2);
    EXPECT_EQ(v.Geometry.PaneTitleHeight, 16);
    EXPECT_EQ(v.Geometry.PriceAxisBottom, 290);
    EXPECT_EQ(v.Geometry.RangeSpan, 3.5f);
  }
}

}  // namespace
}  // namespace kline_view_test
}  // namespace velmo::chart
