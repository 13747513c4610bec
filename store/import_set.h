#pragma once
// The files a day import changes together (the quote snapshot's day totals,
// the day's big-trade file and the settings file's data date and clock) are
// one set with one commit point, so that an import ended at any instant
// leaves the folder as it was or as the import makes it, never the other
// system's volumes under a date they are not of.
//
//   1. every new file is written whole into the staging folder \imp\ and
//      synced with it;
//   2. the intent file \imp\import.pnd, naming each staged file and the file
//      it replaces, is written atomically: the commit point;
//   3. each staged file is renamed over its file, the folders synced, and
//      the intent removed.
//
// A program that takes the folder (the workstation, the feed, the data tool)
// first calls FinishImportSet: after the commit point it completes step 3,
// before it removes what was staged, so the folder it reads is one of the
// two.  Our own folder and files; nothing else reads them.
#include <cstdint>
#include <span>
#include <string>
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

// Marks the staging folder when a run starts reading, so that a run ended
// before it wrote anything is told at the next start too; AbandonImportSet
// clears it for a run that stopped by itself (a refusal, a failed step).
Status BeginImportSet(const DataRoot& root);
void AbandonImportSet(const DataRoot& root);

// Writes the set as above.  A failure before the commit point leaves every
// file as it was (what was staged is removed) and says why; after it, the
// set is complete once a rename that failed is done by FinishImportSet.
Status CommitImportSet(const DataRoot& root, std::span<const ImportSetFile> files);

struct ImportSetRecovery {
  enum class Kind { None, Completed, Undone };
  Kind kind = Kind::None;
  Status result;  // the completion's or the removal's outcome
};
// Finishes or undoes an import that was ended before it finished (see
// above); None when no trace of one is there.
ImportSetRecovery FinishImportSet(const DataRoot& root);

// The one line a start shows for a recovery other than None.
std::string ImportRecoveryText(const ImportSetRecovery& r);

}  // namespace velmo::store
