#pragma once
// The buy/sell indication dialog FrmInd over its dialog state: opened by
// 买卖指示 and toolbar button 23; its 确认 writes the edited rules into the
// rule table (saved with the settings at exit), sets the marks' rule and
// switch and has the K-line view redrawn when it is shown.  The chart's mark
// and button follow the switch whatever way the dialog is left.
#include <functional>

#include <QPointer>

#include "analysis/indication/indication.h"
#include "platform/dialogs.h"
#include "store/chart_state.h"
#include "store/ind_rule_table.h"
#include "store/window_state.h"

namespace velmo::analysis {

class FrmInd;

struct IndicationHooks {
  // The chart's menu mark and button 23 as IndicationSwitch stands.
  std::function<void()> FollowSwitch = [] {};
  std::function<void()> RedrawKline = [] {};
  // The keyboard focus back to the chart window.
  std::function<void()> FocusChart = [] {};
  // Whether the confirmed rule marks any bar of the K-line view as it now
  // stands.
  std::function<bool()> MarksInView = [] { return true; };
};

struct IndicationEnv {
  store::IndRuleTable& rules;
  store::ChartState& chart;
  const store::WindowState& windows;  // MinuteChartFlag: the minute view is shown
  Dialogs& dialogs;
};

class IndicationWindow {
 public:
  IndicationWindow(IndicationEnv env, IndicationHooks hooks);
  IndicationWindow(const IndicationWindow&) = delete;
  IndicationWindow& operator=(const IndicationWindow&) = delete;

  // The dialog up and in front; opened again while up it keeps its edits.
  void Show();
  // A way out of the dialog: false (it stays open) when 确认 is turned away
  // while a job runs, which a message says.  A 确认 whose rule marks no bar in
  // view says so, so that an empty chart is not taken for a fault.
  bool Leave(IndicationExit how);

  FrmInd* Form() const;
  IndicationDialogState& Dialog() { return dialog_; }

 private:
  IndicationEnv env_;
  IndicationHooks hooks_;
  IndicationDialogState dialog_;
  QPointer<FrmInd> form_;
};

}  // namespace velmo::analysis
