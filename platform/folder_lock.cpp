// SingleInstanceLock::Take: the lock with the reason of a refusal.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/process.h"

namespace velmo {

namespace {

LockTake cannotWrite(int err) {
  return {LockTake::Outcome::CannotWrite, {}, std::strerror(err)};
}

// The name the holder wrote, up to its first line end.
std::string holderOf(int fd) {
  char buf[64] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return {};
  std::string name(buf, static_cast<std::size_t>(n));
  name = name.substr(0, name.find_first_of("\r\n"));
  return name;
}

// Whether a file can be made in `dir`: the probe bears the rewrite
// temporaries' form of name, so one left by a kill is swept at the next start.
int probeFolder(const std::filesystem::path& dir, const std::string& lockName) {
  const std::filesystem::path probe = dir / ("." + lockName + ".tmp" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(probe.c_str());
  return 0;
}

}  // namespace

LockTake SingleInstanceLock::Take(const std::filesystem::path& lockFile, std::string_view holderName) {
  if (fd_ >= 0) return {};
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return cannotWrite(errno);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    const int err = errno;
    LockTake t = err == EAGAIN || err == EACCES ? LockTake{LockTake::Outcome::Held, holderOf(fd), {}} : cannotWrite(err);
    ::close(fd);
    return t;
  }
  if (const int err = probeFolder(lockFile.parent_path(), lockFile.filename().string()); err != 0) {
    ::close(fd);
    return cannotWrite(err);
  }
  // Our name for whoever is refused next; the lock does not depend on it.
  const std::string line = std::string(holderName) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, line.data(), line.size(), 0);
  fd_ = fd;
  return {};
}

}  // namespace velmo
