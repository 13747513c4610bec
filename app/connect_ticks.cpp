// Tick analysis: every changed quote merged into its row, with its trade
// records.
#include "app/wiring.h"
#include "ticks/tick_analysis.h"

#include <cstdint>

namespace velmo {
namespace {

// The recorder as the wiring holds it when the tick is analysed; nothing
// when none is connected.
ticks::RecordBigTradeFn recordBigTrade(Wiring& w) {
  return [&record = w.recordBigTrade](int index, std::int32_t volume, std::int32_t price) {
    if (record) record(index, volume, price);
  };
}

void connectTicks(Wiring& w) {
  // A trade ring that could not be written stays in memory for the next
  // flush; the strip says so.
  w.receiveHooks.AnalyseTick =
      ticks::TickAnalysisHook(w.svc.root, w.tradeHooks, recordBigTrade(w), [&hooks = w.receiveHooks](const Status& why) {
        if (!hooks.PrintStatus) return;
        const std::string line = ticks::TradeFlushFailedLine(why);
        const receive::StatusSegment seg{12, line};
        hooks.PrintStatus(receive::StatusPane::kEvents, {&seg, 1});
      });
}

const bool registered = RegisterConnectStep({"ticks", ConnectOrder::kAnalysis, connectTicks});

}  // namespace
}  // namespace velmo
