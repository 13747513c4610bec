/*
 * Keeps one row per chart switch and derives menu check marks and toolbar button states from those
 * rows. A row holds no value of its own: its getter reads the live switch out of the ChartEnv
 * passed in. At load the rule in MarkOf is applied once and the result written into the command
 * state. SwitchMarkReader wraps the same rule in a function that is evaluated each time it is
 * called, and ItemMarked uses that function where there is one and the stored mark otherwise.
 * ToolBarCheck draws on both switches and stored marks, so the marks must be up to date before it
 * runs.
 */
#include "chart/chart_switches.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "receive/day_state.h"

namespace velmo::chart {

namespace {

using M = MarkAtLoad;

// clang-format off
const SwitchRow kSwitches[] = {
    {"PriceAvgOn", "-1/0", -1, false, "Kmenu_avg", "", 4, M::NotZero, [](const ChartEnv& e) { return int{e.chart().PriceAvgOn}; }},
    {"VolAvgOn", "-1/0", -1, false, "Kmenu_Navg", "", 0, M::NotZero, [](const ChartEnv& e) { return int{e.chart().VolAvgOn}; }},
    {"MainLifeLineOn", "-1/0", 0, false, "Kmenu_CBavg", "", 0, M::NotZero, [](const ChartEnv& e) { return int{e.chart().MainLifeLineOn}; }},
    {"CostAvgOn", "1/0", 0, false, "Kmenu_Cyc", "", 0, M::WhenOne, [](const ChartEnv& e) { return int{e.chart().CostAvgOn}; }},
    {"WaterfallOn", "1/0", 0, false, "Kmenu_PoBu", "", 0, M::WhenOne, [](const ChartEnv& e) { return int{e.chart().WaterfallOn}; }},
    {"TrendLinesOn", "1/0", 0, false, "Kmenu_QuXi", "", 0, M::WhenOne, [](const ChartEnv& e) { return int{e.chart().TrendLinesOn}; }},
    {"LifeLineOn", "1/0", 0, false, "Kmenu_Life", "", 0, M::WhenOne, [](const ChartEnv& e) { return int{e.chart().LifeLineOn}; }},
    {"DivideLineOn", "1/0", 0, false, "Kmenu_Fsl", "", 0, M::WhenOne, [](const ChartEnv& e) { return int{e.chart().DivideLineOn}; }},
    {"XiolOn", "1/0", 0, false, "Kmenu_Xiol", "", 0, M::WhenOne, [](const ChartEnv& e) { return int{e.chart().XiolOn}; }},
    {"BottomSignalOn", "1/0", 0, false, "KbuysellSet1", "", 8, M::WhenOne, [](const ChartEnv& e) { return int{e.sw().BottomSignalOn}; }},
    {"RiskWarningOn", "1/0", 1, false, "KmenuTop", "", 0, M::WhenOne, [](const ChartEnv& e) { return int{e.chart().RiskWarningOn}; }},
    // The next four persist across openings, so their marks follow them at
    // load (a mark cleared over a switch left on would invert the next click).
    {"IndicationSwitch", "-1/0", 0, false, "Kmenu_BuySelInd", "", 23, M::WhenMinus1, [](const ChartEnv& e) { return int{e.sw().IndicationSwitch}; }},
    {"IndOverlayOn", "-1/0", 0, false, "Kmenu_ParaAdd", "", 0, M::WhenMinus1, [](const ChartEnv& e) { return int{e.sw().IndOverlayOn}; }},
    {"CdpOn", "1/0", 0, false, "Kmenu_cdp", "", 0, M::WhenOne, [](const ChartEnv& e) { return int{e.chart().CdpOn}; }},
    {"SupportPressureOn", "-1/0", 0, false, "kmenu_price", "", 0, M::WhenMinus1, [](const ChartEnv& e) { return int{e.sw().SupportPressureOn}; }},
    {"MinuteVolPriceOn", "1/0", 0, false, "KmenuDpri", "", 0, M::WhenOne, [](const ChartEnv& e) { return int{e.sw().MinuteVolPriceOn}; }},
    {"KeepLinesOn", "1/0", 0, false, "Kmenu_LineSave", "", 0, M::WhenOne, [](const ChartEnv& e) { return int{e.sw().KeepLinesOn}; }},
    {"LimitScaleOn", "-1/0", 0, false, "KdayWinGp", "", 0, M::NotZero, [](const ChartEnv& e) { return int{e.sw().LimitScaleOn}; }},
    {"OpenRulerOn", "-1/0", 0, false, "KdayWinKp", "", 0, M::NotZero, [](const ChartEnv& e) { return int{e.sw().OpenRulerOn}; }},
    {"IndexOverlayOn", "1/0", 0, false, "KdayAddIndex", "", 0, M::WhenOne, [](const ChartEnv& e) { return int{e.sw().IndexOverlayOn}; }},
    {"MinuteWindowKind", "0/1", 0, false, "KdayWinG1", "KdayWinG2", 0, M::NotTouched, [](const ChartEnv& e) { return int{e.chart().MinuteWindowKind}; }},
    {"SideListOn", "1/0", 0, false, "KdayPraSel", "", 6, M::NotTouched, [](const ChartEnv& e) { return int{e.chart().SideListOn}; }},
    {"ToolbarOn", "1/0", 1, false, "Kmenu_ToolBar", "", 0, M::WhenOne, [](const ChartEnv& e) { return int{e.chart().ToolbarOn}; }},
    {"WideViewOn", "1/0", 0, false, "", "", 7, M::NoMark, [](const ChartEnv& e) { return int{e.chart().WideViewOn}; }},
    {"PanModeOn", "-1/0", 0, false, "Kmenu_MoveP", "", 10, M::WhenMinus1, [](const ChartEnv& e) { return int{e.windows.PanMode}; }},
    {"HexagramPanelOn", "-1/0", 0, false, "Kmenu_yffb", "", 12, M::NotTouched, [](const ChartEnv& e) { return int{e.sw().HexagramPanelOn}; }},
    {"OXChartOn", "-1/0", 0, false, "Kmenu_OXpic", "", 20, M::NotTouched, [](const ChartEnv& e) { return int{e.sw().OXChartOn}; }},
    {"NClockOn", "-1/0", 0, false, "Kmenu_NClock", "", 22, M::NotTouched, [](const ChartEnv& e) { return int{e.sw().NClockOn}; }},
    {"VolAccumOn", "-1/0", 0, false, "F71Line", "", 0, M::NotTouched, [](const ChartEnv& e) { return int{e.sw().VolAccumOn}; }},
    {"DrawTool", "0..8", 0, false, "Kmenu_LineA", "", 17, M::NotTouched, [](const ChartEnv& e) { return int{e.chart().DrawTool}; }},
    {"PanelTrackOn", "-1/0", 0, true, "Kmenu_Pakopen", "", 18, M::WhenMinus1, [](const ChartEnv& e) { return int{e.m.Settings.PanelTrackOn}; }},
    {"BigTradeAlertOn", "1/0", 0, true, "Kmenu_Jsb", "", 0, M::WhenOne, [](const ChartEnv& e) { return int{e.m.Settings.BigTradeAlertOn}; }},
    {"RecvMinuteOn", "1/0", 0, true, "Kmenu_AddMin", "", 0, M::WhenOne, [](const ChartEnv& e) { return int{e.m.Settings.RecvMinuteOn}; }},
    {"RecvDayMode", "0/1/2", 0, true, "Kmenu_AddKDayNOver", "Kmenu_AddKDayOver", 0, M::RecvDay, [](const ChartEnv& e) { return int{e.m.Settings.RecvDayMode}; }},
};
// clang-format on

constexpr std::string_view kMarkOnly[] = {"Kmenu_Endavg", "Kmenu_tarn", "Kmenu_Boll", "Kmenu_RsiAdd",
                                          "Kmenu_JCfx",   "Kmenu_Cmfb", "Kmenu_Cjfb", "Kmenu_SARAdd"};

// The items whose mark is their switch's: the brand lines, 支撑压力叠加图,
// 大底乾坤, 风险预警, 逆向系统预测, 工具栏, the two moving averages and
// 主力生命线, 盘口跟踪开, and 大手笔警示开 and the fill-in items, whose
// switches the quote window's menu turns too.  (走势图量价累积 is not among
// them: the minute view's own key turns its switch and leaves the mark.)
constexpr std::string_view kMarkIsSwitch[] = {
    "Kmenu_Cyc",   "Kmenu_PoBu",   "Kmenu_QuXi", "Kmenu_Life",    "Kmenu_Fsl",    "Kmenu_Xiol",
    "kmenu_price", "KbuysellSet1", "KmenuTop",   "Kmenu_cdp",     "Kmenu_ToolBar", "Kmenu_avg",
    "Kmenu_Navg",  "Kmenu_CBavg",  "Kmenu_Jsb",  "Kmenu_Pakopen", "Kmenu_AddMin", "Kmenu_AddKDayNOver",
    "Kmenu_AddKDayOver"};

// The mark a switch's value gives its first item by the row's rule; nothing
// for a row the load does not mark.
std::optional<bool> MarkOf(const SwitchRow& r, int v) {
  // The rule has to fit the row's coding. A -1 switch under WhenOne would never show as on, while
  // NotZero accepts either sign. RecvDay answers for the row's first item only: mode 1 gives true,
  // modes 0 and 2 give false, and the callers work out the second item themselves.
  switch (r.Mark) {
    case M::NotZero: return v != 0;
    case M::WhenOne: return v == 1;
    case M::WhenMinus1: return v == -1;
    case M::RecvDay: return v == 1;
    case M::NotTouched:
    case M::NoMark: break;
  }
  // No value is different from false: the load then leaves the item's mark as it stands, where
  // false would clear it.
  return std::nullopt;
}

// Finds the row by its exact name. An unknown name yields 0, which ToolBarCheck would show as a
// released button, so the names used there must be spelled as in the table.
int SwitchValue(const ChartEnv& e, std::string_view name) {
  for (const SwitchRow& r : kSwitches)
    if (r.Name == name) return r.Get(e);
  return 0;
}

}  // namespace

// The table has static storage, so the span and references to its rows stay valid as long as the
// program runs. SwitchMarkReader depends on this.
std::span<const SwitchRow> ChartSwitchTable() { return kSwitches; }
std::span<const std::string_view> MarkOnlyOverlays() { return kMarkOnly; }

void SetCheckMarksAtLoad(const ChartEnv& e) {
  ChartCommandState& c = e.commands();
  for (const SwitchRow& r : kSwitches) {
    const int v = r.Get(e);
    // The condition tests whether there is a rule, not whether the mark is on. With CdpOn at 0
    // MarkOf returns a present false, so the mark is cleared; for a NotTouched row such as
    // DrawTool nothing is written.
    if (const std::optional<bool> on = MarkOf(r, v)) c.SetChecked(r.Item, *on);
    // Completes the pair. In mode 2 the line above has cleared Kmenu_AddKDayNOver and this one
    // sets Kmenu_AddKDayOver; in mode 0 both end up cleared.
    if (r.Mark == M::RecvDay) c.SetChecked(r.Item2, v == 2);
  }
  for (std::string_view item : kMarkOnly) c.SetChecked(item, false);
  c.SetChecked("Kmenu_Init", receive::TodayOpened(e.m));
  for (std::string_view item : {"Kmenu_ZqdD", "Kmenu_ZqdK", "Kmenu_highlow"}) c.SetEnabled(item, false);
}

std::function<bool()> SwitchMarkReader(const ChartEnv& e, std::string_view item) {
  // 开盘处理 shows the day flag, which the quote window's 系统 menu and the
  // automatic open of day set too.
  if (item == "Kmenu_Init") return [e] { return receive::TodayOpened(e.m); };
  // Having a row is not enough to get a reader. Kmenu_LineSave, for one, has a WhenOne row but is
  // not in kMarkIsSwitch, so it gets an empty function and its mark stays with the command state.
  if (std::find(std::begin(kMarkIsSwitch), std::end(kMarkIsSwitch), item) == std::end(kMarkIsSwitch)) return {};
  for (const SwitchRow& r : kSwitches) {
    // The row is captured by reference, which holds because kSwitches is static. Every item in
    // kMarkIsSwitch belongs to a row with a marking rule, so the false fallback only matters if an
    // item without one is added to that list.
    if (r.Item == item) return [e, &r] { return MarkOf(r, r.Get(e)).value_or(false); };
    // Kmenu_AddKDayOver is no row's first item, so it is matched here through Item2 and is marked
    // only in mode 2.
    if (r.Mark == M::RecvDay && r.Item2 == item) return [e, &r] { return r.Get(e) == 2; };
  }
  // Reached only by a name listed in kMarkIsSwitch that no row carries, so a new entry there needs
  // a row in the table as well.
  return {};
}

bool ItemMarked(const ChartEnv& e, std::string_view item) {
  const std::function<bool()> read = SwitchMarkReader(e, item);
  // An empty function must not be called, as std::function would throw; emptiness is the sign that
  // the stored mark is the one to show.
  return read ? read() : e.commands().Checked(item);
}

void ToolBarCheck(const ChartEnv& e) {
  ChartCommandState& c = e.commands();
  // Each comparison uses the on value of that switch's own coding, -1 for some and 1 for others,
  // so a switch whose coding changes must be changed here too.
  c.SetPressed(4, SwitchValue(e, "PriceAvgOn") == -1);
  c.SetPressed(5, c.Checked("Kmenu_Endavg"));
  c.SetPressed(6, SwitchValue(e, "SideListOn") == 1);
  c.SetPressed(7, SwitchValue(e, "WideViewOn") == 1);
  c.SetPressed(8, SwitchValue(e, "BottomSignalOn") == 1);
  // Buttons 10 and 23 follow the stored marks of their items, not PanModeOn and IndicationSwitch.
  // Code that turns either switch has to set the mark before calling this, or the button shows the
  // former state.
  c.SetPressed(10, c.Checked("Kmenu_MoveP"));
  c.SetPressed(12, SwitchValue(e, "HexagramPanelOn") == -1);
  c.SetPressed(13, c.Checked("Kmenu_Cmfb"));
  // One button stands for all the drawing tools: tool 3 presses it just as tool 8 does, and only 0
  // releases it.
  c.SetPressed(17, SwitchValue(e, "DrawTool") != 0);
  c.SetPressed(18, SwitchValue(e, "PanelTrackOn") == -1);
  c.SetPressed(23, c.Checked("Kmenu_BuySelInd"));
}

}  // namespace velmo::chart
