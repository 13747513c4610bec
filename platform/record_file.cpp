#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/gbk.h"
#include "platform/rounding.h"

namespace velmo {

namespace {

std::int64_t g_rewriteFailAfter = -1;  // test seam only

bool pwriteAll(int fd, const std::byte* in, std::size_t n, off_t at) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(fd, in + done, n - done, at + static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

std::string why(const char* what, const fs::path& p) {
  return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

}  // namespace

RecordFile::RecordFile(RecordFile&& o) noexcept
    : fd_(o.fd_), recordSize_(o.recordSize_), path_(std::move(o.path_)) {
  o.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& o) noexcept {
  if (this != &o) {
    Close();
    fd_ = o.fd_;
    recordSize_ = o.recordSize_;
    path_ = std::move(o.path_);
    o.fd_ = -1;
  }
  return *this;
}

RecordFile::~RecordFile() { Close(); }

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Result<RecordFile> RecordFile::Open(const fs::path& path, std::size_t recordSize, OpenMode mode) {
  if (recordSize == 0) return Result<RecordFile>::Error("record size 0");
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::ReadOnly: flags |= O_RDONLY; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    case OpenMode::ReadWriteCreate: flags |= O_RDWR | O_CREAT; break;
  }
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return Result<RecordFile>::Error(why("cannot open", path));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Result<RecordFile>::Error("not a regular file: " + path.string());
  }
  RecordFile f;
  f.fd_ = fd;
  f.recordSize_ = recordSize;
  f.path_ = path;
  return f;
}

std::int64_t RecordFile::Length() const {
  if (fd_ < 0) return -1;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

std::int64_t RecordFile::RecordCount() const {
  return RecordCountFromLength(Length(), static_cast<std::int64_t>(recordSize_));
}

Status RecordFile::ReadAt(std::int64_t pos, std::span<std::byte> out) const {
  if (fd_ < 0) return Status::Error("file not open");
  if (pos < 1) return Status::Error("position before the start of the file");
  // Read into a scratch buffer first so a failing or short read leaves `out`
  // untouched; a record's worth sits on the stack.
  constexpr std::size_t kOnStack = 512;
  std::byte small[kOnStack];
  std::unique_ptr<std::byte[]> big;
  std::byte* tmp = small;
  if (out.size() > kOnStack) {
    big.reset(new std::byte[out.size()]);
    tmp = big.get();
  }
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t r = ::pread(fd_, tmp + done, out.size() - done, static_cast<off_t>(pos - 1 + done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Status::Error(why("cannot read", path_));
    if (r == 0) return Status::Error("read past the end of " + path_.string());
    done += static_cast<std::size_t>(r);
  }
  std::memcpy(out.data(), tmp, out.size());
  return Status::Ok();
}

Status RecordFile::WriteAt(std::int64_t pos, std::span<const std::byte> data) {
  if (fd_ < 0) return Status::Error("file not open");
  if (pos < 1) return Status::Error("position before the start of the file");
  if (!pwriteAll(fd_, data.data(), data.size(), static_cast<off_t>(pos - 1)))
    return Status::Error(why("cannot write", path_));
  return Status::Ok();
}

Status RecordFile::ReadRecord(std::int64_t n, std::span<std::byte> out) const {
  if (n < 1) return Status::Error("record number below 1");
  if (out.size() != recordSize_) return Status::Error("buffer is not one record");
  return ReadAt((n - 1) * static_cast<std::int64_t>(recordSize_) + 1, out);
}

Status RecordFile::WriteRecord(std::int64_t n, std::span<const std::byte> rec) {
  if (n < 1) return Status::Error("record number below 1");
  if (rec.size() != recordSize_) return Status::Error("buffer is not one record");
  return WriteAt((n - 1) * static_cast<std::int64_t>(recordSize_) + 1, rec);
}

Status RecordFile::Append(std::span<const std::byte> rec) {
  const std::int64_t len = Length();
  if (len < 0) return Status::Error("file not open");
  const std::int64_t whole = len / static_cast<std::int64_t>(recordSize_);
  return WriteAt(whole * static_cast<std::int64_t>(recordSize_) + 1, rec);
}

Status RecordFile::Flush() {
  if (fd_ < 0) return Status::Error("file not open");
  return ::fdatasync(fd_) == 0 ? Status::Ok() : Status::Error(why("cannot flush", path_));
}

namespace {

// Open, fstat, one read of the length found into the buffer, close.  A file
// that shrank meanwhile gives what it holds; one that grew, its first bytes.
template <typename Buffer>
Status readWhole(const fs::path& path, Buffer& into) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::Error(why("cannot open", path));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::Error("not a regular file: " + path.string());
  }
  into.resize(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)));
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t r = ::read(fd, into.data() + done, into.size() - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      Status s = Status::Error(why("cannot read", path));
      ::close(fd);
      return s;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  ::close(fd);
  into.resize(done);
  return Status::Ok();
}

}  // namespace

Result<std::vector<std::byte>> ReadWholeFile(const fs::path& path) {
  std::vector<std::byte> data;
  if (Status s = readWhole(path, data); !s) return s;
  return data;
}

Status ReadWholeFileInto(const fs::path& path, FileBytes& into) {
  Status s = readWhole(path, into);
  if (!s) into.clear();
  return s;
}

Status RewriteFile(const fs::path& path, std::span<const std::byte> data) {
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  std::random_device rd;
  std::string tmpName = ".";
  tmpName.append(path.filename().string()).append(".tmp").append(std::to_string(rd() % 1000000));
  fs::path tmp = dir / tmpName;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Status::Error(why("cannot create", tmp));
  std::size_t n = data.size();
  bool failed = false;
  if (g_rewriteFailAfter >= 0 && static_cast<std::int64_t>(n) > g_rewriteFailAfter) {
    n = static_cast<std::size_t>(g_rewriteFailAfter);
    failed = true;
  }
  if (!pwriteAll(fd, data.data(), n, 0)) failed = true;
  if (!failed && ::fsync(fd) != 0) failed = true;
  ::close(fd);
  if (failed) {
    ::unlink(tmp.c_str());
    return Status::Error("cannot write " + path.string());
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Status s = Status::Error(why("cannot replace", path));
    ::unlink(tmp.c_str());
    return s;
  }
  return Status::Ok();
}

void SetRewriteFailAfterForTest(std::int64_t bytes) { g_rewriteFailAfter = bytes; }

std::int64_t FileLength(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

bool FileExists(const fs::path& path) { return FileLength(path) >= 0; }

Status DeleteFile(const fs::path& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return Status::Ok();
  return Status::Error(why("cannot delete", path));
}

Result<std::vector<std::string>> ReadTextLines(const fs::path& path) {
  auto data = ReadWholeFile(path);
  if (!data) return data.status();
  std::vector<std::string> lines;
  std::string cur;
  const auto& d = *data;
  for (std::size_t i = 0; i < d.size(); ++i) {
    char c = static_cast<char>(d[i]);
    if (c == '\n') {
      lines.push_back(GbkToUtf8Lossy(cur));
      cur.clear();
    } else if (c == '\r') {
      lines.push_back(GbkToUtf8Lossy(cur));
      cur.clear();
      if (i + 1 < d.size() && static_cast<char>(d[i + 1]) == '\n') ++i;
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(GbkToUtf8Lossy(cur));
  return lines;
}

Status WriteTextLines(const fs::path& path, const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) {
    all += Utf8ToGbkLossy(l);
    all += "\r\n";
  }
  return RewriteFile(path, std::as_bytes(std::span(all.data(), all.size())));
}

}  // namespace velmo
