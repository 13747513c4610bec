/*
 * Creates the two pop-ups on first use, fills them from the market and connects the day editor's
 * session to FrmInq's events. Showing a bar loads FrmInq if needed, then writes its rows and the
 * chart's title strip; showing a range closes FrmInq. DayInfoShown in the shared window state
 * follows FrmInq and is set and cleared here.
 */
#include "analysis/forms/day_info_windows.h"

#include <utility>

#include "analysis/day_info/day_info_view.h"
#include "analysis/forms/frm_inq.h"
#include "analysis/forms/frm_qy.h"
#include "platform/forms/screen.h"

namespace velmo::analysis {

DayInfoWindows::DayInfoWindows(DayInfoEnv env, DayInfoHooks hooks) : env_(env), hooks_(std::move(hooks)) {}

DayInfoWindows::~DayInfoWindows() {
  // The windows go before the members do, so a callback fired during deletion still finds session_
  // and hooks_. Deleting a null pointer does nothing.
  delete inq_.data();
  delete qy_.data();
}

bool DayInfoWindows::DayInfoLoaded() const { return inq_ && inq_->isVisible(); }
bool DayInfoWindows::RegionStatsLoaded() const { return qy_ && qy_->isVisible(); }

void DayInfoWindows::Caption() {
  if (inq_) inq_->inqCaption(InqTitle(CurrentSecurityName(env_.m), Cdp()), Cdp());
}

void DayInfoWindows::MakeInq() {
  inq_ = new FrmInq();
  // The closed window is kept, so LoadInq can show the same one again with its callbacks in place.
  inq_->setAttribute(Qt::WA_DeleteOnClose, false);
  inq_->Label1_DblClick = [this](int row) {
    if (!OpenDayEdit(session_, env_.m, row, hooks_.Edit.CursorBar())) return;
    inq_->OpenEdit(row);
  };
  inq_->InTxt_Enter = [this](std::string text) {
    const DayEditResult r = EnterDayEdit(session_, EditEnv(), text);
    // The editor step gets the dialogs through EditEnv; the QPointer reads null if the window was
    // destroyed meanwhile.
    if (!inq_) return;
    inq_->ShowRows(r.Rows);
    // After a refusal the edit box stays open and keeps the focus away from the chart.
    if (r.Refused) return;
    inq_->CloseEdit();
    hooks_.FocusChart();
  };
  inq_->InTxt_Escape = [this] {
    EscapeDayEdit(session_);
    if (inq_) inq_->CloseEdit();
    hooks_.FocusChart();
  };
  inq_->Editing = [this] { return session_.Editing == 1; };
  inq_->FocusChart = [this] { hooks_.FocusChart(); };
  inq_->QueryUnload = [this] {
    CloseDayEdit(session_, EditEnv());
    env_.windows.DayInfoShown = 0;
  };
}

// The Load: beside the quote panel, at the side panel's top.
void DayInfoWindows::LoadInq() {
  if (!inq_) MakeInq();
  const QPoint at = hooks_.InqPlace();
  inq_->CloseEdit();
  inq_->Form_Load(at.x(), at.y());
  Caption();
  inq_->show();
  env_.windows.DayInfoShown = 1;
  BeginDayEdit(session_, env_.m);
}

void DayInfoWindows::ShowDayInfo(int bar) {
  if (!DayInfoLoaded()) LoadInq();
  inq_->ShowRows(DayInfoRowsOf(env_.m, bar, Cdp()));
  // Turns a bar number into a position counted from 1: bar 120 with first visible bar 101 is
  // position 20.
  hooks_.DrawTitles(bar - hooks_.FirstVisibleBar() + 1);
}

void DayInfoWindows::CloseDayInfo() {
  if (inq_) inq_->Unload();
  env_.windows.DayInfoShown = 0;
}

void DayInfoWindows::CloseRegionStats() {
  if (qy_) qy_->close();
}

void DayInfoWindows::ShowRegionStats(int a, int b) {
  const auto rows = RegionStatsOf(env_.m, a, b, hooks_.FirstVisibleBar(), hooks_.Edit.LastVisibleBar());
  // Leaves before any window is touched, so a drag without a range keeps FrmInq open.
  if (!rows) return;
  if (!RegionStatsLoaded()) {
    if (!qy_) {
      qy_ = new FrmQy();
      qy_->FocusChart = [this] { hooks_.FocusChart(); };
      qy_->Form_Unload = [] {};
    }
    qy_->Form_Load(hooks_.QyLeft(), ScreenSizePixels().height(), CurrentSecurityName(env_.m));
    qy_->show();
  }
  if (env_.windows.DayInfoShown == 1) CloseDayInfo();
  qy_->ShowRows(*rows);
  qy_->raise();
}

analysis::FrmInq* DayInfoWindows::Inq() const { return inq_.data(); }

analysis::FrmQy* DayInfoWindows::Qy() const { return qy_.data(); }

}  // namespace velmo::analysis
