/*
 * Binds the shared definition-record loader and saver to CondRec by passing each the path, the
 * room limit and a codec lambda. The load leaves its damage verdict in the catalogue, and the next
 * save hands it on.
 */
#include "store/cond_catalog.h"

#include <string>

namespace velmo::store {

DefinitionLoadReport LoadCondCatalog(CondCatalog& c, const DataRoot& root) {
  DefinitionLoadReport rep = detail::LoadDefinitionRecords<CondRec, kCondRecSize>(
      c.Entries, c.CondCatalogLast, root, kCondCatalogFilePath, caps::kCondCatalog,
      [](std::span<const std::byte, kCondRecSize> rec) { return decodeCondRec(rec); },
      [](int i, CondRec& r, const CondRec& earlier, DefinitionLoadReport& rep) {
        // Type and period fall back separately: a record with type 144 and period 3 keeps its new
        // period.
        if (!CondTypeValid(r.Type)) {
          rep.Rejected.push_back(detail::RejectedField(i, "type", r.Type));
          r.Type = earlier.Type;
        }
        if (!CondPeriodValid(r.Period)) {
          rep.Rejected.push_back(detail::RejectedField(i, "period", r.Period));
          r.Period = earlier.Period;
        }
      });
  // Assigned, not or-ed, so a later undamaged load clears the flag.
  c.SaveWhole = rep.FoundDamage();
  return rep;
}

Status SaveCondCatalog(const CondCatalog& c, const DataRoot& root) {
  return detail::SaveDefinitionRecords<CondRec, kCondRecSize>(
      c.Entries, c.CondCatalogLast, root, kCondCatalogFilePath, caps::kCondCatalog, c.SaveWhole,
      [](const CondRec& r, std::span<std::byte, kCondRecSize> out) { encodeCondRec(r, out); });
}

}  // namespace velmo::store
