#include "store/trade_file.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "platform/bytes.h"
#include "platform/picture.h"
#include "platform/file_caps.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "store/market.h"
#include "store/quote_snapshot.h"
#include "store/trade_flush.h"

namespace velmo::store {

TradeIdxRec* TradeIndexEntry(TradeChain& c, std::int32_t slot) {
  if (slot < 1 || slot >= static_cast<std::int32_t>(c.TradeIndex.size())) return nullptr;
  return &c.TradeIndex[static_cast<std::size_t>(slot)];
}

const TradeIdxRec* TradeIndexEntry(const TradeChain& c, std::int32_t slot) {
  if (slot < 1 || slot >= static_cast<std::int32_t>(c.TradeIndex.size())) return nullptr;
  return &c.TradeIndex[static_cast<std::size_t>(slot)];
}

void ResetTradeRing(TradeChain& c) {
  c.TradeRingSize = kTradeRingSize;
  c.TradeRing.assign(static_cast<std::size_t>(kTradeRingSize) + 1, TradeRec{});
  c.TradeRingCount = 0;
  c.NextFlushAt = kTradeRingSize - 1;
  c.CurTrades.clear();
  c.CurTradeCount = 0;
  c.CurTradeLoaded = 0;
}

int CreateTradeIndexes(Market& m, const DataRoot& root, bool builtFromIndexes, TradeIndexCodes codes) {
  (void)FinishTradeFlush(m);  // never beside a writer of the index file
  const int highest = m.QuoteTable.HighestRow();
  const auto rows = static_cast<std::size_t>(std::max(highest, 0) + 1);
  m.BigTrades.BigTradeIndex.assign(rows, BigTradeIdxRec{});
  m.BigTrades.BigTradePending.assign(static_cast<std::size_t>(kBigTradePendingRoom), BigTradeRec{});
  m.BigTrades.BigTradePendingCount = 0;
  std::vector<TradeIdxRec>& index = m.Trades.TradeIndex;

  if (builtFromIndexes) {
    index.assign(rows, TradeIdxRec{});
    const int last = std::min(39, highest);
    for (int i = 1; i <= last; ++i) {
      const QuoteRec& q = m.QuoteTable[i];
      index[static_cast<std::size_t>(i)] = TradeIdxRec{q.Code, -1, 0};
      m.BigTrades.BigTradeIndex[static_cast<std::size_t>(i)] = BigTradeIdxRec{q.Code, q.MarketCode, -1, 0};
    }
    return 0;
  }

  FileBytes buf;
  (void)ReadWholeFileInto(root.Resolve(kTradeIndexFilePath), buf, caps::kTradeIndex);
  // Whole records only: a part record at the end is treated as beyond the file.
  const int last = std::max(std::min(m.SortedCount, highest), 0);
  const int taken = static_cast<int>(std::min<std::size_t>(buf.size() / kTradeIdxRecSize, static_cast<std::size_t>(last)));
  // Each entry written once, in order (the memory is kept from load to load).
  index.clear();
  index.reserve(rows);
  index.emplace_back();  // entry 0, unused
  for (int i = 1; i <= taken; ++i)
    index.push_back(decodeTradeIdxRec(std::span<const std::byte, kTradeIdxRecSize>(
        buf.data() + static_cast<std::size_t>(i - 1) * kTradeIdxRecSize, kTradeIdxRecSize)));
  if (codes == TradeIndexCodes::kFromRows)
    for (int i = taken + 1; i <= last; ++i) index.push_back(TradeIdxRec{m.QuoteTable[i].Code, -1, 0});
  index.resize(rows);
  return taken;
}

namespace {

bool isCurrentSecurity(const Market& m, const QuoteRec& q) {
  return q.MarketCode == m.CurMarket &&
         ParseLeadingNumber(m.CurCode) == static_cast<double>(q.Code);
}

// Appends a live trade behind the loaded ones.  The list keeps every trade of
// the day up to kCurTradeLimit, so a trade window opened before the first
// trade still pages through all of them; its room was reserved at the load
// (or, never loaded, at the first trade), so the receive tick allocates
// nothing.  At the limit the oldest kCurTradeRoom make way.
void appendCurrentTrade(TradeChain& c, const TradeRec& rec) {
  if (c.CurTrades.capacity() < static_cast<std::size_t>(kCurTradeLimit)) c.CurTrades.reserve(kCurTradeLimit);
  if (c.CurTradeCount < 0 || c.CurTradeCount > static_cast<std::int32_t>(c.CurTrades.size())) c.CurTradeCount = 0;
  if (c.CurTradeCount >= kCurTradeLimit) {
    const std::int32_t drop = c.CurTradeCount - (kCurTradeLimit - kCurTradeRoom);
    std::copy(c.CurTrades.begin() + drop, c.CurTrades.begin() + c.CurTradeCount, c.CurTrades.begin());
    c.CurTradeCount -= drop;
  }
  const auto at = static_cast<std::size_t>(c.CurTradeCount);
  if (at < c.CurTrades.size()) c.CurTrades[at] = rec;
  else c.CurTrades.push_back(rec);
  ++c.CurTradeCount;
}

}  // namespace

bool AppendTrade(Market& m, int row, TradeRec rec, const DataRoot& root, const TradeHooks& hooks,
                 Status* flush) {
  const QuoteRec* q = row >= 1 ? m.QuoteTable.Row(row) : nullptr;
  if (!q) return false;
  TradeChain& c = m.Trades;
  TradeIdxRec* entry = TradeIndexEntry(c, q->Slot);
  if (!entry) return false;
  // No number past the day's limit is given (a state file may carry any
  // counter), so the file never grows past what the start reads back and no
  // record is ever written over; the entry's count stays within its range too.
  if (c.TradeSeq < 0) return false;
  if (c.TradeSeq >= std::min(c.RecordLimit, kTradeNumberMax)) {
    if (c.TradesRefused++ == 0 && hooks.LimitReached) hooks.LimitReached(c.RecordLimit);
    return false;
  }

  // The writer's flush that has ended is taken back before the ring moves;
  // a failure is told where an in-place flush would tell it.
  if (c.Writer && c.Writer->InFlight() && (flush || c.TradeRingCount >= c.NextFlushAt)) {
    if (std::optional<Status> st = CollectTradeFlush(m); st && flush) *flush = *st;
  }

  rec.PrevTrade = entry->LastTrade;
  ++c.TradeSeq;
  const auto at = static_cast<std::size_t>(c.TradeRingCount);
  if (at < c.TradeRing.size()) c.TradeRing[at] = rec;
  else c.TradeRing.push_back(rec);  // only while the trade file cannot be written
  ++c.TradeRingCount;
  if (isCurrentSecurity(m, *q)) appendCurrentTrade(c, rec);

  // The index is brought up to date before a flush, so the index file written
  // by that flush already names this trade.
  entry->Code = q->Code;
  entry->LastTrade = c.TradeSeq;
  if (entry->TradeCount < INT32_MAX) ++entry->TradeCount;

  if (c.TradeRingCount >= c.NextFlushAt) {
    if (c.Writer) {
      // The writer thread writes it; a flush still in flight is waited for
      // by the records, not by the tick (the ring has room behind it).
      (void)BeginTradeFlush(m, hooks);
    } else {
      Status st = SaveTrades(m, root, hooks);
      if (flush) *flush = st;
    }
  }
  return true;
}

std::string TradeLimitReachedLine(std::int32_t limit) {
  return "今日分笔成交已满 " + std::to_string(limit) +
         " 笔（成交文件的上限），此后的成交不再记入分笔明细；已记的成交完好保留，行情照常接收";
}

Status TradeSaveReport::First() const {
  for (const Status* s : {&TradeFile, &TradeIndexFile, &Snapshot, &StateFile})
    if (!s->ok()) return *s;
  return Status::Ok();
}

Status SaveTrades(Market& m, const DataRoot& root, const TradeHooks& hooks) {
  return SaveTradesByFile(m, root, hooks).First();
}

TradeSaveReport SaveTradesByFile(Market& m, const DataRoot& root, const TradeHooks& hooks) {
  // A routine flush in flight ends first; then the same steps, here and now
  // (the order of the set and its commit point are WriteTradeFlushJob's).
  (void)FinishTradeFlush(m);
  TradeFlushJob job;
  TakeTradeFlushJob(m, hooks, job, false);
  WriteTradeFlushJob(root, job);
  return ApplyTradeFlushJob(m, root, job);
}

Status SaveTrades(Market& m, const DataRoot& root, const SnapshotHooks* snapshotHooks) {
  TradeHooks hooks;
  hooks.Snapshot = snapshotHooks;
  return SaveTrades(m, root, hooks);
}

namespace {

// Reads trade records by number, a window of records at a time: a chain walks
// downwards, so each window ends at the record asked for.  The file is looked
// up on the first read, so a chain held wholly in memory costs no lookup.
class TradeFileReader {
 public:
  explicit TradeFileReader(const DataRoot& root) : root_(root) {}

  // False when the record is not wholly in the file.
  bool Read(std::int32_t n, TradeRec& out) {
    if (n < 1) return false;
    if (!(n >= first_ && n < first_ + count_)) {
      if (!opened_) {
        opened_ = true;
        if (auto f = RecordFile::Open(root_.Resolve(kTradeFilePath), kTradeRecSize, OpenMode::ReadOnly)) {
          file_ = std::move(*f);
          whole_ = file_.Length() / static_cast<std::int64_t>(kTradeRecSize);
        }
      }
      if (n > whole_) return false;
      // A long chain reads ever larger windows: few reads for a busy security,
      // little waste for the side panel's few rows.  A chain whose trades lie
      // far apart (a heavy day's other securities between them) reads each
      // record alone: a window would carry thousands of other records per
      // trade of its own.
      const bool sparse = last_ > 0 && last_ - n > kSparseGap;
      const std::int32_t first = std::max<std::int32_t>(1, n - (sparse ? 1 : window_) + 1);
      if (!sparse) window_ = std::min(window_ * 2, kMaxWindow);
      const auto cnt = static_cast<std::size_t>(n - first + 1);
      buf_.resize(cnt * kTradeRecSize);
      if (!file_.ReadAt(static_cast<std::int64_t>(first - 1) * static_cast<std::int64_t>(kTradeRecSize) + 1,
                        buf_)) {
        count_ = 0;
        return false;
      }
      first_ = first;
      count_ = static_cast<std::int32_t>(cnt);
    }
    out = decodeTradeRec(std::span<const std::byte, kTradeRecSize>(
        buf_.data() + static_cast<std::size_t>(n - first_) * kTradeRecSize, kTradeRecSize));
    last_ = n;
    return true;
  }

 private:
  static constexpr std::int32_t kMaxWindow = 8192;  // records (about 780 KB)
  // Records between two of the chain past which one read per record costs
  // less than the bytes between them (some 6 KB).
  static constexpr std::int32_t kSparseGap = 64;
  std::int32_t last_ = 0;  // the record read last
  std::int32_t window_ = 32;
  const DataRoot& root_;
  bool opened_ = false;
  RecordFile file_;
  std::int64_t whole_ = 0;
  std::vector<std::byte> buf_;
  std::int32_t first_ = 0;
  std::int32_t count_ = 0;
};

}  // namespace

void LoadTradeDetail(Market& m, int mode, const DataRoot& root) {
  TradeChain& c = m.Trades;
  const TradeIdxRec* entry = TradeIndexEntry(c, m.CurSlot);
  const std::int32_t a = entry ? std::max(entry->TradeCount, 0) : 0;
  std::int32_t b = entry ? entry->LastTrade : 0;
  const std::int32_t wanted = mode == 1 ? c.SideTradeRows : a;
  const std::int32_t total = std::max(std::min(wanted, a), 0);

  // Room for the whole day's live trades, reserved here so that the receive
  // tick never allocates.
  c.CurTrades.reserve(static_cast<std::size_t>(std::max(kCurTradeLimit, total + kCurTradeRoom + 1)));
  c.CurTrades.assign(static_cast<std::size_t>(total) + kCurTradeRoom + 1, TradeRec{});
  TradeFileReader file(root);

  // Walk the chain from the newest trade downwards, filling from the top.
  std::int32_t read = 0;
  while (read < total) {
    TradeRec rec;
    if (b > c.TradeFlushed) {
      const std::int64_t d = static_cast<std::int64_t>(b) - c.TradeFlushed - 1;
      if (d >= c.TradeRingCount || d >= static_cast<std::int64_t>(c.TradeRing.size())) break;
      rec = c.TradeRing[static_cast<std::size_t>(d)];
    } else {
      if (b <= 0 || !file.Read(b, rec)) break;
    }
    c.CurTrades[static_cast<std::size_t>(total - 1 - read)] = rec;
    ++read;
    // A security's previous trade always has a smaller number; anything else
    // is a broken chain.
    if (rec.PrevTrade == -1 || rec.PrevTrade >= b) break;
    b = rec.PrevTrade;
  }

  // A chain that ended early leaves its records at the top: move them down so
  // that positions 0..count - 1 are the trades read, oldest first.
  if (read < total) {
    std::copy(c.CurTrades.begin() + (total - read), c.CurTrades.begin() + total, c.CurTrades.begin());
    std::fill(c.CurTrades.begin() + read, c.CurTrades.begin() + total, TradeRec{});
  }
  c.CurTradeCount = read;
  c.CurTradeLoaded = read;
}

namespace {

constexpr std::size_t kPriceOffset = 2;
constexpr std::size_t kPrevTradeOffset = 91;
constexpr std::int32_t kNoRecord = 0;  // "no previous trade" mark of TradeLinks (the file's -1)

// What the check needs of every whole record of the trade file, n = 1..the
// records read (index 0 unused): its previous trade (kNoRecord for a first
// trade; a value that cannot be one, not below n, is kept so a walk sees the
// break), its price, and the length of the chain that ends at it: the records
// from it down to its security's first trade when each links to a smaller
// number, else 0 (the chain breaks).  A record's previous trade has a smaller
// number, so the lengths are made in the read's one pass forwards, each from
// one made shortly before it; a chain is never walked record by record (a
// security's trades lie thousands of records apart, and walking a day's 24
// million of them would cost a cache miss each).  12 bytes a record.
struct TradeLinks {
  std::vector<std::int32_t> Prev = std::vector<std::int32_t>(1, kNoRecord);
  std::vector<std::int32_t> Price = std::vector<std::int32_t>(1, 0);
  std::vector<std::int32_t> Chain = std::vector<std::int32_t>(1, 0);
  std::int32_t Records() const { return static_cast<std::int32_t>(Prev.size() - 1); }
  bool LinksDown(std::int32_t n) const {
    const std::int32_t p = Prev[static_cast<std::size_t>(n)];
    return p == kNoRecord || (p >= 1 && p < n);
  }
  // The records of the chain down from `top` (1..Records()), 0 when it breaks.
  std::int32_t ChainFrom(std::int32_t top) const { return Chain[static_cast<std::size_t>(top)]; }
};

// Read in windows; a read that fails keeps the records before it.
TradeLinks readTradeLinks(const fs::path& path, std::int32_t records) {
  TradeLinks l;
  auto f = RecordFile::Open(path, kTradeRecSize, OpenMode::ReadOnly);
  if (!f || records <= 0) return l;
  for (auto* v : {&l.Prev, &l.Price, &l.Chain}) v->reserve(static_cast<std::size_t>(records) + 1);
  constexpr std::int32_t kWindow = 8192;
  std::vector<std::byte> buf;
  for (std::int32_t first = 1; first <= records; first += kWindow) {
    const std::int32_t cnt = std::min(kWindow, records - first + 1);
    buf.resize(static_cast<std::size_t>(cnt) * kTradeRecSize);
    if (!f->ReadAt(static_cast<std::int64_t>(first - 1) * static_cast<std::int64_t>(kTradeRecSize) + 1, buf))
      return l;
    const ConstBytes b(buf);
    for (std::int32_t k = 0; k < cnt; ++k) {
      const std::int32_t n = first + k;
      const std::size_t at = static_cast<std::size_t>(k) * kTradeRecSize;
      const std::int32_t prev = loadI32(b, at + kPrevTradeOffset);
      const std::int32_t p = prev == -1 ? kNoRecord : (prev == kNoRecord ? -1 : prev);
      std::int32_t chain = 0;
      if (p == kNoRecord) chain = 1;
      else if (p >= 1 && p < n && l.Chain[static_cast<std::size_t>(p)] > 0) chain = l.Chain[static_cast<std::size_t>(p)] + 1;
      l.Prev.push_back(p);
      l.Price.push_back(loadI32(b, at + kPriceOffset));
      l.Chain.push_back(chain);
    }
  }
  return l;
}

// Chains on file that no entry reaches any more (an index cut or damaged, a
// trade file cut before an entry's newest records) are given back to the
// entry that lost its chain when that is the only one it can be: each of
// the security's trades lies within its day's low and high as the snapshot
// holds them (the snapshot is saved after the trades it covers), and a
// security owns one chain.  A chain that fits two or more securities stays
// unowned; so the records are never given to the wrong security.
//
// The chains are taken in the order of their newest record, pass after pass
// while a pass gives one back: a chain goes to the one security not yet given
// a chain that fits it, once it is the only one left.  No chain is compared
// with every security (a damaged file may hold millions of one-record chains
// and a folder 32,000 securities): the securities are sorted by their day's
// low, so those whose low lies at or below a chain's lowest price are a prefix
// of that order, and the two highest highs of each prefix (of the securities
// still free) tell whether none, one or more of them reach its highest price
// too.  A chain that fits more waits in a heap of its prefix, highest price
// first, until the securities given chains leave it one or none, and only
// then is met again.  Time: a search among the securities per chain, a heap
// step per waiting chain and, per security given a chain, a step per prefix
// whose two highest highs it was among; memory: 10 bytes a waiting chain.
// The lowest and highest prices of the chains are made in place of the
// links' previous trades and prices, which the check needs no more.
void matchLostChains(Market& m, TradeLinks& links, const std::vector<bool>& claimed,
                     const std::vector<std::pair<std::size_t, std::int32_t>>& lost, TradeChainCheck& rep) {
  TradeChain& c = m.Trades;
  std::vector<const QuoteRec*> bySlot(c.TradeIndex.size(), nullptr);
  const int rows = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int row = 1; row <= rows; ++row) {
    const QuoteRec& q = m.QuoteTable[row];
    if (q.Slot >= 1 && static_cast<std::size_t>(q.Slot) < bySlot.size()) bySlot[static_cast<std::size_t>(q.Slot)] = &q;
  }
  struct Lost {
    std::size_t slot;
    std::int32_t counted;
    const QuoteRec* q;
  };
  std::vector<Lost> owners;
  for (const auto& [slot, counted] : lost)
    if (const QuoteRec* q = bySlot[slot]; q && q->High > 0 && q->Low <= q->High) owners.push_back({slot, counted, q});
  // (Owners have distinct 16-bit slots, so never more than 32,767 of them.)
  if (owners.empty() || owners.size() > std::numeric_limits<std::uint16_t>::max()) return;

  // The lowest and highest price of the chain down from each record, made
  // forwards as the lengths are (records 1..the count).
  const std::int32_t count = static_cast<std::int32_t>(claimed.size()) - 1;
  std::vector<std::int32_t>& low = links.Prev;
  std::vector<std::int32_t>& high = links.Price;
  for (std::int32_t n = 1; n <= count; ++n) {
    const auto at = static_cast<std::size_t>(n);
    const std::int32_t price = high[at];
    if (links.Chain[at] > 1) {  // its previous trade's range is made
      const auto p = static_cast<std::size_t>(low[at]);
      low[at] = std::min(low[p], price);
      high[at] = std::max(high[p], price);
    } else {
      low[at] = price;
    }
  }

  // The securities by their day's low: position r (1..their number) holds
  // owner byLow[r - 1]; top[r] has the two highest highs of positions 1..r
  // among those not yet given a chain.
  std::vector<std::int32_t> byLow(owners.size());
  std::iota(byLow.begin(), byLow.end(), 0);
  std::stable_sort(byLow.begin(), byLow.end(), [&](std::int32_t a, std::int32_t b) {
    return owners[static_cast<std::size_t>(a)].q->Low < owners[static_cast<std::size_t>(b)].q->Low;
  });
  std::vector<std::int32_t> lows(owners.size()), position(owners.size());
  for (std::size_t i = 0; i < byLow.size(); ++i) {
    lows[i] = owners[static_cast<std::size_t>(byLow[i])].q->Low;
    position[static_cast<std::size_t>(byLow[i])] = static_cast<std::int32_t>(i) + 1;
  }
  struct TopTwo {
    std::int64_t first = std::numeric_limits<std::int64_t>::min();
    std::int64_t second = std::numeric_limits<std::int64_t>::min();
    std::int32_t owner = -1;  // the security of `first`
    void add(std::int64_t h, std::int32_t k) {
      if (h > first) {
        second = first;
        first = h;
        owner = k;
      } else if (h > second) {
        second = h;
      }
    }
    bool operator==(const TopTwo&) const = default;
  };
  std::vector<TopTwo> top(owners.size() + 1);
  for (std::size_t r = 1; r <= owners.size(); ++r) {
    top[r] = top[r - 1];
    top[r].add(owners[static_cast<std::size_t>(byLow[r - 1])].q->High, byLow[r - 1]);
  }
  std::vector<bool> taken(owners.size(), false);

  // Chains that fit more than one security: their highest price and newest
  // record, in a max-heap of their prefix once the first pass is done.
  struct Waiting {
    std::int32_t high;
    std::int32_t top;
  };
  const auto lower = [](const Waiting& a, const Waiting& b) { return a.high < b.high; };
  std::vector<Waiting> waiting;
  // The prefix of each waiting chain, until the chains are grouped by prefix.
  std::vector<std::uint16_t> prefixOf;
  std::vector<std::size_t> heapFrom, heapEnd;  // prefix r's heap: waiting[heapFrom[r] .. heapEnd[r])
  // A chain that one security alone fits now, and that security.
  struct Ready {
    std::int32_t top;
    std::int32_t owner;
  };
  std::vector<Ready> nextPass, later;  // later: a min-heap of this pass's records still to come
  const auto afterward = [](const Ready& a, const Ready& b) { return a.top > b.top; };
  std::int32_t at = 0;  // the record the pass has reached

  // The chains of prefix r that a security given a chain leaves to one: each
  // is taken where the pass meets it (later in this pass, or in the next).
  const auto release = [&](std::size_t r) {
    const TopTwo& t = top[r];
    if (t.owner < 0) heapEnd[r] = heapFrom[r];  // no security of the prefix is free: none fits
    while (heapEnd[r] > heapFrom[r] && waiting[heapFrom[r]].high > t.second) {
      std::pop_heap(waiting.begin() + static_cast<std::ptrdiff_t>(heapFrom[r]),
                    waiting.begin() + static_cast<std::ptrdiff_t>(heapEnd[r]), lower);
      const Waiting w = waiting[--heapEnd[r]];
      if (w.high > t.first) continue;  // none fits any more
      const Ready ready{w.top, t.owner};
      if (w.top > at) {
        later.push_back(ready);
        std::push_heap(later.begin(), later.end(), afterward);
      } else {
        nextPass.push_back(ready);
      }
    }
  };
  const auto give = [&](std::int32_t y, std::int32_t k) {
    const Lost& owner = owners[static_cast<std::size_t>(k)];
    const std::int32_t records = links.ChainFrom(y);
    taken[static_cast<std::size_t>(k)] = true;
    TradeIdxRec& e = c.TradeIndex[owner.slot];
    e.Code = owner.q->Code;
    e.LastTrade = y;
    e.TradeCount = records;
    ++rep.ChainsKept;
    ++rep.ChainsFound;
    rep.TradesKept += records;
    if (owner.counted > 0) {
      // Emptied above, now kept up to its last record on file.
      --rep.ChainsEmptied;
      rep.TradesEmptied -= owner.counted;
      ++rep.ChainsCut;
      rep.TradesCut += std::max<std::int64_t>(owner.counted - records, 0);
    }
    // The prefixes from the security's position on, as far as it was among
    // their two highest (beyond, each prefix's two stay as they were).
    const auto from = static_cast<std::size_t>(position[static_cast<std::size_t>(k)]);
    TopTwo t = top[from - 1];
    for (std::size_t r = from; r <= owners.size(); ++r) {
      const std::int32_t j = byLow[r - 1];
      if (!taken[static_cast<std::size_t>(j)]) t.add(owners[static_cast<std::size_t>(j)].q->High, j);
      if (t == top[r]) break;
      top[r] = t;
      if (!heapFrom.empty()) release(r);
    }
  };

  // The first pass: each chain in record order, against the securities still
  // free; those that fit more than one wait.
  std::size_t orphans = 0;
  for (std::int32_t y = 1; y <= count; ++y)
    if (!claimed[static_cast<std::size_t>(y)] && links.ChainFrom(y) > 0) ++orphans;
  waiting.reserve(orphans);
  prefixOf.reserve(orphans);
  for (std::int32_t y = 1; y <= count; ++y) {
    const auto n = static_cast<std::size_t>(y);
    if (claimed[n] || links.ChainFrom(y) == 0) continue;
    const auto r = static_cast<std::size_t>(std::upper_bound(lows.begin(), lows.end(), low[n]) - lows.begin());
    if (r == 0 || high[n] > top[r].first) continue;
    if (high[n] > top[r].second) {
      give(y, top[r].owner);
      continue;
    }
    waiting.push_back({high[n], y});
    prefixOf.push_back(static_cast<std::uint16_t>(r));
  }

  // After it a waiting chain that no free security fits any more is dropped,
  // one that a single one fits goes to the second pass (in record order), and
  // the rest wait on, grouped by prefix in place, each group a heap.  When
  // none goes to the second pass, no pass gives a chain back any more.
  std::size_t still = 0;
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    const TopTwo& t = top[prefixOf[i]];
    if (waiting[i].high > t.first) continue;
    if (waiting[i].high > t.second) {
      nextPass.push_back({waiting[i].top, t.owner});
      continue;
    }
    waiting[still] = waiting[i];
    prefixOf[still++] = prefixOf[i];
  }
  waiting.resize(still);
  prefixOf.resize(still);
  if (!nextPass.empty()) {
    heapFrom.assign(owners.size() + 2, 0);
    for (const std::uint16_t r : prefixOf) ++heapFrom[std::size_t{r} + 1];
    for (std::size_t r = 1; r < heapFrom.size(); ++r) heapFrom[r] += heapFrom[r - 1];
    heapEnd.assign(heapFrom.begin(), heapFrom.end() - 1);  // the fill point of each group
    for (std::size_t r = 0; r + 1 < heapFrom.size(); ++r) {
      while (heapEnd[r] < heapFrom[r + 1]) {
        const std::size_t i = heapEnd[r];
        const std::size_t to = prefixOf[i];
        if (to == r) {
          ++heapEnd[r];
          continue;
        }
        const std::size_t j = heapEnd[to]++;
        std::swap(waiting[i], waiting[j]);
        std::swap(prefixOf[i], prefixOf[j]);
      }
    }
    for (std::size_t r = 1; r <= owners.size(); ++r)
      std::make_heap(waiting.begin() + static_cast<std::ptrdiff_t>(heapFrom[r]),
                     waiting.begin() + static_cast<std::ptrdiff_t>(heapEnd[r]), lower);
  }
  std::vector<std::uint16_t>().swap(prefixOf);

  // Every further pass meets only the chains left to one security, in record
  // order, with those its own gifts leave to one after the record it is at.
  std::vector<Ready> pass;
  while (!nextPass.empty()) {
    pass.swap(nextPass);
    nextPass.clear();
    std::sort(pass.begin(), pass.end(), [](const Ready& a, const Ready& b) { return a.top < b.top; });
    later.clear();
    at = 0;
    for (std::size_t i = 0;;) {
      Ready ready;
      if (i < pass.size() && (later.empty() || pass[i].top < later.front().top)) {
        ready = pass[i++];
      } else if (!later.empty()) {
        std::pop_heap(later.begin(), later.end(), afterward);
        ready = later.back();
        later.pop_back();
      } else {
        break;
      }
      at = ready.top;
      if (!taken[static_cast<std::size_t>(ready.owner)]) give(ready.top, ready.owner);
    }
  }
  rep.TradesUnowned = std::max<std::int64_t>(rep.Count - rep.TradesKept, 0);
}

}  // namespace

TradeChainCheck ReconcileTradeChain(Market& m, const DataRoot& root, bool stateBelieved) {
  (void)FinishTradeFlush(m);  // the file as its last writer left it
  TradeChain& c = m.Trades;
  TradeChainCheck rep;
  rep.StateBelieved = stateBelieved;
  rep.StateCount = c.TradeSeq;
  const fs::path path = root.Resolve(kTradeFilePath);
  const std::int64_t length = std::max<std::int64_t>(FileLength(path), 0);
  rep.RecordsInFile = length / static_cast<std::int64_t>(kTradeRecSize);
  rep.PartRecordBytes = static_cast<int>(length % static_cast<std::int64_t>(kTradeRecSize));
  // The writer numbers no record past the day's limit, so every record it
  // wrote lies within it; one beyond is none of the system's (the file's cap).
  const std::int64_t most = std::clamp<std::int32_t>(c.RecordLimit, 0, kTradeNumberMax);
  rep.RecordsBeyondCap = std::max<std::int64_t>(rep.RecordsInFile - most, 0);
  rep.RecordLimit = static_cast<std::int32_t>(most);
  // A believed count needs the records up to it and those the index's chains
  // run down from beyond it, no more: a file of junk behind a few counted
  // trades (up to the cap's 33 million records) is not read for nothing.
  std::int64_t needed = std::min(rep.RecordsInFile, most);
  if (stateBelieved) {
    std::int64_t highest = std::max<std::int64_t>(c.TradeSeq, 0);
    for (std::size_t slot = 1; slot < c.TradeIndex.size(); ++slot)
      highest = std::max<std::int64_t>(highest, c.TradeIndex[slot].LastTrade);
    needed = std::min(needed, highest);
  }
  TradeLinks links = readTradeLinks(path, static_cast<std::int32_t>(needed));
  const std::int32_t readable = links.Records();

  std::int32_t count = stateBelieved ? static_cast<std::int32_t>(std::clamp<std::int64_t>(c.TradeSeq, 0, readable))
                                     : readable;
  if (!stateBelieved) {
    // The newest record of any chain that links back whole.
    std::int32_t newest = 0;
    for (std::size_t slot = 1; slot < c.TradeIndex.size(); ++slot) {
      const std::int32_t last = c.TradeIndex[slot].LastTrade;
      if (last > newest && last <= readable && links.ChainFrom(last) > 0) newest = last;
    }
    count = newest;
  }
  rep.Count = count;
  c.TradeSeq = c.TradeFlushed = count;

  // Which records within the count another record follows: a chain's newest
  // record never is one of them.  Newest records claimed by an entry are
  // marked too, so a second entry naming the same one is damaged.
  std::vector<bool> followed(static_cast<std::size_t>(count) + 1, false);
  for (std::int32_t n = 1; n <= count; ++n) {
    const std::int32_t p = links.Prev[static_cast<std::size_t>(n)];
    if (p >= 1 && p < n) followed[static_cast<std::size_t>(p)] = true;
  }
  std::vector<bool> claimed = followed;

  // Where the walk down from each record beyond the count ends, made forwards
  // in the place of those records' links, which nothing reads after it: the
  // record within the count it reaches in Prev (kNoRecord: the security's
  // first trade lies beyond; -1: the walk breaks), the records it passes in
  // Chain.  So each entry is followed down in one step, however many of them
  // name records of one long chain.
  for (std::int32_t n = count + 1; n <= readable; ++n) {
    const auto at = static_cast<std::size_t>(n);
    const std::int32_t p = links.Prev[at];
    if (!links.LinksDown(n)) {
      links.Prev[at] = -1;
    } else if (p <= count) {
      links.Chain[at] = 1;
    } else if (links.Prev[static_cast<std::size_t>(p)] < 0) {
      links.Prev[at] = -1;
    } else {
      links.Prev[at] = links.Prev[static_cast<std::size_t>(p)];
      links.Chain[at] = links.Chain[static_cast<std::size_t>(p)] + 1;
    }
  }
  // An entry's newest record within `count` and the records beyond it
  // (`passed`); top kNoRecord with passed > 0: every trade lay beyond; top
  // -1: the walk broke.
  struct Walk {
    std::int32_t top = -1;
    std::int32_t passed = 0;
  };
  const auto walkToCount = [&](std::int32_t last) {
    if (last <= count) return Walk{last, 0};
    const auto at = static_cast<std::size_t>(last);
    if (last > readable || links.Prev[at] < 0) return Walk{};
    return Walk{links.Prev[at], links.Chain[at]};
  };
  const auto empty = [](TradeIdxRec& e) {
    e.LastTrade = -1;
    e.TradeCount = 0;
  };
  // Entries whose chain is lost: the trades they counted (0 for none).
  std::vector<std::pair<std::size_t, std::int32_t>> lost;
  for (std::size_t slot = 1; slot < c.TradeIndex.size(); ++slot) {
    TradeIdxRec& e = c.TradeIndex[slot];
    if (e.LastTrade == -1 && e.TradeCount == 0) {
      lost.emplace_back(slot, 0);
      continue;
    }
    if (e.LastTrade < 1) {
      // 0, below -1, or -1 with a count: no record of a chain is named.
      ++rep.EntriesDamaged;
      empty(e);
      lost.emplace_back(slot, 0);
      continue;
    }
    const Walk w = walkToCount(e.LastTrade);
    if (w.top == kNoRecord && w.passed > 0) {
      // Every trade of the security lies beyond the count.
      ++rep.ChainsCut;
      rep.TradesCut += w.passed;
      empty(e);
      continue;
    }
    const std::int32_t chain = w.top >= 1 && !claimed[static_cast<std::size_t>(w.top)] ? links.ChainFrom(w.top) : 0;
    if (chain == 0) {
      ++rep.ChainsEmptied;
      rep.TradesEmptied += std::max(e.TradeCount, 0);
      lost.emplace_back(slot, std::max(e.TradeCount, 0));
      empty(e);
      continue;
    }
    if (w.passed > 0) {
      ++rep.ChainsCut;
      rep.TradesCut += w.passed;
    }
    claimed[static_cast<std::size_t>(w.top)] = true;
    e.LastTrade = w.top;
    e.TradeCount = chain;
    ++rep.ChainsKept;
    rep.TradesKept += chain;
  }
  rep.TradesUnowned = std::max<std::int64_t>(count - rep.TradesKept, 0);
  if (rep.TradesUnowned > 0) matchLostChains(m, links, claimed, lost, rep);
  // What lies behind the count and is told by no chain cut back.
  rep.RecordsUncounted = std::max<std::int64_t>(rep.RecordsInFile - rep.RecordsBeyondCap - count - rep.TradesCut, 0);
  return rep;
}

}  // namespace velmo::store
