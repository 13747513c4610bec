#pragma once
// IndRuleTable: the buy/sell indication rules, one per tunable indicator,
// kept in \Velmo.IND, one 68-byte IndRule record per entry (record n + 1 holds
// entry n; the file stores no count).  IndRuleLast, the last entry in use, is
// kept in the settings file (position 548).  See store/definition_file.h for
// how the file is loaded and written.
//
// The quote window's load makes the table with room for entries 0 to 80 (a
// default-constructed table), builds one rule per tunable indicator
// (ListTunableIndicators, indicator engine, which sets IndRuleLast), reads
// IndRuleLast from the settings file (ReloadSettings) and then runs
// LoadIndRuleTable after LoadIndicatorTable.  The exit save writes it.
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/definition_file.h"
#include "store/ind_rule.h"
#include "store/indicator_table.h"

namespace velmo::store {

inline constexpr std::string_view kIndRuleFilePath = "\\Velmo.IND";
inline constexpr int kIndRuleTableRoom = 81;  // entries 0..80

struct IndRuleTable {
  std::vector<IndRule> Entries = std::vector<IndRule>(kIndRuleTableRoom);
  // Last entry in use; 16-bit on file.  -1 until the rule list is built.
  int IndRuleLast = -1;
  // The load found \Velmo.IND damaged: the next save writes entries 0..IndRuleLast and
  // nothing of the old file behind them.
  bool SaveWhole = false;
};

// Reads entries 0..IndRuleLast from \Velmo.IND.  A rule's Id names the
// indicator it uses, an index into `indicators`: one outside 0..IndicatorLast
// keeps the entry's earlier value.
DefinitionLoadReport LoadIndRuleTable(IndRuleTable& t, const IndicatorTable& indicators,
                                      const DataRoot& root);

// Writes entries 0..IndRuleLast to \Velmo.IND in place.
Status SaveIndRuleTable(const IndRuleTable& t, const DataRoot& root);

}  // namespace velmo::store
