#pragma once
// What the data tool checks before its window opens: that the workstation is
// not running (it holds the data root's lock for its whole run), and that the
// workstation's quote snapshot is there and in the five-level format.
#include <filesystem>
#include <string>

#include "platform/data_root.h"
#include "platform/dialogs.h"

#include "platform/process.h"

namespace velmo::datatool {

enum class SnapshotCheck {
  FiveLevel,     // a marker found: the window opens
  NotFiveLevel,  // neither marker (also a file too short to hold them)
  Missing,       // no snapshot file: nothing is created
  Unreadable,    // there, but it cannot be opened or read
};

// Opens \nhq\hqsnap.bin read-only and reads the Longs at byte positions 48
// and 58 (bytes beyond the end read as zero).  Either the first marker
// (20031128) or the second (800212) alone is enough.
SnapshotCheck CheckSnapshotFormat(const DataRoot& root);

// Takes the data root's lock and keeps it in `lock` for the tool's run, so
// the workstation cannot start over a running conversion.  False when the
// workstation (or another copy of the tool) holds it.
bool TakeDataRootLock(const DataRoot& root, SingleInstanceLock& lock);
// The same, saying why when refused (the tool's name goes into the lock file).
LockTake TakeDataFolderLock(const DataRoot& root, SingleInstanceLock& lock);

// The tool's start once it holds the folder's lock, before anything reads the
// folder: what writes ended by a kill left (a killed append's or tidy's
// temporaries among the day files, a block delete, a day import) is set
// right as the workstation's start sets it (store/folder_takeover.h), and
// the user told what became of an import ended before it finished, or that
// its intent cannot be trusted.
void TakeOverDataFolder(const DataRoot& root, Dialogs& dialogs);

// Message texts (UTF-8) and titles of the checks.
inline constexpr const char* kVersionNoticeTitle = "《VelmoData》版本提示";
std::string VersionNoticeText();
std::string SnapshotMissingText();
std::string SnapshotUnreadableText();
inline constexpr const char* kToolTitle = "银帆《澄川》数据处理系统";
std::string WorkstationRunningText();
// The refusal as the user reads it: the workstation runs, another copy of the
// tool runs (WorkstationRunningText when the holder did not say who it is),
// or the folder cannot be written (named, with the reason).
std::string DataToolRefusalText(const LockTake& take, const fs::path& folder);

}  // namespace velmo::datatool
