#pragma once
// The routine flush of the trade ring on a writer thread.
//
// A flush writes one save set: the waiting trade records behind those already
// in the trade file, then the trade index, then the snapshot, and last the
// state file that counts them (SaveTradesByFile says why in that order).  The
// receive tick must not wait for the disk, so the flush the ring triggers
// takes copies of what it writes (the waiting records, the index entries, the
// quote rows and the state values) into a job whose buffers are kept from one
// flush to the next, hands the job to the writer and returns.
//
// The chain's bookkeeping changes only when the writer's outcome is taken
// back on the tick's own thread: until then the records handed over stay at
// the front of the ring (TradeFlushed does not move, so every record is found
// where it was, and new records go behind them), and the ring's room is
// doubled once so that those records are never moved or written over.  When
// the trade records were written, TradeFlushed moves past them and they leave
// the ring; when not, every record stays and the flush is tried again
// kTradeFlushRetry records later, as a flush made in place would.
//
// Whatever else reads or rewrites these files (the exit save, the day jobs,
// the loads) first calls FinishTradeFlush, which waits for the job in flight
// and takes its outcome, so it never runs beside the writer.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/background_job.h"
#include "platform/data_root.h"
#include "platform/status.h"
#include "store/quote_rec.h"
#include "store/quote_snapshot.h"
#include "store/state_file.h"
#include "store/trade_file.h"

namespace velmo::store {

struct Market;

// What one flush writes and what became of it.  The views look at the live
// tables for a flush made in place, or at the job's own copies of them.
struct TradeFlushJob {
  // Ring positions 0..Count - 1, to go behind record Flushed of the file.
  std::span<const TradeRec> Records;
  std::int32_t Count = 0;
  std::int32_t Flushed = 0;
  // Trade index entries 1..n as Index[0..n - 1].
  std::span<const TradeIdxRec> Index;
  // Quote table rows 1..n as Rows[0..n - 1].
  std::span<const QuoteRec> Rows;
  SnapshotHeaderValues Header;
  bool RenewSnapshot = false;
  StateParams State;  // the saved count is set by the write
  // The big-trade flush to run after the set (on the owner's thread).
  const SnapshotHooks* Snapshot = nullptr;

  // Set by WriteTradeFlushJob.
  TradeSaveReport Report;
  bool SnapshotRenewed = false;

  // The copies, and the write's own buffers, kept between flushes.
  std::vector<TradeRec> OwnRecords;
  std::vector<TradeIdxRec> OwnIndex;
  std::vector<QuoteRec> OwnRows;
  std::vector<std::byte> Bytes;
  std::vector<std::int16_t> Slots;
};

// Takes what a save of the chain writes now into `job`: views of the live
// tables, or with `copy` views of copies in the job (its vectors keep their
// room, so a job used again allocates nothing).  A job without copies is
// written before the tables change.
void TakeTradeFlushJob(const Market& m, const TradeHooks& hooks, TradeFlushJob& job, bool copy);
// Writes the job's files in the save set's order; reads nothing of a market.
void WriteTradeFlushJob(const DataRoot& root, TradeFlushJob& job);
// Takes a written job's outcome into the chain (see above), then runs the
// big-trade flush when big trades wait.  Returns the job's report.
const TradeSaveReport& ApplyTradeFlushJob(Market& m, const DataRoot& root, const TradeFlushJob& job);

// The writer thread of one trade chain.  Made by the program (tests make
// their own); while it exists the chain's routine flushes go to it.
class TradeFlushWriter {
 public:
  // Attaches itself to `m`'s trade chain; `m` must outlive the writer.
  TradeFlushWriter(const DataRoot& root, Market& m);
  // The job in flight is written to the end (nothing handed over is lost);
  // then the chain goes back to flushing in place.
  ~TradeFlushWriter();
  TradeFlushWriter(const TradeFlushWriter&) = delete;
  TradeFlushWriter& operator=(const TradeFlushWriter&) = delete;

  // A job was handed over and its outcome not yet taken back.
  bool InFlight() const { return inFlight_; }
  // The job handed over has been written (never blocks).
  bool Written() const { return thread_.Done(); }

 private:
  friend bool BeginTradeFlush(Market& m, const TradeHooks& hooks);
  friend std::optional<Status> CollectTradeFlush(Market& m);
  friend Status FinishTradeFlush(Market& m);
  friend void WaitTradeWriter(const Market& m);

  DataRoot root_;
  Market& market_;
  TradeFlushJob job_;
  bool inFlight_ = false;
  BackgroundJob thread_;  // last: its thread runs on the members above
};

// Hands the chain's waiting records to its writer.  False, with nothing
// done, when the chain has no writer or a job is still in flight.
bool BeginTradeFlush(Market& m, const TradeHooks& hooks);
// When the job in flight has been written, takes its outcome back and returns
// the first failure of its files (Ok when all were written); nullopt when no
// job has ended.
std::optional<Status> CollectTradeFlush(Market& m);
// Waits for the job in flight, if any, and takes its outcome back; Ok when
// there was none.
Status FinishTradeFlush(Market& m);
// Waits for the job in flight without taking its outcome, for code that holds
// the market read-only and writes one of the set's files.
void WaitTradeWriter(const Market& m);

}  // namespace velmo::store
