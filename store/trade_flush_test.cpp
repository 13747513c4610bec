#include "store/trade_flush.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/bytes.h"
#include "platform/record_file.h"
#include "store/market.h"
#include "store/open_day_reset.h"
#include "store/quote_test_fixture.h"
#include "store/step_gate_fixture.h"
#include "store/state_file.h"

namespace velmo::store {
namespace trade_flush_test {
namespace {

using testing_support::StepGate;
using testing_support::TempRoot;
using testing_support::ThreeSecurityMarket;

struct FlushFixture {
  TempRoot t;
  Market m = ThreeSecurityMarket();
  StepGate gate;
  std::int32_t next = 1;  // number of the next trade
  FlushFixture() {
    CreateTradeIndexes(m, t.root(), false);
    gate.Install();
  }

  // Trades up to number `last`, rows 2 and 3 alternating (trade n is row
  // 2 + n % 2, priced n * 10); the last call's flush notice into `flush`.
  void TradeUpTo(std::int32_t last, Status* flush = nullptr) {
    for (; next <= last; ++next) {
      TradeRec r;
      r.Price = next * 10;
      r.Volume = 1;
      ASSERT_TRUE(AppendTrade(m, 2 + next % 2, r, t.root(), {}, next == last ? flush : nullptr));
    }
  }
  // Trade numbers of row 2 (the even ones) as the chain walk finds them.
  std::vector<std::int32_t> RowTwoTrades() {
    m.CurSlot = 2;
    LoadTradeDetail(m, 2, t.root());
    std::vector<std::int32_t> out;
    for (std::int32_t p = 0; p < m.Trades.CurTradeCount; ++p) out.push_back(m.Trades.CurTrades[static_cast<std::size_t>(p)].Price / 10);
    return out;
  }
  static std::vector<std::int32_t> Evens(std::int32_t last) {
    std::vector<std::int32_t> out;
    for (std::int32_t n = 2; n <= last; n += 2) out.push_back(n);
    return out;
  }
  // The trade count the state file on disk commits (0 without one).
  std::int32_t Committed() const {
    Market fresh;
    (void)readCfg(fresh, t.root());
    return fresh.Trades.TradeSeq;
  }
  // The trade file's records are trades 1..n in order.
  void ExpectFileHolds(std::int32_t n) const {
    const auto file = t.read(kTradeFilePath);
    ASSERT_EQ(file.size(), static_cast<std::size_t>(n) * kTradeRecSize);
    for (std::int32_t k = 1; k <= n; ++k)
      ASSERT_EQ(decodeTradeRec(std::span<const std::byte>(file).subspan(static_cast<std::size_t>(k - 1) * kTradeRecSize).first<kTradeRecSize>()).Price,
                k * 10)
          << k;
  }
};

TEST(TradeFlushWriter, RecordsStayWhereTheChainFindsThemUntilTheWriterHasWrittenThem) {
  FlushFixture f;
  TradeFlushWriter writer(f.t.root(), f.m);
  TradeChain& c = f.m.Trades;
  f.gate.Close();
  f.TradeUpTo(7999);
  ASSERT_TRUE(writer.InFlight());
  f.gate.WaitReached();

  // Trades go on while the writer is held: the records handed over are
  // neither moved nor counted as written, and nothing is committed yet.
  const TradeRec* front = c.TradeRing.data();
  f.TradeUpTo(8300);
  EXPECT_EQ(c.TradeRing.data(), front);
  EXPECT_EQ(c.TradeFlushed, 0);
  EXPECT_EQ(c.TradeRingCount, 8300);
  EXPECT_EQ(c.TradeSeq, 8300);
  EXPECT_TRUE(writer.InFlight()) << "a second flush began beside the first";
  EXPECT_EQ(f.RowTwoTrades(), FlushFixture::Evens(8300));
  EXPECT_EQ(f.Committed(), 0);

  f.gate.Open();
  EXPECT_TRUE(FinishTradeFlush(f.m).ok());
  EXPECT_FALSE(writer.InFlight());
  EXPECT_EQ(c.TradeFlushed, 7999);
  EXPECT_EQ(c.TradeRingCount, 301);
  EXPECT_EQ(c.TradeRing[0].Price, 80000);
  EXPECT_EQ(c.NextFlushAt, kTradeRingSize - 1);
  f.ExpectFileHolds(7999);
  EXPECT_EQ(f.Committed(), 7999);
  // The same trades in the same order, now from the file and the ring.
  EXPECT_EQ(f.RowTwoTrades(), FlushFixture::Evens(8300));
  // The index on the disk names exactly the records written.
  const auto idx = f.t.read(kTradeIndexFilePath);
  ASSERT_GE(idx.size(), 3u * kTradeIdxRecSize);
  EXPECT_EQ(decodeTradeIdxRec(std::span<const std::byte>(idx).subspan(2 * kTradeIdxRecSize).first<kTradeIdxRecSize>()),
            (TradeIdxRec{1, 7999, 4000}));
}

TEST(TradeFlushWriter, AFailedStepIsToldAtTheNextTradeCommitsOnlyWhatIsWrittenAndIsRetried) {
  struct Case {
    const char* name;
    FilePoint point;
    const char* file;
    bool recordsWritten;     // the trade file step got through
    std::int32_t committed;  // what the state file on disk then counts
  } cases[] = {
      {"trade file write", FilePoint::Write, "twcj.128", false, 0},
      {"trade file sync", FilePoint::Sync, "twcj.128", false, 0},
      {"index replacement", FilePoint::Rename, "twcj.idx", true, 0},
      {"snapshot replacement", FilePoint::Rename, "hqsnap.bin", true, 7999},
      {"state file replacement", FilePoint::Rename, "winpara.cfg", true, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FlushFixture f;
    TradeFlushWriter writer(f.t.root(), f.m);
    TradeChain& c = f.m.Trades;
    f.gate.armed = true;
    f.gate.failPoint = k.point;
    f.gate.failFile = k.file;
    f.TradeUpTo(7999);
    ASSERT_TRUE(writer.InFlight());
    WaitTradeWriter(f.m);
    f.gate.armed = false;

    // Taken back, and told, at the next trade.
    Status flush = Status::Ok();
    f.TradeUpTo(8000, &flush);
    EXPECT_FALSE(flush.ok());
    EXPECT_FALSE(writer.InFlight());
    EXPECT_EQ(f.Committed(), k.committed);
    EXPECT_EQ(c.TradeSeq, c.TradeFlushed + c.TradeRingCount);
    if (k.recordsWritten) {
      EXPECT_EQ(c.TradeFlushed, 7999);
      EXPECT_EQ(c.TradeRingCount, 1);
    } else {
      // Every record kept; the flush comes again kTradeFlushRetry records on.
      EXPECT_EQ(c.TradeFlushed, 0);
      EXPECT_EQ(c.NextFlushAt, 7999 + kTradeFlushRetry);
      f.TradeUpTo(7999 + kTradeFlushRetry - 1);
      EXPECT_FALSE(writer.InFlight());
      f.TradeUpTo(7999 + kTradeFlushRetry);
      EXPECT_TRUE(writer.InFlight());
      EXPECT_TRUE(FinishTradeFlush(f.m).ok());
      EXPECT_EQ(c.TradeFlushed, 7999 + kTradeFlushRetry);
      EXPECT_EQ(f.Committed(), 7999 + kTradeFlushRetry);
    }
    EXPECT_EQ(f.RowTwoTrades(), FlushFixture::Evens(c.TradeSeq));

    // The next save in place loses and doubles nothing.
    EXPECT_TRUE(SaveTrades(f.m, f.t.root()).ok());
    f.ExpectFileHolds(c.TradeSeq);
    EXPECT_EQ(f.Committed(), c.TradeSeq);
  }
}

// The state file's bytes after a writer flush: the saved count is the number
// of snapshot records on the disk (kept from the save before when the
// snapshot failed), TradeSeq and TradeFlushed both count the records in the
// trade file.  Read as bytes: the program's own reader takes TradeFlushed
// from TradeSeq, other readers of the folder take it from the file.
TEST(TradeFlushWriter, TheStateFileCountsWhatTheSetSaved) {
  struct Case {
    const char* name;
    bool failSnapshot;
    int savedCount;
  } cases[] = {{"every step written", false, 4}, {"snapshot replacement failed", true, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FlushFixture f;
    ASSERT_TRUE(SaveTrades(f.m, f.t.root()).ok());  // three securities saved, no trades
    ASSERT_EQ(loadI16(f.t.read(kStateFilePath), 0), 3);
    f.m.QuoteTable[4] = testing_support::MakeQuote(600036, MarketCode::kShA, "招商银行", 20000, 4);
    f.m.QuoteCount = 4;
    TradeFlushWriter writer(f.t.root(), f.m);
    f.gate.armed = k.failSnapshot;
    f.gate.failPoint = FilePoint::Rename;
    f.gate.failFile = "hqsnap.bin";
    f.TradeUpTo(7999);
    ASSERT_TRUE(writer.InFlight());
    WaitTradeWriter(f.m);
    f.gate.armed = false;
    Status flush = Status::Ok();
    f.TradeUpTo(8000, &flush);
    EXPECT_EQ(flush.ok(), !k.failSnapshot);
    const auto cfg = f.t.read(kStateFilePath);
    ASSERT_EQ(cfg.size(), kStateFileSize);
    EXPECT_EQ(loadI16(cfg, 0), k.savedCount);
    EXPECT_EQ(loadI32(cfg, 4), 7999);
    EXPECT_EQ(loadI32(cfg, 8), 7999);
    f.ExpectFileHolds(7999);
  }
}

TEST(TradeFlushWriter, SavesOpenOfDayAndTheWritersEndWaitForTheFlushInFlight) {
  enum class Then { SaveInPlace, OpenOfDay, EndWriter };
  for (Then then : {Then::SaveInPlace, Then::OpenOfDay, Then::EndWriter}) {
    SCOPED_TRACE(static_cast<int>(then));
    FlushFixture f;
    auto writer = std::make_unique<TradeFlushWriter>(f.t.root(), f.m);
    TradeChain& c = f.m.Trades;
    f.gate.Close();
    f.TradeUpTo(7999);
    f.gate.WaitReached();
    f.TradeUpTo(8100);

    std::thread opener = f.gate.OpenSoon();
    if (then == Then::SaveInPlace) {
      EXPECT_TRUE(SaveTrades(f.m, f.t.root()).ok());
      EXPECT_EQ(c.TradeFlushed, 8100);
      EXPECT_EQ(c.TradeRingCount, 0);
      f.ExpectFileHolds(8100);
      EXPECT_EQ(f.Committed(), 8100);
    } else if (then == Then::OpenOfDay) {
      ManualClock clock(20261130, 9 * 3600.0);
      (void)OpenDayReset(f.m, clock, f.t.root());
      // The old day's flush was counted before the counters began again,
      // and nothing of it is taken back later.
      EXPECT_FALSE(writer->InFlight());
      EXPECT_FALSE(CollectTradeFlush(f.m).has_value());
      EXPECT_EQ(c.TradeFlushed, 0);
      EXPECT_EQ(c.TradeSeq, 0);
      EXPECT_EQ(c.TradeRingCount, 0);
      f.ExpectFileHolds(7999);
    } else {
      writer.reset();
      EXPECT_EQ(c.Writer, nullptr);
      f.ExpectFileHolds(7999);
      EXPECT_EQ(f.Committed(), 7999);
    }
    opener.join();

    // Every step of the writer's set came before any step of the thread that
    // waited: they never ran side by side.
    EXPECT_EQ(f.gate.WriterStepAfterOwn(), "");
  }
}

}  // namespace
}  // namespace trade_flush_test
}  // namespace velmo::store
