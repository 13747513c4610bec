#include "store/quote_snapshot.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "store/finance_table.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"
#include "store/state_file.h"
#include "store/trade_file.h"
#include "store/trade_flush.h"

namespace velmo::store {

namespace {

// 0-based file offsets of the header values inside record 1.
constexpr std::size_t kOffDataDate = 32;
constexpr std::size_t kOffDayOpened = 36;
constexpr std::size_t kOffMarker1 = 47;
constexpr std::size_t kOffMarker2 = 57;
constexpr std::size_t kHeaderEnd = kOffMarker2 + 4;
static_assert(kHeaderEnd == kSnapshotHeaderEnd);

constexpr int kRoomAfterSnapshot = kSpareAfterSnapshot + 1;   // highest row = records + 89
constexpr int kRoomWithoutSnapshot = 1489;                    // highest row = records + 1489

bool isFiveLevel(ConstBytes file) {
  return file.size() >= kHeaderEnd && loadI32(file, kOffMarker1) == kSnapshotMarker1 &&
         loadI32(file, kOffMarker2) == kSnapshotMarker2;
}

QuoteRec decodeAt(ConstBytes file, std::size_t recordSize, int n) {
  const std::size_t off = static_cast<std::size_t>(n - 1) * recordSize;
  if (recordSize == kQuoteRecSize) return decodeQuoteRec(file.subspan(off).first<kQuoteRecSize>());
  return decodeOldSnapshotRec(file.subspan(off).first<kOldSnapshotRecSize>());
}

void storeHeader(Bytes b, const SnapshotHeaderValues& h) {
  storeI32(b, kOffDataDate, h.DataDate);
  storeI16(b, kOffDayOpened, ClampToI16(h.DayOpened));
  storeI32(b, kOffMarker1, kSnapshotMarker1);
  storeI32(b, kOffMarker2, kSnapshotMarker2);
}

// The index block of a snapshot whose leading index rows (`lead`) are fewer
// than the built-in ones: the built-in indices in their order, each the lead
// row of its code when there is one, then the remaining lead rows.  `fresh`
// marks the rows made from the built-in table.
struct IndexBlock {
  std::vector<QuoteRec> rows;
  std::vector<bool> fresh;
};

IndexBlock rebuildIndexBlock(const std::vector<QuoteRec>& lead) {
  IndexBlock blk;
  std::vector<bool> taken(lead.size(), false);
  for (const BuiltinIndex& b : BuiltinIndexes) {
    std::size_t at = 0;
    while (at < lead.size() && (taken[at] || lead[at].Code != b.Code)) ++at;
    if (at < lead.size()) {
      taken[at] = true;
      blk.rows.push_back(lead[at]);
      blk.fresh.push_back(false);
    } else {
      QuoteRec r;
      r.MarketCode = MarketCode::kIndex;
      r.Code = b.Code;
      SetQuoteName(r, b.Name);
      blk.rows.push_back(r);
      blk.fresh.push_back(true);
    }
  }
  for (std::size_t i = 0; i < lead.size(); ++i)
    if (!taken[i]) {
      blk.rows.push_back(lead[i]);
      blk.fresh.push_back(false);
    }
  return blk;
}

// A name's GBK bytes as SetQuoteName stores them (converted once, not per
// load).
std::array<char, kQuoteNameSize> gbkName(std::string_view utf8) {
  QuoteRec r;
  SetQuoteName(r, utf8);
  return r.Name;
}

// Cuts the section bounds to rows 1..QuoteCount: they come from the state
// file and are walked as rows.  Returns the number of sections changed.
int clampSections(Market& m) {
  int changed = 0;
  for (int i = 1; i <= kSectionCount; ++i) {
    SectionEntry& e = m.SectionTable[static_cast<std::size_t>(i)];
    const int first = std::clamp(e.SectionFirst, 1, m.QuoteCount + 1);
    const int last = std::clamp(e.SectionLast, first - 1, m.QuoteCount);
    if (first != e.SectionFirst || last != e.SectionLast) ++changed;
    e.SectionFirst = first;
    e.SectionLast = last;
  }
  return changed;
}

// The usual snapshot (five-level records, more than the minimum, headed by at
// least the built-in indices) read straight into the rows of a new table:
// the row is laid out as the record, so no buffer stands between the file
// and the table and no row is cleared first.  Fills `rep`, the records read
// and the leading index rows; false for any other file (or a failed read),
// the table then being left for the caller to make anew.
bool readIntoRows(Market& m, const fs::path& path, SnapshotLoadReport& rep, int& records, std::size_t& walked) {
  if constexpr (!kQuoteRowIsRecord) return false;
  std::size_t length = 0;
  int want = 0;
  std::span<std::byte> rows;
  const auto got = ReadFileIntoPlace(
      path,
      [&](std::size_t len) {
        want = static_cast<int>(std::min<std::size_t>(len / kQuoteRecSize, kSnapshotMaxRecords));
        if (want > kSnapshotMinRecords) rows = m.QuoteTable.CreateForFill(want + kRoomAfterSnapshot, want);
        return rows;
      },
      &length, caps::kSnapshot);
  if (!got || rows.empty() || *got != rows.size() || !isFiveLevel(rows)) return false;
  walked = 0;
  while (walked < static_cast<std::size_t>(want) && m.QuoteTable[static_cast<int>(walked) + 1].MarketCode == MarketCode::kIndex)
    ++walked;
  if (walked < static_cast<std::size_t>(kBuiltinIndexCount)) return false;
  rep.headerDataDate = loadI32(ConstBytes(rows), kOffDataDate);
  records = want;
  rep.recordSize = kQuoteRecSize;
  rep.recordsInFile = static_cast<int>(length / kQuoteRecSize);
  rep.shortTailBytes = static_cast<int>(length % kQuoteRecSize);
  rep.recordsBeyondLimit = rep.recordsInFile - records;
  return true;
}

}  // namespace

SnapshotLoadReport LoadQuoteSnapshot(Market& m, const DataRoot& root) {
  (void)FinishTradeFlush(m);  // never beside the trade writer's snapshot
  SnapshotLoadReport rep;
  m.SortedCount = 0;

  // The usual snapshot is read straight into the rows; any other (older
  // records, too few, an index block to rebuild) through a buffer read
  // without clearing it first.  A missing snapshot is created empty, so the
  // pickers always find a file.
  FileBytes file;
  CapRead fallbackMet;
  int records = 0;
  std::size_t walked = 0;  // leading index rows
  const bool straight = [&] {
    auto path = root.ResolveForWrite(kSnapshotPath);
    if (!path) return false;
    if (readIntoRows(m, *path, rep, records, walked)) return true;
    // To the cap, as the straight read: a file of 500 MiB that is no
    // snapshot must not cost its size in memory.
    if (!ReadWholeFileInto(*path, file, caps::kSnapshot, &fallbackMet) && !FileExists(*path))
      (void)RecordFile::Open(*path, kQuoteRecSize, OpenMode::ReadWriteCreate);
    return false;
  }();
  const ConstBytes bytes(file);
  if (!straight) {
    rep.recordSize = isFiveLevel(bytes) ? kQuoteRecSize : kOldSnapshotRecSize;
    if (isFiveLevel(bytes)) rep.headerDataDate = loadI32(bytes, kOffDataDate);
    // Only whole records are read; a part record at the end would give a row
    // of missing bytes.
    // Counted over the file's whole length, as the straight read counts;
    // only what lies within the cap was read.
    const std::size_t length = std::max(fallbackMet.Length, file.size());
    const int whole = static_cast<int>(file.size() / rep.recordSize);
    rep.shortTailBytes = static_cast<int>(length % rep.recordSize);
    rep.recordsInFile = static_cast<int>(std::min<std::size_t>(length / rep.recordSize, 0x7fffffff));
    records = std::min(whole, kSnapshotMaxRecords);
    rep.recordsBeyondLimit = rep.recordsInFile - records;
  }

  if (straight || records > kSnapshotMinRecords) {
    // Rows the index block gained from the built-in table; none when the file
    // had the whole block.
    std::vector<bool> fresh;
    int total = records;
    if (!straight) {
      // The leading index rows, by their class byte alone.
      const std::size_t classOffset = rep.recordSize == kQuoteRecSize ? 126 : 94;
      while (walked < static_cast<std::size_t>(records) &&
             loadU8(bytes, walked * rep.recordSize + classOffset) == MarketCode::kIndex)
        ++walked;
    }
    if (straight) {
      // Already in their rows.
    } else if (walked >= static_cast<std::size_t>(kBuiltinIndexCount)) {
      m.QuoteTable.Create(total + kRoomAfterSnapshot);
      for (int row = 1; row <= records; ++row) m.QuoteTable[row] = decodeAt(bytes, rep.recordSize, row);
    } else {
      std::vector<QuoteRec> lead;
      for (std::size_t n = 1; n <= walked; ++n) lead.push_back(decodeAt(bytes, rep.recordSize, static_cast<int>(n)));
      const IndexBlock blk = rebuildIndexBlock(lead);
      rep.indexRowsInserted = static_cast<int>(blk.rows.size() - walked);
      total = records + rep.indexRowsInserted;
      m.QuoteTable.Create(total + kRoomAfterSnapshot);
      fresh.assign(static_cast<std::size_t>(total), false);
      int row = 1;
      for (std::size_t i = 0; i < blk.rows.size(); ++i, ++row) {
        m.QuoteTable[row] = blk.rows[i];
        fresh[static_cast<std::size_t>(row - 1)] = blk.fresh[i];
      }
      for (int n = static_cast<int>(walked) + 1; n <= records; ++n, ++row)
        m.QuoteTable[row] = decodeAt(bytes, rep.recordSize, n);
      walked = blk.rows.size();
    }
    const auto isFresh = [&fresh](int row) { return !fresh.empty() && fresh[static_cast<std::size_t>(row - 1)]; };
    // Two indices take these names on every load, whatever the file had
    // (inserted ones too, so a second load changes nothing).
    static const std::array<char, kQuoteNameSize> kSz100 = gbkName("深１００"), kSh180 = gbkName("沪１８０");
    for (int row = 1; row <= static_cast<int>(walked); ++row) {
      QuoteRec& r = m.QuoteTable[row];
      if (r.Code == 399004) r.Name = kSz100;
      if (r.Code == 10) r.Name = kSh180;
    }

    m.QuoteSpare = kSpareAfterSnapshot;
    m.SortedCount = m.QuoteCount = total;
    m.IndexCount = std::max(static_cast<int>(walked), kBuiltinIndexCount);
    m.PendingIndexCount = 0;

    rep.tradeIndexRecords = CreateTradeIndexes(m, root, false, TradeIndexCodes::kLeftToCaller);
    {
      std::error_code ec;
      const auto bytes = fs::file_size(root.Resolve(kTradeIndexFilePath), ec);
      if (!ec) {
        const auto entries = static_cast<std::int64_t>((bytes + kTradeIdxRecSize - 1) / kTradeIdxRecSize);
        rep.tradeIndexEntriesBeyond = std::max<std::int64_t>(0, entries - std::max(m.SortedCount, rep.tradeIndexRecords));
      }
    }
    const int highest = m.QuoteTable.HighestRow();
    const int tradeRows = std::min(total, highest);
    // One walk over the rows for the slots and the code index: each walk over
    // rows just read costs a good share of the load.  Slot indexes the trade
    // indexes and the minute store: a slot outside the table would reach past
    // them, so such a row takes its own row number.
    CodeIndexBuilder codes(m);
    for (int row = 1; row <= total; ++row) {
      QuoteRec& r = m.QuoteTable[row];
      if (!isFresh(row) && (r.Slot < 1 || r.Slot > highest)) {
        r.Slot = static_cast<std::int16_t>(row);
        ++rep.slotsRepaired;
      }
      codes.Add(row);
    }
    codes.Finish();
    // The trade index entries past its file take their row's code.
    for (int row = rep.tradeIndexRecords + 1; row <= tradeRows; ++row)
      m.Trades.TradeIndex[static_cast<std::size_t>(row)].Code = m.QuoteTable[row].Code;

    // Inserted indices take slots no loaded row uses, so no security's trade
    // chain or minutes become theirs: first above the file's records, then
    // below.  There are always enough (the table has a row for every slot).
    std::vector<int> freshRows;
    for (int row = 1; row <= total; ++row)
      if (isFresh(row)) freshRows.push_back(row);
    std::vector<bool> slotUsed;
    if (!freshRows.empty()) {
      slotUsed.assign(static_cast<std::size_t>(highest) + 1, false);
      for (int row = 1; row <= total; ++row)
        if (!isFresh(row)) slotUsed[static_cast<std::size_t>(m.QuoteTable[row].Slot)] = true;
    }
    int next = records + 1;
    for (int row : freshRows) {
      int tries = 0;
      while (slotUsed[static_cast<std::size_t>(next)] && tries++ <= highest) next = next >= highest ? 1 : next + 1;
      m.QuoteTable[row].Slot = static_cast<std::int16_t>(next);
      slotUsed[static_cast<std::size_t>(next)] = true;
    }
    for (int row : freshRows) {
      const QuoteRec& r = m.QuoteTable[row];
      if (TradeIdxRec* t = TradeIndexEntry(m.Trades, r.Slot)) *t = TradeIdxRec{r.Code, -1, 0};
      auto& big = m.BigTrades.BigTradeIndex;
      if (static_cast<std::size_t>(r.Slot) < big.size())
        big[static_cast<std::size_t>(r.Slot)] = BigTradeIdxRec{r.Code, r.MarketCode, -1, 0};
    }
  } else {
    m.QuoteSpare = kRoomWithoutSnapshot - 1;
    m.QuoteTable.Create(records + kRoomWithoutSnapshot);
    InitIndexTable(m);
    m.SortedCount = kBuiltinIndexCount;
    m.QuoteSpare = kSpareAfterBuiltins;
    rep.builtFromIndexes = true;
    CreateTradeIndexes(m, root, true);
  }

  m.QuoteCount = m.SortedCount;
  for (int i = 1; i <= kSectionCount; ++i)
    m.SectionTable[static_cast<std::size_t>(i)].SectionType = kSectionTypes[static_cast<std::size_t>(i - 1)];
  rep.sectionsClamped = clampSections(m);
  if (rep.builtFromIndexes) RebuildCodeIndex(m);  // else built in the walk over the rows
  rep.finance = LoadFinanceTable(m, root);
  return rep;
}

void StoreSnapshotHeader(std::span<std::byte> image, const Market& m) {
  if (image.size() >= kHeaderEnd) storeHeader(image, SnapshotHeaderOf(m));
}

void StoreSnapshotDataDate(std::span<std::byte> image, std::int32_t date) {
  if (isFiveLevel(image)) storeI32(image, kOffDataDate, date);
}

bool SnapshotKeepsRow(const QuoteRec& r, std::int32_t prevCode, int prevMarket, bool headIndexRow) {
  if (r.Code == prevCode && r.MarketCode == prevMarket) return false;  // repeated security
  if (!headIndexRow && r.Amount == 0.0f && r.PrevClose == 0 && r.Open == 0 && r.High == 0 && r.Low == 0 &&
      r.Last == 0)
    return false;  // never received a quote
  if (r.MarketCode == MarketCode::kShA && r.Code < 100000) return false;
  if (r.MarketCode < MarketCode::kIndex || r.MarketCode > MarketCode::kGrowth) return false;
  // A code is six decimal digits; a negative one could not be shown or matched.
  if (r.Code > 999999 || r.Code < 0) return false;
  return true;
}

int BuildSnapshotRecords(std::span<const QuoteRec> rows, std::vector<std::byte>& records,
                         std::vector<std::int16_t>& slots) {
  records.clear();
  slots.clear();
  // A buffer too small is let go before the larger one is taken: what it held
  // is not wanted, and two large blocks at once would grow the heap.
  const std::size_t need = (rows.size() + 1) * kQuoteRecSize;
  if (records.capacity() < need) {
    std::vector<std::byte>().swap(records);
    records.reserve(need);
  }
  int written = 0;
  std::int32_t prevCode = -1;
  int prevMarket = 1;
  bool inHeadIndexBlock = true;
  for (const QuoteRec& r : rows) {
    inHeadIndexBlock = inHeadIndexBlock && r.MarketCode == MarketCode::kIndex;
    if (!SnapshotKeepsRow(r, prevCode, prevMarket, inHeadIndexBlock)) continue;
    records.resize(records.size() + kQuoteRecSize);
    encodeQuoteRec(r, std::span<std::byte>(records).last<kQuoteRecSize>());
    slots.push_back(r.Slot);
    prevCode = r.Code;
    prevMarket = r.MarketCode;
    ++written;
  }
  if (written > 0 && loadU8(ConstBytes(records), 126) != MarketCode::kIndex) {
    // No index row heads the table: the header must not go into a security's
    // record, so a bare 上证指数 record carries it, on a slot no record uses.
    QuoteRec carrier;
    carrier.MarketCode = MarketCode::kIndex;
    carrier.Code = BuiltinIndexes[0].Code;
    SetQuoteName(carrier, BuiltinIndexes[0].Name);
    std::int16_t slot = 1;
    while (std::find(slots.begin(), slots.end(), slot) != slots.end()) ++slot;
    carrier.Slot = slot;
    std::array<std::byte, kQuoteRecSize> rec{};
    encodeQuoteRec(carrier, rec);
    records.insert(records.begin(), rec.begin(), rec.end());
    ++written;
  }
  return written;
}

SnapshotSaveReport WriteSnapshotSet(const DataRoot& root, std::vector<std::byte>& records, int written,
                                    const SnapshotHeaderValues& header, bool renew, StateParams state,
                                    const Status& tradesSaved) {
  SnapshotSaveReport rep;
  rep.written = written;
  // The snapshot is rewritten whole and atomically at every save (a kill
  // mid-write must never leave records half old, half new).  Normally the
  // records go over the start of the old file and its records beyond keep
  // their contents; after RenewQuoteFiles, or when it is missing, the file is
  // exactly the records written.
  auto path = root.ResolveForWrite(kSnapshotPath);
  if (!path) {
    rep.snapshot = path.status();
  } else if (renew || !FileExists(*path)) {
    if (records.size() < kHeaderEnd) records.resize(kHeaderEnd);
    storeHeader(records, header);
    rep.snapshot = RewriteFile(*path, records);
    rep.renewed = rep.snapshot.ok();
  } else if (records.size() >= kHeaderEnd) {
    storeHeader(records, header);
    rep.snapshot = RewriteFileKeepingTail(*path, records, caps::kSnapshot);
  } else if (auto old = ReadWholeFile(*path, caps::kSnapshot); !old) {
    rep.snapshot = old.status();
  } else {
    // Nothing written: only the header values go into the old record 1.
    std::vector<std::byte> image = std::move(*old);
    if (image.size() < kHeaderEnd) image.resize(kHeaderEnd);
    storeHeader(image, header);
    rep.snapshot = RewriteFile(*path, image);
  }

  // The state file is the save set's commit point: it is written only when
  // the trade records and index it counts are on the disk, and it keeps the
  // saved count of the snapshot that is on the disk.
  if (!tradesSaved.ok()) {
    rep.stateFile = Status::Error("未写入，以免计入未存盘的成交：" + tradesSaved.message());
  } else {
    state.SavedCount = rep.snapshot.ok() ? rep.written : -1;
    rep.stateFile = WriteStateFile(root, state);
  }
  return rep;
}

SnapshotHeaderValues SnapshotHeaderOf(const Market& m) { return {m.DataDate, m.DayOpened}; }

StateParams SaveSetState(const Market& m, std::int32_t tradeSeq, std::int32_t tradeFlushed) {
  StateParams p;
  p.TradeSeq = tradeSeq;
  p.TradeFlushed = tradeFlushed;
  p.Sections = m.SectionTable;
  p.FeeRate = m.FeeRate;
  return p;
}

SnapshotSaveReport SaveQuoteSnapshot(Market& m, const DataRoot& root, std::int32_t tradeSeq,
                                     std::int32_t tradeFlushed, const SnapshotHooks& hooks,
                                     const Status& tradesSaved) {
  // Not while the trade writer may be rewriting the same files.
  (void)FinishTradeFlush(m);
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  std::span<const QuoteRec> rows;
  if (last >= 1) rows = std::span<const QuoteRec>(&m.QuoteTable[1], static_cast<std::size_t>(last));
  std::vector<std::byte> records;
  std::vector<std::int16_t> slots;
  const int written = BuildSnapshotRecords(rows, records, slots);
  SnapshotSaveReport rep = WriteSnapshotSet(root, records, written, SnapshotHeaderOf(m), m.SnapshotRenewPending,
                                            SaveSetState(m, tradeSeq, tradeFlushed), tradesSaved);
  if (rep.renewed) m.SnapshotRenewPending = false;
  if (BigTradesWaiting(m.BigTrades) && hooks.FlushBigTrades) hooks.FlushBigTrades(m, root);
  return rep;
}

TradeSaveReport RenewQuoteFiles(Market& m, const DataRoot& root, const SnapshotHooks& hooks) {
  // A flush in flight ends first: its outcome must not be taken for this one.
  (void)FinishTradeFlush(m);
  m.SnapshotRenewPending = true;
  TradeHooks trades;
  trades.Snapshot = &hooks;
  return SaveTradesByFile(m, root, trades);
}

void KeepYesterdayVolume(Market& m) {
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int row = 1; row <= last; ++row) m.QuoteTable[row].YestVolume = m.QuoteTable[row].Volume;
}

}  // namespace velmo::store
