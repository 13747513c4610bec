/*
 * Empties the token tables and window cache of a FormulaState, and refills its catalogue unless a
 * run is evaluating.
 */
#include "formula/formula_state.h"

namespace velmo::formula {

void ClearTokenTables(FormulaState& fs) {
  for (auto& t : fs.TokenText) t.clear();
  fs.TokenType.fill(0);
  fs.TokenCount = 0;
}

void ResetWindowCache(FormulaState& fs) {
  fs.WindowKeys.clear();
  fs.WindowKeyCount = 0;
  fs.WindowCache.clear();
  fs.WindowKeyIds.clear();
  fs.RefArgs.clear();
  // Must go with RefArgs, or old slots would index cleared entries.
  fs.RefArgSlot.fill(-1);
}

void LoadFunctionCatalogue(FormulaState& fs) {
  if (fs.Evaluating) return;
  fs.Catalogue = BuildFunctionCatalogue();
  ClearTokenTables(fs);
}

}  // namespace velmo::formula
