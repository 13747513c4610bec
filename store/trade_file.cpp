#include "store/trade_file.h"

#include <algorithm>
#include <array>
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

void WalkTradesBack(const TradeChain& c, std::int32_t slot, const DataRoot& root,
                    const std::function<bool(const TradeRec&)>& visit) {
  const TradeIdxRec* entry = TradeIndexEntry(c, slot);
  std::int32_t b = entry ? entry->LastTrade : 0;
  TradeFileReader file(root);
  for (;;) {
    TradeRec rec;
    if (b > c.TradeFlushed) {
      const std::int64_t d = static_cast<std::int64_t>(b) - c.TradeFlushed - 1;
      if (d >= c.TradeRingCount || d >= static_cast<std::int64_t>(c.TradeRing.size())) return;
      rec = c.TradeRing[static_cast<std::size_t>(d)];
    } else {
      if (b <= 0 || !file.Read(b, rec)) return;
    }
    if (!visit(rec)) return;
    // A security's previous trade always has a smaller number; anything else
    // is a broken chain.
    if (rec.PrevTrade == -1 || rec.PrevTrade >= b) return;
    b = rec.PrevTrade;
  }
}

void LoadTradeDetail(Market& m, int mode, const DataRoot& root) {
  TradeChain& c = m.Trades;
  const TradeIdxRec* entry = TradeIndexEntry(c, m.CurSlot);
  const std::int32_t a = entry ? std::max(entry->TradeCount, 0) : 0;
  const std::int32_t wanted = mode == 1 ? c.SideTradeRows : a;
  const std::int32_t total = std::max(std::min(wanted, a), 0);

  // Room for the whole day's live trades, reserved here so that the receive
  // tick never allocates.
  c.CurTrades.reserve(static_cast<std::size_t>(std::max(kCurTradeLimit, total + kCurTradeRoom + 1)));
  c.CurTrades.assign(static_cast<std::size_t>(total) + kCurTradeRoom + 1, TradeRec{});

  // Walk the chain from the newest trade downwards, filling from the top.
  std::int32_t read = 0;
  if (total > 0) {
    WalkTradesBack(c, m.CurSlot, root, [&](const TradeRec& rec) {
      c.CurTrades[static_cast<std::size_t>(total - 1 - read)] = rec;
      return ++read < total;
    });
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

// A sorted list of prices, and how many of them lie at or below a price, in
// a step or two: a table over the list's span tells where each slice of it
// starts (some four slices a price listed), and a search without branches
// (the prices asked come in no order a branch could predict) finishes within
// the slice.
class SortedPrices {
 public:
  explicit SortedPrices(std::vector<std::int32_t> sorted) : v_(std::move(sorted)) {
    if (v_.empty()) return;
    const std::int64_t span = std::int64_t{v_.back()} - v_.front();
    const auto slices = static_cast<std::int64_t>(std::clamp<std::size_t>(4 * v_.size(), 1024, 65536));
    while ((span >> shift_) >= slices) ++shift_;
    start_.resize(static_cast<std::size_t>(span >> shift_) + 2);
    std::size_t at = 0;
    for (std::size_t b = 0; b < start_.size(); ++b) {
      const std::int64_t from = std::int64_t{v_.front()} + (static_cast<std::int64_t>(b) << shift_);
      while (at < v_.size() && v_[at] < from) ++at;
      start_[b] = static_cast<std::uint32_t>(at);
    }
  }
  std::size_t atOrBelow(std::int32_t price) const {
    if (v_.empty() || price < v_.front()) return 0;
    if (price >= v_.back()) return v_.size();
    const auto b = static_cast<std::size_t>((std::int64_t{price} - v_.front()) >> shift_);
    const std::int32_t* first = v_.data() + start_[b];
    std::size_t len = start_[b + 1] - start_[b];  // the answer lies in first .. first + len
    while (len > 1) {
      const std::size_t half = len / 2;
      first += first[half - 1] <= price ? half : 0;
      len -= half;
    }
    return static_cast<std::size_t>(first - v_.data()) + (len == 1 && *first <= price ? 1 : 0);
  }
  std::size_t below(std::int32_t price) const {
    return price == std::numeric_limits<std::int32_t>::min() ? 0 : atOrBelow(price - 1);
  }

 private:
  std::vector<std::int32_t> v_;
  int shift_ = 0;
  std::vector<std::uint32_t> start_;  // start_[b]: the prices below the list's lowest + b << shift_
};

// Of the securities not yet given a chain among the first r by their day's
// low: the two highest ranks of their highs (-1: fewer), and whose the first is.
struct TopTwo {
  std::int16_t first = -1;
  std::int16_t second = -1;
  std::int16_t owner = -1;
  void add(std::int16_t rank, std::int16_t k) {
    if (rank > first) {
      second = first;
      first = rank;
      owner = k;
    } else if (rank > second) {
      second = rank;
    }
  }
  bool operator==(const TopTwo&) const = default;
};

// The two highest ranks among the free securities of each prefix of the
// securities in order of their day's low (positions 1..n), kept a block of
// 128 positions at a time: a prefix's two are those of the whole blocks
// before its own merged with those of its own block up to it.  A security
// given a chain changes its own block from its position on and the blocks
// after it, each only as far as its two change: at most some 128 + n / 128
// steps however the securities' ranges nest, where one list of prefixes
// would take up to n.
class PrefixTops {
 public:
  static constexpr std::size_t kBlock = 128;
  // rank and owner of each position 1..n (index 0 unused).
  PrefixTops(std::vector<std::int16_t> rank, std::vector<std::int16_t> owner)
      : rank_(std::move(rank)), owner_(std::move(owner)), within_(rank_.size()),
        before_((rank_.size() - 1 + kBlock - 1) / kBlock) {
    for (std::size_t r = 1; r < rank_.size(); ++r) {
      within_[r] = (r - 1) % kBlock == 0 ? TopTwo{} : within_[r - 1];
      within_[r].add(rank_[r], owner_[r]);
    }
    for (std::size_t b = 1; b < before_.size(); ++b) before_[b] = merged(before_[b - 1], within_[lastOf(b - 1)]);
  }
  std::size_t blocks() const { return before_.size(); }
  std::size_t firstOf(std::size_t b) const { return b * kBlock + 1; }
  std::size_t lastOf(std::size_t b) const { return std::min((b + 1) * kBlock, rank_.size() - 1); }
  bool isFree(std::size_t r) const { return rank_[r] >= 0; }
  // Of the free securities at positions 1..r (r = 0: none).
  TopTwo at(std::size_t r) const { return r == 0 ? TopTwo{} : merged(before_[(r - 1) / kBlock], within_[r]); }
  // Of the free securities before block b.
  const TopTwo& before(std::size_t b) const { return before_[b]; }
  // Takes position p out; tells `prefix(r)` each prefix of its own block whose
  // two changed, `block(b)` each later block whose prefixes' two may have.
  template <typename Prefix, typename Block>
  void take(std::size_t p, Prefix prefix, Block block) {
    rank_[p] = -1;
    const std::size_t own = (p - 1) / kBlock;
    TopTwo t = (p - 1) % kBlock == 0 ? TopTwo{} : within_[p - 1];
    for (std::size_t r = p, last = lastOf(own); r <= last; ++r) {
      t.add(rank_[r], owner_[r]);
      if (t == within_[r]) return;  // the rest of the block, and so every later one, as it was
      within_[r] = t;
      prefix(r);
    }
    for (std::size_t b = own + 1; b < before_.size(); ++b) {
      const TopTwo n = merged(before_[b - 1], within_[lastOf(b - 1)]);
      if (n == before_[b]) return;
      before_[b] = n;
      block(b);
    }
  }

 private:
  static TopTwo merged(TopTwo a, const TopTwo& b) {
    a.add(b.first, b.owner);
    a.add(b.second, -1);  // never the first now
    return a;
  }
  std::vector<std::int16_t> rank_, owner_;  // rank_ -1: given a chain
  std::vector<TopTwo> within_;  // of the positions from the block's first to r
  std::vector<TopTwo> before_;  // of the blocks before b
};

// A chain waiting while more than one security fits it, in one word: the
// number of securities whose low lies at or below its lowest price (its
// prefix, bits 48 to 63), the rank of its highest price among the
// securities' highs (bits 32 to 47) and its newest record (bits 0 to 31).
// So a prefix's chains sort together, highest price last.  Slots are 16-bit,
// so a prefix and a rank are below 32,768.
constexpr std::uint64_t waitingChain(std::size_t prefix, std::size_t rank, std::int32_t top) {
  return std::uint64_t{prefix} << 48 | std::uint64_t{rank} << 32 | static_cast<std::uint32_t>(top);
}
constexpr std::size_t prefixOf(std::uint64_t w) { return static_cast<std::size_t>(w >> 48); }
constexpr std::int32_t rankOf(std::uint64_t w) { return static_cast<std::int32_t>(w >> 32 & 0xffff); }
constexpr std::int32_t topOf(std::uint64_t w) { return static_cast<std::int32_t>(w & 0xffffffff); }

// Sorts a run of words in place by the value `digit` gives each, all of
// them below `values` (an American flag sort: counts, then each word swapped
// straight into its value's part).  Returns where each value's words start
// (values + 1 of them); `start` and `fill` are its room, kept from call to call.
template <typename Digit>
const std::vector<std::size_t>& sortByDigit(std::uint64_t* w, std::size_t n, std::size_t values, Digit digit,
                                            std::vector<std::size_t>& start, std::vector<std::size_t>& fill) {
  start.assign(values + 1, 0);
  for (std::size_t i = 0; i < n; ++i) ++start[digit(w[i]) + 1];
  for (std::size_t v = 1; v <= values; ++v) start[v] += start[v - 1];
  fill.assign(start.begin(), start.end() - 1);
  for (std::size_t v = 0; v < values; ++v)
    while (fill[v] < start[v + 1]) {
      const std::size_t dest = digit(w[fill[v]]);
      if (dest == v) ++fill[v];
      else std::swap(w[fill[v]], w[fill[dest]++]);
    }
  return start;
}

// Sorts the waiting chains in place by prefix, and each prefix's by the rank
// of their highest price: by the prefix's high byte, then each part by its
// low byte (256 parts at a time keep the moves within the caches), then each
// prefix's chains by rank (their ranks span little: the highs of the
// securities that fit them).  Returns where each prefix's chains start
// (prefixes 0..most + 1).
std::vector<std::size_t> sortWaiting(std::vector<std::uint64_t>& w, std::size_t most) {
  std::vector<std::size_t> start, fill;
  const std::vector<std::size_t> byHigh =
      sortByDigit(w.data(), w.size(), 256, [](std::uint64_t c) { return static_cast<std::size_t>(c >> 56); }, start, fill);
  for (std::size_t g = 0; g < 256; ++g)
    if (byHigh[g + 1] - byHigh[g] > 1)
      (void)sortByDigit(w.data() + byHigh[g], byHigh[g + 1] - byHigh[g], 256,
                        [](std::uint64_t c) { return static_cast<std::size_t>(c >> 48 & 0xff); }, start, fill);
  std::vector<std::size_t> from(most + 2, 0);
  for (const std::uint64_t c : w) ++from[prefixOf(c) + 1];
  for (std::size_t r = 1; r < from.size(); ++r) from[r] += from[r - 1];
  for (std::size_t r = 0; r <= most; ++r) {
    std::uint64_t* g = w.data() + from[r];
    const std::size_t n = from[r + 1] - from[r];
    if (n < 2) continue;
    std::int32_t lo = rankOf(g[0]), hi = lo;
    for (std::size_t i = 1; i < n; ++i) {
      lo = std::min(lo, rankOf(g[i]));
      hi = std::max(hi, rankOf(g[i]));
    }
    const auto span = static_cast<std::size_t>(hi - lo) + 1;
    if (n < 64 || span > 4 * n) std::sort(g, g + n);
    else (void)sortByDigit(g, n, span, [lo](std::uint64_t c) { return static_cast<std::size_t>(rankOf(c) - lo); }, start, fill);
  }
  return from;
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
// too.  A chain that fits more waits among those of its prefix, sorted by
// highest price, until the securities given chains leave it one or none, and
// only then is met again.  Time: two searches among the securities per
// chain, the sort of the chains that wait and, per security given a chain,
// the prefixes whose two highest highs it was among, a block of them at a
// time (PrefixTops); memory: 8 bytes a waiting chain.  The lowest and highest
// prices of the chains are made in place of the links' previous trades and
// prices, which the check needs no more.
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
  // (Owners have distinct 16-bit slots: never more than 32,767 of them.)
  if (owners.empty() || owners.size() >= 0x8000) return;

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

  // The securities by their day's low, at positions 1..their number, each
  // with the rank of its high among the securities' highs.
  std::vector<std::int32_t> byLow(owners.size());
  std::iota(byLow.begin(), byLow.end(), 0);
  std::stable_sort(byLow.begin(), byLow.end(), [&](std::int32_t a, std::int32_t b) {
    return owners[static_cast<std::size_t>(a)].q->Low < owners[static_cast<std::size_t>(b)].q->Low;
  });
  std::vector<std::int32_t> sortedLows(owners.size()), sortedHighs(owners.size()), position(owners.size());
  for (std::size_t i = 0; i < byLow.size(); ++i) {
    sortedLows[i] = owners[static_cast<std::size_t>(byLow[i])].q->Low;
    sortedHighs[i] = owners[i].q->High;
    position[static_cast<std::size_t>(byLow[i])] = static_cast<std::int32_t>(i) + 1;
  }
  std::sort(sortedHighs.begin(), sortedHighs.end());
  sortedHighs.erase(std::unique(sortedHighs.begin(), sortedHighs.end()), sortedHighs.end());
  const SortedPrices lows(std::move(sortedLows)), highs(std::move(sortedHighs));
  // A price's rank among the highs: the highs below it, so that a price lies
  // above a high just when its rank is above the high's own.
  const auto rankOfHigh = [&](std::int32_t price) { return static_cast<std::int16_t>(highs.below(price)); };
  std::vector<std::int16_t> rankAt(owners.size() + 1, -1), ownerAt(owners.size() + 1, -1);
  for (std::size_t r = 1; r <= owners.size(); ++r) {
    ownerAt[r] = static_cast<std::int16_t>(byLow[r - 1]);
    rankAt[r] = rankOfHigh(owners[static_cast<std::size_t>(byLow[r - 1])].q->High);
  }
  PrefixTops tops(std::move(rankAt), std::move(ownerAt));
  const auto stillFree = [&](std::int32_t k) {
    return tops.isFree(static_cast<std::size_t>(position[static_cast<std::size_t>(k)]));
  };

  // The chains waiting; once the first pass is done, each prefix's sorted by
  // rank of highest price and those still waiting in waiting[groupFrom[r] ..
  // groupEnd[r]).
  std::vector<std::uint64_t> waiting;
  std::vector<std::size_t> groupFrom, groupEnd;
  std::vector<std::int32_t> blockRank;  // of each block of prefixes, the highest rank waiting (or more)
  // Chains that one security alone fits now.  Of those left to one security
  // only the first the passes meet can take it (the others find it taken),
  // so each free security keeps the first such chain this pass meets after
  // the record it is at (soonest) and the first the next pass meets.
  constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
  std::vector<std::int32_t> soonest(owners.size(), kNone), nextSoonest(owners.size(), kNone);
  std::vector<std::int32_t> nextOwners;  // the securities with a chain for the next pass
  struct Ready {
    std::int32_t top;
    std::int32_t owner;
  };
  // This pass's chains still to come, a min-heap by record; an entry stands
  // while it is its security's soonest.
  std::vector<Ready> later;
  const auto afterward = [](const Ready& a, const Ready& b) { return a.top > b.top; };
  std::int32_t at = 0;  // the record the pass has reached
  const auto leave = [&](std::int32_t y, std::int32_t k) {
    const auto owner = static_cast<std::size_t>(k);
    if (y > at) {
      if (y >= soonest[owner]) return;
      soonest[owner] = y;
      later.push_back({y, k});
      std::push_heap(later.begin(), later.end(), afterward);
    } else {
      if (nextSoonest[owner] == kNone) nextOwners.push_back(k);
      nextSoonest[owner] = std::min(nextSoonest[owner], y);
    }
  };

  // The chains of prefix r that a security given a chain leaves to one (all
  // of them to the one free security of the prefix that reaches them): of
  // those only the first this pass meets and the first the next pass meets
  // can take it.
  const auto release = [&](std::size_t r) {
    const TopTwo t = tops.at(r);
    if (t.owner < 0) groupEnd[r] = groupFrom[r];  // no security of the prefix is free: none fits
    std::int32_t thisPass = kNone, nextPass = kNone;
    while (groupEnd[r] > groupFrom[r] && rankOf(waiting[groupEnd[r] - 1]) > t.second) {
      const std::uint64_t w = waiting[--groupEnd[r]];
      if (rankOf(w) > t.first) continue;  // none fits any more
      std::int32_t& first = topOf(w) > at ? thisPass : nextPass;
      first = std::min(first, topOf(w));
    }
    if (thisPass != kNone) leave(thisPass, t.owner);
    if (nextPass != kNone) leave(nextPass, t.owner);
  };
  const auto give = [&](std::int32_t y, std::int32_t k) {
    const Lost& owner = owners[static_cast<std::size_t>(k)];
    const std::int32_t records = links.ChainFrom(y);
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
    // The prefixes whose two highest it was among; once chains wait in groups,
    // those of them that now fit one security or none.  A later block whose
    // prefixes' two are no lower than its waiting chains' ranks has none.
    const auto p = static_cast<std::size_t>(position[static_cast<std::size_t>(k)]);
    if (groupFrom.empty()) {
      tops.take(p, [](std::size_t) {}, [](std::size_t) {});
      return;
    }
    const auto releaseIfLeft = [&](std::size_t r) {
      if (groupEnd[r] > groupFrom[r]) release(r);
    };
    tops.take(p, releaseIfLeft, [&](std::size_t b) {
      if (tops.before(b).second >= blockRank[b]) return;
      std::int32_t most = -1;
      for (std::size_t r = tops.firstOf(b), last = tops.lastOf(b); r <= last; ++r) {
        releaseIfLeft(r);
        if (groupEnd[r] > groupFrom[r]) most = std::max(most, rankOf(waiting[groupEnd[r] - 1]));
      }
      blockRank[b] = most;
    });
  };

  // The first pass: each chain in record order, against the securities still
  // free; those that fit more than one wait.
  std::size_t orphans = 0;
  for (std::int32_t y = 1; y <= count; ++y)
    if (!claimed[static_cast<std::size_t>(y)] && links.ChainFrom(y) > 0) ++orphans;
  waiting.reserve(orphans);
  for (std::int32_t y = 1; y <= count; ++y) {
    const auto n = static_cast<std::size_t>(y);
    if (claimed[n] || links.ChainFrom(y) == 0) continue;
    const std::size_t r = lows.atOrBelow(low[n]);
    const std::int32_t rank = rankOfHigh(high[n]);
    const TopTwo t = tops.at(r);
    if (rank > t.first) continue;  // none fits (no security's low lies below: r is 0)
    if (rank > t.second) give(y, t.owner);
    else waiting.push_back(waitingChain(r, static_cast<std::size_t>(rank), y));
  }

  // After it a waiting chain that no free security fits any more is dropped,
  // one that a single one fits goes to the second pass, and the rest wait on,
  // grouped by prefix, each group sorted.  When none goes to the second
  // pass, no pass gives a chain back any more.
  at = kNone;
  std::size_t still = 0;
  for (const std::uint64_t w : waiting) {
    const TopTwo t = tops.at(prefixOf(w));
    if (rankOf(w) > t.first) continue;
    if (rankOf(w) > t.second) leave(topOf(w), t.owner);
    else waiting[still++] = w;
  }
  waiting.resize(still);
  if (!nextOwners.empty()) {
    groupFrom = sortWaiting(waiting, owners.size());
    groupEnd.assign(groupFrom.begin() + 1, groupFrom.end());
    blockRank.assign(tops.blocks(), -1);
    for (std::size_t r = 1; r <= owners.size(); ++r)
      if (groupEnd[r] > groupFrom[r])
        blockRank[(r - 1) / PrefixTops::kBlock] =
            std::max(blockRank[(r - 1) / PrefixTops::kBlock], rankOf(waiting[groupEnd[r] - 1]));
  }

  // Every further pass meets only the chains left to one security, in record
  // order, with those its own gifts leave to one after the record it is at.
  std::vector<Ready> pass;
  while (!nextOwners.empty()) {
    pass.clear();
    for (const std::int32_t k : nextOwners) {
      pass.push_back({nextSoonest[static_cast<std::size_t>(k)], k});
      nextSoonest[static_cast<std::size_t>(k)] = kNone;
    }
    nextOwners.clear();
    std::sort(pass.begin(), pass.end(), [](const Ready& a, const Ready& b) { return a.top < b.top; });
    at = 0;
    for (std::size_t i = 0;;) {
      Ready ready{};
      if (i < pass.size() && (later.empty() || pass[i].top < later.front().top)) {
        ready = pass[i++];
      } else if (!later.empty()) {
        std::pop_heap(later.begin(), later.end(), afterward);
        ready = later.back();
        later.pop_back();
        std::int32_t& first = soonest[static_cast<std::size_t>(ready.owner)];
        if (first != ready.top) continue;  // a sooner one came after it
        first = kNone;
      } else {
        break;
      }
      at = ready.top;
      if (stillFree(ready.owner)) give(ready.top, ready.owner);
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
