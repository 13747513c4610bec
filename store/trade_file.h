#pragma once
// The trade chain: every trade (tick) of every security today, as TradeRec
// records numbered 1, 2, 3 ... in the order they happen and chained backwards
// per security; the ring of records not yet written; the trade file and the
// per-slot trade index with its file.  The records and their codecs are in
// store/trade_rec.h.
//
// Where record n lives: n <= TradeFlushed is record n of the trade file; n >
// TradeFlushed is TradeRing[n - TradeFlushed - 1].  TradeSeq (the newest
// record's number) = TradeFlushed + TradeRingCount at all times.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/trade_rec.h"

namespace velmo::store {

struct Market;
struct SnapshotHooks;  // store/quote_snapshot.h

inline constexpr std::int32_t kTradeRingSize = 8000;
// Room behind the loaded trades of the current security for live appends.
inline constexpr std::int32_t kCurTradeRoom = 100;
// The most trades CurTrades holds (its count is 16-bit); room for them is
// reserved when it is loaded.
inline constexpr std::int32_t kCurTradeLimit = 32767;

class TradeFlushWriter;  // store/trade_flush.h

struct TradeChain {
  // Records not yet written, in record-number order: positions
  // 0..TradeRingCount - 1.  Holds TradeRingSize + 1 positions; it grows beyond
  // that only while the trade file cannot be written, so no trade is dropped,
  // and (within room reserved once) while a writer thread writes its front.
  std::vector<TradeRec> TradeRing = std::vector<TradeRec>(kTradeRingSize + 1);
  std::int32_t TradeRingSize = kTradeRingSize;
  std::int32_t TradeRingCount = 0;
  std::int32_t TradeSeq = 0;      // number of the newest record today; 0 after open of day
  std::int32_t TradeFlushed = 0;  // records 1..TradeFlushed are in the trade file
  // Ring count at which the next flush is tried: TradeRingSize - 1, or later
  // after a failed flush (retried every kTradeFlushRetry further records).
  std::int32_t NextFlushAt = kTradeRingSize - 1;
  // The writer thread the routine flush goes to; null: the flush is made in
  // place (store/trade_flush.h).
  TradeFlushWriter* Writer = nullptr;
  // The most records today's trade file takes (kTradeRecordsMax; a test sets
  // it lower): no trade is numbered past it, and the start reads a file of
  // that many records back whole.  Trades that come once the day has that
  // many are refused (their quotes are taken as ever): TradesRefused counts
  // them, and the first one of a run or a day is told (TradeHooks).
  std::int32_t RecordLimit = kTradeRecordsMax;
  std::int64_t TradesRefused = 0;

  // One entry per Slot, rows 0..the quote table's highest row (row 0 unused);
  // sized by the snapshot load together with the quote table.
  std::vector<TradeIdxRec> TradeIndex;

  // The current security's trades, oldest first: positions 0..CurTradeCount - 1
  // are valid; the vector holds CurTradeCount + 101 positions after a load,
  // with room reserved for kCurTradeLimit, and grows by the day's live trades.
  std::vector<TradeRec> CurTrades;
  std::int32_t CurTradeCount = 0;   // 16-bit in the original
  std::int32_t CurTradeLoaded = 0;  // the count as last loaded; base of live appends
  // Rows of trades the chart's side panel shows (set by the chart layout).
  std::int32_t SideTradeRows = 0;
};

inline constexpr std::int32_t kTradeFlushRetry = 500;

// What a trade-file save passes on: every save ends with the quote snapshot
// and state-file save (SaveQuoteSnapshot), whose own hooks (the big-trade
// flush) these are.  Null: none.
struct TradeHooks {
  const SnapshotHooks* Snapshot = nullptr;
  // Told with the limit when the first trade past RecordLimit is refused (the
  // status strip's events pane says so).  Empty: not told.
  std::function<void(std::int32_t limit)> LimitReached;
};

// The notice of a day whose trades reached `limit`.
std::string TradeLimitReachedLine(std::int32_t limit);

// The TradeIndex entry of `slot`, or nullptr when the slot lies outside it.
TradeIdxRec* TradeIndexEntry(TradeChain& c, std::int32_t slot);
const TradeIdxRec* TradeIndexEntry(const TradeChain& c, std::int32_t slot);

// Empties the ring and the current trades (the quote window's load).
void ResetTradeRing(TradeChain& c);

// The snapshot load's trade step: makes TradeIndex and BigTradeIndex anew with
// rows 0..QuoteTable.HighestRow() and empties the big-trade pending list.
// After a full snapshot (builtFromIndexes false) TradeIndex rows 1..SortedCount
// come from \nhq\twcj.idx as far as it reaches (one bulk read) and the rest get
// their row's Code, LastTrade -1, TradeCount 0; after a build from the built-in
// indices rows 1..39 of both indexes get their row's code (and class), -1, 0.
// Returns the number of index records taken from the file.  A caller that
// walks the rows anyway (the snapshot load) may give the entries past the file
// their code itself (kLeftToCaller: those entries stay {0, -1, 0}).
enum class TradeIndexCodes { kFromRows, kLeftToCaller };
int CreateTradeIndexes(Market& m, const DataRoot& root, bool builtFromIndexes,
                       TradeIndexCodes codes = TradeIndexCodes::kFromRows);

// The one way every producer (tick analysis, index processing) records a
// trade of QuoteTable row `row`.  The caller fills Time, Price, Volume, Book
// and Side; this sets PrevTrade from the security's chain, numbers the record
// (TradeSeq + 1), puts it into the ring, appends it to CurTrades when the row is
// the current security (code and class equal CurCode and CurMarket), updates
// the security's TradeIndex entry (Code, LastTrade, TradeCount + 1) and calls
// SaveTrades when the ring holds TradeRingSize - 1 records, or, when the chain
// has a writer thread, hands that flush to it (BeginTradeFlush) and takes its
// outcome back at a later call (CollectTradeFlush).
// Returns false, with nothing changed, when the row or its Slot is outside the
// tables; and when the day holds RecordLimit trades, with only TradesRefused
// counted (the first refusal told through hooks.LimitReached): the trades
// recorded stay as they are.  A failed flush keeps the ring (see SaveTrades)
// and is reported in `flush` when given (a writer's failure at the call that
// takes it back).
bool AppendTrade(Market& m, int row, TradeRec rec, const DataRoot& root, const TradeHooks& hooks = {},
                 Status* flush = nullptr);

// Writes the waiting records behind those already in the trade file (one bulk
// write) and the trade index entries 1..QuoteCount, then saves the quote
// snapshot and the state file (SaveQuoteSnapshot with TradeSeq and
// TradeFlushed).  A flush of the writer thread in flight ends first.
// When the trade records cannot be written the ring is kept (TradeFlushed and
// TradeRingCount unchanged, retried later) and the error is returned; the
// index and the snapshot are still written, as each step goes on.
Status SaveTrades(Market& m, const DataRoot& root, const TradeHooks& hooks = {});
// The same with the snapshot save's hooks given directly (null: none).
Status SaveTrades(Market& m, const DataRoot& root, const SnapshotHooks* snapshotHooks);

// What one trade-file save did to each of its files: Ok when the file was
// written (or had nothing to write), else why it was not.  The exit save tells
// the user which file failed.
struct TradeSaveReport {
  Status TradeFile;       // \nhq\twcj.128
  Status TradeIndexFile;  // \nhq\twcj.idx
  Status Snapshot;        // \nhq\hqsnap.bin
  Status StateFile;       // \cfg\winpara.cfg
  // The first failure in that order; Ok when every file was written.
  Status First() const;
};
// SaveTrades, reporting file by file (the same steps in the same order).
TradeSaveReport SaveTradesByFile(Market& m, const DataRoot& root, const TradeHooks& hooks = {});

// What the start-up's check of the trade chain against its files found.
struct TradeChainCheck {
  bool StateBelieved = true;       // false: the counters were rebuilt from the files
  std::int32_t StateCount = 0;     // TradeSeq as the state file gave it
  std::int64_t RecordsInFile = 0;  // whole records of \nhq\twcj.128
  std::int32_t Count = 0;          // TradeSeq (= TradeFlushed) believed
  int ChainsKept = 0;              // chains that link back whole, as kept
  std::int64_t TradesKept = 0;     // the records those chains hold
  int ChainsCut = 0;               // chains cut back to their last record within Count
  std::int64_t TradesCut = 0;      // the records they lost
  int ChainsEmptied = 0;           // chains that could not be followed back, emptied
  std::int64_t TradesEmptied = 0;  // the records their entries counted
  int EntriesDamaged = 0;          // index entries naming no possible record, emptied
  int ChainsFound = 0;             // of those kept, chains no entry reached, given back by price
  // Records 1..Count that no kept chain reaches (their index entries were
  // lost or damaged).
  std::int64_t TradesUnowned = 0;
  // Behind the count: whole records within the cap that no chain reached (a
  // save that never reached its commit point, or bytes that are not trades),
  // a part record at the end, and the records past the cap (RecordLimit: the
  // writer numbers none of its own there), which are not read.  None is
  // taken, and the next save cuts the file back to the records it counts.
  std::int64_t RecordsUncounted = 0;
  int PartRecordBytes = 0;
  std::int64_t RecordsBeyondCap = 0;
  std::int32_t RecordLimit = 0;  // the cap in records, as the check read to it
  bool repaired() const {
    return !StateBelieved || Count != StateCount || ChainsCut > 0 || ChainsEmptied > 0 || EntriesDamaged > 0 ||
           ChainsFound > 0 || TradesUnowned > 0 || RecordsUncounted > 0 || PartRecordBytes > 0 ||
           RecordsBeyondCap > 0;
  }
};

// Makes the trade counters and the trade index agree with the trade file,
// after readCfg and the snapshot load (which loads TradeIndex) and before any
// trade is recorded.  The file is read up to the chain's RecordLimit, so every
// record the writer wrote is read back (in one pass, 12 bytes a record held:
// some 300 MB for a day of 24 million trades).  Every chain is checked record
// by record: it is kept
// when it links back whole (each record whole in the file, each previous
// trade of a smaller number, the first one -1) from a newest record that no
// other record of the believed range follows; else it is emptied.
//
// `stateBelieved`: the records believed are 1..Count, the smaller of the state
// file's counter and the file's whole records: the state file is written last
// in a save, so it never counts records the file lacks, and records behind it
// are left from an interrupted save (or an older day) and will be written
// over.  An index entry naming a record beyond Count (an index saved after
// the state file of the last completed save) is followed back through the
// file to the security's last record within Count (one pass over the
// records beyond it, however many entries name them).  So no chain reaches a
// record that the next trade overwrites.
//
// Not believed (a state file damaged or missing): the counters are rebuilt
// from the file and the index, Count being the newest record of any chain
// that links back whole.
//
// Chains on file that no entry reaches any more go back to the one security
// that lost its chain and whose day's low and high (snapshot) hold every
// price of the chain; a chain that fits more than one stays unowned.  That
// costs a search among the securities per chain and at most 8 bytes a
// chain, however many chains fit however many securities.
//
// Each kept entry's TradeCount is the number of records its chain holds.
TradeChainCheck ReconcileTradeChain(Market& m, const DataRoot& root, bool stateBelieved = true);

// Today's trades of `slot`, newest first, each handed to `visit` until it
// returns false or the chain ends: recent ones from the ring, older ones from
// the trade file.  A chain that breaks (a record in neither, a previous trade
// not of a smaller number) ends there.
void WalkTradesBack(const TradeChain& c, std::int32_t slot, const DataRoot& root,
                    const std::function<bool(const TradeRec&)>& visit);

// Fills CurTrades with the trades of the security in CurSlot, oldest first:
// mode 1 the newest SideTradeRows of them (all when fewer), any other mode all
// of today's.  Recent trades come from the ring, older ones from the trade file.
// A chain that ends early (a file or index that does not match) gives the
// records actually read, moved to positions 0..CurTradeCount - 1.
void LoadTradeDetail(Market& m, int mode, const DataRoot& root);

}  // namespace velmo::store
