#pragma once
// The data folder and the mapping of the system's backslash paths onto it.
//
// The data root is $VELMO_ROOT when set and not empty, else $HOME/Tarn.  A path
// such as "\BLK\SELIDX.158" names DataRoot/BLK/SELIDX.158.  Each component is
// matched to an existing directory entry without regard to case ("\mnt\sh\" and
// "\MNT\SH\" are one folder); a component with no match keeps the spelling given.
// Components "." and ".." and empty ones are dropped, so a path can never leave
// the data root.
//
// A path spelt as on disk costs one stat.  Any other spelling is looked up in
// a caseless index of the folder's names, built on the first such lookup and
// built again when the folder has changed since (its modification time), so
// a walk of the market that meets missing files never scans a folder per file.
// Copies of a DataRoot share one index; it is safe to use from several threads.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace velmo {

namespace fs = std::filesystem;

class DataRoot {
 public:
  // The folder from the environment (not created).
  static fs::path FromEnvironment();

  explicit DataRoot(fs::path root);
  const fs::path& root() const { return root_; }

  // Creates the root folder when missing.
  Status Ensure() const;

  // Resolve a system path ("\nhq\hqsnap.bin" or "nhq/hqsnap.bin") to a real path.
  // Nothing is created.
  fs::path Resolve(std::string_view systemPath) const;
  // Match one name inside `dir` without regard to ASCII case; the exact
  // spelling wins when both exist.  Returns the spelling found, or `name`.
  std::string MatchEntry(const fs::path& dir, std::string_view name) const;

  // Resolve and create the missing folders leading to the file (not the file).
  Result<fs::path> ResolveForWrite(std::string_view systemPath) const;
  // Resolve a folder path and create it (and its parents) when missing.
  Result<fs::path> ResolveFolder(std::string_view systemPath) const;

 private:
  // MatchEntry; `missingAsGiven`: `name` is known not to exist as spelt.
  std::string matchEntry(const fs::path& dir, std::string_view name, bool missingAsGiven) const;
  struct NameIndex;
  fs::path root_;
  std::shared_ptr<NameIndex> names_;
};

}  // namespace velmo
