#pragma once
// The baseline a command that writes files is measured against: the least
// any program can do to put bytes it holds in memory into a file (open, one
// write, close), with no encoding, no temporary file and no sync; and the
// same with the file synced before it is closed, the least a write that must
// survive a power cut costs.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <span>

namespace velmo::bench {

inline bool PlainWrite(const std::filesystem::path& path, std::span<const std::byte> bytes, bool sync = false) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w <= 0) break;
    done += static_cast<std::size_t>(w);
  }
  const bool synced = !sync || ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced && done == bytes.size();
}

}  // namespace velmo::bench
