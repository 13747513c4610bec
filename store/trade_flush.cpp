#include "store/trade_flush.h"

#include <algorithm>

#include "platform/record_file.h"
#include "store/market.h"
#include "store/open_day_reset.h"

namespace velmo::store {

namespace {

// The records behind those already in the trade file, one bulk write, synced
// (with the folder when the file is new) before anything names them.
Status writeRecords(const DataRoot& root, TradeFlushJob& job) {
  const auto n = static_cast<std::size_t>(job.Count);
  job.Bytes.resize(n * kTradeRecSize);
  for (std::size_t p = 0; p < n; ++p)
    encodeTradeRec(job.Records[p], std::span<std::byte, kTradeRecSize>(job.Bytes.data() + p * kTradeRecSize, kTradeRecSize));
  auto path = root.ResolveForWrite(kTradeFilePath);
  if (!path) return path.status();
  const bool isNew = !FileExists(*path);
  auto f = RecordFile::Open(*path, kTradeRecSize, OpenMode::ReadWriteCreate);
  if (!f) return f.status();
  if (Status st = f->WriteAt(static_cast<std::int64_t>(job.Flushed) * static_cast<std::int64_t>(kTradeRecSize) + 1, job.Bytes);
      !st)
    return st;
  if (Status st = f->Flush(); !st) return st;
  return isNew ? SyncFolder(path->parent_path()) : Status::Ok();
}

// The entries as the whole index file, replaced atomically.  Entries the
// file held beyond them belong to no row (the load never reads them) and may
// name records that are not on file, so they are not written again.
Status writeIndex(const DataRoot& root, TradeFlushJob& job) {
  return WriteTradeIndexFile(root, job.Index, job.Bytes);
}

}  // namespace

Status WriteTradeIndexFile(const DataRoot& root, std::span<const TradeIdxRec> entries, std::vector<std::byte>& bytes) {
  if (entries.empty()) return Status::Ok();
  bytes.resize(entries.size() * kTradeIdxRecSize);
  for (std::size_t i = 0; i < entries.size(); ++i)
    encodeTradeIdxRec(entries[i], std::span<std::byte, kTradeIdxRecSize>(bytes.data() + i * kTradeIdxRecSize,
                                                                          kTradeIdxRecSize));
  auto path = root.ResolveForWrite(kTradeIndexFilePath);
  if (!path) return path.status();
  return RewriteFile(*path, bytes);
}

void TakeTradeFlushJob(const Market& m, const TradeHooks& hooks, TradeFlushJob& job, bool copy) {
  const TradeChain& c = m.Trades;
  job.Count = std::clamp<std::int32_t>(c.TradeRingCount, 0, static_cast<std::int32_t>(c.TradeRing.size()));
  job.Flushed = c.TradeFlushed;
  job.Records = std::span<const TradeRec>(c.TradeRing.data(), static_cast<std::size_t>(job.Count));
  const int lastEntry = std::min<int>(m.QuoteCount, static_cast<int>(c.TradeIndex.size()) - 1);
  job.Index = lastEntry >= 1 ? std::span<const TradeIdxRec>(&c.TradeIndex[1], static_cast<std::size_t>(lastEntry))
                             : std::span<const TradeIdxRec>();
  const int lastRow = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  job.Rows = lastRow >= 1 ? std::span<const QuoteRec>(&m.QuoteTable[1], static_cast<std::size_t>(lastRow))
                          : std::span<const QuoteRec>();
  if (copy) {
    job.OwnRecords.assign(job.Records.begin(), job.Records.end());
    job.OwnIndex.assign(job.Index.begin(), job.Index.end());
    job.OwnRows.assign(job.Rows.begin(), job.Rows.end());
    job.Records = job.OwnRecords;
    job.Index = job.OwnIndex;
    job.Rows = job.OwnRows;
  }
  job.Header = SnapshotHeaderOf(m);
  job.RenewSnapshot = m.SnapshotRenewPending;
  // Counted as they will stand when the records are written.
  job.State = SaveSetState(m, c.TradeSeq, c.TradeFlushed + job.Count);
  job.Snapshot = hooks.Snapshot;
  job.Report = TradeSaveReport{};
  job.SnapshotRenewed = false;
}

void WriteTradeFlushJob(const DataRoot& root, TradeFlushJob& job) {
  TradeSaveReport& rep = job.Report;
  rep = TradeSaveReport{};

  // The files are one set.  The data files go first, each on the disk before
  // the next one names it: the trade records, then the index that points into
  // them, then the snapshot; the state file with the counters goes last and
  // only when the records and the index it counts are on the disk, so that a
  // failure or a kill at any point leaves a state file naming what the files
  // hold (a later load cuts back an index newer than the state file).
  if (job.Count > 0) rep.TradeFile = writeRecords(root, job);
  // Behind the records counted lie none of the system's: a save that never
  // reached its commit point, or bytes that are no trades.  They are cut off
  // before the state file counts the records, so a save never keeps them.
  if (rep.TradeFile.ok()) {
    if (auto path = root.ResolveForWrite(kTradeFilePath))
      rep.TradeFile = CutFile(*path, (static_cast<std::int64_t>(job.Flushed) + job.Count) *
                                         static_cast<std::int64_t>(kTradeRecSize));
  }

  // The index names the waiting records too: it is written only when they
  // reached the disk.
  if (rep.TradeFile.ok()) rep.TradeIndexFile = writeIndex(root, job);
  else rep.TradeIndexFile = Status::Error("未写入：它所指的成交记录未能存盘");

  const Status counted = rep.TradeFile.ok() ? rep.TradeIndexFile : rep.TradeFile;
  const int written = BuildSnapshotRecords(job.Rows, job.Bytes, job.Slots);
  const SnapshotSaveReport snap =
      WriteSnapshotSet(root, job.Bytes, written, job.Header, job.RenewSnapshot, job.State, counted);
  rep.Snapshot = snap.snapshot;
  rep.StateFile = snap.stateFile;
  job.SnapshotRenewed = snap.renewed;
}

const TradeSaveReport& ApplyTradeFlushJob(Market& m, const DataRoot& root, const TradeFlushJob& job) {
  TradeChain& c = m.Trades;
  if (job.Count > 0) {
    if (job.Report.TradeFile.ok()) {
      // The records written leave the front of the ring; those recorded
      // meanwhile move up behind the file.
      const std::int32_t count = std::min(job.Count, c.TradeRingCount);
      std::copy(c.TradeRing.begin() + count, c.TradeRing.begin() + c.TradeRingCount, c.TradeRing.begin());
      c.TradeRingCount -= count;
      c.TradeFlushed += count;
      c.NextFlushAt = std::max(c.TradeRingSize - 1, 1);
    } else {
      // Keep every waiting record; try again after some more have come.
      c.NextFlushAt = job.Count + kTradeFlushRetry;
    }
  }
  if (job.SnapshotRenewed) m.SnapshotRenewPending = false;
  if (store::BigTradesWaiting(m.BigTrades) && job.Snapshot && job.Snapshot->FlushBigTrades)
    job.Snapshot->FlushBigTrades(m, root);
  return job.Report;
}

TradeFlushWriter::TradeFlushWriter(const DataRoot& root, Market& m)
    : root_(root), market_(m), thread_([this] { WriteTradeFlushJob(root_, job_); }) {
  market_.Trades.Writer = this;
}

TradeFlushWriter::~TradeFlushWriter() {
  thread_.Wait();
  if (market_.Trades.Writer == this) market_.Trades.Writer = nullptr;
}

bool BeginTradeFlush(Market& m, const TradeHooks& hooks) {
  TradeFlushWriter* w = m.Trades.Writer;
  if (!w || w->inFlight_) return false;
  TradeChain& c = m.Trades;
  // Room for a second ring behind the records handed over, reserved once, so
  // that the records coming during the write are stored without moving them.
  const auto room = 2 * (static_cast<std::size_t>(std::max(c.TradeRingSize, 0)) + 1);
  if (c.TradeRing.capacity() < room) c.TradeRing.reserve(room);
  TakeTradeFlushJob(m, hooks, w->job_, true);
  w->inFlight_ = true;
  w->thread_.Start();
  return true;
}

std::optional<Status> CollectTradeFlush(Market& m) {
  TradeFlushWriter* w = m.Trades.Writer;
  if (!w || !w->inFlight_ || !w->thread_.Done()) return std::nullopt;
  w->inFlight_ = false;
  return ApplyTradeFlushJob(m, w->root_, w->job_).First();
}

Status FinishTradeFlush(Market& m) {
  TradeFlushWriter* w = m.Trades.Writer;
  if (!w || !w->inFlight_) return Status::Ok();
  w->thread_.Wait();
  return CollectTradeFlush(m).value_or(Status::Ok());
}

void WaitTradeWriter(const Market& m) {
  if (TradeFlushWriter* w = m.Trades.Writer) w->thread_.Wait();
}

}  // namespace velmo::store
