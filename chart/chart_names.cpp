#include "chart/chart_names.h"

namespace velmo::chart {

namespace {

// Beware the two life lines: LifeLineOn is the 玄隼 life line (1/0), which
// the indicator engine calls BrandLifeSwitch, while MainLifeLineOn is the
// main-force life line 主力生命线 (-1/0), which it calls LifeLineSwitch.
constexpr ChartName kNames[] = {
    // View and period.
    {"CurPeriod", "store::Settings::CurPeriod", ""},
    {"MinuteChartFlag", "quotes::WindowLinks::MinuteChartFlag", ""},
    {"ChartStyle", "chart::ChartState::ChartStyle", ""},
    {"RightsMode", "receive::ChartStartState::RightsMode", ""},
    {"RightsFactor", "store::BarSet::RightsFactor", ""},
    // Range and zoom.
    {"VisibleBars", "receive::ChartStartState::VisibleBars", ""},
    {"AnalysisDays", "receive::ChartStartState::AnalysisDays", ""},
    {"PanModeOn", "quotes::WindowLinks::PanMode", "PanMode PanSwitch"},
    // Cursor and panes.
    {"CurPane", "receive::ChartStartState::CurPane", ""},
    {"PaneIndicator", "store::Settings::PaneIndicator", ""},
    {"IndicatorWindows", "store::Settings::IndicatorWindows", ""},
    {"CurAvgLine", "chart::ChartState::CurAvgLine", ""},
    {"CurVolAvgLine", "chart::ChartState::CurVolAvgLine", ""},
    {"DrawTool", "chart::ChartState::DrawTool", ""},
    {"DrawStage", "chart::ChartState::DrawStage", ""},
    // Layout and window flags.
    {"ToolbarOn", "receive::ChartStartState::ToolbarOn", ""},
    {"WideViewOn", "chart::ChartState::WideViewOn", ""},
    {"SideListOn", "chart::ChartState::SideListOn", "SideListSwitch"},
    {"SidePanelMode", "receive::ChartStartState::SidePanelMode", ""},
    {"SidePanelRows", "chart::ChartState::SidePanelRows", ""},
    {"MinuteWindowKind", "receive::ChartStartState::MinuteWindowKind", "MinuteIndWindow"},
    {"TextViewOn", "chart::ChartState::TextViewOn", ""},
    {"ChartPainted", "quotes::WindowLinks::ChartDrawn", "ChartDrawn"},
    {"ChartWindowUp", "quotes::WindowLinks::ChartWindowShown", "ChartWindowShown"},
    {"QuoteWindowUp", "quotes::WindowLinks::QuoteWindowShown", "QuoteWindowShown"},
    {"ChartInputActive", "quotes::WindowLinks::ChartTextEditing", "ChartTextEditing"},
    {"DayInfoShown", "quotes::WindowLinks::DayInfoShown", ""},
    {"BigTradeListShown", "chart::ChartState::BigTradeListShown", ""},
    {"KeyWizardState", "quotes::WindowLinks::KeyWizardState", ""},
    {"ActiveView", "quotes::WindowLinks::ActiveView", ""},
    // Overlay switches.
    {"PriceAvgOn", "receive::ChartStartState::PriceAvgOn", "PriceAvgSwitch"},
    {"VolAvgOn", "receive::ChartStartState::VolAvgOn", "VolAvgSwitch"},
    {"MainLifeLineOn", "receive::ChartStartState::MainLifeLineOn", "MainLifeLineSwitch LifeLineSwitch"},
    {"CostAvgOn", "receive::ChartStartState::CostAvgOn", "CostLineSwitch CycSwitch"},
    {"WaterfallOn", "receive::ChartStartState::WaterfallOn", "WaterfallSwitch PoBuSwitch"},
    {"TrendLinesOn", "receive::ChartStartState::TrendLinesOn", "TrendLinesSwitch QuXiSwitch"},
    {"LifeLineOn", "receive::ChartStartState::LifeLineOn", "BrandLifeSwitch LifeSwitch"},
    {"DivideLineOn", "receive::ChartStartState::DivideLineOn", "DivideLineSwitch FslSwitch"},
    {"XiolOn", "receive::ChartStartState::XiolOn", "XiolSwitch"},
    {"BottomSignalOn", "chart::OverlaySwitches::BottomSignalOn", "BottomSignalSwitch"},
    {"RiskWarningOn", "receive::ChartStartState::RiskWarningOn", "RiskWarningSwitch"},
    {"IndicationSwitch", "chart::OverlaySwitches::IndicationSwitch", ""},
    {"IndOverlayOn", "chart::OverlaySwitches::IndOverlayOn", "IndicatorOverlaySwitch"},
    {"CdpOn", "receive::ChartStartState::CdpOn", "CdpSwitch"},
    {"SupportPressureOn", "chart::OverlaySwitches::SupportPressureOn", "SupportPressureSwitch"},
    {"MinuteVolPriceOn", "chart::OverlaySwitches::MinuteVolPriceOn", "VolAtPriceOn"},
    {"KeepLinesOn", "chart::OverlaySwitches::KeepLinesOn", "KeepLinesSwitch"},
    {"LimitScaleOn", "chart::OverlaySwitches::LimitScaleOn", "LimitRulerOn"},
    {"OpenRulerOn", "chart::OverlaySwitches::OpenRulerOn", ""},
    {"IndexOverlayOn", "chart::OverlaySwitches::IndexOverlayOn", ""},
    {"HexagramPanelOn", "chart::OverlaySwitches::HexagramPanelOn", "HexagramPanelSwitch HexagramOn"},
    {"OXChartOn", "chart::OverlaySwitches::OXChartOn", "OXChartSwitch OXOn"},
    {"NClockOn", "chart::OverlaySwitches::NClockOn", "NClockSwitch"},
    {"VolAccumOn", "chart::OverlaySwitches::VolAccumOn", "VolAccumSwitch AccumulationOn"},
    {"PanelTrackOn", "store::Settings::PanelTrackOn", "PanelTrackSwitch"},
    {"BigTradeAlertOn", "store::Settings::BigTradeAlertOn", ""},
    {"RecvMinuteOn", "store::Settings::RecvMinuteOn", ""},
    {"RecvDayMode", "store::Settings::RecvDayMode", ""},
};

bool ListsWord(std::string_view list, std::string_view word) {
  while (!list.empty()) {
    const std::size_t end = list.find(' ');
    if (list.substr(0, end) == word) return true;
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

std::span<const ChartName> ChartNameTable() { return kNames; }

const ChartName* FindChartName(std::string_view name) {
  for (const ChartName& n : kNames)
    if (n.Name == name) return &n;
  return nullptr;
}

const ChartName* FindChartAlias(std::string_view alias) {
  for (const ChartName& n : kNames)
    if (ListsWord(n.Aliases, alias)) return &n;
  return nullptr;
}

}  // namespace velmo::chart
