// The buy/sell indication dialog (FrmInd): opened by 买卖指示 and toolbar
// button 23 through the chart's overlay path; its 确认 writes the edited
// rules into the rule table (saved with the settings at exit), sets the
// marks' rule and switch and redraws the chart.  The item's check mark and
// button 23 follow IndicationSwitch whatever way the dialog is left.
#include <memory>

#include <QPointer>

#include "analysis/forms/frm_ind.h"
#include "analysis/indication/indication.h"
#include "app/wiring.h"
#include "chart/chart_overlay_menu.h"
#include "chart/chart_tools.h"
#include "chart/forms/chart_window_qt.h"
#include "platform/events.h"

namespace velmo {
namespace {

struct IndicationParts {
  IndicationParts(chart::ChartEnv e, Wiring& w)
      : env(e), tools{env, w.chartHost->Kline.State, w.chartHost->Kline, state, w.toolSeams} {}
  chart::ChartEnv env;
  chart::ToolsState state;
  chart::ToolsEnv tools;
  analysis::IndicationDialogState dialog;
  QPointer<analysis::FrmInd> form;
};

chart::frmKline* ChartWindow(const Wiring& w) { return w.chartHost ? w.chartHost->Window() : nullptr; }

// The mark and the button as the switch stands.
void FollowSwitch(Wiring& w) {
  const bool on = analysis::IndicationMarked(w.ws.Chart);
  w.ws.ChartCommands.SetChecked("Kmenu_BuySelInd", on);
  w.ws.ChartCommands.SetPressed(23, on);
  if (chart::frmKline* k = ChartWindow(w)) k->ShowCommandState(w.ws.ChartCommands);
}

void ShowIndicationDialog(Wiring& w, IndicationParts& p) {
  if (!p.form) {
    p.form = new analysis::FrmInd(p.dialog);
    p.form->setAttribute(Qt::WA_DeleteOnClose);
    p.form->Leave = [&w, &p](analysis::IndicationExit how) {
      const analysis::IndicationOutcome out =
          analysis::CloseIndication(p.dialog, how, w.ws.IndRules, w.ws.Chart, JobRunning::Active());
      if (out.Refused) {
        w.svc.dialogs.MsgBox(analysis::kIndicationBusyText);
        return false;
      }
      FollowSwitch(w);
      if (out.Redraw && w.ws.Windows.MinuteChartFlag == 0) w.chartHost->Kline.Draw();
      return true;
    };
    p.form->FocusChart = [&w] {
      if (chart::frmKline* k = ChartWindow(w)) k->activateWindow();
    };
  }
  // Opened again while up: it keeps its edits and comes to the front.
  if (!p.form->isVisible()) {
    analysis::OpenIndication(p.dialog, w.ws.IndRules);
    p.form->Form_Load();
    p.form->show();
  }
  p.form->raise();
  p.form->activateWindow();
  FollowSwitch(w);
}

void connectIndication(Wiring& w) {
  if (w.chartHost == nullptr) return;
  Workstation& ws = w.ws;
  IndicationParts& p = w.Keep(std::make_unique<IndicationParts>(
      w.chartHost->Env(),
      w));
  w.chartSeams.Overlays.ShowIndicationDialog = [&w, &p] { ShowIndicationDialog(w, p); };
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
