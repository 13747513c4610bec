/*
 * Clicks overlay menu items on a fake chart and compares what they leave behind: the painter calls
 * logged in order, the check marks, the toolbar buttons and the switches. A test sets up a
 * ToolsFixture, takes a ToolsEnv from it and passes item names to OverlayMenuClick, which works on
 * the fixture's state through that environment. Plain on and off behaviour runs from one table;
 * further rules, such as those of the chip pair or the ex-rights items, get separate tests.
 * RunSteps is tried alone at the end.
 */
#include "chart/chart_overlay_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chart/chart_switches.h"
#include "chart/chart_tools_test_fixture.h"

namespace velmo::chart {
namespace chart_overlay_menu_test {
namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Calls = std::vector<std::string>;

// Each item from off: the first click turns it on, the second off.
struct ItemCase {
  const char* item;
  // Painter calls the first click must log, in this order and with no others; an empty list
  // demands that nothing is drawn.
  Calls on;
  Calls off;
  int button;                      // 0: none
  int (*Switch)(ToolsFixture&);    // the switch after on and after off, or nullptr
  int switchOn, switchOff;
};

int PriceAvg(ToolsFixture& f) { return f.Chart.PriceAvgOn; }
int VolAvg(ToolsFixture& f) { return f.Chart.VolAvgOn; }
int Life(ToolsFixture& f) { return f.Chart.MainLifeLineOn; }
int Cost(ToolsFixture& f) { return f.Chart.CostAvgOn; }
int Xiol(ToolsFixture& f) { return f.Chart.XiolOn; }
int Support(ToolsFixture& f) { return f.Chart.SupportPressureOn; }
int Ind(ToolsFixture& f) { return f.Chart.IndicationSwitch; }
int Bottom(ToolsFixture& f) { return f.Chart.BottomSignalOn; }
int Pan(ToolsFixture& f) { return f.Windows.PanMode; }
int Cdp(ToolsFixture& f) { return f.Chart.CdpOn; }
int MinVol(ToolsFixture& f) { return f.Chart.MinuteVolPriceOn; }

// The bars 201..300 are the fixture's visible range. The third column shows how an overlay comes
// off: an XOR overlay repeats its painter, one such as Kmenu_Cyc asks for the full
// DrawKlineWindow, and the chip items ask for DrawQuotePanel.
const ItemCase kCases[] = {
    {"Kmenu_avg", {"price avg 1 days 5", "price avg 2 days 10"}, {"DrawKlineWindow"}, 4, PriceAvg, -1, 0},
    {"Kmenu_Navg", {"vol avg 1 days 5"}, {"DrawKlineWindow"}, 0, VolAvg, -1, 0},
    {"Kmenu_CBavg", {"DrawMainLifeLine 201..300"}, {"DrawMainLifeLine 201..300"}, 0, Life, -1, 0},
    {"Kmenu_Cyc", {"DrawBrandLine 1 201..300"}, {"DrawKlineWindow"}, 0, Cost, 1, 0},
    {"Kmenu_Fsl", {"DrawBrandLine 5 201..300"}, {"DrawKlineWindow"}, 0, nullptr, 0, 0},
    {"Kmenu_Xiol", {"DrawBrandLine 6 201..300"}, {"DrawKlineWindow"}, 0, Xiol, 1, 0},
    {"kmenu_price", {"DrawPriceVolumeBands"}, {"DrawKlineWindow"}, 0, Support, -1, 0},
    // In the K-line view it only flips the switch and the mark.
    {"KmenuDpri", {}, {}, 0, MinVol, 1, 0},
    // The switch is the dialog's to set, on a confirmed rule.
    {"Kmenu_BuySelInd", {"ShowIndicationDialog"}, {"DrawKlineWindow"}, 23, Ind, 0, 0},
    {"KbuysellSet1", {"CalcBottomSignals", "DrawBottomSignals 201..300 1"}, {}, 8, Bottom, 1, 0},
    {"Kmenu_Endavg", {"DrawDarkHorseLine"}, {"DrawDarkHorseLine"}, 5, nullptr, 0, 0},
    // No selected bar: the cursor moves to the last visible bar with its line.
    {"Kmenu_Cmfb", {"DrawCursorLine 300", "DrawFloatChips 300"}, {"DrawQuotePanel"}, 13, nullptr, 0, 0},
    {"Kmenu_Cjfb", {"DrawCursorLine 300", "DrawTradeChips 300"}, {"DrawQuotePanel"}, 0, nullptr, 0, 0},
    {"Kmenu_tarn", {"DrawChannelOverlay"}, {"DrawChannelOverlay"}, 0, nullptr, 0, 0},
    {"Kmenu_Boll", {"DrawBollOverlay"}, {"DrawBollOverlay"}, 0, nullptr, 0, 0},
    {"Kmenu_RsiAdd", {"DrawDivergenceOverlay"}, {"DrawDivergenceOverlay"}, 0, nullptr, 0, 0},
    {"Kmenu_SARAdd", {"DrawSarOverlay"}, {"DrawSarOverlay"}, 0, nullptr, 0, 0},
    // The basis line is drawn with the copy pen: off redraws in full.
    {"Kmenu_JCfx", {"DrawBasisLine"}, {"DrawKlineWindow"}, 0, nullptr, 0, 0},
    {"Kmenu_cdp", {}, {}, 0, Cdp, 1, 0},
    {"Kmenu_MoveP", {}, {}, 10, Pan, -1, 0},
};

TEST(OverlayMenu, EachItemFlipsItsStateMarkAndButtonAndCallsItsPaintersOnAndOff) {
  for (const ItemCase& c : kCases) {
    SCOPED_TRACE(c.item);
    // A new fixture for each row, so the marks, buttons and moved chip cursor of one item can't
    // change what the next one draws.
    ToolsFixture fx;
    // The price averages start on in the fixture, and their item goes by PriceAvgOn, so without
    // the 0 the first click would turn them off.
    fx.Chart.PriceAvgOn = fx.Chart.VolAvgOn = 0;
    fx.Chart.RiskWarningOn = 0;
    // Row 0 is the one the chart reads in this setup. Its lines count from 1, so Lines[1] gives
    // the logged "price avg 1 days 5" and Lines[2] the 10-day line.
    fx.Market.Settings.AvgLineTable[0].Count = 2;
    fx.Market.Settings.AvgLineTable[0].Lines[1].Days = 5;
    fx.Market.Settings.AvgLineTable[0].Lines[2].Days = 10;
    fx.Market.Settings.VolAvgLineTable[0].Count = 1;
    fx.Market.Settings.VolAvgLineTable[0].Lines[1].Days = 5;
    ToolsEnv t = fx.Env();
    ASSERT_TRUE(OverlayMenuClick(t, c.item));
    EXPECT_THAT(fx.Calls, ElementsAreArray(c.on));
    EXPECT_TRUE(ItemMarked(t.e, c.item));
    if (c.button) {
      EXPECT_TRUE(fx.Commands.Pressed(c.button));
    }
    if (c.Switch) {
      EXPECT_EQ(c.Switch(fx), c.switchOn);
    }
    const std::size_t mid = fx.Calls.size();
    OverlayMenuClick(t, c.item);
    EXPECT_THAT(fx.CallsSince(mid), ElementsAreArray(c.off));
    EXPECT_FALSE(ItemMarked(t.e, c.item));
    if (c.button) {
      EXPECT_FALSE(fx.Commands.Pressed(c.button));
    }
    if (c.Switch) {
      EXPECT_EQ(c.Switch(fx), c.switchOff);
    }
  }
}

TEST(OverlayMenu, RiskWarningStartsOnSoTheFirstClickTurnsItOff) {
  ToolsFixture fx;
  ToolsEnv t = fx.Env();
  OverlayMenuClick(t, "KmenuTop");
  EXPECT_EQ(fx.Chart.RiskWarningOn, 0);
  EXPECT_TRUE(fx.Calls.empty());
  OverlayMenuClick(t, "KmenuTop");
  // Turning the warnings on has to calculate them before drawing. Turning them off logged nothing,
  // so this list holds the second click's calls alone.
  EXPECT_THAT(fx.Calls, ElementsAre("CalcRiskWarning", "DrawRiskWarnings 201..300 1"));
  EXPECT_TRUE(fx.Commands.Checked("KmenuTop"));
}

TEST(OverlayMenu, MinuteVolumePriceRedrawsOnlyInTheMinuteView) {
  ToolsFixture fx;
  // -1 puts the chart in the minute view. Turning on then draws over it, and turning off draws the
  // minute chart anew; in the K-line view the table row for this item expects no call at all.
  fx.Windows.MinuteChartFlag = -1;
  ToolsEnv t = fx.Env();
  OverlayMenuClick(t, "KmenuDpri");
  OverlayMenuClick(t, "KmenuDpri");
  EXPECT_THAT(fx.Calls, ElementsAre("DrawMinutePriceVolume", "DrawMinuteChart"));
}

TEST(OverlayMenu, ChipCursorAtOrAfterFirstBarStaysAndDrawsNoLine) {
  ToolsFixture fx;
  // 250 lies inside 201..300, so the cursor stays put and no DrawCursorLine precedes the chips.
  fx.View.CursorBar = 250;
  ToolsEnv t = fx.Env();
  OverlayMenuClick(t, "Kmenu_Cmfb");
  EXPECT_THAT(fx.Calls, ElementsAre("DrawFloatChips 250"));
  // Past LastBar stays too.
  ToolsFixture fy;
  // Only FirstBar is the limit: 320 lies past LastBar 300 and still reaches the painter unchanged.
  fy.View.CursorBar = 320;
  ToolsEnv u = fy.Env();
  OverlayMenuClick(u, "Kmenu_Cjfb");
  EXPECT_THAT(fy.Calls, ElementsAre("DrawTradeChips 320"));
}

TEST(OverlayMenu, TheTwoChipItemsClearEachOthersMarkButLeaveButton13) {
  ToolsFixture fx;
  fx.View.CursorBar = 250;
  ToolsEnv t = fx.Env();
  OverlayMenuClick(t, "Kmenu_Cmfb");
  OverlayMenuClick(t, "Kmenu_Cjfb");
  EXPECT_FALSE(fx.Commands.Checked("Kmenu_Cmfb"));
  EXPECT_TRUE(fx.Commands.Checked("Kmenu_Cjfb"));
  // Button 13 belongs to Kmenu_Cmfb, yet switching to Kmenu_Cjfb, which has no button, leaves it
  // pressed.
  EXPECT_TRUE(fx.Commands.Pressed(13));
}

TEST(OverlayMenu, PriceAveragesAlreadyOnTurnOffWhateverTheMarkSays) {
  ToolsFixture fx;  // PriceAvgOn starts -1 with no mark
  ToolsEnv t = fx.Env();
  // The switch decides, not the mark: a rule that went by the clear mark would turn the averages
  // on and call their painter.
  OverlayMenuClick(t, "Kmenu_avg");
  EXPECT_EQ(fx.Chart.PriceAvgOn, 0);
  EXPECT_THAT(fx.Calls, ElementsAre("DrawKlineWindow"));
}

TEST(OverlayMenu, PanRestoreGoesToTheNewestBarsAndEndsPanMode) {
  ToolsFixture fx;
  // A view moved back from the newest bars, with pan mode, its mark and button 10 all on, so the
  // restore has each of them to undo.
  fx.View.VisibleRange = {100, 199};
  fx.Windows.PanMode = -1;
  fx.Commands.SetChecked("Kmenu_MoveP", true);
  fx.Commands.SetPressed(10, true);
  ToolsEnv t = fx.Env();
  OverlayMenuClick(t, "Kmenu_MoveRes");
  EXPECT_EQ(fx.View.VisibleRange.LastBar, 300);
  EXPECT_EQ(fx.Windows.PanMode, 0);
  EXPECT_FALSE(fx.Commands.Checked("Kmenu_MoveP"));
  EXPECT_FALSE(fx.Commands.Pressed(10));
  EXPECT_THAT(fx.Calls, ElementsAre("DrawKlineWindow"));
}

TEST(OverlayMenu, ExRightsItemsDisableTheirPartnerAndTheFactorMultiplies) {
  ToolsFixture fx;
  ToolsEnv t = fx.Env();
  // Cancelling with nothing adjusted does nothing.
  OverlayMenuClick(t, "Kmenu_NotAdjust");
  EXPECT_TRUE(fx.Calls.empty());

  OverlayMenuClick(t, "Kmenu_ForeAdjust");
  EXPECT_FALSE(fx.Commands.Enabled("Kmenu_BackAdjust"));
  EXPECT_TRUE(fx.Commands.Enabled("Kmenu_ForeAdjust"));
  EXPECT_EQ(fx.Chart.RightsMode, 1);
  // Kmenu_ForeAdjust stays enabled so that it can be clicked again. The 0.25 is 0.5 * 0.5; a
  // factor that was replaced instead of multiplied would stay at 0.5.
  OverlayMenuClick(t, "Kmenu_ForeAdjust");  // one more gap
  EXPECT_FLOAT_EQ(fx.Market.Kline.RightsFactor, 0.25f);
  EXPECT_THAT(fx.Calls, ElementsAre("AdjustRights 1", "DrawKlineWindow", "AdjustRights 1", "DrawKlineWindow"));

  const std::size_t mid = fx.Calls.size();
  // Cancelling resets the mode and the factor and frees both items. The K-line is loaded again
  // before the redraw, so the picture no longer shows adjusted bars.
  OverlayMenuClick(t, "Kmenu_NotAdjust");
  EXPECT_TRUE(fx.Commands.Enabled("Kmenu_BackAdjust"));
  EXPECT_TRUE(fx.Commands.Enabled("Kmenu_ForeAdjust"));
  EXPECT_EQ(fx.Chart.RightsMode, 0);
  EXPECT_FLOAT_EQ(fx.Market.Kline.RightsFactor, 1.0f);
  EXPECT_THAT(fx.CallsSince(mid), ElementsAre("LoadKline", "DrawKlineWindow"));

  OverlayMenuClick(t, "Kmenu_BackAdjust");
  EXPECT_FALSE(fx.Commands.Enabled("Kmenu_ForeAdjust"));
  EXPECT_EQ(fx.Chart.RightsMode, 2);
}

TEST(OverlayMenu, CdpRecaptionsTheDayInformationOnlyWhileItShows) {
  ToolsFixture fx;
  ToolsEnv t = fx.Env();
  OverlayMenuClick(t, "Kmenu_cdp");
  EXPECT_TRUE(fx.Calls.empty());
  fx.Windows.DayInfoShown = 1;
  OverlayMenuClick(t, "Kmenu_cdp");
  EXPECT_THAT(fx.Calls, ElementsAre("InqCaption"));
  EXPECT_EQ(fx.Chart.CdpOn, 0);
  EXPECT_FALSE(fx.Commands.Checked("Kmenu_cdp"));
}

TEST(OverlayMenu, PriceAverageLinesBeyondTenAreDrawnAndAZeroDayLineIsPassedOn) {
  ToolsFixture fx;
  fx.Chart.PriceAvgOn = 0;
  // Only Count is set, so the lines' Days stay 0; such a line must still reach the painter instead
  // of being skipped.
  fx.Market.Settings.AvgLineTable[0].Count = 13;
  ToolsEnv t = fx.Env();
  OverlayMenuClick(t, "Kmenu_avg");
  ASSERT_EQ(fx.Calls.size(), 13u);
  EXPECT_EQ(fx.Calls[12], "price avg 13 days 0");
}

TEST(OverlayMenu, EveryTableItemIsHandledAndOthersAreLeftAlone) {
  for (const OverlayItem& i : OverlayItemTable()) {
    SCOPED_TRACE(std::string(i.Item));
    ToolsFixture fx;
    ToolsEnv t = fx.Env();
    EXPECT_TRUE(OverlayMenuClick(t, i.Item));
    EXPECT_GE(MenuIndex(i.Item), 0);
  }
  ToolsFixture fx;
  ToolsEnv t = fx.Env();
  // An item outside the table gives false, which tells the caller to try other handlers.
  EXPECT_FALSE(OverlayMenuClick(t, "Kmenu_Daily"));
}

TEST(OverlayMenu, AvgSetOpensTheEditor) {
  ToolsFixture fx;
  ToolsEnv t = fx.Env();
  OverlayMenuClick(t, "Kmenu_AvgSet");
  EXPECT_THAT(fx.Calls, ElementsAre("ShowAvgSet"));
}

TEST(RunSteps, AFailedStepSkipsTheRestAndKeepsWhatWasDone) {
  std::vector<int> done;
  // A throwing step counts as failed: the exception doesn't leave RunSteps, the third step is
  // skipped, and the 1 pushed by the first is not undone.
  EXPECT_FALSE(RunSteps({[&] { done.push_back(1); return true; },
                         [&]() -> bool { throw std::runtime_error("step"); },
                         [&] { done.push_back(3); return true; }}));
  EXPECT_THAT(done, ElementsAre(1));
  EXPECT_FALSE(RunSteps({[&] { return false; }, [&] { done.push_back(4); return true; }}));
  EXPECT_THAT(done, ElementsAre(1));
  EXPECT_TRUE(RunSteps({[&] { done.push_back(5); return true; }}));
}

}  // namespace
}  // namespace chart_overlay_menu_test
}  // namespace velmo::chart
