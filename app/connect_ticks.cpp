// Tick analysis: every changed quote merged into its row, with its trade
// records.
#include "app/wiring.h"
#include "platform/file_error_text.h"
#include "store/trade_flush.h"
#include "ticks/tick_analysis.h"

#include <cstdint>
#include <memory>
#include <string>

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
  // The trade ring's routine flush is written by a thread of its own, so the
  // receive tick never waits for the disk.  Kept first, it goes last: after
  // the windows (and the exit save) are gone, with its last job written.
  w.Keep(std::make_unique<store::TradeFlushWriter>(w.svc.root, w.ws.Market));
  // A trade ring that could not be written stays in memory for the next
  // flush; the strip says so.
  auto told = [&hooks = w.receiveHooks, &root = w.svc.root](const Status& why) {
    if (!hooks.PrintStatus) return;
    const std::string line = ticks::TradeFlushFailedLine(Status::Error(UserFileErrorText(why.message(), root.root())));
    const receive::StatusSegment seg{12, line};
    hooks.PrintStatus(receive::StatusPane::kEvents, {&seg, 1});
  };
  w.receiveHooks.TradeFlushFailed = told;
  // A day whose trades reached the trade file's limit records no more of
  // them (the quotes go on); the strip says so at the first one refused.
  w.tradeHooks.LimitReached = [&hooks = w.receiveHooks](std::int32_t limit) {
    if (!hooks.PrintStatus) return;
    const std::string line = store::TradeLimitReachedLine(limit);
    const receive::StatusSegment seg{12, line};
    hooks.PrintStatus(receive::StatusPane::kEvents, {&seg, 1});
  };
  w.receiveHooks.AnalyseTick = ticks::TickAnalysisHook(w.svc.root, w.tradeHooks, recordBigTrade(w), told);
}

const bool registered = RegisterConnectStep({"ticks", ConnectOrder::kAnalysis, connectTicks});

}  // namespace
}  // namespace velmo
