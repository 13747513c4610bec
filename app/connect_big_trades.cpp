// Big trades: the recorder the tick analysis hands each big trade to, the
// flush of the pending big trades that every trade-file save ends with, and
// the banner the start-up loads.  Registered before the tick analysis, which
// takes the trade hooks as they stand at its own step.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/wiring.h"
#include "platform/events.h"
#include "ticks/big_trades.h"
#include "ticks/forms/frm_b.h"

namespace velmo {
namespace {

struct BigTradeParts {
  std::unique_ptr<ticks::BigTradeEnv> env;
  std::unique_ptr<ticks::FrmB> banner;
};

void connectBigTrades(Wiring& w) {
  BigTradeParts& p = w.Keep(std::make_unique<BigTradeParts>());
  // The notice goes to the events pane through the strip's hook as it stands
  // when the big trade comes (the receive step sets it later); the big trade
  // carries the time of the clock when its quote comes in.
  p.env = std::make_unique<ticks::BigTradeEnv>(ticks::BigTradeEnv{
      w.svc.root, [] { Beep(); }, [&hooks = w.receiveHooks](std::uint8_t color, std::string_view line) {
        if (!hooks.PrintStatus) return;
        const receive::StatusSegment seg{color, line};
        hooks.PrintStatus(receive::StatusPane::kEvents, {&seg, 1});
      },
      &w.svc.clock});
  w.recordBigTrade = [&m = w.ws.Market, &env = *p.env](int index, std::int32_t volume, std::int32_t price) {
    (void)ticks::RecordBigTrade(m, index, volume, price, env);
  };
  // A failed flush keeps the big trades pending for the next save.
  w.snapshotHooks.FlushBigTrades = [](store::Market& m, const DataRoot& root) { (void)ticks::FlushBigTrades(m, root); };
  w.tradeHooks.Snapshot = &w.snapshotHooks;
  w.startHooks.LoadBigTradeBanner = [&p](double screenWidth) {
    if (!p.banner) p.banner = std::make_unique<ticks::FrmB>();
    p.banner->Form_Load(screenWidth);
  };
}

const bool registered = RegisterConnectStep({"big_trades", ConnectOrder::kAnalysis - 1, connectBigTrades});

}  // namespace
}  // namespace velmo
