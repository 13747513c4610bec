/*
 * Drives the menu handlers, the side list's events and the pane painting against fixtures that
 * record what was called and drawn. The menu and side list tests click through PaneMenuClick or
 * call the event directly, then compare the recorded calls, in order, with the changed state.
 * TakeCalls hands over the record and empties it, so each later comparison covers only what came
 * after. PaintTest does the same for painting: its overlay callbacks write layer names to a log,
 * and its canvases keep the drawing operations.
 */
#include "chart/pane_menus.h"

#include <gtest/gtest.h>

#include "chart/chart_avg_lines.h"
#include "chart/chart_keys_test_fixture.h"
#include "chart/kline_test_fixture.h"
#include "chart/chart_window.h"
#include "chart/pane_paint.h"

namespace velmo::chart {
namespace pane_menus_test {
namespace {

using testing_support::CommandFixture;
using Calls = std::vector<std::string>;

// Each item is clicked twice to tell the two rules apart: the second click on a style returns
// early, whereas the second click on a window count lays out and draws again.
TEST(PaneMenus, StyleRedrawsOnlyOnAChangeAndTheCountEveryTime) {
  CommandFixture f;
  PaneMenuClick(f.Commands_(), "KdayGraS2");
  PaneMenuClick(f.Commands_(), "KdayGraS2");
  EXPECT_EQ(f.Chart.ChartStyle, 1);
  EXPECT_EQ(f.TakeCalls(), Calls{"DrawKlineWindow"});
  // Pan mode is set up with its menu check and its pressed button, so that ending it can be seen
  // to clear all three.
  f.Windows.PanMode = -1;
  f.Commands.SetChecked("Kmenu_MoveP", true);
  f.Commands.SetPressed(10, true);
  PaneMenuClick(f.Commands_(), "KdayPra2");
  PaneMenuClick(f.Commands_(), "KdayPra2");
  EXPECT_EQ(f.Market.Settings.IndicatorWindows, 1);
  // Each click gives the layout first and then the drawing, which needs the panes in their new
  // places.
  EXPECT_EQ(f.TakeCalls(), (Calls{"f_init", "DrawKlineWindow", "f_init", "DrawKlineWindow"}));
  EXPECT_EQ(f.Windows.PanMode, 0);
  EXPECT_FALSE(f.Commands.Checked("Kmenu_MoveP"));
  EXPECT_FALSE(f.Commands.Pressed(10));
  PaneMenuClick(f.Commands_(), "KdayPra5");
  EXPECT_EQ(f.Market.Settings.IndicatorWindows, -1);
  // The minute view takes the count and keeps its own panes.
  f.TakeCalls();
  // The handler takes any nonzero flag as the minute view, so it stores the count and returns
  // before the layout.
  f.Windows.MinuteChartFlag = -1;
  f.Windows.PanMode = -1;
  PaneMenuClick(f.Commands_(), "KdayPra4");
  EXPECT_EQ(f.Market.Settings.IndicatorWindows, 3);
  EXPECT_EQ(f.Windows.PanMode, 0);
  EXPECT_TRUE(f.Calls.empty());
  EXPECT_FALSE(PaneMenuClick(f.Commands_(), "KdayWinG1"));  // the minute chart's
}

// The first click switches the list on in the K-line view and the second switches it off in the
// minute view. Both show the view anew, but the list is set up only by the first.
TEST(PaneMenus, SideListSwitchEndsPanModeBothWays) {
  CommandFixture f;
  // Records the set-up of the list, so its place after ShowChartMode can be checked.
  f.Kline.OnShowSideList = [&f] { f.Calls.push_back("ShowSideList"); };
  f.Windows.PanMode = -1;
  PaneMenuClick(f.Commands_(), "KdayPraSel");
  EXPECT_EQ(f.Chart.SideListOn, 1);
  EXPECT_TRUE(f.Commands.Pressed(6));
  EXPECT_EQ(f.TakeCalls(), (Calls{"ShowChartMode 0", "ShowSideList"}));
  f.Windows.PanMode = -1;
  f.Windows.MinuteChartFlag = -1;
  PaneMenuClick(f.Commands_(), "KdayPraSel");
  EXPECT_EQ(f.Chart.SideListOn, 0);
  EXPECT_EQ(f.Windows.PanMode, 0);
  EXPECT_FALSE(f.Commands.Pressed(6));
  EXPECT_EQ(f.TakeCalls(), Calls{"ShowChartMode -1"});
}

TEST(PaneMenus, AnalysisDaysAnswers) {
  struct Case {
    const char* answer;
    int days;  // 0: not taken
  };
  // The pairs sit around the limits and the rounding: 12.5 and 13.5 go to the even neighbours 12
  // and 14, 9.5 just reaches 10, and 1000.5 falls back to 1000 while 1000.6 becomes 1001 and is
  // refused. The last answer is in full-width digits, whose bytes isdigit does not accept here.
  const Case cases[] = {
      {"9", 0},      {"10", 10},   {"1000", 1000}, {"1001", 0},  {"abc", 0},     {"", 0},
      {"   ", 0},    {" 250 ", 250}, {"+20", 20},  {"-20", 0},   {"12.5", 12},   {"13.5", 14},
      {"9.5", 10},   {"1000.5", 1000}, {"1000.6", 0}, {"20abc", 0}, {"1e3", 0},   {".", 0},
      {"99999999999", 0}, {"１０", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::optional<std::int16_t> d = ParseAnalysisDays(c.answer);
    EXPECT_EQ(d.value_or(0), c.days);
    CommandFixture f;
    // A setting already in force shows that a refused answer leaves the old days alone instead of
    // clearing them.
    f.Chart.AnalysisDays = 300;
    f.Answer = c.answer;
    PaneMenuClick(f.Commands_(), "Kmenu_KdaySet");
    EXPECT_EQ(f.Chart.AnalysisDays, c.days == 0 ? 300 : c.days);
    // The one call of an accepted answer is the redraw; a refused one must not draw.
    EXPECT_EQ(f.Calls.size(), c.days == 0 ? 0u : 1u);
  }
  // A cancelled box changes nothing.
  CommandFixture f;
  // No answer was given to this fixture, so the input box returns nothing and the handler stops
  // before parsing.
  PaneMenuClick(f.Commands_(), "Kmenu_KdaySet");
  EXPECT_EQ(f.Chart.AnalysisDays, 0);
  EXPECT_TRUE(f.Calls.empty());
}

// With no setting active the click must not even redraw. With 500 days active, only AnalysisDays
// goes back to 0.
TEST(PaneMenus, CancellingTheAnalysisDaysKeepsTheBarsItGave) {
  CommandFixture f;
  PaneMenuClick(f.Commands_(), "Kmenu_KdayEsc");
  EXPECT_TRUE(f.Calls.empty());
  f.Chart.AnalysisDays = 500;
  f.Chart.VisibleBars = 500;
  PaneMenuClick(f.Commands_(), "Kmenu_KdayEsc");
  EXPECT_EQ(f.Chart.AnalysisDays, 0);
  EXPECT_EQ(f.Chart.VisibleBars, 500);
  EXPECT_EQ(f.Calls, Calls{"DrawKlineWindow"});
}

TEST(SideList, ClickRowsAndScroll) {
  // Lines of 1.3 x 16 = 20.8, taken as 21 pixels; the header is line 1.
  struct Case {
    const char* name;
    double y;
    int top, row;  // row 0: nothing opens
  };
  const Case cases[] = {
      {"on the header", 5, 0, 1},   {"line 1", 21, 0, 1},  {"line 2", 42.4, 0, 2},
      {"line 3 at top 10", 70, 10, 13}, {"below the last", 200, 10, 0}, {"past a short list", 150, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandFixture f(20);
    std::vector<std::int16_t> rows;
    for (int i = 1; i <= 15; ++i) rows.push_back(static_cast<std::int16_t>(i));
    f.SetList(rows);
    // Security 20 is not among the listed 1 to 15, so any row that opens shows up as a change of
    // CurIdx.
    f.SetCurrent(20);
    f.ShownTop = c.top;
    f.ShownPos = 4;
    selPic_MouseUp(f.Commands_(), c.y, 16);
    EXPECT_EQ(f.Market.CurIdx, c.row == 0 ? 20 : c.row);
    EXPECT_EQ(f.Calls, c.row == 0 ? Calls{} : Calls{"ShowChartMode 0"});
    EXPECT_EQ(f.ShownPos, 4);
  }
  CommandFixture f;
  selVSc_Change(f.Commands_(), 7);
  EXPECT_EQ(f.ShownTop, 7);
  EXPECT_EQ(f.Calls, Calls{"PaintSideList"});
}

// The price pane's paint order, with and without a selected bar.
struct PaintTest : ::testing::Test, testing_support::KlineWindowParts {
  // Layer names in the order their callbacks ran; compared as a whole, so a missing layer fails as
  // well as two swapped ones.
  std::vector<std::string> log;

  void SetUp() override {
    m.CurIdx = 2;
    m.CurMarket = m.QuoteTable[2].MarketCode;
    testing_support::SetBars(m.Kline, testing_support::WaveBars(testing_support::Weekdays(20030102, 120)));
    m.Settings.ColorTable = testing_support::TestColors();
    // Bars 25 to 120 are visible; the cursor test works out its x from this first bar and the
    // pitch below.
    view.VisibleRange = {25, 120};
    view.BarPitch = 7;
    view.PaneTitleHeight = 19.2f;
    // Average lines are stored from index 1, so a count of 2 uses Lines[1] and Lines[2].
    m.Settings.AvgLineTable[0].Count = 2;
    m.Settings.AvgLineTable[0].Lines[1].Days = 5;
    m.Settings.AvgLineTable[0].Lines[2].Days = 10;
    m.Settings.VolAvgLineTable[0].Count = 1;
    m.Settings.VolAvgLineTable[0].Lines[1].Days = 5;
    overlays.Add(PriceAverageRow(
        [this](const OverlayFrame&, int n, std::int16_t, std::int16_t, std::int16_t d, std::int32_t) {
          log.push_back("avg " + std::to_string(n) + " " + std::to_string(d));
        }));
    overlays.Add(VolumeAverageRow([this](const OverlayFrame&, int, std::int16_t, std::int16_t, std::int16_t d,
                                         std::int32_t) { log.push_back("volavg " + std::to_string(d)); }));
    auto row = [this](std::string_view place, std::string text) {
      overlays.Add(OverlayRow(place, [this, text](const OverlayFrame&) { log.push_back(text); }));
    };
    row(kOverlayMainLifeLine, "life");
    // Logs the rule number out of the frame it is handed, which shows that the callback receives
    // the chart's own state.
    overlays.Add(OverlayRow(kOverlayBuySellMarks, [this](const OverlayFrame& f) {
      log.push_back("marks " + std::to_string(f.Chart.IndicationRuleNo));
    }));
    row(kOverlayPriceVolumeBands, "bands");
    row(kOverlayDivergence, "divergence");
    row(kOverlayBoll, "boll");
    row(kOverlayBasisLine, "basis");
    row(kOverlayChannel, "channel");
    row(kOverlayDarkHorseLine, "darkhorse");
    hooks.DrawOverlayIndicator = [this](std::int16_t) { log.push_back("overlay"); };
    // All six kinds get a row, yet the expected order names only brand 1 and brand 6: the other
    // four have to stay silent under the switches set below.
    for (int kind = 1; kind <= 6; ++kind) row(BrandLineOverlay(kind), "brand " + std::to_string(kind));
    chart.MainLifeLineOn = -1;
    chart.IndicationSwitch = -1;
    chart.IndicationRuleNo = 3;
    chart.SupportPressureOn = -1;
    chart.IndOverlayOn = -1;
    chart.CostAvgOn = 1;
    chart.XiolOn = 1;
    for (const char* item : {"Kmenu_RsiAdd", "Kmenu_Boll", "Kmenu_JCfx", "Kmenu_tarn", "Kmenu_Endavg"})
      cmds.SetChecked(item, true);
  }
  // The cursor lines drawn on a pane: vertical XOR lines in QBColor 7 from
  // the title strip down.
  int XorLines(const RecordingCanvas& c) const {
    // The conditions mirror DrawPaneCursorLine, so XOR drawing of another colour, slope or
    // starting height is not counted.
    int n = 0;
    for (const CanvasOp& op : c.ops())
      if (op.kind == CanvasOpKind::Line && op.drawMode == DrawMode::Xor && op.color == QBColor(7) &&
          op.x1 == op.x2 && static_cast<float>(op.y1) == view.PaneTitleHeight)
        ++n;
    return n;
  }
};

// With no selected bar there must be no XOR line, and the pen must be left in copy mode for
// whoever draws next.
TEST_F(PaintTest, PricePaneDrawsItsLayersInOrder) {
  KlineWindow w = Window();
  PaintPricePane(w);
  EXPECT_EQ(log, (Calls{"avg 1 5", "avg 2 10", "life", "marks 3", "bands", "divergence", "boll", "basis", "channel",
                        "darkhorse", "overlay", "brand 1", "brand 6"}));
  EXPECT_EQ(XorLines(panes.K), 0);
  EXPECT_EQ(panes.K.DrawMode(), DrawMode::Copy);
  // Titles of the last visible bar: the last bar's close is printed.
  EXPECT_FALSE(testing_support::Texts(panes.K).empty());
}

TEST_F(PaintTest, WithASelectedBarTheCursorLineComesBackOnPriceAndVolumePanes) {
  view.CursorBar = 30;
  KlineWindow w = Window();
  PaintPricePane(w);
  EXPECT_EQ(XorLines(panes.K), 1);
  // The last operation of the price pane is the cursor line, at the bar.
  const CanvasOp& cursor = panes.K.ops().back();
  EXPECT_EQ(cursor.drawMode, DrawMode::Xor);
  // Bar 30 is 5 bars after FirstBar 25, so the line stands 5 x 7 = 35 to the right of the first
  // bar's middle, which is BodyHalfWidth + 1.
  EXPECT_FLOAT_EQ(static_cast<float>(cursor.x1), view.BodyHalfWidth + 1 + 5 * view.BarPitch);
  EXPECT_FLOAT_EQ(static_cast<float>(cursor.y2), static_cast<float>(panes.K.ScaleHeight()));
  // Drops the price pane's layers, so the next comparison sees the volume pane's alone.
  log.clear();
  PaintVolumePane(w);
  EXPECT_EQ(log, Calls{"volavg 5"});
  EXPECT_EQ(XorLines(panes.N), 1);
  // The window w was built earlier but follows this change, since its View refers to the fixture's
  // view.
  view.CursorBar = 0;  // none
  // Without this the line of the earlier paint would still be counted.
  panes.clear();
  PaintVolumePane(w);
  EXPECT_EQ(XorLines(panes.N), 0);
}

TEST_F(PaintTest, AnIndicatorWindowPaintsItsIndicatorThenTheTitles) {
  testing_support::ChartFixture f;
  testing_support::RecordingForm form;
  // Runs the step on this test's window, so the titles land on panes.K, where they can be read.
  f.Kline.OnWith = [this](const std::function<void(KlineWindow&)>& step) {
    KlineWindow w = Window();
    step(w);
    return true;
  };
  // Notes CurPane at the moment of drawing: it has to be 2 during the call and 1 again afterwards.
  f.Seams.Indicators.DrawIndicator = [&f](int window, int id) {
    f.Calls.push_back("DrawIndicator " + std::to_string(window) + " " + std::to_string(id) + " pane " +
                      std::to_string(f.Chart.CurPane));
  };
  // The value is the last window's index, so windows 0 and 1 are open and picA1 is the second of
  // them, pane 2.
  f.Market.Settings.IndicatorWindows = 1;
  f.Chart.CurPane = 1;
  Pane_Paint(f.Env(), form, Control::picA1);
  EXPECT_EQ(f.Calls, Calls{"DrawIndicator 1 0 pane 2"});
  EXPECT_EQ(f.Chart.CurPane, 1);
  // The titles of the last visible bar went onto the panes of the view.
  EXPECT_FALSE(testing_support::Texts(panes.K).empty());
}

}  // namespace
}  // namespace pane_menus_test
}  // namespace velmo::chart
