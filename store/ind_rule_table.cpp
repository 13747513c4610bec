/*
 * Ties the rule table to the shared definition-file routines, supplying the record conversion and
 * the id check. IndicatorLast must be set before the load, as it bounds the ids.
 */
#include "store/ind_rule_table.h"

#include <string>

namespace velmo::store {

DefinitionLoadReport LoadIndRuleTable(IndRuleTable& t, const IndicatorTable& indicators,
                                      const DataRoot& root) {
  const int indicatorLast = indicators.IndicatorLast;
  DefinitionLoadReport rep = detail::LoadDefinitionRecords<IndRule, kIndRuleSize>(
      t.Entries, t.IndRuleLast, root, kIndRuleFilePath, caps::kIndRuleTable,
      [](std::span<const std::byte, kIndRuleSize> rec) { return decodeIndRule(rec); },
      [&](int i, IndRule& r, const IndRule& earlier, DefinitionLoadReport& rep) {
        if (r.Id < 0 || r.Id > indicatorLast) {
          // The report takes the id before it is overwritten; with IndicatorLast 40, 40 passes and
          // 41 is refused.
          rep.Rejected.push_back(detail::RejectedField(i, "indicator id", r.Id));
          r.Id = earlier.Id;
        }
      });
  // Assigned on each load, so an undamaged one clears an earlier mark; saving cannot, as it takes
  // the table const.
  t.SaveWhole = rep.FoundDamage();
  return rep;
}

Status SaveIndRuleTable(const IndRuleTable& t, const DataRoot& root) {
  return detail::SaveDefinitionRecords<IndRule, kIndRuleSize>(
      t.Entries, t.IndRuleLast, root, kIndRuleFilePath, caps::kIndRuleTable, t.SaveWhole,
      [](const IndRule& r, std::span<std::byte, kIndRuleSize> out) { encodeIndRule(r, out); });
}

}  // namespace velmo::store
