/*
 * Checks the toolbar's commands against a fixture that logs what they call. The table tests
 * compare rows with the menu table and run buttons marked Same beside their menu twins; kCases
 * then gives each button that goes its own way a start state, the expected calls and the expected
 * end state. The last tests cover numbers outside the toolbar, failed steps, and how ToolBarCheck
 * brings pressed states back from switches and marks. Click stands for the form throughout,
 * changing a check button's state before the command runs.
 */
#include "chart/chart_toolbar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "chart/chart_overlay_menu.h"
#include "chart/chart_switches.h"
#include "chart/chart_tools_test_fixture.h"

namespace velmo::chart {
namespace chart_toolbar_test {
namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Calls = std::vector<std::string>;

// Rows are in button order, so button n is at n - 1; n must be 1 or more.
bool IsCheck(int n) { return ChartToolbarTable()[static_cast<std::size_t>(n - 1)].Check; }

// The check mark of `item` as the window shows it.
bool Marked(const ToolsFixture& fx, std::string_view item) {
  // Env is not const, hence the cast, and the qualified name picks the chart's environment over
  // the ToolsEnv that ToolsFixture's own Env gives. ItemMarked is asked, not Commands.Checked,
  // because some marks come from a switch: Kmenu_avg follows PriceAvgOn.
  return ItemMarked(const_cast<ToolsFixture&>(fx).ChartFixture::Env(), item);
}

// As the form does: a check button's state changes first.
bool Click(ToolsFixture& fx, int n, bool pressed = true) {
  // For a button that is not a check button the pressed argument has no effect, so cases for such
  // buttons simply pass false.
  if (IsCheck(n)) fx.Commands.SetPressed(n, pressed);
  ToolsEnv t = fx.Env();
  return ToolbarButtonClick(t, fx.F, fx.Tf, n);
}

TEST(ToolbarTable, EveryButtonHasOneRowAndItsTwinIsAMenuItemOrMenu) {
  const auto table = ToolbarCommandTable();
  ASSERT_EQ(table.size(), 24u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ToolbarCommand& c = table[i];
    SCOPED_TRACE(c.Number);
    EXPECT_EQ(c.Number, static_cast<int>(i) + 1);
    // Holds in both directions: a row without a twin must say None, and a row that says None must
    // have no twin.
    EXPECT_EQ(c.Twin.empty(), c.Rule == TwinRule::None);
    if (c.Twin.empty()) continue;
    const int at = MenuIndex(c.Twin);
    ASSERT_GE(at, 0);
    // Where the menu table names its toolbar twin, it names this button.
    const int named = ChartMenuTable()[static_cast<std::size_t>(at)].ToolbarButton;
    // 0 means the menu row names no button, which is allowed; the toolbar table may still give
    // that item as a twin.
    if (named != 0) {
      EXPECT_EQ(named, c.Number);
    }
  }
}

// The buttons that do what their analysis-menu twin does: from the same
// state, the same calls and the same state.
TEST(ToolbarTable, ButtonsMarkedSameDoWhatTheirTwinDoes) {
  for (const ToolbarCommand& c : ToolbarCommandTable()) {
    if (c.Rule != TwinRule::Same) continue;
    // Only twins in the overlay menu's table can be run through OverlayMenuClick. Other buttons
    // marked Same, such as 14, are skipped here and covered by kCases.
    bool twinHere = false;
    for (const OverlayItem& i : OverlayItemTable()) twinHere |= i.Item == c.Twin;
    if (!twinHere) continue;
    SCOPED_TRACE(c.Number);
    // Round 0 starts from the fixture's defaults and presses the button once. Round 1 first clicks
    // both sides once to switch the command on, then releases the button, while the menu side just
    // clicks its item again.
    for (int round = 0; round < 2; ++round) {
      // Two separate fixtures, so neither path sees what the other changed. The logs compared
      // below also hold the calls of the preparing click.
      ToolsFixture viaButton, viaMenu;
      for (int r = 0; r < round; ++r) {  // the second round starts from on
        Click(viaButton, c.Number, true);
        ToolsEnv t = viaMenu.Env();
        OverlayMenuClick(t, c.Twin);
      }
      Click(viaButton, c.Number, round == 0);
      ToolsEnv t = viaMenu.Env();
      OverlayMenuClick(t, c.Twin);
      EXPECT_EQ(viaButton.Calls, viaMenu.Calls);
      EXPECT_EQ(viaButton.Commands, viaMenu.Commands);
      EXPECT_EQ(viaButton.Windows.PanMode, viaMenu.Windows.PanMode);
      EXPECT_EQ(viaButton.Chart.BottomSignalOn, viaMenu.Chart.BottomSignalOn);
    }
  }
}

// The buttons that go their own way.
struct ButtonCase {
  // One click and what must come of it. A null Setup means the fixture's defaults, which several
  // cases rely on: K-line view, average lines on, no selected bar. The calls are compared in order
  // and without ResetAtLoad; a null Check means the calls say enough. Setup and Check are plain
  // function pointers, so their lambdas cannot capture anything.
  const char* name;
  int button;
  bool pressed;
  void (*Setup)(ToolsFixture&);
  Calls calls;
  void (*Check)(const ToolsFixture&);
};

const ButtonCase kCases[] = {
    {"1 in the minute view pops up the window menu", 1, false, [](ToolsFixture& f) { f.Windows.MinuteChartFlag = -1; },
     {"popup KdayWinG"}, nullptr},
    {"1 in the K-line view shows the minute view in front", 1, false, nullptr,
     {"LoadMinuteLine", "DrawMinuteChart"},
     [](const ToolsFixture& f) {
       // The flag is -1 for the minute view, and 2 is the value ActiveView has with the chart in
       // front.
       EXPECT_EQ(f.Windows.MinuteChartFlag, -1);
       EXPECT_EQ(f.Windows.ActiveView, 2);
     }},
    {"2 in the K-line view pops up the period menu", 2, false, nullptr, {"popup Kmenu_date"}, nullptr},
    {"2 in the minute view shows the K-line view", 2, false, [](ToolsFixture& f) { f.Windows.MinuteChartFlag = -1; },
     {"LoadKline", "DrawKlineWindow"}, [](const ToolsFixture& f) { EXPECT_EQ(f.Windows.MinuteChartFlag, 0); }},
    {"3 closes the chart for the multi-stock view", 3, false, nullptr, {"close window", "open FrmDgpk"},
     [](const ToolsFixture& f) { EXPECT_EQ(f.Windows.ActiveView, 6); }},
    {"4 pressed while the lines are on draws nothing", 4, true, nullptr, {}, nullptr},
    {"4 pressed with the lines off draws them", 4, true,
     [](ToolsFixture& f) {
       // The fixture starts with the lines on, so the switch is cleared first; otherwise the press
       // would return early. One line of 5 days is set up, in slot 1 because the lines count from
       // 1, and gives exactly one drawing call.
       f.Chart.PriceAvgOn = 0;
       f.Market.Settings.AvgLineTable[0].Count = 1;
       f.Market.Settings.AvgLineTable[0].Lines[1].Days = 5;
     },
     {"price avg 1 days 5"},
     [](const ToolsFixture& f) {
       EXPECT_EQ(f.Chart.PriceAvgOn, -1);
       EXPECT_TRUE(Marked(f, "Kmenu_avg"));
     }},
    // The mark is the switch's.
    {"4 released without the mark changes nothing", 4, false, [](ToolsFixture& f) { f.Chart.PriceAvgOn = 0; }, {},
     [](const ToolsFixture& f) { EXPECT_EQ(f.Chart.PriceAvgOn, 0); }},
    {"4 released with the mark redraws", 4, false, [](ToolsFixture& f) { f.Chart.PriceAvgOn = -1; },
     {"DrawKlineWindow"}, [](const ToolsFixture& f) {
       // The switch alone was set up, and the mark goes with it: nothing in the case touches a
       // mark of its own.
       EXPECT_EQ(f.Chart.PriceAvgOn, 0);
       EXPECT_FALSE(Marked(f, "Kmenu_avg"));
     }},
    {"5 pressed with the mark set draws nothing", 5, true,
     [](ToolsFixture& f) { f.Commands.SetChecked("Kmenu_Endavg", true); }, {}, nullptr},
    {"5 released with the mark set erases the line", 5, false,
     [](ToolsFixture& f) { f.Commands.SetChecked("Kmenu_Endavg", true); }, {"DrawDarkHorseLine"},
     [](const ToolsFixture& f) { EXPECT_FALSE(f.Commands.Checked("Kmenu_Endavg")); }},
    {"6 pressed shows the side list and leaves the pan mark", 6, true,
     [](ToolsFixture& f) { f.Commands.SetChecked("Kmenu_MoveP", true); f.Windows.PanMode = -1; },
     {"LoadKline", "DrawKlineWindow", "ShowSideList"},
     [](const ToolsFixture& f) {
       // ShowSideList comes last in the calls because the chart-mode switch shows the list after
       // drawing, once SideListOn is 1.
       EXPECT_EQ(f.Chart.SideListOn, 1);
       EXPECT_TRUE(f.Commands.Checked("Kmenu_MoveP"));
     }},
    {"6 released while off does nothing", 6, false, nullptr, {}, nullptr},
    {"7 always ends in the K-line view, wide", 7, true, [](ToolsFixture& f) { f.Windows.MinuteChartFlag = -1; },
     {"LoadKline", "DrawKlineWindow"},
     [](const ToolsFixture& f) {
       // Started in the minute view on purpose, to show that the flag is forced back to 0.
       EXPECT_EQ(f.Chart.WideViewOn, 1);
       EXPECT_EQ(f.Windows.MinuteChartFlag, 0);
     }},
    {"8 released clears the mark; the glyphs stay", 8, false,
     [](ToolsFixture& f) { f.Chart.BottomSignalOn = 1; f.Commands.SetChecked("KbuysellSet1", true); }, {},
     [](const ToolsFixture& f) {
       // The empty call list is the point of this case: switch and mark go off, but no redraw
       // follows.
       EXPECT_EQ(f.Chart.BottomSignalOn, 0);
       EXPECT_FALSE(f.Commands.Checked("KbuysellSet1"));
     }},
    {"9 lists the big trades of the data date", 9, false, [](ToolsFixture& f) { f.Market.DataDate = 20261215; },
     {"ShowBigTradeList 20261215"}, nullptr},
    {"11 shows the F10 text", 11, false, nullptr, {"ShowF10Text"}, nullptr},
    {"11 takes a shown text away", 11, false, [](ToolsFixture& f) { f.Chart.TextViewOn = 1; }, {"clear F10"},
     [](const ToolsFixture& f) {
       EXPECT_EQ(f.Chart.TextViewOn, 0);
       EXPECT_FALSE(f.F.IsVisible(Control::F10Txt));
     }},
    // Moving the selected bar draws its cursor line, as every command that
    // sets it does.
    {"13 with no selected bar selects the last one with its line", 13, true,
     [](ToolsFixture& f) { f.Commands.SetChecked("Kmenu_Cjfb", true); }, {"DrawCursorLine 300", "DrawFloatChips 300"},
     [](const ToolsFixture& f) {
       // Kmenu_Cjfb was set beforehand, so this shows that the two marks exclude each other. The
       // cursor line is drawn before the chips because the bar has to be selected first.
       EXPECT_TRUE(f.Commands.Checked("Kmenu_Cmfb"));
       EXPECT_FALSE(f.Commands.Checked("Kmenu_Cjfb"));
       EXPECT_EQ(f.View.CursorBar, 300);
     }},
    {"13 released repaints the quotes", 13, false, [](ToolsFixture& f) { f.Commands.SetChecked("Kmenu_Cmfb", true); },
     {"DrawQuotePanel"}, [](const ToolsFixture& f) { EXPECT_FALSE(f.Commands.Checked("Kmenu_Cmfb")); }},
    {"14 opens the condition selection", 14, false, nullptr, {"open FrmSele"}, nullptr},
    {"15 for a stock shows the bid/ask details", 15, false, [](ToolsFixture& f) { f.Market.CurMarket = 1; },
     {"ShowDetails 4"}, [](const ToolsFixture& f) { EXPECT_EQ(f.Windows.ActiveView, 4); }},
    {"15 for an index does nothing", 15, false, [](ToolsFixture& f) { f.Market.CurMarket = 16; }, {}, nullptr},
    {"16 for the Shenzhen index does nothing", 16, false, [](ToolsFixture& f) { f.Market.CurMarket = 32; }, {},
     nullptr},
    {"16 for a stock shows the book", 16, false, [](ToolsFixture& f) { f.Market.CurMarket = 2; }, {"ShowDetails 5"},
     nullptr},
    {"17 pops up the drawing tools", 17, false, nullptr, {"popup Kmenu_LineA"}, nullptr},
    {"18 pressed with no selected bar still tracks", 18, true, nullptr, {},
     [](const ToolsFixture& f) {
       // Pressing writes the switch and calls nothing, which is why no bar is needed; the menu
       // mark follows from the switch.
       EXPECT_EQ(f.Market.Settings.PanelTrackOn, -1);
       EXPECT_TRUE(Marked(f, "Kmenu_Pakopen"));
     }},
    {"18 released hides the tracker", 18, false, [](ToolsFixture& f) { f.Market.Settings.PanelTrackOn = -1; }, {},
     [](const ToolsFixture& f) {
       EXPECT_EQ(f.Market.Settings.PanelTrackOn, 0);
       EXPECT_FALSE(f.F.IsVisible(Control::PakPic));
     }},
    {"19 shows the panel analysis", 19, false, nullptr, {"ShowPanelAnalysis 2"}, nullptr},
    {"20 opens the point-and-figure chart", 20, false, nullptr, {"PaintOXChart 8.500000 0.085000 2"},
     [](const ToolsFixture& f) { EXPECT_EQ(f.Chart.OXChartOn, -1); }},
    {"21 opens the spiral forecast", 21, false, nullptr, {"DrawCursorLine 300", "SpiralForecast"}, nullptr},
    {"22 opens the counter-clockwise chart", 22, false, nullptr, {"DrawNClock 15"}, nullptr},
    // The switch waits for a confirmed rule; leaving the dialog changes nothing.
    {"23 pressed shows the dialog without switching the arrows on", 23, true, nullptr, {"ShowIndicationDialog"},
     [](const ToolsFixture& f) {
       EXPECT_EQ(f.Chart.IndicationSwitch, 0);
       EXPECT_TRUE(f.Commands.Checked("Kmenu_BuySelInd"));
     }},
    {"23 pressed with the mark set does nothing", 23, true,
     [](ToolsFixture& f) { f.Commands.SetChecked("Kmenu_BuySelInd", true); }, {}, nullptr},
    {"23 released with the mark redraws without arrows", 23, false,
     [](ToolsFixture& f) {
       // Both are needed: without the mark a release returns early, and without the switch at -1
       // the check for 0 would prove nothing.
       f.Commands.SetChecked("Kmenu_BuySelInd", true);
       f.Chart.IndicationSwitch = -1;
     },
     {"DrawKlineWindow"}, [](const ToolsFixture& f) { EXPECT_EQ(f.Chart.IndicationSwitch, 0); }},
    {"24 opens the news browser on category 0", 24, false, [](ToolsFixture& f) { f.Windows.NewsCategory = 2; },
     {"open FrmF10"}, [](const ToolsFixture& f) { EXPECT_EQ(f.Windows.NewsCategory, 0); }},
};

// Each case gets a fresh fixture, so the order of kCases does not matter and no state leaks from
// one button to the next.
TEST(ToolbarButtons, EachButtonRunsItsOwnSteps) {
  for (const ButtonCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ToolsFixture fx;
    // Placed before the case's Setup runs, so a case could still change it.
    fx.F.Geo.picN = {30, 600, 800, 100, true};
    if (c.Setup) c.Setup(fx);
    Click(fx, c.button, c.pressed);
    // Logged by the K-line view along the way; the expected lists leave it out, so it is dropped
    // before comparing.
    std::erase_if(fx.Calls, [](const std::string& s) { return s == "ResetAtLoad"; });
    // An exact match in order and number: an extra redraw fails the case just as a missing one
    // does.
    EXPECT_THAT(fx.Calls, ElementsAreArray(c.calls));
    if (c.Check) c.Check(fx);
  }
}

TEST(ToolbarButtons, TheWindowsClickTakesTheToolbarsNumbersOnly) {
  // Just outside the range on both sides, with kToolbarButtons + 1 being 25, plus a negative
  // number.
  for (int n : {0, -1, kToolbarButtons + 1}) {
    ToolsFixture fx;
    ToolsEnv t = fx.Env();
    EXPECT_FALSE(ToolbarButtonTaken(t, fx.F, fx.Tf, n)) << n;
    EXPECT_THAT(fx.Calls, ElementsAre()) << n;
  }
  ToolsFixture fx;
  ToolsEnv t = fx.Env();
  // True means the number belongs to the toolbar, not that the command succeeded, so the logged
  // calls are checked as well.
  EXPECT_TRUE(ToolbarButtonTaken(t, fx.F, fx.Tf, 2));  // the K-line view: the date menu
  EXPECT_FALSE(fx.Calls.empty());
}

TEST(ToolbarButtons, ACommandStopsAtAFailedStepAndKeepsWhatItDid) {
  ToolsFixture fx;
  // The seam gets only a pointer to this empty registry, so it has to live until the click is
  // over. Open then reports failure by returning false.
  const WindowRegistry none;  // no such window
  fx.Seams.Windows.Registry = &none;
  fx.Windows.NewsCategory = 3;
  EXPECT_FALSE(Click(fx, 24));
  // The category was set to 0 in the step before the failed Open and is not put back to 3.
  EXPECT_EQ(fx.Windows.NewsCategory, 0);

  ToolsFixture fy;
  // Here the step fails by throwing, not by returning false. Click must still return false, and
  // ActiveView keeps the 4 set by the step before. The market is set to a stock, since an index
  // would end the command before either step.
  fy.Seams.Trades.ShowDetails = [](int) { throw std::runtime_error("no window"); };
  fy.Market.CurMarket = 1;
  EXPECT_FALSE(Click(fy, 15));
  EXPECT_EQ(fy.Windows.ActiveView, 4);
}

TEST(ToolbarButtons, HidingTheToolbarAndShowingItAgainRestoresThePressedStates) {
  ToolsFixture fx;
  ToolsEnv t = fx.Env();
  // The click flips the mark, so it must be set for the first click to hide the toolbar.
  fx.Commands.SetChecked("Kmenu_ToolBar", true);  // as the load leaves it
  Kmenu_ToolBar_Click(t, fx.F);
  EXPECT_EQ(fx.Chart.ToolbarOn, 0);
  EXPECT_FALSE(fx.F.IsVisible(Control::Toolb));
  EXPECT_THAT(fx.Calls, ElementsAre("LoadKline", "DrawKlineWindow"));
  // While hidden the switches change, and the pressed states are stale.
  fx.Chart.SideListOn = 1;
  // Changed through the fixture after t was taken; the second click sees the new values through
  // the same environment.
  fx.Chart.HexagramPanelOn = -1;
  fx.Commands.SetChecked("Kmenu_Cmfb", true);
  // Made stale by hand: PriceAvgOn is still on from the fixture's defaults, so showing the toolbar
  // must press button 4 again.
  fx.Commands.SetPressed(4, false);
  // Emptied so that the last check sees only the calls of the second click.
  fx.Calls.clear();
  Kmenu_ToolBar_Click(t, fx.F);
  EXPECT_EQ(fx.Chart.ToolbarOn, 1);
  EXPECT_TRUE(fx.F.IsVisible(Control::Toolb));
  EXPECT_TRUE(fx.Commands.Checked("Kmenu_ToolBar"));
  // One button for each source: 4, 6 and 12 follow switches in the chart state, 13 follows a menu
  // mark.
  for (int b : {4, 6, 12, 13}) EXPECT_TRUE(fx.Commands.Pressed(b)) << b;
  for (int b : {5, 7, 8, 10, 17, 18, 23}) EXPECT_FALSE(fx.Commands.Pressed(b)) << b;
  // The same redraw as when hiding, plus the side list, because SideListOn was switched on in
  // between.
  EXPECT_THAT(fx.Calls, ElementsAre("LoadKline", "DrawKlineWindow", "ShowSideList"));
}

TEST(ToolBarCheck, PressesExactlyTheButtonsWhoseSwitchOrMarkIsOn) {
  // The eleven buttons that mirror a switch or a mark, each with the smallest change that turns
  // its source on. A new mirrored button needs a row here, or the loop below expects it to be
  // unpressed in every case.
  const struct {
    int button;
    void (*On)(ToolsFixture&);
  } cases[] = {
      {4, [](ToolsFixture& f) { f.Chart.PriceAvgOn = -1; }},
      {5, [](ToolsFixture& f) { f.Commands.SetChecked("Kmenu_Endavg", true); }},
      {6, [](ToolsFixture& f) { f.Chart.SideListOn = 1; }},
      {7, [](ToolsFixture& f) { f.Chart.WideViewOn = 1; }},
      {8, [](ToolsFixture& f) { f.Chart.BottomSignalOn = 1; }},
      {10, [](ToolsFixture& f) { f.Commands.SetChecked("Kmenu_MoveP", true); }},
      {12, [](ToolsFixture& f) { f.Chart.HexagramPanelOn = -1; }},
      {13, [](ToolsFixture& f) { f.Commands.SetChecked("Kmenu_Cmfb", true); }},
      {17, [](ToolsFixture& f) { f.Chart.DrawTool = 3; }},
      {18, [](ToolsFixture& f) { f.Market.Settings.PanelTrackOn = -1; }},
      {23, [](ToolsFixture& f) { f.Commands.SetChecked("Kmenu_BuySelInd", true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ToolsFixture fx;
    // On by default in the fixture; left so, button 4 would be pressed in every case.
    fx.Chart.PriceAvgOn = 0;
    fx.Commands.SetPressed(1, true);  // not a mirrored button: left alone
    // All eleven start pressed, so ToolBarCheck has to release the other ten and cannot pass by
    // only pressing buttons.
    for (const auto& other : cases) fx.Commands.SetPressed(other.button, true);
    c.On(fx);
    // ToolBarCheck takes the chart's environment, not the ToolsEnv that fx.Env() would give.
    ToolBarCheck(fx.ChartFixture::Env());
    // For the case of button 17, with DrawTool at 3, only 1 and 17 may still be pressed among the
    // 24.
    for (int b = 1; b <= 24; ++b) EXPECT_EQ(fx.Commands.Pressed(b), b == c.button || b == 1) << b;
  }
}

}  // namespace
}  // namespace chart_toolbar_test
}  // namespace velmo::chart
