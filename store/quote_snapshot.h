#pragma once
// The quote snapshot \nhq\hqsnap.bin: one record per security, written at
// every trade-file save, read once at start-up.  The outside pickers and the
// data tool read it too.
//
// Five-level format: 164-byte QuoteRec records (quote_rec.h), record n at byte
// position (n - 1) x 164 + 1.  After the records, header values are written
// over record 1 (normally the index 上证指数, whose book is unused), at 1-based
// file byte positions:
//
//   bytes  width  value
//   21-32  3xi32  today's date and two values the chart window leaves for the
//                 pickers; the store loads them as record 1's BidPrice bytes
//   33-36  i32    DataDate, yyyymmdd
//   37-38  i16    DayOpened: 1 after open of day, 0 after close of day
//   48-51  i32    format marker 1: 20031128
//   58-61  i32    format marker 2: 800212
//
// A file whose two markers do not both hold is read as older three-level
// 132-byte records (layout in quote_rec.h).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/finance_table.h"
#include "store/market.h"
#include "store/state_file.h"

namespace velmo::store {

inline constexpr std::string_view kSnapshotPath = "\\nhq\\hqsnap.bin";
inline constexpr std::int32_t kSnapshotMarker1 = 20031128;  // at byte 48
inline constexpr std::int32_t kSnapshotMarker2 = 800212;    // at byte 58
inline constexpr std::int64_t kSnapshotMarker1Position = 48, kSnapshotMarker2Position = 58;  // 1-based
// A snapshot of this many records or fewer is ignored.
inline constexpr int kSnapshotMinRecords = 100;
inline constexpr int kSpareAfterSnapshot = 88;    // QuoteSpare after a full snapshot
inline constexpr int kSpareAfterBuiltins = 1449;  // QuoteSpare when built from the indices
// Rows are 16-bit: a snapshot is read up to the number of records that leaves
// the table's highest row (records, up to 39 inserted index rows, 89 more)
// inside 16 bits.  Records beyond are not read.
inline constexpr int kSnapshotMaxRecords = 32767 - 89 - 39;

// Neighbours reached from the snapshot procedures.  Every member may stay
// empty (does nothing).
struct SnapshotHooks {
  // Big-trade analysis: FlushBigTrades, called when big trades wait
  // (BigTradesWaiting: pending, or held for a new day).
  std::function<void(Market&, const DataRoot&)> FlushBigTrades;
};

struct SnapshotLoadReport {
  std::size_t recordSize = 0;   // 164 or 132
  int recordsInFile = 0;        // whole records
  bool builtFromIndexes = false;
  int shortTailBytes = 0;       // bytes of a part record at the end, not read
  int recordsBeyondLimit = 0;   // records past kSnapshotMaxRecords, not read
  int slotsRepaired = 0;        // rows whose Slot lay outside the table, set to the row
  int indexRowsInserted = 0;    // built-in indices the file lacked, inserted in the index block
  int sectionsClamped = 0;      // state-file section bounds cut to the rows in use
  int tradeIndexRecords = 0;    // whole records of \nhq\twcj.idx taken over
  // Entries of \nhq\twcj.idx beyond the table's rows (a part entry counts as
  // one): never read, and dropped by the next save.
  std::int64_t tradeIndexEntriesBeyond = 0;
  std::int32_t headerDataDate = 0;  // the header's DataDate (five-level files), else 0
  FinanceLoadReport finance;        // the finance table's load, which ends this one
};

// Creates QuoteTable (fixed room for the day), its counts and section types
// from the snapshot, or from the 39 built-in indices when the file holds 100
// records or fewer (also when it is missing).  Only whole records are read.
// TradeIndex and BigTradeIndex are made with the same rows by
// CreateTradeIndexes (store/trade_file.h).  Ends with the code index rebuilt
// and LoadFinanceTable.  The state file must have been read first (readCfg):
// the section bounds it gave are kept, cut to the rows in use.
//
// The index block: when the file's leading index rows (MarketCode 16) are
// fewer than 39, the block is rebuilt as the 39 built-in indices in their
// order, each taking the file's row of its code (figures, Slot and name kept)
// or else a fresh row, followed by the file's other index rows; the
// securities follow it unchanged, moved down by the rows inserted, so none is
// written over.  A fresh row takes a Slot no loaded row uses, with empty
// TradeIndex and BigTradeIndex entries.  IndexCount is the block's length.
// A Slot outside the table is set to the row (it indexes the trade tables and
// the minute store).
SnapshotLoadReport LoadQuoteSnapshot(Market& m, const DataRoot& root);

// The snapshot's own header values (DataDate at 33, DayOpened at 37 and the
// two format markers at 48 and 58) written into a file image that holds at
// least kSnapshotHeaderEnd bytes; a shorter image is left as it is.
inline constexpr std::size_t kSnapshotHeaderEnd = 61;
void StoreSnapshotHeader(std::span<std::byte> image, const Market& m);

// Only the header's data date, into an image of the five-level snapshot (a
// day import that moves the folder's date moves the rows' own with it); any
// other image is left as it is.
void StoreSnapshotDataDate(std::span<std::byte> image, std::int32_t date);

// Whether row `r` is written to the snapshot; `prevCode`/`prevMarket` are those
// of the record written just before (-1 and 1 at the start).  A row of the
// leading index block (`headIndexRow`) is written even when it never received
// a quote, so record 1, which takes the header bytes, is always the first
// index row and never a security.
bool SnapshotKeepsRow(const QuoteRec& r, std::int32_t prevCode, int prevMarket, bool headIndexRow = false);

struct SnapshotSaveReport {
  Status snapshot;
  Status stateFile;
  int written = 0;  // records written (the saved security count)
  bool renewed = false;  // the file was made anew from the records alone
  bool ok() const { return snapshot.ok() && stateFile.ok(); }
};

// Writes rows 1..QuoteCount that SnapshotKeepsRow accepts as records 1..n, the
// header into record 1, and then the state file with n, the trade counters
// (SaveTrades passes TradeSeq and TradeFlushed), the sections and FeeRate;
// then FlushBigTrades when big trades are pending.  The rows of the leading
// index block count as index rows for SnapshotKeepsRow.  Should the first
// record still not be an index row (a table without index rows), a bare
// 上证指数 record goes before it to carry the header.  The file is
// replaced whole and atomically by the records written followed by the old
// file's records beyond them (as a write in place that never shortens); after
// RenewQuoteFiles, or when it is missing, by exactly the records written.
// QuoteCount and the table are not changed.  A failed snapshot write leaves
// the old file, and the state file then keeps the old saved count.
// `tradesSaved` is whether the trade records and index that the counters
// count reached the disk; when not, the state file is not written at all (it
// is the set's commit point) and stateFile says why.
SnapshotSaveReport SaveQuoteSnapshot(Market& m, const DataRoot& root, std::int32_t tradeSeq,
                                     std::int32_t tradeFlushed, const SnapshotHooks& hooks = {},
                                     const Status& tradesSaved = Status::Ok());

// The values the header puts over record 1.
struct SnapshotHeaderValues {
  std::int32_t DataDate = 0;
  int DayOpened = 0;
};
SnapshotHeaderValues SnapshotHeaderOf(const Market& m);

// The save's steps apart, so that they can run on copies of the tables away
// from the live market (the trade writer):
// BuildSnapshotRecords encodes the rows SnapshotKeepsRow accepts of `rows`
// (table rows 1..n) into `records` (a header carrier first when needed, as
// SaveQuoteSnapshot says) and returns their number; `slots` is scratch.
int BuildSnapshotRecords(std::span<const QuoteRec> rows, std::vector<std::byte>& records,
                         std::vector<std::int16_t>& slots);
// The state values a save writes besides the saved count.
StateParams SaveSetState(const Market& m, std::int32_t tradeSeq, std::int32_t tradeFlushed);
// Writes the snapshot from those records (`renew`: the file made anew, as
// after RenewQuoteFiles) and then the state file as SaveQuoteSnapshot does;
// touches nothing but the files.
SnapshotSaveReport WriteSnapshotSet(const DataRoot& root, std::vector<std::byte>& records, int written,
                                    const SnapshotHeaderValues& header, bool renew, StateParams state,
                                    const Status& tradesSaved);

// Marks the snapshot for a whole replacement and runs SaveTrades, which writes
// the trade file and index and ends by saving the snapshot and the state file.
// The old snapshot stays until the new one is complete.  Returns what became
// of each file.
TradeSaveReport RenewQuoteFiles(Market& m, const DataRoot& root, const SnapshotHooks& hooks = {});

// YestVolume := Volume for rows 1..QuoteCount; Volume is left for the open of day.
void KeepYesterdayVolume(Market& m);

}  // namespace velmo::store
