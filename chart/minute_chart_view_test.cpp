/*
 * Checks the minute view by driving its steps, keys and menu rows over a small market and reading
 * back what changed. SetUp builds the market, wires the view's pane and close callbacks to
 * recording canvases and a call list, then registers the command rows, so a test may call the view
 * directly or go through table.Run by row name. Painting shows up as canvas ops, window requests
 * as strings in f.Calls, and the rest as values in f.Market, f.Chart, f.Windows and view. The flag
 * shown stands for the window: turning it off makes both surface callbacks report that there is
 * none.
 */
#include "chart/minute_chart_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chart/chart_test_fixture.h"
#include "minute/minute_test_fixture.h"
#include "platform/recording_canvas.h"
#include "platform/vkeys.h"

namespace velmo::chart {
namespace minute_chart_view_test {
namespace {

using Calls = std::vector<std::string>;
using minute::testing::kRowStock;
using minute::testing::kRowSH;

// The chart's minute view over a chart fixture's state (the minute tests'
// four-row market, row 3 current with five minutes) and recording panes,
// shown or not; its command rows in a table of their own.
struct MinuteViewTest : ::testing::Test {
  testing_support::ChartFixture f;
  RecordingCanvas P{488, 300}, N{488, 160}, A{488, 120}, S{487, 22}, Tip{100, 160}, D{180, 420}, J{200, 400};
  // Built from f.Env(), so f has to stay declared above it: members are initialised in declaration
  // order.
  MinuteChartView view{f.Env()};
  CommandTable table;
  MinuteCommandHooks hooks;
  bool shown = true;
  std::string caption;

  void SetUp() override {
    minute::testing::MakeMarket(f.Market);
    minute::testing::SetSeries(f.Market, kRowStock, {10000, 10010, 10020, 10030, 10040, 10050},
                               {0, 100, 200, 300, 400, 500});
    // Starts at 0 so that a later 5, the last minute of the series above, proves a step took the
    // market clock.
    f.Market.CurMinute = 0;
    view.Surfaces = [this](minute::MinutePanes& p) {
      // The panes are filled even when shown is false, so the returned flag is what tells the view
      // there is no window.
      p = minute::MinutePanes{&P, &N, &A, &S, &Tip};
      return shown;
    };
    view.PanelSurfaces = [this](MinutePanelSurfaces& s, bool side) {
      if (side) s.picJ = &J;
      else s.picD = &D;
      s.SideChartBottom = 384;
      return shown;
    };
    view.Hooks.SetCaption = [this](std::string_view c) { caption = c; };
    view.CloseChart = [this] { f.Calls.push_back("CloseChart"); };
    hooks.ShowChartMode = [this](int flag) { f.Calls.push_back("ShowChartMode " + std::to_string(flag)); };
    hooks.ShowMarks = [this] { f.Calls.push_back("ShowMarks"); };
    // The hooks are set before this call, so the rows work whether they copy them or refer to
    // them.
    AddMinuteCommands(table, view, hooks);
  }
  bool Drawn() const { return !P.ops().empty(); }
};

TEST_F(MinuteViewTest, WithoutAWindowNoStepRuns) {
  shown = false;
  f.Windows.MinuteChartFlag = -1;
  view.Draw();
  view.Update();
  view.DrawPriceVolume();
  view.CursorAtX(100);
  view.MoveCursor(1);
  view.DrawQuotePanel();
  view.DrawSidePanel();
  // Mode 4 moves CurMinute to 5 when there is a window (see the side panel test), so the 0
  // expected below covers that path too.
  f.Chart.SidePanelMode = 4;
  view.DrawSidePanel();
  // The flag says the minute view is shown, so the key is refused for want of a window alone.
  EXPECT_FALSE(view.KeyDown(vbKeyRight, 0));
  EXPECT_FALSE(view.CursorShown());
  EXPECT_EQ(f.Market.CurMinute, 0);  // the clock not taken
  EXPECT_EQ(f.Market.CurQuote, store::QuoteRec{});
  EXPECT_EQ(f.Calls, Calls{});
  for (const RecordingCanvas* c : {&P, &N, &D, &J}) EXPECT_TRUE(c->ops().empty());
}

TEST_F(MinuteViewTest, TheRedrawAndTheLiveUpdateTakeTheClockAndTheCurrentSecurity) {
  view.Draw();
  EXPECT_TRUE(Drawn());
  EXPECT_EQ(f.Market.CurMinute, 5);
  EXPECT_EQ(f.Market.CurQuote, f.Market.QuoteTable[kRowStock]);
  EXPECT_NE(caption.find("600000"), std::string::npos);
  EXPECT_EQ(view.State.LastMinuteDrawn, 5);
  // A quote of the next minute: the line gets it and the view draws it.
  minute::testing::Receive(f.Market, 10060, 600);
  // Moves the market clock to minute 6. Update takes it first, so CurMinute goes from 5 to 6 and
  // the quote is drawn as a new minute.
  f.Market.LastMinuteTime = minute::testing::ClockAt(6);
  view.Update();
  EXPECT_EQ(f.Market.CurMinute, 6);
  EXPECT_EQ(f.Market.CurQuote.Last, 10060);
  EXPECT_EQ(f.Market.Minutes.MinuteLine[6].Price, 10060);
  EXPECT_EQ(view.State.LastMinuteDrawn, 6);
}

TEST_F(MinuteViewTest, TheCursorKeysAndEscThenClose) {
  f.Windows.MinuteChartFlag = -1;
  view.Draw();
  EXPECT_TRUE(view.KeyDown(vbKeyRight, 0));
  // The first step right after the redraw lands on minute 1, not 0.
  EXPECT_EQ(view.State.MinuteCursor, 1);
  EXPECT_TRUE(view.CursorShown());
  view.HideCursor();
  EXPECT_FALSE(view.CursorShown());
  EXPECT_TRUE(view.KeyDown(vbKeyEscape, 0));  // no cursor: the window closes
  EXPECT_EQ(f.Calls, Calls{"CloseChart"});
  f.Windows.MinuteChartFlag = 0;  // the K-line view's keys are not the minute view's
  EXPECT_FALSE(view.KeyDown(vbKeyRight, 0));
}

TEST_F(MinuteViewTest, TheSidePanelsSmallChartLeavesTheClocksMinuteAsCurMinute) {
  f.Chart.SidePanelMode = 0;  // the trades list reads no minute
  view.DrawSidePanel();
  EXPECT_FALSE(J.ops().empty());
  EXPECT_EQ(f.Market.CurMinute, 0);
  f.Chart.SidePanelMode = 4;  // the security's own chart
  view.DrawSidePanel();
  EXPECT_EQ(view.Side.SideIdx, kRowStock);
  // The small chart takes the clock's minute and leaves it in the shared CurMinute: 0 before, 5
  // after.
  EXPECT_EQ(f.Market.CurMinute, 5);
}

// The minute view's menu items: each one row, what it sets and what it asks
// of the window.
TEST_F(MinuteViewTest, EachItemIsOneRowOfTheMinuteView) {
  struct Case {
    const char* name;
    const char* item;
    // The state set before the row is run; the next two fields are the state expected after it.
    std::int16_t flag, kind;
    std::int16_t wantFlag, wantKind;
    Calls calls;
  };
  const Case cases[] = {
      {"分时图 from the K-line view", "Kmenu_Grac", 0, 0, -1, 0, {"ShowChartMode -1"}},
      {"分时图 again redraws", "Kmenu_Grac", -1, 0, -1, 0, {"ShowChartMode -1"}},
      {"F5 to the minute view", "Kmenu_min2kchg", 0, 0, -1, 0, {"ShowChartMode -1"}},
      {"F5 back to the K-line view", "Kmenu_min2kchg", -1, 0, 0, 0, {"ShowChartMode 0"}},
      {"指标窗口 shown", "KdayWinG2", -1, 0, -1, 1, {"ShowChartMode -1"}},
      {"指标窗口 already shown", "KdayWinG2", -1, 1, -1, 1, {}},
      {"常规窗口 back", "KdayWinG1", -1, 1, -1, 0, {"ShowChartMode -1"}},
      {"常规窗口 already", "KdayWinG1", 0, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.Calls.clear();
    // Both values are set for each case, since the rows act on shared state and one result would
    // otherwise be the next starting point.
    f.Windows.MinuteChartFlag = c.flag;
    f.Chart.MinuteWindowKind = c.kind;
    ASSERT_TRUE(table.Run(c.item));
    EXPECT_EQ(f.Windows.MinuteChartFlag, c.wantFlag);
    EXPECT_EQ(f.Chart.MinuteWindowKind, c.wantKind);
    EXPECT_EQ(f.Calls, c.calls);
    EXPECT_EQ(table.Owner(c.item), "minute");
    // The item is a char pointer, so it is made a string to compare text rather than addresses.
    if (c.item == std::string("Kmenu_Grac"))
      EXPECT_EQ(table.Checked(c.item), std::optional<bool>(c.wantFlag != 0));  // marked while the view is shown
    else
      EXPECT_FALSE(table.Checked(c.item).has_value());  // plain items: no mark
  }
  EXPECT_TRUE(table.Refused().empty());
}

TEST_F(MinuteViewTest, TheRulersMarkTheirSwitchAndLayTheViewOutAgain) {
  struct Case {
    const char* item;
    // A member pointer lets the same steps run on either switch.
    std::int16_t store::ChartState::*on;
  };
  for (const Case& c : {Case{"KdayWinGp", &store::ChartState::LimitScaleOn}, Case{"KdayWinKp", &store::ChartState::OpenRulerOn}}) {
    SCOPED_TRACE(c.item);
    f.Calls.clear();
    f.Windows.MinuteChartFlag = -1;
    // Checked gives an optional, so equality with false also demands that the row has a mark; an
    // empty optional would fail here.
    EXPECT_EQ(table.Checked(c.item), false);
    ASSERT_TRUE(table.Run(c.item));
    // These switches go from 0 to -1, while the index overlay below uses 1 for on.
    EXPECT_EQ(f.Chart.*c.on, -1);
    EXPECT_EQ(table.Checked(c.item), true);
    EXPECT_EQ(f.Calls, (Calls{"ShowMarks", "ShowChartMode -1"}));
    ASSERT_TRUE(table.Run(c.item));
    EXPECT_EQ(f.Chart.*c.on, 0);
    EXPECT_EQ(table.Checked(c.item), false);
  }
}

TEST_F(MinuteViewTest, TheIndexOverlayFindsItsRowsAndRedrawsOnlyTheMinuteView) {
  f.Windows.MinuteChartFlag = 0;
  ASSERT_TRUE(table.Run("KdayAddIndex"));
  EXPECT_EQ(f.Chart.IndexOverlayOn, 1);
  EXPECT_EQ(table.Checked("KdayAddIndex"), true);
  EXPECT_EQ(view.Switches.OverlayRowSH, kRowSH);
  // With the flag at 0 no redraw is asked for, so just the mark refresh is recorded.
  EXPECT_EQ(f.Calls, Calls{"ShowMarks"});
  EXPECT_FALSE(Drawn());  // the K-line view is shown
  f.Windows.MinuteChartFlag = -1;
  ASSERT_TRUE(table.Run("KdayAddIndex"));
  EXPECT_EQ(f.Chart.IndexOverlayOn, 0);
  EXPECT_EQ(table.Checked("KdayAddIndex"), false);
  // Nothing had been drawn up to the second run, so these ops are its own: switching the overlay
  // off redraws too.
  EXPECT_TRUE(Drawn());
}

}  // namespace
}  // namespace minute_chart_view_test
}  // namespace velmo::chart
