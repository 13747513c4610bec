#pragma once
// The buy/sell indication dialog's openings and its three ways out.
//
// Each opening takes a working copy of the rule table and rebuilds the list;
// the picture starts empty and the boxes hidden, while ChosenRule lives on.
//
//   确认      the rules edited are written into the table, IndicationRuleNo
//             := ChosenRule, IndicationSwitch := -1, the chart redrawn.
//             Refused while a day job or selection run pumps events (it may
//             be borrowing the table), with a message; nothing is stored and
//             the dialog stays open.
//   放弃      (and the window's close box) drops the edits; no switch moves.
//   取消指示  drops the edits; a switch at -1 goes to 0 and the chart is
//             redrawn.
//
// The chart's menu mark and toolbar button 23 follow IndicationSwitch after
// every one of them (IndicationMarked).
#include <string>
#include <vector>

#include "analysis/indication/ind_boxes.h"
#include "store/chart_state.h"
#include "store/ind_rule_table.h"

namespace velmo::analysis {

struct IndicationDialogState {
  IndEdit Edit;
  std::vector<store::IndRule> Opened;  // the table as the opening found it
  std::vector<std::string> Lines;      // List1, sorted
};

void OpenIndication(IndicationDialogState& d, const store::IndRuleTable& rules);

enum class IndicationExit { Confirm, Abandon, Cancel };

struct IndicationOutcome {
  bool Closed = false;
  bool Redraw = false;
  bool Refused = false;  // 确认 turned away while a job runs
};

IndicationOutcome CloseIndication(IndicationDialogState& d, IndicationExit how, store::IndRuleTable& rules,
                                  store::ChartState& chart, bool jobRunning);

// The message of a 确认 turned away.
inline constexpr const char* kIndicationBusyText = "正在选股或处理数据，请稍后再确认买卖指示。";
// The message of a 确认 whose rule marks no bar of the chart in view.
inline constexpr const char* kIndicationNoMarksText = "所选指示在当前画面中没有买卖信号。";

// The state of the menu mark and of button 23.
inline bool IndicationMarked(const store::OverlaySwitches& s) { return s.IndicationSwitch == -1; }

}  // namespace velmo::analysis
