#pragma once
// The buy/sell indication dialog of a running workstation, for the tests
// that open it from the chart.
#include <QListWidget>
#include <QTest>

#include <string_view>

#include "analysis/forms/frm_ind.h"
#include "app/demo_session.h"
#include "platform/forms/list_click_test_support.h"

namespace velmo::testing_support {

inline analysis::FrmInd* IndicationDialog() { return ShownWindow<analysis::FrmInd>(); }

// Chooses the list line of the rule whose code is `code` with a click on it.
inline bool ChooseRule(analysis::FrmInd& f, std::string_view code) {
  for (int i = 0; i < f.List1->count(); ++i) {
    if (f.List1->item(i)->text().toStdString().rfind(code, 0) == 0) return ClickListRow(*f.List1, i);
  }
  return false;
}

}  // namespace velmo::testing_support
