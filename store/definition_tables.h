#pragma once
// The three definition tables as the quote window's load prepares them before
// the settings reload and their loaders run (store/indicator_table.h,
// store/ind_rule_table.h, store/cond_catalog.h).
//
// What goes into the tables before the loaders is not the store's: the
// built-in indicators and the rule list built from them belong to the indicator
// engine, the condition catalogue to the selection dialog (which rebuilds it
// whole each time it loads, so nothing fills it here).  The store reaches the
// indicator engine through DefinitionHooks; until it is connected the hooks do
// nothing and the tables stay blank, with IndicatorLast at its default 30.
#include <functional>

#include "store/cond_catalog.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"

namespace velmo::store {

// Filled by the indicator engine.
struct DefinitionHooks {
  // Fills entries 0..30 with the built-in indicators and sets IndicatorLast 30.
  std::function<void(IndicatorTable&)> InitIndicatorTable = [](IndicatorTable&) {};
  // Rebuilds the rule list from the kind-3 indicators of entries
  // 0..IndicatorLast and sets IndRuleLast to the number of rules minus 1.
  std::function<void(const IndicatorTable&, IndRuleTable&)> ListTunableIndicators =
      [](const IndicatorTable&, IndRuleTable&) {};
  // Sets the scale byte of the built-in entries 0..30.
  std::function<void(IndicatorTable&)> SetIndicatorScaleKind = [](IndicatorTable&) {};
  // Run by the load right after LoadIndicatorTable: mends built-in entries to
  // which a damaged indicator file gave values no built-in has (in memory
  // only; the file changes with the next save).
  std::function<void(IndicatorTable&)> RepairBuiltInEntries = [](IndicatorTable&) {};
  // Run right after LoadIndRuleTable: gives rules to which a damaged rule
  // file gave values their dialog never stores the defaults of their
  // indicator (in memory only, as above).
  std::function<void(const IndicatorTable&, IndRuleTable&)> RepairIndRules = [](const IndicatorTable&,
                                                                                   IndRuleTable&) {};
};

// Makes the three tables anew with their rooms (indicators and rules 0..80,
// conditions 0..140), then runs InitIndicatorTable, ListTunableIndicators and
// SetIndicatorScaleKind in this order.  ReloadSettings and the three loaders
// come after it.
void PrepareDefinitionTables(IndicatorTable& indicators, IndRuleTable& rules, CondCatalog& conditions,
                             const DefinitionHooks& hooks);

}  // namespace velmo::store
