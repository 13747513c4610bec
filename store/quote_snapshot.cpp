#include "store/quote_snapshot.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/bytes.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "store/finance_table.h"
#include "store/quote_rows.h"
#include "store/state_file.h"
#include "store/trade_file.h"

namespace velmo::store {

namespace {

// 0-based file offsets of the header values inside record 1.
constexpr std::size_t kOffDataDate = 32;
constexpr std::size_t kOffDayOpened = 36;
constexpr std::size_t kOffMarker1 = 47;
constexpr std::size_t kOffMarker2 = 57;
constexpr std::size_t kHeaderEnd = kOffMarker2 + 4;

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

void storeHeader(Bytes b, const Market& m) {
  storeI32(b, kOffDataDate, m.DataDate);
  storeI16(b, kOffDayOpened, ClampToI16(m.DayOpened));
  storeI32(b, kOffMarker1, kSnapshotMarker1);
  storeI32(b, kOffMarker2, kSnapshotMarker2);
}

}  // namespace

SnapshotLoadReport LoadQuoteSnapshot(Market& m, const DataRoot& root) {
  SnapshotLoadReport rep;
  m.SortedCount = 0;

  // A missing snapshot is created empty, so the pickers always find a file.
  std::vector<std::byte> file;
  if (auto path = root.ResolveForWrite(kSnapshotPath)) {
    if (!FileExists(*path)) (void)RecordFile::Open(*path, kQuoteRecSize, OpenMode::ReadWriteCreate);
    if (auto data = ReadWholeFile(*path)) file = std::move(*data);
  }
  const ConstBytes bytes(file);
  rep.recordSize = isFiveLevel(bytes) ? kQuoteRecSize : kOldSnapshotRecSize;
  // Only whole records are read; a part record at the end would give a row of
  // missing bytes.
  const int whole = static_cast<int>(file.size() / rep.recordSize);
  rep.shortTailBytes = static_cast<int>(file.size() % rep.recordSize);
  rep.recordsInFile = whole;
  const int records = std::min(whole, kSnapshotMaxRecords);
  rep.recordsBeyondLimit = whole - records;

  if (records > kSnapshotMinRecords) {
    m.QuoteSpare = kSpareAfterSnapshot;
    m.QuoteTable.Create(records + kRoomAfterSnapshot);
    for (int row = 1; row <= records; ++row) m.QuoteTable[row] = decodeAt(bytes, rep.recordSize, row);
    m.SortedCount = records;
    m.IndexCount = kBuiltinIndexCount;
    m.PendingIndexCount = 0;

    int walked = 0;
    for (int row = 1; row <= records && m.QuoteTable[row].MarketCode == MarketCode::kIndex; ++row) {
      ++walked;
      QuoteRec& r = m.QuoteTable[row];
      if (r.Code == 399004) SetQuoteName(r, "深１００");
      if (r.Code == 10) SetQuoteName(r, "沪１８０");
    }
    if (walked > kBuiltinIndexCount) m.IndexCount = walked;
    if (walked < kBuiltinIndexCount) InitIndexTable(m);

    // Slot indexes the trade indexes and the minute store: a slot outside the
    // table would reach past them, so such a row takes its own row number.
    for (int row = 1; row <= records; ++row) {
      QuoteRec& r = m.QuoteTable[row];
      if (r.Slot < 1 || r.Slot > m.QuoteTable.HighestRow()) {
        r.Slot = static_cast<std::int16_t>(row);
        ++rep.slotsRepaired;
      }
    }
    rep.tradeIndexRecords = CreateTradeIndexes(m, root, false);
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
  LoadFinanceTable(m, root);
  return rep;
}

bool SnapshotKeepsRow(const QuoteRec& r, std::int32_t prevCode, int prevMarket) {
  if (r.Code == prevCode && r.MarketCode == prevMarket) return false;  // repeated security
  if (r.Amount == 0.0f && r.PrevClose == 0 && r.Open == 0 && r.High == 0 && r.Low == 0 && r.Last == 0)
    return false;  // never received a quote
  if (r.MarketCode == MarketCode::kShA && r.Code < 100000) return false;
  if (r.MarketCode < MarketCode::kIndex || r.MarketCode > MarketCode::kGrowth) return false;
  // A code is six decimal digits; a negative one could not be shown or matched.
  if (r.Code > 999999 || r.Code < 0) return false;
  return true;
}

SnapshotSaveReport SaveQuoteSnapshot(Market& m, const DataRoot& root, std::int32_t tradeSeq,
                                     std::int32_t tradeFlushed, const SnapshotHooks& hooks) {
  SnapshotSaveReport rep;

  std::vector<std::byte> records;
  std::int32_t prevCode = -1;
  int prevMarket = 1;
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int row = 1; row <= last; ++row) {
    const QuoteRec& r = m.QuoteTable[row];
    if (!SnapshotKeepsRow(r, prevCode, prevMarket)) continue;
    records.resize(records.size() + kQuoteRecSize);
    encodeQuoteRec(r, std::span<std::byte>(records).last<kQuoteRecSize>());
    prevCode = r.Code;
    prevMarket = r.MarketCode;
    ++rep.written;
  }

  auto path = root.ResolveForWrite(kSnapshotPath);
  if (!path) {
    rep.snapshot = path.status();
  } else if (m.SnapshotRenewPending || !FileExists(*path)) {
    // Whole replacement: exactly the records written, header included.
    std::vector<std::byte> image = records;
    if (image.size() < kHeaderEnd) image.resize(kHeaderEnd);
    storeHeader(image, m);
    rep.snapshot = RewriteFile(*path, image);
    if (rep.snapshot.ok()) m.SnapshotRenewPending = false;
  } else if (auto f = RecordFile::Open(*path, kQuoteRecSize, OpenMode::ReadWrite); !f) {
    rep.snapshot = f.status();
  } else {
    // In place: records behind those written keep their old contents.
    for (int n = 1; n <= rep.written && rep.snapshot.ok(); ++n)
      rep.snapshot = f->WriteRecord(
          n, std::span<const std::byte>(records).subspan(static_cast<std::size_t>(n - 1) * kQuoteRecSize,
                                                         kQuoteRecSize));
    std::array<std::byte, kHeaderEnd> head{};
    storeHeader(head, m);
    const auto put = [&](std::size_t off, std::size_t n) {
      if (rep.snapshot.ok())
        rep.snapshot = f->WriteAt(static_cast<std::int64_t>(off) + 1, std::span<const std::byte>(head).subspan(off, n));
    };
    put(kOffDataDate, 4);
    put(kOffDayOpened, 2);
    put(kOffMarker1, 4);
    put(kOffMarker2, 4);
  }

  StateParams p;
  p.SavedCount = rep.written;
  p.TradeSeq = tradeSeq;
  p.TradeFlushed = tradeFlushed;
  p.Sections = m.SectionTable;
  p.FeeRate = m.FeeRate;
  rep.stateFile = WriteStateFile(root, p);

  if (m.BigTrades.BigTradePendingCount > 0 && hooks.FlushBigTrades) hooks.FlushBigTrades(m, root);
  return rep;
}

void RenewQuoteFiles(Market& m, const DataRoot& root, const SnapshotHooks& hooks) {
  m.SnapshotRenewPending = true;
  SaveTrades(m, root, &hooks);
}

void KeepYesterdayVolume(Market& m) {
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int row = 1; row <= last; ++row) m.QuoteTable[row].YestVolume = m.QuoteTable[row].Volume;
}

}  // namespace velmo::store
