#pragma once
// Received day lines: the day file of one security kept in memory while the
// feed sends its past day bars, each bar merged in date order, and the file
// written back when the feed moves on to another security.
//
// The day file is a plain run of 29-byte BarRec records (store/day_file.h):
//   folder 0  \day\sh\<code>.day      folder 1  \day\sz\<code>.day
//   folder 2  \day\index\<code>.day
//
// What the merge guarantees beyond the one-file buffer:
//  - A bar that changed the buffer is kept in a journal (by file and date)
//    until the file has been written.  A failed write keeps it there; the
//    next load of that file, and every FlushRecvDayFile, merges it in again
//    and writes it.  Nothing merged is lost because a write failed.
//  - Another writer of the same file (the close of day, the day editor, the
//    data tool) is noticed by the file's identity, size and times: the file is
//    read again and the journal merged into what that writer left, before the
//    next bar is merged and before the buffer is written.  So a write-back
//    never overwrites bars written by someone else.
//  - A day file that exists but cannot be read is never written over: its
//    bars stay in the journal until it can be read.
//  - A trailing part of a record (15..28 bytes after the whole records, which
//    a length / 29 count rounds up to one more record) is not a bar: it is not
//    taken into the buffer, and the write-back holds whole records only.
//
// One thread: everything runs inside the receive tick, or, for the flush, in
// the windows' handlers between ticks.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "receive/receive_state.h"
#include "store/bar_rec.h"
#include "store/day_volume_tails.h"

namespace velmo::receive {

// Bars a load allows to be added: loaded count + this.
inline constexpr std::int32_t kRecvDayRoom = 498;

// What a file looked like when it was last read or written by the merge.
struct DayFileStamp {
  bool Exists = false;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Size = 0;
  std::int64_t ModifiedNs = 0;
  std::int64_t ChangedNs = 0;

  bool operator==(const DayFileStamp&) const = default;
};
DayFileStamp StampOfFile(const fs::path& path);

// A received bar that changed the buffer and is not on file yet, with the
// RecvDayMode it was merged under (2 for a replacement).
struct RecvDayPending {
  store::BarRec Bar;
  std::int16_t Mode = 1;
};
using RecvDayJournal = std::map<std::int32_t, RecvDayPending>;  // by the bar's date

// RecvDayBuffer with its companions.  RecvDayCount lives in RecvDayState (the
// packet parser reads it) and always equals Bars.size() after a load or merge.
struct RecvDayBuffer {
  // Positions 1..RecvDayCount of the buffer are Bars[0..RecvDayCount - 1],
  // oldest first, in ascending date order.
  std::vector<store::BarRec> Bars;
  std::int32_t RecvDayLimit = 0;   // bars are added only while the count is below it
  std::uint8_t RecvDayChanged = 0;  // 1 when the buffer differs from the file

  // The file the buffer holds.
  bool Loaded = false;
  std::string Code;               // RecvDayCode at the load
  std::uint8_t Folder = 0;        // RecvDayFolder at the load
  std::string SystemPath;         // "\day\sh\600000.day"; empty: no file for that code
  fs::path FilePath;              // resolved under the data root
  bool StoredBarsRead = false;    // the file's bars are in Bars (a missing file has none)
  DayFileStamp Stamp;             // the file as last read or written
  bool ReloadPending = false;     // read the file again before the next merge or write

  // Merged bars not yet on file, by SystemPath of their file.
  std::map<std::string, RecvDayJournal> Unwritten;

  // Failed writes since start-up and the reason of the last one.
  int SaveFailures = 0;
  std::string LastSaveError;

  // The market's day-file tails, told of every file the buffer writes (none
  // in tests that leave it unset).
  store::DayVolumeTails* Tails = nullptr;
};

// The day file of `code6` (six digits) in `folder` 0..2 as a system path;
// nothing for any other folder or code text.
std::optional<std::string> RecvDayFilePath(std::uint8_t folder, std::string_view code6);

enum class MergeOutcome { Dropped, Added, Replaced };

// Merges one bar into bars kept in ascending date order: a bar whose open,
// high, low or close is not above 0 is dropped; a new date is added (in date
// order) while bars.size() is below `limit` (an empty list always takes it);
// a stored date is replaced only when `mode` is 2.  A bar later than the last
// is appended without a scan.
MergeOutcome MergeBarInto(std::vector<store::BarRec>& bars, std::int32_t limit, const store::BarRec& bar,
                          std::int16_t mode);

// Fills the buffer from the day file of d.RecvDayCode in d.RecvDayFolder: its
// whole records, limit = their count + 498, RecvDayChanged 0; then merges in
// the file's journal of bars not yet written.  A missing or unreadable file
// gives an empty buffer.  Sets d.RecvDayCount.
void LoadRecvDayFile(RecvDayBuffer& b, RecvDayState& d, const DataRoot& root);

// Merges one received bar (already dated after 19900101 and not after the
// data date) under `recvDayMode` (1 add, 2 add and replace).  Loads first when
// the buffer holds another file than d names, and reads the file again when
// another writer changed it.  Sets d.RecvDayCount.
void MergeRecvDayBar(RecvDayBuffer& b, RecvDayState& d, const DataRoot& root, const store::BarRec& bar,
                     std::int16_t recvDayMode);

// Writes the buffer back when it holds bars not on file (atomically, whole
// records, the folder created when missing).  Ok when there was nothing to
// write.  On failure the bars stay in the journal and are written by a later
// load and save of the file or by FlushRecvDayFile.
Status SaveRecvDayFile(RecvDayBuffer& b, RecvDayState& d, const DataRoot& root);

// Writes every merged bar not yet on file: the buffer's, and those of files
// whose write failed before.  Then the buffer is read again before its next
// merge, so a writer that follows the flush (the close of day, the day editor)
// is never overwritten.  To be called when day receiving is switched off, at
// exit, and before the close of day or anything else writes day files.
// Returns the first failure; what failed stays in the journal.
Status FlushRecvDayFile(RecvDayBuffer& b, RecvDayState& d, const DataRoot& root);

}  // namespace velmo::receive
