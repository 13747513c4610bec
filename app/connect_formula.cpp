// Formula language: the start-up fills the function catalogue.
#include "app/wiring.h"
#include "formula/formula_state.h"

namespace velmo {
namespace {

void connectFormula(Wiring& w) {
  w.startHooks.LoadFunctionCatalogue = [&f = w.ws.Formula] { formula::LoadFunctionCatalogue(f); };
}

const bool registered = RegisterConnectStep({"formula", ConnectOrder::kAnalysis, connectFormula});

}  // namespace
}  // namespace velmo
