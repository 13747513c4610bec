#pragma once
// The account book's saves.  Every confirmed posting, cash movement,
// reversal, new account and password change is saved at once, and the files
// one change touches (the account's data files, its fen file, the index and
// the password checks) are one set with one commit point:
//
//   1. each file whose content changes gets its new image written beside it
//      as "<name>.new", synced;
//   2. the commit record \tarnman.cmt (the names, lengths and checksums of
//      the new images, with a checksum of its own) is written over the last
//      one in place and synced: from here on the save has happened;
//   3. each "<name>.new" is renamed over its file, the folder synced, and the
//      record marked as done (not synced: a record found again after a power
//      cut names files that hold it already, and is done again harmlessly).
//
// A kill before step 2 leaves the old files (the ".new" images are ignored
// and replaced by the next save, and a record torn in its write does not
// check); a kill after it leaves a record that FinishAccountSave carries
// out, renaming every image that is still there and matches the record.
// All the files lie in the data root's own folder.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/checksum.h"
#include "platform/data_root.h"
#include "platform/status.h"

namespace velmo::accounts {

inline constexpr std::string_view kCommitRecordPath = "\\tarnman.cmt";

// The files of one save: each a system path under the data root and the
// whole new content.
class SaveSet {
 public:
  // A second Put of a path replaces the first.
  void Put(std::string_view systemPath, std::vector<std::byte> bytes);
  struct File {
    std::string Path;
    std::vector<std::byte> Bytes;
  };
  const std::vector<File>& Files() const { return files_; }
  bool empty() const { return files_.empty(); }

 private:
  std::vector<File> files_;
};

struct SaveOutcome {
  bool Saved = false;  // the commit record is down: the change is kept
  Status Problem;      // what went wrong; with Saved, a step after the commit
                       // point that the next save or opening finishes
};

// Saves the set as above.  An earlier save left committed is finished first;
// when that cannot be done nothing is written.  Not Saved: the files are as
// they were before.
SaveOutcome CommitSaveSet(const DataRoot& root, const SaveSet& set);

// What an opening found of an earlier save.
struct SaveRecovery {
  bool Found = false;     // a committed save was not yet marked done
  bool Finished = false;  // its renames are done and the record removed
  Status Problem;         // a record that is damaged, or files that match it not
};
// Finishes a save whose commit record is down; an uncommitted one is left
// to be replaced.  When the files match the record in no way it is kept and
// the problem told, and no save runs until that is settled.
SaveRecovery FinishAccountSave(const DataRoot& root);

}  // namespace velmo::accounts
