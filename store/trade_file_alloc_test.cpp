// The start's repair of a lost trade index holds a few bytes a record however
// many chains fit however many securities (this binary counts the bytes its
// threads hold).
#include <gtest/gtest.h>

#include <array>

#include "platform/count_allocations.h"
#include "platform/record_image.h"
#include "store/market.h"
#include "store/quote_test_fixture.h"
#include "store/trade_file.h"

namespace velmo::store {
namespace trade_file_alloc_test {
namespace {

using testing_support::MakeQuote;
using testing_support::TempRoot;

// A damaged file of a busy day: 21,000 one-record chains whose prices lie
// within the day's range of each of 300 securities, and the whole chains of
// five securities whose ranges hold only their own prices, the records taken
// in turn; the index lost (every entry empty), the state file whole.  Kept
// for each chain, the securities it fits would take 48 MB; the check takes
// the file's read window and a few bytes a record and a security, and still
// gives the five chains back and no other.
TEST(ReconcileTradeChain, ChainsThatFitManySecuritiesCostAFewBytesARecord) {
  constexpr int kWide = 300, kNarrow = 5, kStrays = 21000, kNarrowTrades = 3;
  const int securities = kWide + kNarrow;
  TempRoot t;
  Market m;
  m.QuoteTable.Create(securities + 10);
  for (int row = 1; row <= securities; ++row) {
    QuoteRec q = MakeQuote(600000 + row, MarketCode::kShA, "x", 10000, static_cast<std::int16_t>(row));
    if (row > kWide) {
      q.Low = 20000 + 100 * (row - kWide);
      q.High = q.Low + 50;
    } else {
      q.Low = 9000;
      q.High = 12000;
    }
    m.QuoteTable[row] = q;
  }
  m.QuoteCount = m.SortedCount = securities;
  CreateTradeIndexes(m, t.root(), false);

  std::vector<TradeRec> recs;
  std::array<std::int32_t, kNarrow> last{};
  last.fill(-1);
  for (int k = 0; k < kStrays; ++k) {
    TradeRec r;
    r.Price = 9500 + k % 2000;
    r.PrevTrade = -1;
    recs.push_back(r);
    if (k % (kStrays / kNarrowTrades) == 0)
      for (int s = 0; s < kNarrow; ++s) {
        TradeRec n;
        n.Price = 20000 + 100 * (s + 1) + 10 * k / (kStrays / kNarrowTrades);
        n.PrevTrade = last[static_cast<std::size_t>(s)];
        recs.push_back(n);
        last[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(recs.size());
      }
  }
  const auto total = static_cast<std::int32_t>(recs.size());
  t.write(kTradeFilePath, EncodeRecordImage(recs, encodeTradeRec));
  m.Trades.TradeSeq = m.Trades.TradeFlushed = total;

  velmo::testing_support::ResetThreadPeakBytes();
  const long long before = velmo::testing_support::ThreadLiveBytes();
  const TradeChainCheck r = ReconcileTradeChain(m, t.root(), true);
  const long long took = velmo::testing_support::ThreadPeakBytes() - before;

  EXPECT_EQ(r.Count, total);
  EXPECT_EQ(r.ChainsFound, kNarrow);
  EXPECT_EQ(r.TradesKept, kNarrow * kNarrowTrades);
  EXPECT_EQ(r.TradesUnowned, kStrays);
  for (int s = 0; s < kNarrow; ++s)
    EXPECT_EQ(m.Trades.TradeIndex[static_cast<std::size_t>(kWide + 1 + s)],
              (TradeIdxRec{600000 + kWide + 1 + s, last[static_cast<std::size_t>(s)], kNarrowTrades}));
  for (int row = 1; row <= kWide; ++row)
    ASSERT_EQ(m.Trades.TradeIndex[static_cast<std::size_t>(row)], (TradeIdxRec{600000 + row, -1, 0})) << "row " << row;
  // The read window (8,192 records, read through a scratch buffer of as many)
  // and 48 bytes a record and 256 a security.
  const long long budget = 2 * 8192LL * kTradeRecSize + 48LL * total + 256LL * securities;
  EXPECT_LT(took, budget) << "the check held " << took << " bytes at once for " << total << " records";
}

}  // namespace
}  // namespace trade_file_alloc_test
}  // namespace velmo::store
