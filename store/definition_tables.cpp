/*
 * Resets the three definition tables to their defaults, then lets the engine's hooks fill them.
 */
#include "store/definition_tables.h"

namespace velmo::store {

void PrepareDefinitionTables(IndicatorTable& indicators, IndRuleTable& rules, CondCatalog& conditions,
                             const DefinitionHooks& hooks) {
  indicators = IndicatorTable{};
  rules = IndRuleTable{};
  conditions = CondCatalog{};
  // Rules are listed from the indicators, so these come first; calling an empty std::function
  // would throw.
  if (hooks.InitIndicatorTable) hooks.InitIndicatorTable(indicators);
  if (hooks.ListTunableIndicators) hooks.ListTunableIndicators(indicators, rules);
  if (hooks.SetIndicatorScaleKind) hooks.SetIndicatorScaleKind(indicators);
}

}  // namespace velmo::store
