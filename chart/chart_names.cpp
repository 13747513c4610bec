/*
 * Keeps a constant table that ties each chart state name to the member holding it, and answers
 * lookups by walking the table from the top. One lookup compares the whole Name; the other splits
 * the Aliases text into words on every call, so there is no index to build and no state to change.
 * Both return a pointer into the table itself, or null when nothing matches. Home is plain text
 * that nothing here turns into a member access.
 */
#include "chart/chart_names.h"

namespace velmo::chart {

namespace {

// Beware the two life lines: LifeLineOn is the 玄隼 life line (1/0), which
// the indicator engine calls BrandLifeSwitch, while MainLifeLineOn is the
// main-force life line 主力生命线 (-1/0), which it calls LifeLineSwitch.
constexpr ChartName kNames[] = {
    // View and period.
    {"CurPeriod", "store::Settings::CurPeriod", ""},
    {"MinuteChartFlag", "store::WindowState::MinuteChartFlag", ""},
    {"ChartStyle", "store::ChartState::ChartStyle", ""},
    {"RightsMode", "store::ChartState::RightsMode", ""},
    {"RightsFactor", "store::BarSet::RightsFactor", ""},
    // Range and zoom.
    {"VisibleBars", "store::ChartState::VisibleBars", ""},
    {"AnalysisDays", "store::ChartState::AnalysisDays", ""},
    {"PanModeOn", "store::WindowState::PanMode", "PanMode PanSwitch"},
    // Cursor and panes.
    {"CurPane", "store::ChartState::CurPane", ""},
    {"PaneIndicator", "store::Settings::PaneIndicator", ""},
    {"IndicatorWindows", "store::Settings::IndicatorWindows", ""},
    {"CurAvgLine", "store::ChartState::CurAvgLine", ""},
    {"CurVolAvgLine", "store::ChartState::CurVolAvgLine", ""},
    {"DrawTool", "store::ChartState::DrawTool", ""},
    {"DrawStage", "store::ChartState::DrawStage", ""},
    // Layout and window flags.
    {"ToolbarOn", "store::ChartState::ToolbarOn", ""},
    {"WideViewOn", "store::ChartState::WideViewOn", ""},
    {"SideListOn", "store::ChartState::SideListOn", "SideListSwitch"},
    {"SidePanelMode", "store::ChartState::SidePanelMode", ""},
    {"SidePanelRows", "store::ChartState::SidePanelRows", ""},
    {"MinuteWindowKind", "store::ChartState::MinuteWindowKind", "MinuteIndWindow"},
    {"TextViewOn", "store::ChartState::TextViewOn", ""},
    {"ChartPainted", "store::WindowState::ChartDrawn", "ChartDrawn"},
    {"ChartWindowUp", "store::WindowState::ChartWindowShown", "ChartWindowShown"},
    {"QuoteWindowUp", "store::WindowState::QuoteWindowShown", "QuoteWindowShown"},
    {"ChartInputActive", "store::WindowState::ChartTextEditing", "ChartTextEditing"},
    {"DayInfoShown", "store::WindowState::DayInfoShown", ""},
    {"BigTradeListShown", "store::ChartState::BigTradeListShown", ""},
    {"KeyWizardState", "store::WindowState::KeyWizardState", ""},
    {"ActiveView", "store::WindowState::ActiveView", ""},
    // Overlay switches.
    {"PriceAvgOn", "store::OverlaySwitches::PriceAvgOn", "PriceAvgSwitch"},
    {"VolAvgOn", "store::OverlaySwitches::VolAvgOn", "VolAvgSwitch"},
    {"MainLifeLineOn", "store::OverlaySwitches::MainLifeLineOn", "MainLifeLineSwitch LifeLineSwitch"},
    {"CostAvgOn", "store::OverlaySwitches::CostAvgOn", "CostLineSwitch CycSwitch"},
    {"WaterfallOn", "store::OverlaySwitches::WaterfallOn", "WaterfallSwitch PoBuSwitch"},
    {"TrendLinesOn", "store::OverlaySwitches::TrendLinesOn", "TrendLinesSwitch QuXiSwitch"},
    {"LifeLineOn", "store::OverlaySwitches::LifeLineOn", "BrandLifeSwitch LifeSwitch"},
    {"DivideLineOn", "store::OverlaySwitches::DivideLineOn", "DivideLineSwitch FslSwitch"},
    {"XiolOn", "store::OverlaySwitches::XiolOn", "XiolSwitch"},
    {"BottomSignalOn", "store::OverlaySwitches::BottomSignalOn", "BottomSignalSwitch"},
    {"RiskWarningOn", "store::OverlaySwitches::RiskWarningOn", "RiskWarningSwitch"},
    {"IndicationSwitch", "store::OverlaySwitches::IndicationSwitch", ""},
    {"IndOverlayOn", "store::OverlaySwitches::IndOverlayOn", "IndicatorOverlaySwitch"},
    {"CdpOn", "store::OverlaySwitches::CdpOn", "CdpSwitch"},
    {"SupportPressureOn", "store::OverlaySwitches::SupportPressureOn", "SupportPressureSwitch"},
    {"MinuteVolPriceOn", "store::OverlaySwitches::MinuteVolPriceOn", "VolAtPriceOn"},
    {"KeepLinesOn", "store::OverlaySwitches::KeepLinesOn", "KeepLinesSwitch"},
    {"LimitScaleOn", "store::OverlaySwitches::LimitScaleOn", "LimitRulerOn"},
    {"OpenRulerOn", "store::OverlaySwitches::OpenRulerOn", ""},
    {"IndexOverlayOn", "store::OverlaySwitches::IndexOverlayOn", ""},
    {"HexagramPanelOn", "store::OverlaySwitches::HexagramPanelOn", "HexagramPanelSwitch HexagramOn"},
    {"OXChartOn", "store::OverlaySwitches::OXChartOn", "OXChartSwitch OXOn"},
    {"NClockOn", "store::OverlaySwitches::NClockOn", "NClockSwitch"},
    {"VolAccumOn", "store::OverlaySwitches::VolAccumOn", "VolAccumSwitch AccumulationOn"},
    {"PanelTrackOn", "store::Settings::PanelTrackOn", "PanelTrackSwitch"},
    {"BigTradeAlertOn", "store::Settings::BigTradeAlertOn", ""},
    {"RecvMinuteOn", "store::Settings::RecvMinuteOn", ""},
    {"RecvDayMode", "store::Settings::RecvDayMode", ""},
};

// Compares whole words, so part of an alias does not match: "PriceOn" is not found in
// "VolAtPriceOn". With the list "MainLifeLineSwitch LifeLineSwitch" and the word "LifeLineSwitch",
// the first blank is at 18, the first word differs, 19 characters are dropped, and the rest
// matches.
bool ListsWord(std::string_view list, std::string_view word) {
  // An empty list skips the loop, so a row without aliases matches nothing, not even an empty
  // word.
  while (!list.empty()) {
    const std::size_t end = list.find(' ');
    // For the last word `end` is npos, and substr then takes all that is left, so that word needs
    // no case of its own.
    if (list.substr(0, end) == word) return true;
    if (end == std::string_view::npos) break;
    // Drops the word and exactly one blank. Aliases must therefore be separated by single blanks:
    // a second blank would make an empty word that an empty search text matches.
    list.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

// The span views the static array, so it stays valid for the whole run and lists the rows in table
// order.
std::span<const ChartName> ChartNameTable() { return kNames; }

const ChartName* FindChartName(std::string_view name) {
  // `n` has to stay a reference: the address returned is that of the table row, and a copy would
  // be gone after the loop.
  for (const ChartName& n : kNames)
    if (n.Name == name) return &n;
  return nullptr;
}

// Searches the aliases only: "PanMode" finds the PanModeOn row, while "PanModeOn" itself finds
// nothing here. The words are close to each other, so spelling matters: "LifeLineSwitch" leads to
// MainLifeLineOn but "LifeSwitch" to LifeLineOn. If two rows listed the same word, the upper one
// would win.
const ChartName* FindChartAlias(std::string_view alias) {
  for (const ChartName& n : kNames)
    if (ListsWord(n.Aliases, alias)) return &n;
  return nullptr;
}

}  // namespace velmo::chart
