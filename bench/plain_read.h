#pragma once
// The baseline every loader is measured against: the least any program can
// do to have a file's bytes in memory (open, one read into a buffer kept from
// call to call, close), with no decoding.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <vector>

namespace velmo::bench {

inline std::size_t PlainRead(const std::filesystem::path& path, std::vector<std::byte>& kept) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  if (kept.size() < (1u << 16)) kept.resize(1u << 16);
  std::size_t done = 0;
  for (;;) {
    if (done == kept.size()) kept.resize(kept.size() * 2);
    const ssize_t r = ::read(fd, kept.data() + done, kept.size() - done);
    if (r <= 0) break;
    done += static_cast<std::size_t>(r);
  }
  ::close(fd);
  return done;
}

}  // namespace velmo::bench
