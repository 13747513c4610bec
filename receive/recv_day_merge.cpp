/*
 * Merges received daily bars into stored day files, with one file's bars held in a buffer and the
 * merged bars not yet on disk in a journal kept per file. A bar goes into the buffer, then into
 * the journal; a save writes the buffer as the whole file and drops that file's journal. Since
 * pending bars stay in the journal when the buffer moves to another file or a write fails, the
 * buffer can be rebuilt from disk plus journal. A flush also writes the journals of files no
 * longer in the buffer.
 */
#include "receive/recv_day_merge.h"

#include <sys/stat.h>

#include <utility>

#include "store/day_file.h"
#include "store/quote_rec.h"

namespace velmo::receive {

namespace {

bool pricesAboveZero(const store::BarRec& bar) {
  // A NaN price fails these comparisons too, so such a bar is refused like one with a zero price.
  return bar.Open > 0.0f && bar.High > 0.0f && bar.Low > 0.0f && bar.Close > 0.0f;
}

// Reads the stored bars of the buffer's file afresh (the stamp first, so a
// change during the read is seen at the next check).
void readStoredBars(RecvDayBuffer& b) {
  b.Bars.clear();
  b.StoredBarsRead = false;
  b.ReloadPending = false;
  b.Stamp = StampOfFile(b.FilePath);
  if (!b.Stamp.Exists) {
    b.StoredBarsRead = true;  // no file: no stored bars
  } else if (auto data = store::ReadBarFile(b.FilePath); data) {
    b.Bars = std::move(data->Records);
    b.StoredBarsRead = true;
  }
  // The room counts from the stored bars, before the journal is replayed, so pending bars use it
  // up again after each read.
  b.RecvDayLimit = static_cast<std::int32_t>(b.Bars.size()) + kRecvDayRoom;
  b.Bars.reserve(b.Bars.size() + kRecvDayRoom + 2);
  b.RecvDayChanged = 0;
}

// Merges the file's journal into freshly read bars; entries that no longer
// take effect (a date another writer stored meanwhile, in mode 1; no room)
// leave the journal.
void replayJournal(RecvDayBuffer& b) {
  auto it = b.Unwritten.find(b.SystemPath);
  if (it == b.Unwritten.end()) return;
  RecvDayJournal& j = it->second;
  for (auto e = j.begin(); e != j.end();) {
    if (MergeBarInto(b.Bars, b.RecvDayLimit, e->second.Bar, e->second.Mode) == MergeOutcome::Dropped) {
      e = j.erase(e);
    } else {
      b.RecvDayChanged = 1;
      ++e;
    }
  }
  if (j.empty()) b.Unwritten.erase(it);
}

// The read clears Bars and RecvDayChanged, so the journal has to be replayed after it or the
// pending bars would be missing from the buffer.
void reread(RecvDayBuffer& b) {
  readStoredBars(b);
  replayJournal(b);
}

bool fileChanged(const RecvDayBuffer& b) { return b.ReloadPending || StampOfFile(b.FilePath) != b.Stamp; }

Status failed(RecvDayBuffer& b, std::string why) {
  ++b.SaveFailures;
  b.LastSaveError = std::move(why);
  return Status::Error(b.LastSaveError);
}

// Writes `bars` as the whole file at `systemPath`.
Status writeBars(const DataRoot& root, const std::string& systemPath, const std::vector<store::BarRec>& bars,
                 fs::path& written) {
  auto path = root.ResolveForWrite(systemPath);
  if (!path) return path.status();
  if (Status s = store::WriteBarFile(*path, bars); !s) return s;
  written = *path;
  return Status::Ok();
}

// A journal of a file other than the buffer's: read the file, merge the
// journal in, write it.  The entry leaves the journal only when written.
Status writeJournal(const DataRoot& root, const std::string& systemPath, RecvDayJournal& j) {
  const fs::path path = root.Resolve(systemPath);
  std::vector<store::BarRec> bars;
  if (StampOfFile(path).Exists) {
    // An unreadable file is an error, not an empty one: going on would replace its history with
    // the few pending bars.
    auto data = store::ReadBarFile(path);
    if (!data) return Status::Error("日线文件无法读取，未写入：" + path.string());
    bars = std::move(data->Records);
  }
  const auto limit = static_cast<std::int32_t>(bars.size()) + kRecvDayRoom;
  bool changed = false;
  for (const auto& [date, e] : j)
    if (MergeBarInto(bars, limit, e.Bar, e.Mode) != MergeOutcome::Dropped) changed = true;
  // When every entry was dropped the file is left untouched, and Ok lets the caller discard the
  // journal.
  if (!changed) return Status::Ok();
  fs::path written;
  return writeBars(root, systemPath, bars, written);
}

}  // namespace

// Device and inode tell a file replaced by another of equal size; the times are joined into
// nanoseconds, so 2 s and 5 ns give 2000000005.
DayFileStamp StampOfFile(const fs::path& path) {
  DayFileStamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return s;
  s.Exists = true;
  s.Device = static_cast<std::uint64_t>(st.st_dev);
  s.Inode = static_cast<std::uint64_t>(st.st_ino);
  s.Size = static_cast<std::int64_t>(st.st_size);
  s.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.ChangedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

std::optional<std::string> RecvDayFilePath(std::uint8_t folder, std::string_view code6) {
  if (code6.size() != 6) return std::nullopt;
  for (char c : code6)
    if (c < '0' || c > '9') return std::nullopt;
  // A MarketCode of each folder, for the store's one path rule.
  static constexpr std::uint8_t kFolderClass[] = {store::MarketCode::kShA, store::MarketCode::kSzA,
                                                  store::MarketCode::kIndex};
  // The folder indexes the table above, so anything past 2 must be turned away before the lookup.
  if (folder > 2) return std::nullopt;
  return store::BarFilePath(store::BarFileKind::Day, kFolderClass[folder], code6);
}

// Keeps the bars in ascending order with one per date. Mode 2 replaces a bar of the same date, any
// other mode leaves the present one; the limit stops only additions, never a replacement, and is
// not checked for an empty list.
MergeOutcome MergeBarInto(std::vector<store::BarRec>& bars, std::int32_t limit, const store::BarRec& bar,
                          std::int16_t mode) {
  if (!pricesAboveZero(bar)) return MergeOutcome::Dropped;
  const auto count = static_cast<std::int64_t>(bars.size());
  if (count == 0) {
    bars.push_back(bar);
    return MergeOutcome::Added;
  }
  const bool room = count < limit;
  const std::int32_t last = bars.back().Date;
  if (bar.Date > last) {
    if (!room) return MergeOutcome::Dropped;
    bars.push_back(bar);
    return MergeOutcome::Added;
  }
  if (bar.Date == last) {
    if (mode != 2) return MergeOutcome::Dropped;
    bars.back() = bar;
    return MergeOutcome::Replaced;
  }
  // Searches from the newest end. With dates 5, 7, 9 and a bar of 8, it passes 9, stops at 7 (i =
  // 1) and inserts at index 2, giving 5, 7, 8, 9.
  for (std::int64_t i = count - 1; i >= 0; --i) {
    store::BarRec& at = bars[static_cast<std::size_t>(i)];
    if (at.Date == bar.Date) {
      if (mode != 2) return MergeOutcome::Dropped;
      at = bar;
      return MergeOutcome::Replaced;
    }
    if (at.Date < bar.Date) {
      if (!room) return MergeOutcome::Dropped;
      bars.insert(bars.begin() + i + 1, bar);
      return MergeOutcome::Added;
    }
  }
  // Reached only when the bar is older than every one held, so it goes to the front.
  if (!room) return MergeOutcome::Dropped;
  bars.insert(bars.begin(), bar);
  return MergeOutcome::Added;
}

void LoadRecvDayFile(RecvDayBuffer& b, RecvDayState& d, const DataRoot& root) {
  // Set even when the code has no day file, so further bars of that code do not load again.
  b.Loaded = true;
  b.Code = d.RecvDayCode;
  b.Folder = d.RecvDayFolder;
  const auto systemPath = RecvDayFilePath(d.RecvDayFolder, d.RecvDayCode);
  b.SystemPath = systemPath.value_or(std::string());
  b.FilePath = systemPath ? root.Resolve(*systemPath) : fs::path();
  if (b.SystemPath.empty()) {
    b.Bars.clear();
    b.StoredBarsRead = false;
    b.ReloadPending = false;
    b.Stamp = {};
    b.RecvDayLimit = kRecvDayRoom;
    b.RecvDayChanged = 0;
  } else {
    reread(b);
  }
  d.RecvDayCount = static_cast<std::int32_t>(b.Bars.size());
}

void MergeRecvDayBar(RecvDayBuffer& b, RecvDayState& d, const DataRoot& root, const store::BarRec& bar,
                     std::int16_t recvDayMode) {
  if (!pricesAboveZero(bar)) return;
  if (!b.Loaded || b.Code != d.RecvDayCode || b.Folder != d.RecvDayFolder) LoadRecvDayFile(b, d, root);
  if (b.SystemPath.empty()) return;  // no day file for that code
  // Another writer's change is taken in before the merge, so the new bar is judged against what
  // the file holds now.
  if (fileChanged(b)) reread(b);
  const MergeOutcome r = MergeBarInto(b.Bars, b.RecvDayLimit, bar, recvDayMode);
  if (r != MergeOutcome::Dropped) {
    b.RecvDayChanged = 1;
    // Keyed by date: a mode 2 bar after a pending mode 1 bar of the same day overwrites it,
    // leaving one entry that replaces a stored bar on replay.
    b.Unwritten[b.SystemPath][bar.Date] = RecvDayPending{bar, r == MergeOutcome::Replaced ? std::int16_t{2} : recvDayMode};
  }
  d.RecvDayCount = static_cast<std::int32_t>(b.Bars.size());
}

Status SaveRecvDayFile(RecvDayBuffer& b, RecvDayState& d, const DataRoot& root) {
  if (!b.Loaded || b.SystemPath.empty()) return Status::Ok();
  if (b.Unwritten.find(b.SystemPath) == b.Unwritten.end()) {
    b.RecvDayChanged = 0;  // every merged bar is on file
    return Status::Ok();
  }
  // The save writes the whole file, so bars stored by another writer since the last read must be
  // merged in first or they would be lost.
  if (!b.StoredBarsRead || fileChanged(b)) {
    reread(b);
    d.RecvDayCount = static_cast<std::int32_t>(b.Bars.size());
    if (b.Unwritten.find(b.SystemPath) == b.Unwritten.end()) return Status::Ok();
  }
  // The buffer then holds pending bars alone; writing them would wipe out the stored history. The
  // journal stays for a later try.
  if (!b.StoredBarsRead)
    return failed(b, "日线文件无法读取，未写入：" + b.FilePath.string());
  fs::path written;
  if (Status s = writeBars(root, b.SystemPath, b.Bars, written); !s) {
    if (b.Tails) b.Tails->Forget(b.SystemPath);
    return failed(b, s.message());
  }
  if (b.Tails) b.Tails->NoteWritten(b.SystemPath, b.Bars);
  b.Unwritten.erase(b.SystemPath);
  b.RecvDayChanged = 0;
  b.FilePath = written;
  // Stamped again after the write, or the next check would take this save for an outside change.
  b.Stamp = StampOfFile(written);
  return Status::Ok();
}

Status FlushRecvDayFile(RecvDayBuffer& b, RecvDayState& d, const DataRoot& root) {
  Status first = SaveRecvDayFile(b, d, root);
  for (auto it = b.Unwritten.begin(); it != b.Unwritten.end();) {
    if (b.Loaded && it->first == b.SystemPath) {  // the buffer's own, when its write failed above
      ++it;
      continue;
    }
    if (b.Tails) b.Tails->Forget(it->first);  // read again at the next open of day
    if (Status s = writeJournal(root, it->first, it->second); !s) {
      Status f = failed(b, s.message());
      // The first failure is the one returned; later ones are still counted, and the remaining
      // journals are still tried.
      if (first) first = f;
      ++it;
    } else {
      it = b.Unwritten.erase(it);
    }
  }
  // Forces the next merge, or a save with bars pending, to read the file again even if its stamp
  // is unchanged.
  b.ReloadPending = true;
  return first;
}

}  // namespace velmo::receive
