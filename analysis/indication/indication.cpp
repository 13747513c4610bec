/*
 * Opens and closes the dialog around two copies of the rule table, one for the boxes to edit and
 * one kept as it was found. A confirm compares the two entry by entry, writes only the differing
 * ones into the table, then sets the rule number and the switch. A refused confirm returns before
 * anything is touched, so the edits live on.
 */
#include "analysis/indication/indication.h"

#include <algorithm>

#include "analysis/indication/ind_rule_text.h"

namespace velmo::analysis {

void OpenIndication(IndicationDialogState& d, const store::IndRuleTable& rules) {
  d.Opened = rules.Entries;
  d.Edit.Rules = rules.Entries;
  // The clamp keeps RuleLast inside the entries, at -1 for an empty table.
  d.Edit.RuleLast = std::min(rules.IndRuleLast, static_cast<int>(rules.Entries.size()) - 1);
  HideBoxes(d.Edit);
  d.Lines = IndRuleListLines(d.Edit.Rules, d.Edit.RuleLast);
}

IndicationOutcome CloseIndication(IndicationDialogState& d, IndicationExit how, store::IndRuleTable& rules,
                                  store::ChartState& chart, bool jobRunning) {
  IndicationOutcome out;
  if (how == IndicationExit::Confirm) {
    if (jobRunning) {
      out.Refused = true;
      return out;
    }
    // Only what the dialog changed: an entry it left alone keeps whatever the
    // table holds now.
    const std::size_t n = std::min({d.Edit.Rules.size(), d.Opened.size(), rules.Entries.size()});
    for (std::size_t i = 0; i < n; ++i)
      if (d.Edit.Rules[i] != d.Opened[i]) rules.Entries[i] = d.Edit.Rules[i];
    chart.IndicationRuleNo = d.Edit.ChosenRule;
    chart.IndicationSwitch = -1;
    out.Redraw = true;
  } else if (how == IndicationExit::Cancel && chart.IndicationSwitch == -1) {
    chart.IndicationSwitch = 0;
    out.Redraw = true;
  }
  // After a confirm this takes in the merged table; on the other exits it is what drops the edits.
  d.Edit.Rules = rules.Entries;
  d.Opened.clear();
  HideBoxes(d.Edit);
  out.Closed = true;
  return out;
}

}  // namespace velmo::analysis
