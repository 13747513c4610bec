// The tick's side of the writer thread's flush allocates nothing once the
// buffers have their room.  The writer thread allocates as it writes, so this
// binary counts allocations per thread.
#include <gtest/gtest.h>

#include "platform/count_allocations.h"
#include "store/market.h"
#include "store/quote_test_fixture.h"
#include "store/trade_flush.h"

namespace velmo::store {
namespace trade_flush_alloc_test {
namespace {

TEST(TradeFlushWriter, TheTicksSideOfASteadyFlushAllocatesNothing) {
  testing_support::TempRoot t;
  Market m = testing_support::ThreeSecurityMarket();
  CreateTradeIndexes(m, t.root(), false);
  TradeFlushWriter writer(t.root(), m);
  std::int32_t n = 0;
  Status flush;
  const auto tradeUpTo = [&](std::int32_t last) {
    while (n < last) {
      TradeRec r;
      r.Price = ++n;
      AppendTrade(m, 2 + n % 2, r, t.root(), {}, &flush);
    }
  };
  // One flush handed over, 300 trades while it is written, and the trade
  // after its end that takes it back.
  const auto cycle = [&] {
    tradeUpTo(m.Trades.TradeSeq + (m.Trades.NextFlushAt - m.Trades.TradeRingCount));
    EXPECT_TRUE(writer.InFlight());
    tradeUpTo(n + 300);
    WaitTradeWriter(m);
    tradeUpTo(n + 1);
    EXPECT_FALSE(writer.InFlight());
    EXPECT_TRUE(flush.ok()) << flush.message();
  };
  cycle();
  cycle();
  const long before = velmo::testing_support::ThreadAllocations();
  cycle();
  EXPECT_EQ(velmo::testing_support::ThreadAllocations() - before, 0);
  EXPECT_EQ(m.Trades.TradeFlushed, 3 * (kTradeRingSize - 1));
}

}  // namespace
}  // namespace trade_flush_alloc_test
}  // namespace velmo::store
