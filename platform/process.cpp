/*
 * Starts outside programs without a shell, splits command lines, looks programs up on PATH and
 * holds a lock file that admits one holder at a time. The functions pass no state to one another;
 * a caller can hand the pieces of a split line to StartProgram. The lock lasts as long as its
 * descriptor stays open.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace velmo {

Status StartProgram(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty()) return Status::Error("no program");
  // argv borrows the strings' own buffers, so `program` and `args` must stay unchanged until the
  // spawn call returns.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Started programs are not waited for; let the kernel reap them.
  std::signal(SIGCHLD, SIG_IGN);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so the message is built from rc and not from
  // errno.
  int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return Status::Error("cannot start " + program + ": " + std::strerror(rc));
  return Status::Ok();
}

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  // `have` marks a started word apart from its text, so an empty pair of quotes still counts: a ""
  // b gives three words.
  bool inQuote = false, have = false;
  for (char c : line) {
    if (c == '"') {
      inQuote = !inQuote;
      have = true;
    } else if ((c == ' ' || c == '\t') && !inQuote) {
      if (have) out.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur.push_back(c);
      have = true;
    }
  }
  if (have) out.push_back(cur);
  return out;
}

namespace {
bool isExecutable(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}
}  // namespace

std::string FindInstalledProgram(const std::vector<std::string>& candidates) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (const auto& c : candidates) {
    if (c.empty()) continue;
    if (c.find('/') != std::string::npos) {
      if (isExecutable(c)) return c;
      continue;
    }
    // One name is tried in every directory before the next name, so an earlier candidate wins even
    // from a later directory.
    std::size_t start = 0;
    while (start <= dirs.size()) {
      std::size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      std::string d = dirs.substr(start, end - start);
      if (!d.empty() && isExecutable(d + "/" + c)) return d + "/" + c;
      start = end + 1;
    }
  }
  return {};
}

SingleInstanceLock::~SingleInstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool SingleInstanceLock::Acquire(const std::filesystem::path& lockFile) {
  if (fd_ >= 0) return true;
  // Close-on-exec matters here: a started program that inherited this descriptor would keep the
  // lock after this process ended.
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  // Open file description locks: two holders in one process also conflict,
  // which lets the refusal be tested without a second process.
  if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

}  // namespace velmo
