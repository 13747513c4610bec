#pragma once
// The last bars' volumes of every security's day file, from which the open of
// day makes each row's volume bases (yesterday's volume, the five-day mean).
// Opening 5,000 day files inside the open of day, which can come in the middle
// of a receive tick, held the tick for a tenth of a second while packets
// waited; so the tails are read once, on a worker thread after the start, and
// the program keeps them in step with the day bars it writes itself (the close
// of day, the received day lines, the day editor).  A file whose tail is not
// known is read when it is asked for.  Keyed by the file's path as the store's
// path rule spells it.
#include <array>
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data_root.h"
#include "store/bar_rec.h"

namespace velmo::store {

inline constexpr int kDayTailBars = 5;

// The last whole bars of a day file, oldest first; none for a missing or
// empty file.  A part record at the end of a file is not a bar.
struct DayTail {
  int Count = 0;
  std::array<std::int32_t, kDayTailBars> Dates{};
  std::array<std::int32_t, kDayTailBars> Volumes{};
};

// The tail of the day file at `systemPath`, read from the file.
DayTail ReadDayTail(const DataRoot& root, const std::string& systemPath);
// The tail of a list of bars, oldest first.
DayTail DayTailOf(std::span<const BarRec> bars);

class DayVolumeTails {
 public:
  DayVolumeTails() = default;
  DayVolumeTails(const DayVolumeTails&) = default;
  DayVolumeTails& operator=(const DayVolumeTails&) = default;
  DayVolumeTails(DayVolumeTails&&) = default;
  DayVolumeTails& operator=(DayVolumeTails&&) = default;
  // A fill still running that no copy shares is cut short: the program's
  // exit does not wait for the reading of files nobody will ask for.
  ~DayVolumeTails();

  // Starts reading the tails of `systemPaths` on a worker thread; a file the
  // program writes meanwhile is read again when asked for.
  void StartFill(const DataRoot& root, std::vector<std::string> systemPaths);
  // The tail of a day file: as the fill read it (waiting for a fill still
  // running), else read from the file now and kept.
  const DayTail& Get(const DataRoot& root, const std::string& systemPath);
  // A bar merged into the file: it follows the tail or replaces its last bar;
  // a bar put among older ones makes the tail be read again.
  void NoteMerged(const std::string& systemPath, const BarRec& bar);
  // The file was written whole with `bars`.
  void NoteWritten(const std::string& systemPath, std::span<const BarRec> bars);
  // The file changed some other way (or a write failed half way).
  void Forget(const std::string& systemPath);
  // Waits for a fill in flight and takes in what it read.
  void Settle();

 private:
  using Map = std::unordered_map<std::string, DayTail>;
  Map tails_;
  // A fill in flight, shared by copies of the market (tests copy it).
  std::shared_ptr<std::future<Map>> fill_;
  std::shared_ptr<std::atomic<bool>> stopFill_;  // set: the fill stops at its next file
  std::vector<std::string> changedDuringFill_;
};

}  // namespace velmo::store
