#pragma once
// Outside programs and the one-copy rule.
#include <filesystem>
#include <string>
#include <string_view>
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

// What taking a data folder's lock came to.
struct LockTake {
  enum class Outcome {
    Taken,        // this process holds the lock now
    Held,         // another process holds it
    CannotWrite,  // the folder (or the lock file in it) cannot be written
  };
  Outcome outcome = Outcome::Taken;
  std::string holder;  // Held: the name the holder put in the lock file; empty when unknown
  std::string reason;  // CannotWrite: why, as the system says it
  bool taken() const { return outcome == Outcome::Taken; }
};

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
  // Acquire that tells the refusals apart: held by another process (naming
  // the program that wrote its name into the file), or a folder that cannot
  // be written, which is tried by creating a file in it, as every save will.
  // Once taken, `holderName` is written into the lock file for the others.
  LockTake Take(const std::filesystem::path& lockFile, std::string_view holderName);

 private:
  int fd_ = -1;
};

}  // namespace velmo
