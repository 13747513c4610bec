/*
 * Checks where the panels go and what their clicks leave behind. The placing functions are tried
 * alone, against boxes worked out by hand from Geometry; PanelTest then drives the openers and row
 * events on a ToolsFixture and reads back visibility, switches, box texts, stored values and the
 * log of painter calls. Several tests carry state from one step to the next, so the order of steps
 * and table rows matters.
 */
#include "chart/chart_panels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chart/chart_tools_test_fixture.h"

namespace velmo::chart {
namespace chart_panels_test {
namespace {

using namespace testing_support;
using ::testing::ElementsAre;

// Only the volume pane varies. The side panel's bottom stays at 960 and the date axis at 940, the
// two levels the placing works from.
ChartGeometry Geometry(float volTop, float volHeight) {
  ChartGeometry g;
  g.picN = {30, volTop, 800, volHeight, true};
  g.picJ = {850, 400, 200, 560, true};  // bottom at 960
  g.Picscale = {30, 940, 800, 20, true};
  return g;
}

TEST(PanelPlace, ThePointAndFigurePanelStandsOnTheSidePanelsBottomOrReachesTheDateAxis) {
  const struct {
    const char* name;
    float volTop, volHeight;
    PaneBox want;
  } cases[] = {
      // 21 lines of 16 pixels: 336 high, top 624, inside the volume pane
      // (600..700): from just above it to the date axis.
      {"top inside the volume pane", 600, 100, {30, 598, 800, 342, true}},
      // The top lies below the volume pane: kept.
      {"top below the volume pane", 400, 100, {30, 624, 800, 336, true}},
      // Exactly at the volume pane's top is not inside.
      {"top on the volume pane's top", 624, 100, {30, 624, 800, 336, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OXPanelPlace p = PlaceOXPanel(Geometry(c.volTop, c.volHeight), 16);
    EXPECT_EQ(p.Box, c.want);
    // The border keeps the 21-line height even in the first case, where the panel itself grows to
    // 342.
    EXPECT_FLOAT_EQ(p.BorderHeight, 336);
  }
  // 24 lines of 12 pixels are 288, standing on the axis at 940. The frame is centred at 30 + (800
  // - 300) / 2 = 280 and keeps its size and hidden state.
  EXPECT_EQ(PlaceVolAccumPanel(Geometry(600, 100), 12), (PaneBox{30, 940 - 288, 800, 288, true}));
  EXPECT_EQ(PlaceRollFrame(Geometry(600, 100), PaneBox{0, 0, 300, 200, false}), (PaneBox{280, 598, 300, 200, false}));
}

struct PanelTest : ::testing::Test {
  ToolsFixture fx;
  ToolsEnv t = fx.Env();
  // Puts the volume pane at 600..700, where the point-and-figure panel has to move up.
  void SetUp() override { fx.F.Geo = Geometry(600, 100); }
};

TEST_F(PanelTest, PointAndFigureOpensWithTheRangeDefaultsInItsBoxes) {
  Kmenu_OXpic_Click(t, fx.F, fx.Tf);
  EXPECT_FALSE(fx.F.IsVisible(Control::Picscale));
  EXPECT_TRUE(fx.F.IsVisible(Control::PicOX));
  EXPECT_TRUE(fx.Tf.IsShown(ToolPart::PicOX1));
  EXPECT_TRUE(fx.Tf.IsShown(ToolPart::OXUpDown));
  EXPECT_FALSE(fx.Tf.IsShown(ToolPart::PicCk));
  EXPECT_EQ(fx.Tf.Places[ToolPart::PicOX1], (PaneBox{40, 0, 0, 0, true}));
  EXPECT_EQ(fx.Chart.OXChartOn, -1);
  EXPECT_EQ(fx.Chart.NClockOn, 0);
  EXPECT_FLOAT_EQ(fx.St.OXBase, 8.5f);
  // The fallback of a hundredth of the base, 8.5 / 100: the fixture's panel or price range gives
  // OXBoxToFill nothing to measure.
  EXPECT_FLOAT_EQ(fx.St.OXBox, 0.085f);
  EXPECT_EQ(fx.Chart.OXReversal, 2);
  EXPECT_EQ(fx.Tf.Text(ToolPart::TxtTg), "2");
  EXPECT_EQ(fx.Tf.Text(ToolPart::TxtGz), ".085");
  EXPECT_EQ(fx.Tf.Text(ToolPart::TxtJz), "8.5");
  EXPECT_EQ(fx.Tf.Focused, ToolPart::CmdGz);
  EXPECT_EQ(fx.Windows.ChartTextEditing, 1);  // the boxes' writes count as typing
  EXPECT_THAT(fx.Calls, ElementsAre("PaintOXChart 8.500000 0.085000 2"));
}

TEST_F(PanelTest, ThePointAndFigureRowKeepsItsLimits) {
  Kmenu_OXpic_Click(t, fx.F, fx.Tf);
  // The rows run on one panel, so "the old one" is what the row before left: the 0.085 kept by the
  // two refused boxes comes from the row without numbers. A negative box becomes 0 and then 10 /
  // 100 = 0.1.
  const struct {
    const char* name;
    const char *box, *rev, *base;
    float wantBox, wantBase;
    std::int16_t wantRev;
  } cases[] = {
      {"typed values", "0.2", "1", "9", 0.2f, 9.0f, 1},
      {"reversal above 3 is 3", "0.2", "9", "9", 0.2f, 9.0f, 3},
      {"negative base falls back to RangeLow", "0.2", "3", "-5", 0.2f, 8.5f, 3},
      {"negative box falls back to a hundredth", "-1", "3", "10", 0.1f, 10.0f, 3},
      {"no number: the defaults", "x", "x", "x", 0.085f, 8.5f, 2},
      {"a box under 0.001 keeps the old one", "1e-9", "2", "9", 0.085f, 9.0f, 2},
      {"a box under a ten-thousandth of the base keeps the old one", "0.01", "2", "9000", 0.085f, 9000.0f, 2},
      {"a ten-thousandth of the base is taken", "0.9", "2", "9000", 0.9f, 9000.0f, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fx.Tf.SetText(ToolPart::TxtGz, c.box);
    fx.Tf.SetText(ToolPart::TxtTg, c.rev);
    fx.Tf.SetText(ToolPart::TxtJz, c.base);
    CmdGz_Click(t, fx.F, fx.Tf);
    EXPECT_FLOAT_EQ(fx.St.OXBox, c.wantBox);
    EXPECT_FLOAT_EQ(fx.St.OXBase, c.wantBase);
    EXPECT_EQ(fx.Chart.OXReversal, c.wantRev);
    EXPECT_EQ(fx.Windows.ChartTextEditing, 0);
  }
}

TEST_F(PanelTest, EachUpDownStepMovesTheBaseByOneBoxButNeverToZero) {
  Kmenu_OXpic_Click(t, fx.F, fx.Tf);
  fx.St.OXBox = 0.5f;
  OXUpDown_Change(t, fx.F, fx.Tf, 1);  // up: lower
  EXPECT_FLOAT_EQ(fx.St.OXBase, 8.0f);
  EXPECT_EQ(fx.Tf.Text(ToolPart::TxtJz), "8.");  // as the picture gives it
  OXUpDown_Change(t, fx.F, fx.Tf, 0);  // down: raise
  EXPECT_FLOAT_EQ(fx.St.OXBase, 8.5f);
  // A step down would now give 8.5 - 9 = -0.5, so the base must not move.
  fx.St.OXBox = 9.0f;
  OXUpDown_Change(t, fx.F, fx.Tf, 1);
  EXPECT_FLOAT_EQ(fx.St.OXBase, 8.5f);
}

TEST_F(PanelTest, TheRedrawTakesBaseAndBoxAnewAndKeepsTheReversal) {
  Kmenu_OXpic_Click(t, fx.F, fx.Tf);
  fx.Tf.SetText(ToolPart::TxtGz, "0.3");
  fx.Tf.SetText(ToolPart::TxtTg, "3");
  fx.Tf.SetText(ToolPart::TxtJz, "12");
  CmdGz_Click(t, fx.F, fx.Tf);
  // The typed base 12 and box 0.3 must give way to the new range: base 20, box 20 / 100 = 0.2.
  // Only the reversal typed by the user is kept.
  fx.Market.Kline.RangeLow = 20.0f;
  RedrawOXChart(t, fx.F, fx.Tf);
  EXPECT_FLOAT_EQ(fx.St.OXBase, 20.0f);
  EXPECT_FLOAT_EQ(fx.St.OXBox, 0.2f);
  EXPECT_EQ(fx.Chart.OXReversal, 3);
}

TEST_F(PanelTest, NoBarsNoChart) {
  // With a low of 0 the default base and box both stay 0, so the painter isn't called though the
  // panel opens; the picture turns 0 into a lone point.
  fx.Market.Kline.RangeLow = 0.0f;
  Kmenu_OXpic_Click(t, fx.F, fx.Tf);
  EXPECT_TRUE(fx.Calls.empty());
  EXPECT_EQ(fx.Tf.Text(ToolPart::TxtJz), ".");
}

TEST_F(PanelTest, CounterClockwiseOpensWith15DaysAndItsRowKeepsItsRules) {
  Kmenu_NClock_Click(t, fx.F, fx.Tf);
  EXPECT_EQ(fx.Tf.Text(ToolPart::TxtCk), "15");
  EXPECT_EQ(fx.Chart.NClockOn, -1);
  EXPECT_TRUE(fx.Tf.IsShown(ToolPart::PicCk));
  EXPECT_FALSE(fx.Tf.IsShown(ToolPart::OXUpDown));
  EXPECT_EQ(fx.Tf.Focused, ToolPart::CmdCk);
  EXPECT_THAT(fx.Calls, ElementsAre("DrawNClock 15"));

  // Each row starts from the days the previous one left. 298 shows the difference between the two
  // ways in: the button draws only below BarCount - 2, which 298 doesn't meet in this fixture,
  // while Enter draws regardless.
  const struct {
    const char* name;
    const char* text;
    bool enter;
    std::int16_t days;
    std::vector<std::string> calls;
  } cases[] = {
      {"1 and Enter: unchanged", "1", true, 15, {}},
      {"20 and Enter", "20", true, 20, {"DrawNClock 20"}},
      {"12.5 confirmed: to even", "12.5", false, 12, {"DrawNClock 12"}},
      {"298 confirmed: kept, not drawn", "298", false, 298, {}},
      {"298 and Enter: drawn", "298", true, 298, {"DrawNClock 298"}},
      {"text: unchanged", "abc", false, 298, {}},
      {"beyond 16 bits: unchanged", "99999", true, 298, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t from = fx.Calls.size();
    fx.Tf.SetText(ToolPart::TxtCk, c.text);
    TxtCk_Change(t, fx.Tf);
    EXPECT_EQ(fx.Windows.ChartTextEditing, 1);
    EXPECT_EQ(fx.Tf.Focused, ToolPart::TxtCk);
    c.enter ? TxtCk_Enter(t, fx.Tf) : CmdCk_Click(t, fx.Tf);
    EXPECT_EQ(fx.Chart.NClockDays, c.days);
    EXPECT_EQ(fx.CallsSince(from), c.calls);
    EXPECT_EQ(fx.Windows.ChartTextEditing, 0);
  }
}

TEST_F(PanelTest, OpenersReplaceEachOtherAndTheCloseButtonBringsTheAxisBack) {
  Kmenu_OXpic_Click(t, fx.F, fx.Tf);
  // Each opener has to clear the switch and hide the row of the one before, without a close in
  // between.
  Kmenu_NClock_Click(t, fx.F, fx.Tf);
  EXPECT_EQ(fx.Chart.OXChartOn, 0);
  EXPECT_EQ(fx.Chart.NClockOn, -1);
  EXPECT_FALSE(fx.Tf.IsShown(ToolPart::PicOX1));
  F71Line_Click(t, fx.F, fx.Tf);
  EXPECT_EQ(fx.Chart.NClockOn, 0);
  EXPECT_EQ(fx.Chart.VolAccumOn, -1);
  EXPECT_FALSE(fx.Tf.IsShown(ToolPart::PicCk));
  EXPECT_EQ(fx.Tf.PicOX, (PaneBox{30, 940 - 24 * 16, 800, 24 * 16, true}));
  CmdOX_Click(t, fx.F);
  EXPECT_FALSE(fx.F.IsVisible(Control::PicOX));
  EXPECT_TRUE(fx.F.IsVisible(Control::Picscale));
  EXPECT_EQ(fx.Chart.VolAccumOn, 0);
  EXPECT_EQ(fx.Windows.ChartTextEditing, 0);
}

TEST_F(PanelTest, HexagramMenuAndButton12) {
  Kmenu_yffb_Click(t, fx.F, fx.Tf);
  Kmenu_yffb_Click(t, fx.F, fx.Tf);  // the menu redraws every time
  EXPECT_EQ(fx.Chart.HexagramPanelOn, -1);
  EXPECT_TRUE(fx.Commands.Pressed(12));
  EXPECT_TRUE(fx.F.IsVisible(Control::FrmeRoll));
  EXPECT_TRUE(fx.Tf.IsShown(ToolPart::CmdFB));
  EXPECT_FALSE(fx.Tf.IsShown(ToolPart::CmdRoll));
  EXPECT_EQ(fx.Tf.RollCaption, "银帆dedi");
  EXPECT_THAT(fx.Calls, ElementsAre("DrawHexagramPanel 300", "DrawHexagramPanel 300"));
  // The toolbar asks for nothing while the panel is on, unlike the menu, which drew twice above.
  HexagramButton(t, fx.F, fx.Tf, true);  // on already: nothing
  EXPECT_EQ(fx.Calls.size(), 2u);
  HexagramButton(t, fx.F, fx.Tf, false);
  EXPECT_EQ(fx.Chart.HexagramPanelOn, 0);
  EXPECT_FALSE(fx.F.IsVisible(Control::FrmeRoll));
  HexagramButton(t, fx.F, fx.Tf, true);
  EXPECT_EQ(fx.Chart.HexagramPanelOn, -1);
  // The button has stayed pressed since the menu click, as HexagramButton doesn't touch it;
  // closing from the panel has to release it.
  CmdFB_Click(t, fx.F);
  EXPECT_FALSE(fx.Commands.Pressed(12));
  EXPECT_EQ(fx.Chart.HexagramPanelOn, 0);
}

TEST_F(PanelTest, SpiralForecastSelectsTheLastBarWithItsLineAndSwitchesTheHexagramOff) {
  Kmenu_yffb_Click(t, fx.F, fx.Tf);
  const std::size_t from = fx.Calls.size();
  // Starts with the hexagram open to show that the shared frame changes hands: its switch and
  // button go off, yet the frame stays visible.
  Kmenu_Roll_Click(t, fx.F, fx.Tf);
  EXPECT_EQ(fx.View.CursorBar, 300);
  EXPECT_THAT(fx.CallsSince(from), ElementsAre("DrawCursorLine 300", "SpiralForecast"));
  EXPECT_EQ(fx.Tf.LabRoll, " 20030300 转折点预测日期：");
  EXPECT_EQ(fx.Tf.RollCaption, "银帆螺旋律");
  EXPECT_TRUE(fx.Tf.IsShown(ToolPart::LstRoll));
  EXPECT_FALSE(fx.Tf.IsShown(ToolPart::PicFB));
  EXPECT_EQ(fx.Chart.HexagramPanelOn, 0);
  EXPECT_FALSE(fx.Commands.Pressed(12));
  EXPECT_TRUE(fx.F.IsVisible(Control::FrmeRoll));
  // A selected bar outside the view: nothing opens.
  ToolsFixture fy;
  // 150 lies before the first visible bar, 201. The handler returns before drawing a cursor line
  // or showing the frame.
  fy.View.CursorBar = 150;
  ToolsEnv u = fy.Env();
  Kmenu_Roll_Click(u, fy.F, fy.Tf);
  EXPECT_TRUE(fy.Calls.empty());
  EXPECT_FALSE(fy.F.IsVisible(Control::FrmeRoll));
}

}  // namespace
}  // namespace chart_panels_test
}  // namespace velmo::chart
