// The buy/sell indication dialog (analysis/forms/indication_window.h) bound
// to the chart: opened by 买卖指示 and toolbar button 23 through the chart's
// overlay path.  The item's check mark and button 23 follow IndicationSwitch
// whatever way the dialog is left.
#include <memory>

#include "analysis/forms/indication_window.h"
#include "analysis/indication/indication.h"
#include "app/wiring.h"
#include "chart/chart_overlay_menu.h"
#include "chart/chart_tools.h"
#include "chart/forms/chart_window_qt.h"
#include "indicators/buy_sell_marks.h"

namespace velmo {
namespace {

struct IndicationParts {
  IndicationParts(chart::ChartEnv e, Wiring& w, analysis::IndicationHooks hooks)
      : env(e),
        tools{env, w.chartHost->Kline.State, w.chartHost->Kline, state, w.toolSeams},
        window({w.ws.IndRules, w.ws.Chart, w.ws.Windows, w.svc.dialogs}, std::move(hooks)) {}
  chart::ChartEnv env;
  chart::ToolsState state;
  chart::ToolsEnv tools;
  analysis::IndicationWindow window;
};

chart::frmKline* ChartWindow(const Wiring& w) { return w.chartHost ? w.chartHost->Window() : nullptr; }

// The mark and the button as the switch stands.
void FollowSwitch(Wiring& w) {
  const bool on = analysis::IndicationMarked(w.ws.Chart);
  w.ws.ChartCommands.SetChecked("Kmenu_BuySelInd", on);
  w.ws.ChartCommands.SetPressed(23, on);
  if (chart::frmKline* k = ChartWindow(w)) k->ShowCommandState(w.ws.ChartCommands);
}

void connectIndication(Wiring& w) {
  if (w.chartHost == nullptr) return;
  Workstation& ws = w.ws;
  analysis::IndicationHooks hooks;
  hooks.FollowSwitch = [&w] { FollowSwitch(w); };
  hooks.RedrawKline = [&w] { w.chartHost->Kline.Draw(); };
  hooks.FocusChart = [&w] {
    if (chart::frmKline* k = ChartWindow(w)) k->activateWindow();
  };
  hooks.MarksInView = [&w] {
    Workstation& ws = w.ws;
    const indicators::ChartView view = indicators::ChartViewOf(ws.Market, w.klineView);
    return !indicators::BuySellMarks(ws.Chart.IndicationRuleNo, view, ws.Indicators, ws.IndRules,
                                     ws.Chart.PaneLineValues)
                .empty();
  };
  IndicationParts& p = w.Keep(std::make_unique<IndicationParts>(w.chartHost->Env(), w, std::move(hooks)));
  w.chartSeams.Overlays.ShowIndicationDialog = [&p] { p.window.Show(); };
  // 买卖指示 takes the analysis menu's overlay path, as button 23 does.
  w.chartHost->Commands.Add("Kmenu_BuySelInd", "indication",
                            {.Run =
                                 [&w, &p] {
                                   (void)chart::OverlayMenuClick(p.tools, "Kmenu_BuySelInd");
                                   FollowSwitch(w);
                                 },
                             .Checked = [&ws] { return analysis::IndicationMarked(ws.Chart); }});
}

// After the chart window's step, which makes the window's host.
const bool registered = RegisterConnectStep({"indication", ConnectOrder::kNeighbours, connectIndication});

}  // namespace
}  // namespace velmo
