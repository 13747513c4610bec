#pragma once
// The securities walk of the stoppable maintenance commands (the day data
// tidy and the minute K-line maintenance): one security per quote-snapshot
// record, in file order, each with its day or 5-minute file.
//
// Per record: StopFlag is tested first (1 ends the walk, so the file in work
// before is always complete and the ones not reached stay untouched); at
// most every 50 ms the file's path goes to Label2 and the event loop runs, so
// a click on the stop button comes in; then the file is read whole and, when
// the routine says so, replaced whole by the bars it keeps, atomically (a
// failure leaves the old file).  The replacements go in groups that share
// their syncs (RewriteBatch); a stop first finishes the group in work.  A
// security without a file is passed over: no file is created.  A file that an
// earlier record of the walk already handled (the same security listed
// twice) is not handled again, so a routine that removes bars never removes
// them twice.
//
// A counted record that is not wholly in the file (a part record at its end)
// is not a bar: routines see only the whole bars, and a rewrite leaves the
// part record out.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "datatool/tool_env.h"
#include "platform/status.h"
#include "store/bar_rec.h"
#include "store/day_file.h"

namespace velmo::datatool {

struct WalkReport {
  Status status;            // the snapshot could not be read: nothing was walked
  int Securities = 0;       // snapshot records reached
  int FilesRewritten = 0;
  int FilesUntouched = 0;   // there, and left as they were
  int FilesMissing = 0;     // no file: passed over, none created
  int FilesFailed = 0;      // could not be read or replaced: kept as they were
  int Repeats = 0;          // records whose file the walk had handled already
  int NoFileName = 0;       // code outside 0..999999
  std::int64_t BarsDropped = 0;
  std::int64_t PartRecordsDropped = 0;
  bool Stopped = false;     // StopFlag ended the walk
  int NotReached = 0;       // snapshot records the stopped walk did not reach
};

// What a routine keeps of one file: its whole bars in, the bars of the new
// file out (some of them, in their order: a routine only drops bars), or
// nothing to leave the file untouched.
using BarFileRewrite = std::function<std::optional<std::vector<store::BarRec>>(const std::vector<store::BarRec>&)>;

// The walk over `kind` files.  A rewrite that drops no bar of a file without
// a part record writes nothing (the bytes would be the same).
WalkReport WalkSecurityBarFiles(ToolEnv& env, store::BarFileKind kind, const BarFileRewrite& rewrite);

}  // namespace velmo::datatool
