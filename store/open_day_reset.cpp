#include "store/open_day_reset.h"

#include <algorithm>
#include <utility>

#include "platform/record_file.h"
#include "store/market.h"
#include "store/quote_snapshot.h"
#include "store/state_file.h"
#include "store/trade_flush.h"

namespace velmo::store {

namespace {

// The gap sort of rows first..first + n - 1: gaps from half the smallest power
// of two above n + 1 down to 1; at each gap, passes over the run exchange a pair
// whose keys stand in the wrong order (equal keys never) until a pass exchanges
// nothing.  Whole records are exchanged.
template <typename Key>
void gapSort(QuoteTable& t, int first, int n, Key key) {
  if (n < 2) return;
  int g = 1;
  while (g <= n + 1) g *= 2;
  for (g /= 2; g >= 1; g /= 2) {
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (int j = 0; j < n - g; ++j) {
        QuoteRec& a = t[first + j];
        QuoteRec& b = t[first + j + g];
        if (key(a) > key(b)) {
          std::swap(a, b);
          exchanged = true;
        }
      }
    }
  }
}

int rowsInUse(const Market& m) { return std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0)); }

}  // namespace

void SortQuoteRange(Market& m, int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, m.QuoteTable.HighestRow());
  if (first >= last) return;
  gapSort(m.QuoteTable, first, last - first + 1, [](const QuoteRec& r) { return r.Code; });
}

void SortQuoteTable(Market& m) {
  const int n = rowsInUse(m);
  for (int i = 1; i <= n; ++i)
    if (m.QuoteTable[i].MarketCode < kSectionTypes[0]) m.QuoteTable[i].MarketCode = MarketCode::kGrowth;

  gapSort(m.QuoteTable, 1, n, [](const QuoteRec& r) { return r.MarketCode; });

  // count is at every moment the last row that belongs to a section so far.
  int first = 1;
  int count = 0;
  for (int s = 1; s <= kSectionCount; ++s) {
    const std::uint8_t type = kSectionTypes[static_cast<std::size_t>(s - 1)];
    for (int i = first; i <= n; ++i) {
      if (m.QuoteTable[i].MarketCode == type) ++count;
      else if (count > 0) break;
    }
    SectionEntry& e = m.SectionTable[static_cast<std::size_t>(s)];
    e.SectionType = type;
    e.SectionFirst = first;
    e.SectionLast = count;
    if (count > first) SortQuoteRange(m, first, count);
    first = count + 1;
  }
  m.SortedCount = m.QuoteCount;
}

Status OpenDayReset(Market& m, const Clock& clock, const DataRoot& root) {
  // The old day's flush in flight ends, and is counted, before the counters
  // start again.
  (void)FinishTradeFlush(m);
  const int highest = std::max(m.QuoteTable.HighestRow(), 0);
  const int n = rowsInUse(m);
  const auto rows = static_cast<std::size_t>(highest) + 1;
  TradeChain& tc = m.Trades;
  BigTradeState& bt = m.BigTrades;
  if (tc.TradeIndex.size() < rows) tc.TradeIndex.resize(rows);
  if (bt.BigTradeIndex.size() < rows) bt.BigTradeIndex.resize(rows);

  for (int i = 1; i <= n; ++i) {
    QuoteRec& r = m.QuoteTable[i];
    r.Open = r.High = r.Low = r.Last = 0;
    r.BidPrice.fill(0);
    r.BidVol.fill(0);
    r.AskPrice.fill(0);
    r.AskVol.fill(0);
    r.Volume = 0;
    r.Amount = 0.0f;
    r.InnerVol = r.OuterVol = r.Strength = r.CurVol = 0;
    r.TickCount = 0;
    r.BigTradeCount = 0;
    r.BigTradeVol = 0;
    r.Slot = static_cast<std::int16_t>(i);
    tc.TradeIndex[static_cast<std::size_t>(i)] = TradeIdxRec{r.Code, -1, 0};
    bt.BigTradeIndex[static_cast<std::size_t>(i)] = BigTradeIdxRec{r.Code, r.MarketCode, -1, 0};
  }
  // Rows appended during the new day take these slots: they start empty, never
  // chained to an earlier day's trades.
  for (std::size_t i = static_cast<std::size_t>(n) + 1; i < tc.TradeIndex.size(); ++i) tc.TradeIndex[i] = TradeIdxRec{};
  for (std::size_t i = static_cast<std::size_t>(n) + 1; i < bt.BigTradeIndex.size(); ++i)
    bt.BigTradeIndex[i] = BigTradeIdxRec{};

  // Room for an index entry of every row the table can hold today, so entries
  // of securities appended during the day never reach the big-trade records.
  bt.BigTradeBase = BigTradeBaseFor(highest);
  bt.BigTradeSeq = 0;
  bt.BigTradeFlushed = 0;
  bt.BigTradePendingCount = 0;
  tc.TradeSeq = 0;
  tc.TradeFlushed = 0;
  tc.TradeRingCount = 0;
  tc.NextFlushAt = std::max(tc.TradeRingSize - 1, 1);
  tc.TradesRefused = 0;  // a new day's numbers start again below the limit
  // The current security's list held the old day's trades.
  tc.CurTradeCount = 0;
  tc.CurTradeLoaded = 0;

  return DeleteFile(root.Resolve(BigTradeFilePath(clock.Today())));
}

Status SaveEmptiedTradeCounts(const Market& m, const SectionTable& sections, const DataRoot& root) {
  StateParams p = SaveSetState(m, 0, 0);
  p.SavedCount = -1;
  p.Sections = sections;
  if (Status st = WriteStateFile(root, p); !st) return st;
  const int last = std::min<int>(m.QuoteCount, static_cast<int>(m.Trades.TradeIndex.size()) - 1);
  if (last < 1) return Status::Ok();
  std::vector<std::byte> bytes;
  return WriteTradeIndexFile(root, std::span<const TradeIdxRec>(&m.Trades.TradeIndex[1], static_cast<std::size_t>(last)),
                             bytes);
}

}  // namespace velmo::store
