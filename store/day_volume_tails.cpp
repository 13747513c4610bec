/*
 * Keeps a map from day file path to its last bars, filled by a worker task and by single reads on
 * demand. The worker builds a map of its own, and Settle moves that into tails_ on the calling
 * thread, so the map needs no lock. While fill_ is set, change notes only record the path;
 * afterwards they update the held tail directly.
 */
#include "store/day_volume_tails.h"

#include <algorithm>
#include <utility>

#include "platform/record_file.h"
#include "store/day_file.h"

namespace velmo::store {

DayTail ReadDayTail(const DataRoot& root, const std::string& systemPath) {
  DayTail t;
  auto f = RecordFile::Open(root.Resolve(systemPath), kBarRecSize, OpenMode::ReadOnly);
  if (!f) return t;
  const std::int64_t length = f->Length();
  const std::int64_t n = length > 0 ? length / static_cast<std::int64_t>(kBarRecSize) : 0;
  if (n < 1) return t;
  // Records are numbered from 1: 7 records give first 3 and count 5, 3 records give first 1 and
  // count 3.
  const std::int64_t first = n >= kDayTailBars ? n - kDayTailBars + 1 : 1;
  const std::int64_t count = n - first + 1;
  std::array<std::byte, kDayTailBars * kBarRecSize> buf{};
  const std::span<std::byte> want = std::span(buf).first(static_cast<std::size_t>(count) * kBarRecSize);
  // The byte position counts from 1 too, so record 3 starts at 2 * kBarRecSize + 1.
  if (!f->ReadAt((first - 1) * static_cast<std::int64_t>(kBarRecSize) + 1, want)) return t;
  for (std::int64_t k = 0; k < count; ++k) {
    const BarRec b = DecodeBarRecordAt(want, k);
    t.Dates[static_cast<std::size_t>(k)] = b.Date;
    t.Volumes[static_cast<std::size_t>(k)] = b.Volume;
  }
  // Set last, so a failed read returns an empty tail.
  t.Count = static_cast<int>(count);
  return t;
}

DayTail DayTailOf(std::span<const BarRec> bars) {
  DayTail t;
  const std::size_t from = bars.size() > kDayTailBars ? bars.size() - kDayTailBars : 0;
  for (std::size_t i = from; i < bars.size(); ++i, ++t.Count) {
    t.Dates[static_cast<std::size_t>(t.Count)] = bars[i].Date;
    t.Volumes[static_cast<std::size_t>(t.Count)] = bars[i].Volume;
  }
  return t;
}

void DayVolumeTails::StartFill(const DataRoot& root, std::vector<std::string> systemPaths) {
  Settle();
  stopFill_ = std::make_shared<std::atomic<bool>>(false);
  // The task holds its own copies of root, paths and flag and touches no member.
  fill_ = std::make_shared<std::future<Map>>(
      std::async(std::launch::async, [root, paths = std::move(systemPaths), stop = stopFill_] {
        Map out;
        out.reserve(paths.size());
        for (const std::string& p : paths) {
          if (stop->load(std::memory_order_relaxed)) break;
          out.emplace(p, ReadDayTail(root, p));
        }
        return out;
      }));
}

DayVolumeTails::~DayVolumeTails() {
  // The last owner of a std::async future blocks until its task ends; the flag shortens that wait.
  if (fill_ && fill_.use_count() == 1 && stopFill_) stopFill_->store(true);
}

void DayVolumeTails::Settle() {
  if (!fill_) return;
  Map read = fill_->get();
  fill_.reset();
  // What the program wrote while the worker read is not taken from it.
  for (const std::string& p : changedDuringFill_) read.erase(p);
  changedDuringFill_.clear();
  // try_emplace lets an entry already held win over the one the worker read.
  for (auto& [path, tail] : read) tails_.try_emplace(path, tail);
}

// The reference stays valid until the entry is erased; a later note may change it in place.
const DayTail& DayVolumeTails::Get(const DataRoot& root, const std::string& systemPath) {
  Settle();
  auto it = tails_.find(systemPath);
  if (it == tails_.end()) it = tails_.emplace(systemPath, ReadDayTail(root, systemPath)).first;
  return it->second;
}

void DayVolumeTails::NoteMerged(const std::string& systemPath, const BarRec& bar) {
  if (fill_) {
    Forget(systemPath);
    return;
  }
  auto it = tails_.find(systemPath);
  if (it == tails_.end()) return;  // read when asked for
  DayTail& t = it->second;
  // With Count 0 this wraps to a huge index, so both branches below test Count before using it.
  const auto last = static_cast<std::size_t>(t.Count - 1);
  if (t.Count > 0 && bar.Date == t.Dates[last]) {
    t.Volumes[last] = bar.Volume;
  } else if (t.Count == 0 || bar.Date > t.Dates[last]) {
    // A full tail drops its oldest bar: dates 1 to 5 plus 6 become 2 to 6.
    if (t.Count == kDayTailBars) {
      std::move(t.Dates.begin() + 1, t.Dates.end(), t.Dates.begin());
      std::move(t.Volumes.begin() + 1, t.Volumes.end(), t.Volumes.begin());
      --t.Count;
    }
    t.Dates[static_cast<std::size_t>(t.Count)] = bar.Date;
    t.Volumes[static_cast<std::size_t>(t.Count)] = bar.Volume;
    ++t.Count;
  } else {
    tails_.erase(it);
  }
}

void DayVolumeTails::NoteWritten(const std::string& systemPath, std::span<const BarRec> bars) {
  if (fill_) {
    Forget(systemPath);
    return;
  }
  tails_.insert_or_assign(systemPath, DayTailOf(bars));
}

void DayVolumeTails::Forget(const std::string& systemPath) {
  // Settle erases these paths from the worker's result, which may predate the change.
  if (fill_) changedDuringFill_.push_back(systemPath);
  tails_.erase(systemPath);
}

}  // namespace velmo::store
