#pragma once
// Outside programs and the one-copy rule.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/status.h"

namespace velmo {

// Starts `program` with `args` directly (no shell, so nothing in an argument
// is interpreted) and does not wait for it.  Fails when it cannot be started.
Status StartProgram(const std::string& program, const std::vector<std::string>& args = {});

// Splits a command line into program and arguments on blanks, honouring double
// quotes; no other shell syntax has any meaning.
std::vector<std::string> SplitCommandLine(const std::string& line);

// The first of `candidates` found as an executable on PATH (or as an absolute
// path); empty when none is installed.
std::string FindInstalledProgram(const std::vector<std::string>& candidates);

// Held for the life of the process: a second copy of the program fails to take
// it.  The lock is an fcntl lock on a file under the data root, so it goes away
// with the process even after a crash.
class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
  ~SingleInstanceLock();
  // True when this process now holds the lock; false when another copy does.
  bool Acquire(const std::filesystem::path& lockFile);
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace velmo
