// The indicator engine: the built-in indicators and their rules that the
// quote window's load puts into the definition tables before the files are
// read over them, and the mending of damaged built-in entries after.  Runs
// before the quote window is made, which takes these hooks with it.
#include "app/wiring.h"
#include "indicators/catalogue.h"

namespace velmo {
namespace {

void connectIndicators(Wiring& w) { w.startHooks.Definitions = indicators::EngineDefinitionHooks(); }

const bool registered = RegisterConnectStep({"indicators", ConnectOrder::kReceive, connectIndicators});

}  // namespace
}  // namespace velmo
