#include "analysis/forms/indication_window.h"

#include <utility>

#include "analysis/forms/frm_ind.h"
#include "platform/events.h"
#include "platform/forms/type_ahead.h"

namespace velmo::analysis {

IndicationWindow::IndicationWindow(IndicationEnv env, IndicationHooks hooks)
    : env_(env), hooks_(std::move(hooks)) {}

bool IndicationWindow::Leave(IndicationExit how) {
  const IndicationOutcome out = CloseIndication(dialog_, how, env_.rules, env_.chart, JobRunning::Active());
  if (out.Refused) {
    env_.dialogs.MsgBox(kIndicationBusyText);
    return false;
  }
  hooks_.FollowSwitch();
  const bool kline = env_.windows.MinuteChartFlag == 0;
  if (out.Redraw && kline) hooks_.RedrawKline();
  // Said while the dialog is still up, so the message is the dialog's own and
  // the chart stays in front when both go.
  if (how == IndicationExit::Confirm && kline && IndicationMarked(env_.chart) && !hooks_.MarksInView())
    env_.dialogs.MsgBox(kIndicationNoMarksText);
  return true;
}

void IndicationWindow::Show() {
  if (!form_) {
    form_ = new FrmInd(dialog_);
    form_->setAttribute(Qt::WA_DeleteOnClose);
    form_->Leave = [this](IndicationExit how) { return Leave(how); };
    form_->FocusChart = [this] { hooks_.FocusChart(); };
  }
  // Opened again while up: it keeps its edits and comes to the front.
  if (!form_->isVisible()) {
    OpenIndication(dialog_, env_.rules);
    form_->Form_Load();
  }
  // Opened by Ctrl+F5: the keys typed on at once are the dialog's.
  ShowInFront(*form_);
  hooks_.FollowSwitch();
}

FrmInd* IndicationWindow::Form() const { return form_.data(); }

}  // namespace velmo::analysis
