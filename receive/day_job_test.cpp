/*
 * Holds a trade flush open at a gate and checks that a DayJobScope does not get past its
 * constructor until the trades are on file and counted.
 */
#include "receive/day_job.h"

#include <gtest/gtest.h>

#include <thread>

#include "receive/day_test_fixture.h"
#include "store/step_gate_fixture.h"
#include "store/trade_file.h"
#include "store/trade_flush.h"

namespace velmo::receive {
namespace day_job_test {
namespace {

using testing_support::DayHarness;

TEST(DayJobScope, AJobBeginsOnlyAfterTheTradeFlushInFlightIsWrittenAndCounted) {
  DayHarness h;
  store::testing_support::StepGate gate;
  gate.Install();
  store::TradeFlushWriter writer(h.temp.root(), h.market);
  gate.Close();
  for (std::int32_t n = 1; n <= store::kTradeRingSize - 1; ++n) {
    store::TradeRec r;
    r.Price = n;
    ASSERT_TRUE(store::AppendTrade(h.market, h.rowSh, r, h.temp.root()));
  }
  ASSERT_TRUE(writer.InFlight());
  gate.WaitReached();

  // The constructor below blocks this thread, so another one has to open the gate. Opening it here
  // beforehand could let the flush end early and hide a missing wait.
  std::thread opener = gate.OpenSoon();
  {
    DayJobScope scope(h.env, MsgTab::CloseDay, true);
    EXPECT_FALSE(writer.InFlight());
    EXPECT_EQ(h.market.Trades.TradeFlushed, store::kTradeRingSize - 1);
    EXPECT_EQ(h.market.Trades.TradeRingCount, 0);
    EXPECT_EQ(h.temp.read(store::kTradeFilePath).size(),
              static_cast<std::size_t>(store::kTradeRingSize - 1) * store::kTradeRecSize);
  }
  opener.join();
}

}  // namespace
}  // namespace day_job_test
}  // namespace velmo::receive
