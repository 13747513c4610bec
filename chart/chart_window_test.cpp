/*
 * Drives the chart window's life cycle and menu switches against a recording form, with no real
 * window shown. A ChartFixture holds the settings, chart state, window flags and command marks and
 * lists outside calls in fx.Calls; a RecordingForm keeps the geometry, visibility and marks and
 * logs form steps in f.Log. The fixture stands for state that outlives a window, so tests of
 * reopening load a second form over the same fixture. Tests that expect an exact call list clear
 * fx.Calls first, because a load leaves entries of its own.
 */
#include "chart/chart_window.h"

#include <gtest/gtest.h>

#include <string>

#include "chart/chart_names.h"
#include "chart/chart_switches.h"
#include "chart/chart_test_fixture.h"
#include "platform/gbk.h"
#include "platform/vkeys.h"

namespace velmo::chart {
namespace chart_window_test {
namespace {

using testing_support::ChartFixture;
using testing_support::RecordingForm;

// Sets every switch of the table on (its "on" value by its coding).
void SwitchEverythingOn(ChartFixture& fx) {
  // s and o refer to the same fx.Chart, once as ChartState and once as its OverlaySwitches part,
  // so both groups of assignments land in one object.
  store::ChartState& s = fx.Chart;
  // The on value differs by switch: some use -1 and others 1. A new switch has to be set here with
  // its own coding, or the tests that expect its mark after this call fail.
  s.PriceAvgOn = s.VolAvgOn = s.MainLifeLineOn = -1;
  s.CostAvgOn = s.WaterfallOn = s.TrendLinesOn = s.LifeLineOn = s.DivideLineOn = s.XiolOn = 1;
  s.RiskWarningOn = 1;
  s.CdpOn = 1;
  store::OverlaySwitches& o = fx.Chart;
  o.BottomSignalOn = 1;
  o.IndicationSwitch = o.IndOverlayOn = o.SupportPressureOn = -1;
  o.MinuteVolPriceOn = o.KeepLinesOn = o.IndexOverlayOn = 1;
  o.LimitScaleOn = o.OpenRulerOn = -1;
  fx.Windows.PanMode = -1;
  fx.Market.Settings.PanelTrackOn = -1;
  fx.Market.Settings.BigTradeAlertOn = 1;
  fx.Market.Settings.RecvMinuteOn = 1;
  // RecvDayMode has three states, not two. The value 2 marks the second of its two menu items,
  // which the reopening test relies on.
  fx.Market.Settings.RecvDayMode = 2;
}

// The start values are compared before Form_Load runs, so they are those of an untouched fixture
// and not something the load wrote.
TEST(ChartSwitches, ProgramStartValuesAndMarksAtTheFirstLoad) {
  ChartFixture fx;
  const ChartEnv e = fx.Env();
  for (const SwitchRow& r : ChartSwitchTable()) {
    SCOPED_TRACE(std::string(r.Name));
    EXPECT_EQ(r.Get(e), r.StartValue);
  }
  RecordingForm f;
  Form_Load(e, f);
  // Price and volume average lines on, risk warnings on, toolbar shown,
  // everything else off.
  for (const MenuEntry& m : ChartMenuTable()) {
    if (!m.Checkable) continue;
    SCOPED_TRACE(std::string(m.Name));
    const bool on = m.Name == "Kmenu_avg" || m.Name == "Kmenu_Navg" || m.Name == "KmenuTop" || m.Name == "Kmenu_ToolBar";
    EXPECT_EQ(f.Shown.Checked(m.Name), on);
  }
  EXPECT_TRUE(f.Shown.Pressed(4));
  for (int b : {5, 6, 7, 8, 10, 12, 13, 17, 18, 23}) EXPECT_FALSE(f.Shown.Pressed(b)) << b;
  for (std::string_view item : {"Kmenu_ZqdD", "Kmenu_ZqdK", "Kmenu_highlow"}) EXPECT_FALSE(f.Shown.Enabled(item));
}

// Two forms share one fixture. The second form starts with no history, so the marks it shows come
// from the second load reading the kept switches.
TEST(ChartSwitches, MarksAfterReopenFollowTheSwitches) {
  ChartFixture fx;
  const ChartEnv e = fx.Env();
  RecordingForm first;
  // These marks are set through the fixture's commands, which survive the first form. The second
  // load therefore has to clear them itself, as the check near the end demands.
  Form_Load(e, first);
  // The mark-only overlays are on when the window closes.
  for (std::string_view item : MarkOnlyOverlays()) fx.Commands.SetChecked(item, true);
  SwitchEverythingOn(fx);
  Form_Unload(e, first);
  RecordingForm again;
  Form_Load(e, again);
  for (const SwitchRow& r : ChartSwitchTable()) {
    // Rows whose mark the load leaves alone, or which have no mark, say nothing about their switch
    // here.
    if (r.Mark == MarkAtLoad::NotTouched || r.Mark == MarkAtLoad::NoMark) continue;
    SCOPED_TRACE(std::string(r.Name));
    if (r.Mark == MarkAtLoad::RecvDay) {
      EXPECT_FALSE(again.Shown.Checked(r.Item));
      EXPECT_TRUE(again.Shown.Checked(r.Item2));
    } else {
      // The persisting -1/0 switches (IndicationSwitch, IndOverlayOn,
      // SupportPressureOn, PanModeOn) included: their marks say what the
      // redraw shows, so the next click turns them off.
      EXPECT_TRUE(again.Shown.Checked(r.Item));
    }
  }
  for (std::string_view item : MarkOnlyOverlays()) EXPECT_FALSE(again.Shown.Checked(item)) << item;
  for (int b : {4, 8, 10, 18, 23}) EXPECT_TRUE(again.Shown.Pressed(b)) << b;
}

// The items whose mark is their switch's read the mark from the switch, as
// the load marks them; the items whose mark is state of its own read nothing.
TEST(ChartSwitches, AMarkThatIsItsSwitchsReadsTheSwitch) {
  const char* kFollow[] = {"Kmenu_Cyc",     "Kmenu_PoBu",   "Kmenu_QuXi",         "Kmenu_Life",       "Kmenu_Fsl",
                           "Kmenu_Xiol",    "kmenu_price",  "KbuysellSet1",       "KmenuTop",         "Kmenu_cdp",
                           "Kmenu_ToolBar", "Kmenu_avg",    "Kmenu_Navg",         "Kmenu_CBavg",      "Kmenu_Pakopen",
                           "Kmenu_Jsb",     "Kmenu_AddMin", "Kmenu_AddKDayNOver", "Kmenu_AddKDayOver"};
  for (const bool on : {false, true}) {
    ChartFixture fx;
    if (on) SwitchEverythingOn(fx);
    const ChartEnv e = fx.Env();
    // Marks are set without a form, so the expected values are read straight from fx.Commands.
    SetCheckMarksAtLoad(e);
    for (const char* item : kFollow) {
      SCOPED_TRACE(std::string(item) + (on ? " on" : " off"));
      const std::function<bool()> read = SwitchMarkReader(e, item);
      // An item without a reader gives an empty std::function, and calling that throws. The
      // assertion stops the test before the call.
      ASSERT_TRUE(read);
      EXPECT_EQ(read(), fx.Commands.Checked(item));
    }
    // Read each time: a switch turned after the load shows at once.
    const std::function<bool()> cdp = SwitchMarkReader(e, "Kmenu_cdp");
    // The reader was made before this change. With on true, CdpOn goes from 1 to 0 and the same
    // reader must now give false; with on false it goes to 1 and must give true.
    fx.Chart.CdpOn = on ? 0 : 1;
    EXPECT_EQ(cdp(), !on);
  }
  ChartFixture fx;
  for (const char* item : {"KmenuDpri", "Kmenu_Endavg", "Kmenu_MoveP"})
    EXPECT_FALSE(SwitchMarkReader(fx.Env(), item)) << item;
}

// Mode 0 marks neither item, 1 marks Kmenu_AddKDayNOver and 2 marks Kmenu_AddKDayOver, so the two
// marks are never set together.
TEST(ChartSwitches, RecvDayModeMarksOneOfTwoItems) {
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    ChartFixture fx;
    fx.Market.Settings.RecvDayMode = static_cast<std::int16_t>(mode);
    SetCheckMarksAtLoad(fx.Env());
    EXPECT_EQ(fx.Commands.Checked("Kmenu_AddKDayNOver"), mode == 1);
    EXPECT_EQ(fx.Commands.Checked("Kmenu_AddKDayOver"), mode == 2);
  }
}

// A switch's name must be found as a variable and not as an alias, and its menu items must exist
// in the menu table. An empty item name passes, as a switch may have no item.
TEST(ChartSwitches, EverySwitchIsNamedAsTheChartNamesIt) {
  for (const SwitchRow& r : ChartSwitchTable()) {
    SCOPED_TRACE(std::string(r.Name));
    EXPECT_NE(FindChartName(r.Name), nullptr);
    EXPECT_EQ(FindChartAlias(r.Name), nullptr);
    EXPECT_TRUE(r.Item.empty() || MenuIndex(r.Item) >= 0);
    EXPECT_TRUE(r.Item2.empty() || MenuIndex(r.Item2) >= 0);
  }
  // An alias never names a variable of its own.
  for (const ChartName& n : ChartNameTable()) {
    // Aliases are one string separated by single spaces. For "A B", the first pass takes "A" and
    // drops two characters, and the second finds no space and takes "B".
    std::string_view list = n.Aliases;
    while (!list.empty()) {
      const std::size_t end = list.find(' ');
      const std::string_view alias = list.substr(0, end);
      EXPECT_EQ(FindChartName(alias), nullptr) << alias;
      // This has to leave before the removal below: npos + 1 wraps to 0, which would remove
      // nothing and repeat the last alias forever.
      if (end == std::string_view::npos) break;
      list.remove_prefix(end + 1);
    }
  }
  // The two life lines.
  EXPECT_EQ(FindChartAlias("BrandLifeSwitch")->Name, "LifeLineOn");
  // The alias resembles LifeLineOn but belongs to MainLifeLineOn, while LifeLineOn is reached
  // through BrandLifeSwitch. Swapping the two would turn the wrong line on.
  EXPECT_EQ(FindChartAlias("LifeLineSwitch")->Name, "MainLifeLineOn");
}

TEST(ChartLoad, StepsInOrder) {
  ChartFixture fx;
  // These fields start away from the values the load should give them, so the checks below can
  // pass only if the load really writes them.
  fx.Windows.KeyWizardState = 2;
  fx.Windows.ChartTextEditing = 1;
  fx.Chart.CurAvgLine = 7;
  fx.Chart.TextViewOn = 1;
  fx.Market.Settings.ColorTable.KBackColor = 0xE0E0E0;
  RecordingForm f;
  Form_Load(fx.Env(), f);
  EXPECT_EQ(fx.Calls.front(), "ResetAtLoad");
  EXPECT_EQ(fx.Windows.ChartWindowShown, 1);
  EXPECT_EQ(fx.Windows.KeyWizardState, 1);
  EXPECT_EQ(fx.Windows.ChartTextEditing, 0);
  EXPECT_EQ(fx.Chart.CurAvgLine, 1);
  EXPECT_EQ(fx.Chart.CurVolAvgLine, 1);
  EXPECT_EQ(fx.Chart.TextViewOn, 0);
  // A selection of the form's log lines. Other lines may stand between them, but their relative
  // order must hold.
  const char* order[] = {
      "caption 银帆《澄川》[精研版Ver 2.12]-[技术分析]",
      "size PakPic 11",
      "hide F10Txt",
      "hide gPic",
      "autoredraw picK off",
      "font picJ System",
      "show Toolb",
      "back picK",
      "hide DynaP",
      "popup 31",
      "menus",
      "place",
      "layout",
  };
  // Starting at -1 lets the first expected line be the very first log entry, index 0. Each later
  // line must have a higher index than the one before.
  int at = -1;
  for (const char* line : order) {
    SCOPED_TRACE(line);
    const int i = f.IndexOf(line);
    EXPECT_GT(i, at);
    at = i;
  }
  for (Control c : kChartPanes) EXPECT_EQ(f.Back[c], 0xE0E0E0) << ControlName(c);
  EXPECT_EQ(f.Back[Control::Picscale], 0xE0E0E0);
  EXPECT_EQ(f.Back[Control::selPic], 0xE0E0E0);
  for (Control c : {Control::PakPic, Control::labtm, Control::FrmeChg, Control::gPic, Control::F10Txt,
                    Control::DynaP, Control::DynaN, Control::DynaA})
    EXPECT_FALSE(f.IsVisible(c)) << ControlName(c);
  EXPECT_FALSE(f.Shown.Visible("KmPop(0)"));
}

TEST(ChartLoad, ToolbarHiddenWhenSwitchedOff) {
  ChartFixture fx;
  fx.Chart.ToolbarOn = 0;
  RecordingForm f;
  Form_Load(fx.Env(), f);
  EXPECT_FALSE(f.IsVisible(Control::Toolb));
  EXPECT_FALSE(f.Shown.Checked("Kmenu_ToolBar"));
  // With the toolbar hidden, the layout gives its width back and the price pane starts at the left
  // edge.
  EXPECT_FLOAT_EQ(f.Geo.picK.Left, 0);
}

TEST(ChartLoad, IndicatorPopupHasOneItemPerEntryOf22Characters) {
  ChartFixture fx;
  // IndicatorLast is the last valid id, not a count: ids 0 to 5 make the six items expected below.
  fx.Indicators.IndicatorLast = 5;
  RecordingForm f;
  Form_Load(fx.Env(), f);
  ASSERT_EQ(f.Popup.size(), 6u);
  // Characters are counted, not bytes, since a Chinese character takes three bytes in UTF-8.
  for (const std::string& c : f.Popup) EXPECT_EQ(Utf8CharCount(c), 22u) << c;
  // The name fills 10 characters and the description 12. "IND0" gets six spaces and the
  // seven-character description five, 22 in all; in the next check twelve letters are cut to 10
  // and fourteen characters to 12.
  EXPECT_EQ(f.Popup[0], "IND0      指标说明文字0     ");
  EXPECT_EQ(IndicatorPopupCaption("ABCDEFGHIJKL", "一二三四五六七八九十甲乙丙丁"), "ABCDEFGHIJ一二三四五六七八九十甲乙");
}

TEST(ChartLoad, PlacesTheWindowAboveTheStrip) {
  for (int hide : {0, 1}) {
    SCOPED_TRACE(hide);
    ChartFixture fx;
    fx.Market.Settings.HideTaskBar = static_cast<std::int16_t>(hide);
    RecordingForm f;
    Form_Load(fx.Env(), f);
    // The height is 14910 with HideTaskBar 1 and 14460 with 0, so showing the task bar costs the
    // window another 450.
    EXPECT_EQ(f.Placed, (WindowPlace{0, 0, 19200, hide == 1 ? 15360 - 450.0 : 15360 - 900.0}));
  }
}

// f_init is called without a load before it, so the closing of both pop-ups is shown to come from
// the layout step itself.
TEST(ChartLoad, LayoutClosesTheDayInformationAndBigTradeList) {
  ChartFixture fx;
  fx.Windows.DayInfoShown = 1;
  fx.DayInfoLoaded = true;
  fx.Chart.BigTradeListShown = 1;
  fx.BigTradeListLoaded = true;
  RecordingForm f;
  f_init(fx.Env(), f);
  EXPECT_EQ(fx.Windows.DayInfoShown, 0);
  EXPECT_EQ(fx.Chart.BigTradeListShown, 0);
  EXPECT_FALSE(fx.DayInfoLoaded);
}

TEST(ChartLoad, TheTradeLoaderFillsAsManyRowsAsTheSidePanelHas) {
  ChartFixture fx;
  fx.Market.Trades.SideTradeRows = 0;
  RecordingForm f;
  Form_Load(fx.Env(), f);
  // Without this check the comparison below could pass with both counts still 0.
  ASSERT_GT(fx.Chart.SidePanelRows, 0);
  EXPECT_EQ(fx.Market.Trades.SideTradeRows, fx.Chart.SidePanelRows);
}

TEST(ChartSettings, OutOfRangeFieldsTakeTheirDefaults) {
  ChartFixture fx;
  store::Settings& s = fx.Market.Settings;
  s.IndicatorWindows = -7;
  s.CurPeriod = 77;
  // The table ends at id 30 here, so 3 and 30 are kept, while -1, 400 and 31 each fall back to 0.
  // A bad slot does not disturb its neighbours.
  s.PaneIndicator = {-1, 3, 400, 30, 31};
  fx.Chart.VisibleBars = -20;
  // Five lies in the gap between 0 and the least accepted count of 10, so it is refused although
  // it is positive.
  fx.Chart.AnalysisDays = 5;
  fx.Chart.SidePanelMode = 9;
  fx.Chart.CurPane = 12;
  fx.Chart.MinuteWindowKind = 3;
  RecordingForm f;
  Form_Load(fx.Env(), f);
  EXPECT_EQ(s.IndicatorWindows, 0);
  EXPECT_EQ(s.CurPeriod, 0);
  EXPECT_EQ(s.PaneIndicator, (std::array<std::int16_t, 5>{0, 3, 0, 30, 0}));
  EXPECT_EQ(fx.Chart.VisibleBars, 96);
  EXPECT_EQ(fx.Chart.AnalysisDays, 0);
  EXPECT_EQ(fx.Chart.SidePanelMode, 0);
  EXPECT_EQ(fx.Chart.CurPane, 1);
  EXPECT_EQ(fx.Chart.MinuteWindowKind, 0);
  // One indicator window laid out.
  EXPECT_TRUE(f.Geo.picA[0].Visible);
  EXPECT_FALSE(f.Geo.picA[1].Visible);
}

TEST(ChartSettings, UnknownIndicatorIdsShowTheFrameOnly) {
  ChartFixture fx;
  fx.Market.Settings.PaneIndicator = {0, 2, 31, -4, 5};
  const ChartEnv e = fx.Env();
  EXPECT_EQ(PaneIndicatorId(e, 1), 2);
  EXPECT_EQ(PaneIndicatorId(e, 2), -1);  // past IndicatorLast 30
  EXPECT_EQ(PaneIndicatorId(e, 3), -1);
  // Slot 5 is past the last slot, 4, and must give -1 without reading beyond the array.
  EXPECT_EQ(PaneIndicatorId(e, 5), -1);
  RecordingForm f;
  Pane_Paint(e, f, Control::picA1);
  // picA1 is window 1 counted from 0 but uses slot 2, whose id 31 is past the table. The paint
  // still takes place, with -1 as the indicator.
  EXPECT_EQ(fx.Calls.back(), "DrawIndicator 1 -1");
  EXPECT_EQ(fx.Chart.CurPane, 1);  // restored after the paint
}

TEST(ChartMode, MinuteAndKlineViewsShowTheirPanes) {
  ChartFixture fx;
  const ChartEnv e = fx.Env();
  RecordingForm f;
  Form_Load(e, f);
  fx.Calls.clear();
  ShowChartMode(e, f, -1);
  for (Control c : {Control::picK, Control::picN, Control::picA0}) EXPECT_FALSE(f.IsVisible(c));
  EXPECT_TRUE(f.Geo.DynaP.Visible);
  EXPECT_FALSE(f.Geo.DynaA.Visible);  // 常规窗口
  EXPECT_EQ(fx.Calls, (std::vector<std::string>{"LoadMinuteLine", "DrawMinuteChart"}));
  fx.Calls.clear();
  // The mark, the factor and the side list are set between the two switches, so the K-line switch
  // has something to clear, to reset and to show. The minute switch above ran without the side
  // list, hence no ShowSideList in its calls.
  fx.Commands.SetChecked("Kmenu_MoveP", true);
  fx.Market.Kline.RightsFactor = 0.5f;
  fx.Chart.SideListOn = 1;
  ShowChartMode(e, f, 0);
  EXPECT_TRUE(f.Geo.picK.Visible);
  EXPECT_TRUE(f.Geo.picN.Visible);
  EXPECT_TRUE(f.Geo.selPic.Visible);
  EXPECT_FALSE(f.IsVisible(Control::DynaP));
  EXPECT_FALSE(f.Shown.Checked("Kmenu_MoveP"));  // pan mode is off
  EXPECT_FLOAT_EQ(fx.Market.Kline.RightsFactor, 1.0f);
  EXPECT_EQ(fx.Calls, (std::vector<std::string>{"LoadKline", "DrawKlineWindow", "ShowSideList"}));
}

TEST(ChartResize, MinimiseRestoreAndTheFirstPaint) {
  ChartFixture fx;
  const ChartEnv e = fx.Env();
  RecordingForm f;
  Form_Load(e, f);
  for (int quoteUp : {1, 0}) {
    SCOPED_TRACE(quoteUp);
    fx.Windows.QuoteWindowShown = static_cast<std::uint8_t>(quoteUp);
    fx.Calls.clear();
    // Minimising sets ChartWindowShown to 0, and that is how the next call, with minimised false,
    // knows it is a restore and not an ordinary resize.
    Form_Resize(e, f, true);
    EXPECT_EQ(fx.Windows.ChartWindowShown, 0);
    Form_Resize(e, f, false);
    EXPECT_EQ(fx.Windows.ChartWindowShown, 1);
    // The calls of both steps in one list: task bar back and strip hidden, then task bar hidden
    // and strip shown. The quote window adds one call to each half only when it is up.
    std::vector<std::string> expected{"ShowTaskbarWindow", "HideStrip"};
    if (quoteUp) expected.push_back("HideQuoteWindow");
    expected.push_back("HideTaskbarWindow");
    if (quoteUp) expected.push_back("ShowQuoteWindow");
    expected.push_back("ShowStrip");
    EXPECT_EQ(fx.Calls, expected);
  }
  // A resize of the shown window before its first paint does nothing.
  fx.Windows.ChartDrawn = 0;
  fx.Calls.clear();
  f.Log.clear();
  Form_Resize(e, f, false);
  EXPECT_TRUE(fx.Calls.empty());
  EXPECT_TRUE(f.Log.empty());
  // The first paint of the price pane builds the view; then a resize redraws.
  Pane_Paint(e, f, Control::picK);
  EXPECT_EQ(fx.Windows.ChartDrawn, 1);
  EXPECT_EQ(fx.Calls, (std::vector<std::string>{"LoadKline", "DrawKlineWindow"}));
  fx.Calls.clear();
  Form_Resize(e, f, false);
  EXPECT_EQ(fx.Calls, (std::vector<std::string>{"LoadKline", "DrawKlineWindow"}));
}

TEST(ChartUnload, TypingInAnInputBoxSwitchesTheClassicChartsOff) {
  struct Case {
    std::string name;
    std::uint8_t inputActive;
    std::int16_t after;  // NClockOn, OXChartOn, VolAccumOn afterwards
  } cases[] = {{"typed in", 1, 0}, {"not typed in", 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartFixture fx;
    const ChartEnv e = fx.Env();
    RecordingForm f;
    Form_Load(e, f);
    fx.Windows.ActiveView = 2;
    // Set after the load, which puts this flag back to 0.
    fx.Windows.ChartTextEditing = c.inputActive;
    store::OverlaySwitches& o = fx.Chart;
    o.NClockOn = o.OXChartOn = o.VolAccumOn = -1;
    fx.RegionStatsLoaded = fx.DayInfoLoaded = fx.BigTradeListLoaded = true;
    fx.Calls.clear();
    f.Log.clear();
    Form_QueryUnload(e);
    Form_Unload(e, f);
    EXPECT_EQ(fx.Windows.ActiveView, 1);
    EXPECT_EQ(fx.Windows.ChartTextEditing, 0);
    EXPECT_EQ(o.NClockOn, c.after);
    EXPECT_EQ(o.OXChartOn, c.after);
    EXPECT_EQ(o.VolAccumOn, c.after);
    EXPECT_EQ(f.Logged("hide PicOX"), c.inputActive == 1);
    EXPECT_EQ(f.Logged("show Picscale"), c.inputActive == 1);
    // Both closing steps ask for the pop-ups to be closed, yet each close is recorded once: the
    // second request finds them already closed. The quote table is redrawn last.
    EXPECT_EQ(fx.Calls, (std::vector<std::string>{"CloseRegionStats", "CloseDayInfo", "CloseBigTradeList", "hqdisp"}));
  }
}

TEST(ChartUnload, StateOutlivesTheWindow) {
  ChartFixture fx;
  const ChartEnv e = fx.Env();
  RecordingForm f;
  Form_Load(e, f);
  // The values lie within their accepted ranges, so the second load's validation leaves them alone
  // and any change would come from the closing or the load itself.
  fx.Market.Settings.CurPeriod = 3;
  fx.Windows.MinuteChartFlag = -1;
  fx.Chart.VisibleBars = 48;
  fx.Chart.SideListOn = 1;
  fx.Chart.KeepLinesOn = 1;
  Form_Unload(e, f);
  RecordingForm again;
  Form_Load(e, again);
  EXPECT_EQ(fx.Market.Settings.CurPeriod, 3);
  EXPECT_EQ(fx.Windows.MinuteChartFlag, -1);
  EXPECT_EQ(fx.Chart.VisibleBars, 48);
  EXPECT_EQ(fx.Chart.SideListOn, 1);
  EXPECT_TRUE(again.Geo.selPic.Visible);
  EXPECT_TRUE(again.Shown.Checked("Kmenu_LineSave"));
}

TEST(ChartKeys, InputBoxTakesEveryKeyButEsc) {
  // 190 and 189 are the Windows virtual-key codes of the main keyboard's "." and "-", and 109 is
  // the numeric pad's minus. All are typed into a focused box, and without the focus they stay
  // with the window.
  for (int key : {vbKeyA, vbKey0, 190, 189, 109, vbKeyReturn, vbKeyLeft}) {
    EXPECT_TRUE(KeyGoesToInputBox(true, key)) << key;
    EXPECT_FALSE(KeyGoesToInputBox(false, key)) << key;
  }
  EXPECT_FALSE(KeyGoesToInputBox(true, vbKeyEscape));
}

}  // namespace
}  // namespace chart_window_test
}  // namespace velmo::chart
