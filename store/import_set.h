#pragma once
// The files a day import changes together (the quote snapshot's day totals,
// the day's big-trade file and the settings file's data date and clock) are
// one set with one commit point, so that an import ended at any instant
// leaves the folder as it was or as the import makes it, never the other
// system's volumes under a date they are not of.
//
//   1. every new file is written whole into the staging folder \imp\ and
//      synced with it;
//   2. the intent file \imp\import.pnd is written atomically: the commit
//      point.  It names each staged file, the file it replaces, and the new
//      content's length and checksum, and ends in a checksum of itself:
//        "velmo import 2" LF
//        per file i = 1..n: "stage<i>.bin" TAB <system path> TAB <length>
//                           TAB <checksum, 16 hex digits> LF
//        "end" TAB <checksum of every byte before this line> LF
//      Only the set's own files may be named, each once: \nhq\hqsnap.bin,
//      \Velmo.dat and one \pak\<yyyymmdd>.dsb;
//   3. each staged file is renamed over its file, the folders synced, and
//      the intent removed last.
//
// A program that takes the folder (the workstation, the data tool; the feed
// waits for them) first calls FinishImportSet: a whole intent whose files are
// each either still staged or already in place, with the length and checksum
// it names, is carried out (step 3); staged files without an intent are
// removed (the import never reached its commit point).  An intent that fails
// any check (longer than the tool writes, not whole, not its own checksum, a
// file not of the set, a file that matches it neither staged nor in place) is
// never taken for complete or undone: it is told, and nothing more is changed.
// Our own folder and files; nothing else reads them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"

namespace velmo::store {

inline constexpr std::string_view kImportStageFolder = "\\imp";
inline constexpr std::string_view kImportIntentPath = "\\imp\\import.pnd";
inline constexpr std::string_view kImportRunPath = "\\imp\\import.run";

struct ImportSetFile {
  std::string systemPath;        // the file it replaces, "\nhq\hqsnap.bin"
  std::vector<std::byte> bytes;  // its whole new content
};

// Whether `systemPath` is one of the files an import's set may replace
// (\nhq\hqsnap.bin, \Velmo.dat, \pak\<a real date>.dsb).
bool IsImportSetPath(std::string_view systemPath);

// Marks the staging folder when a run starts reading, so that a run ended
// before it wrote anything is told at the next start too; AbandonImportSet
// clears it for a run that stopped by itself (a refusal, a failed step)
// before its commit point.  An intent that cannot be trusted (below) stays
// through both, and through a commit that fails before its commit point,
// until a new intent replaces it: the next start still tells it.
Status BeginImportSet(const DataRoot& root);
void AbandonImportSet(const DataRoot& root);

// Writes the set as above.  Not `committed`: every file is as it was (what
// was staged is removed) and `status` says why.  `committed` with a failed
// status: the intent is down, so the set stands; a rename that failed is
// done by the next FinishImportSet.  A set naming a file not of an import
// is refused before anything is written.
struct ImportSetCommit {
  bool committed = false;
  Status status;
};
ImportSetCommit CommitImportSet(const DataRoot& root, std::span<const ImportSetFile> files);

struct ImportSetRecovery {
  enum class Kind { None, Completed, Undone, Damaged };
  Kind kind = Kind::None;
  // The completion's or the removal's outcome; for Damaged, why the intent
  // is not trusted (as the user reads it).
  Status result;
};
// Finishes or undoes an import that was ended before it finished (see
// above); None when no trace of one is there; Damaged, changing nothing,
// when its intent cannot be trusted.
ImportSetRecovery FinishImportSet(const DataRoot& root);

// What FinishImportSet would find, changing nothing: None, Completed or
// Undone for an import still to be finished or undone, Damaged with why.
ImportSetRecovery InspectImportSet(const DataRoot& root);

// The one line a start shows for a recovery other than None.
std::string ImportRecoveryText(const ImportSetRecovery& r);

// The intent's bytes for `files` (what CommitImportSet writes), for tests
// that lay a cut-short import down themselves.
std::vector<std::byte> ImportIntentBytes(std::span<const ImportSetFile> files);

}  // namespace velmo::store
