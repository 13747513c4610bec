#pragma once
// The data root's lock file.  The workstation holds an fcntl lock on it
// (SingleInstanceLock, platform/process.h) for its whole run; the data tool
// takes the same lock before it touches the data folder, so neither program
// rewrites the snapshot, the settings or the day files while the other runs,
// and a second copy of the workstation is refused.  This is the one place the
// name is defined.
#include <filesystem>
#include <string>

#include "platform/data_root.h"

namespace velmo {

inline constexpr const char* kWorkstationLockFile = "velmo.lock";
// The names the holders write into the lock file (SingleInstanceLock::Take),
// so a refusal can say which program works on the folder.
inline constexpr const char* kWorkstationHolder = "Velmo";
inline constexpr const char* kDataToolHolder = "VelmoData";

inline std::filesystem::path WorkstationLockPath(const DataRoot& root) {
  return root.Resolve(std::string("\\") + kWorkstationLockFile);
}

}  // namespace velmo
