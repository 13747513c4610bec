#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>

#include "platform/gbk.h"
#include "platform/rounding.h"

namespace velmo {

namespace {

std::int64_t g_rewriteFailAfter = -1;  // test seam only
FileFaultHook g_faultHook = nullptr;   // test seam only
void* g_faultContext = nullptr;

// Asks the test seam about one step; true when the step is to fail (errno set).
bool faultAt(FilePoint point, const fs::path& path, std::int64_t* partial = nullptr) {
  if (!g_faultHook) return false;
  const FileFault f = g_faultHook(point, path, g_faultContext);
  if (partial) *partial = f.partialBytes;
  if (f.error == 0) return false;
  errno = f.error;
  return true;
}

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

// pwriteAll behind the test seam: a failed write leaves errno set.
bool writeStep(int fd, const std::byte* in, std::size_t n, off_t at, const fs::path& path) {
  std::int64_t partial = -1;
  if (faultAt(FilePoint::Write, path, &partial)) {
    const int e = errno;
    if (partial > 0) (void)pwriteAll(fd, in, std::min<std::size_t>(n, static_cast<std::size_t>(partial)), at);
    errno = e;
    return false;
  }
  if (pwriteAll(fd, in, n, at)) return true;
  if (errno == 0) errno = EIO;
  return false;
}

constexpr std::string_view kTempMark = ".tmp";

// Makes the missing folders leading to `path`, outermost first, each synced
// into the folder that holds it: a file is written into a folder the data
// does not have yet as into one it has.  False (errno set) when one cannot be
// made, a file standing in its place, say.
bool makeFoldersTo(const fs::path& path) {
  const fs::path dir = path.parent_path();
  struct stat st {};
  if (dir.empty() || ::stat(dir.c_str(), &st) == 0) return true;  // there (a file there fails the open)
  if (!makeFoldersTo(dir)) return false;
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
  (void)SyncFolder(dir.parent_path().empty() ? fs::path(".") : dir.parent_path());
  return true;
}

// ::open, and when a file is to be made in a folder that is missing, the
// folders made and the open tried once more.
int openMakingFolders(const fs::path& path, int flags) {
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0 && errno == ENOENT && (flags & O_CREAT) != 0 && makeFoldersTo(path)) fd = ::open(path.c_str(), flags, 0644);
  return fd;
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
  int fd = openMakingFolders(path, flags);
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
  errno = 0;
  if (!writeStep(fd_, data.data(), data.size(), static_cast<off_t>(pos - 1), path_))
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
  if (faultAt(FilePoint::Sync, path_) || ::fdatasync(fd_) != 0) return Status::Error(why("cannot flush", path_));
  return Status::Ok();
}

namespace {

// Open, fstat, one read of the length found into the room `place` gives for
// it, close.  A file that shrank meanwhile gives what it holds; one that grew,
// its first bytes.  The path is a C string, so a caller that builds it in a
// kept buffer reads without allocating.
template <typename Place>
Status readPlaced(const char* path, Place&& place, std::size_t& done, std::size_t& length,
                  const FileCap& cap = kWholeFileCap) {
  done = length = 0;
  const auto fail = [&](const char* what) {
    return Status::Error(std::string(what) + " " + path + ": " + std::strerror(errno));
  };
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail("cannot open");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::Error(std::string("not a regular file: ") + path);
  }
  length = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
  const std::size_t most = std::min(cap.Bytes, kMaxWholeFileBytes);
  if (length > most && (cap.Beyond == BeyondCap::Refuse || length > kMaxWholeFileBytes)) {
    ::close(fd);
    return Status::Error(std::string("file too large: ") + path);
  }
  const std::span<std::byte> into = place(std::min(length, most));
  while (done < into.size()) {
    const ssize_t r = ::read(fd, into.data() + done, into.size() - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      Status s = fail("cannot read");
      ::close(fd);
      return s;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  ::close(fd);
  return Status::Ok();
}

template <typename Buffer>
Status readWhole(const char* path, Buffer& into, const FileCap& cap, CapRead* met) {
  std::size_t done = 0, length = 0;
  Status s = readPlaced(
      path,
      [&into](std::size_t n) {
        into.resize(n);
        return std::span<std::byte>(into.data(), into.size());
      },
      done, length, cap);
  into.resize(s ? done : 0);
  if (met != nullptr) *met = {length, length > into.size() && s ? length - into.size() : 0};
  return s;
}

}  // namespace

Result<std::vector<std::byte>> ReadWholeFile(const fs::path& path) { return ReadWholeFile(path, kWholeFileCap); }

Result<std::vector<std::byte>> ReadWholeFile(const fs::path& path, const FileCap& cap, CapRead* met) {
  std::vector<std::byte> data;
  if (Status s = readWhole(path.c_str(), data, cap, met); !s) return s;
  return data;
}

Result<std::size_t> ReadFileIntoPlace(const fs::path& path,
                                      const std::function<std::span<std::byte>(std::size_t length)>& place,
                                      std::size_t* length, const FileCap& cap) {
  std::size_t done = 0, found = 0;
  Status s = readPlaced(path.c_str(), place, done, found, cap);
  if (length != nullptr) *length = found;
  if (!s) return s;
  return done;
}

Status ReadWholeFileInto(const fs::path& path, FileBytes& into) { return ReadWholeFileInto(path.c_str(), into); }

Status ReadWholeFileInto(const char* path, FileBytes& into) { return ReadWholeFileInto(path, into, kWholeFileCap); }

Status ReadWholeFileInto(const fs::path& path, FileBytes& into, const FileCap& cap, CapRead* met) {
  return ReadWholeFileInto(path.c_str(), into, cap, met);
}

Status ReadWholeFileInto(const char* path, FileBytes& into, const FileCap& cap, CapRead* met) {
  Status s = readWhole(path, into, cap, met);
  if (!s) into.clear();
  return s;
}

Status SyncFolder(const fs::path& dir) {
  const fs::path d = dir.empty() ? fs::path(".") : dir;
  if (faultAt(FilePoint::SyncFolder, d)) return Status::Error(why("cannot sync folder", d));
  const int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::Error(why("cannot open folder", d));
  const bool synced = ::fsync(fd) == 0;
  const int e = errno;
  ::close(fd);
  errno = e;
  return synced ? Status::Ok() : Status::Error(why("cannot sync folder", d));
}

bool IsRewriteTemporaryName(std::string_view name) {
  if (name.size() < 2 + kTempMark.size() || name.front() != '.') return false;
  const std::size_t at = name.rfind(kTempMark);
  if (at == std::string_view::npos || at < 2 || at + kTempMark.size() == name.size()) return false;
  for (std::size_t i = at + kTempMark.size(); i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

int RemoveLeftoverTemporaries(const fs::path& dir) {
  int removed = 0;
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || !IsRewriteTemporaryName(it->path().filename().string())) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

namespace {

// A rewrite's temporary file: written whole, open, not yet synced or renamed.
using Temporary = RewriteTemporary;

// Removes a temporary that will not be renamed; `what` names the failed step.
Status dropTemporary(Temporary& t, const char* what) {
  Status s = Status::Error(why(what, t.path));
  if (t.fd >= 0) ::close(t.fd);
  t.fd = -1;
  ::unlink(t.tmp.c_str());
  return s;
}

// The first half of a rewrite: a fresh temporary beside `path` holding
// `data`, with the old file's permission bits.
Result<Temporary> writeTemporary(const fs::path& path, std::span<const std::byte> data) {
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  struct stat old {};
  const bool hadOld = ::stat(path.c_str(), &old) == 0;
  std::random_device rd;
  Temporary t{path, {}, -1};
  for (int attempt = 0; attempt < 16 && t.fd < 0; ++attempt) {
    std::string tmpName = ".";
    tmpName.append(path.filename().string()).append(kTempMark).append(std::to_string(rd() % 1000000));
    t.tmp = dir / tmpName;
    t.fd = openMakingFolders(t.tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
    if (t.fd < 0 && errno != EEXIST) break;
  }
  // Named by the file it would have replaced: the temporary's name tells
  // whoever reads the message nothing.
  if (t.fd < 0) return Status::Error(why("cannot create", path));
  std::size_t n = data.size();
  if (g_rewriteFailAfter >= 0 && static_cast<std::int64_t>(n) > g_rewriteFailAfter) {
    (void)pwriteAll(t.fd, data.data(), static_cast<std::size_t>(g_rewriteFailAfter), 0);
    errno = ENOSPC;
    return dropTemporary(t, "cannot write");
  }
  errno = 0;
  if (!writeStep(t.fd, data.data(), n, 0, t.tmp)) return dropTemporary(t, "cannot write");
  if (hadOld && ::fchmod(t.fd, old.st_mode & 07777) != 0) return dropTemporary(t, "cannot set the permissions of");
  return t;
}

// The second half, but for the folder's sync, in two steps: the temporary
// synced and closed, then renamed over its file.
Status syncTemporary(Temporary& t) {
  if (faultAt(FilePoint::Sync, t.tmp) || ::fsync(t.fd) != 0) return dropTemporary(t, "cannot write");
  const int closed = ::close(t.fd);
  t.fd = -1;
  if (closed != 0) return dropTemporary(t, "cannot write");
  return Status::Ok();
}

Status renameTemporary(Temporary& t) {
  if (faultAt(FilePoint::Rename, t.path) || ::rename(t.tmp.c_str(), t.path.c_str()) != 0)
    return dropTemporary(t, "cannot replace");
  return Status::Ok();
}

fs::path folderOf(const fs::path& path) {
  fs::path dir = path.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

}  // namespace

Status RewriteFile(const fs::path& path, std::span<const std::byte> data) {
  auto t = writeTemporary(path, data);
  if (!t) return t.status();
  if (Status s = syncTemporary(*t); !s) return s;
  if (Status s = renameTemporary(*t); !s) return s;
  // The rename is done: the new content is in place even should the folder
  // sync fail, which only leaves it less sure to survive a power cut.
  return SyncFolder(folderOf(path));
}

RewriteBatch::RewriteBatch() = default;

RewriteBatch::~RewriteBatch() {
  for (Temporary& p : pending_)
    if (p.fd >= 0) (void)dropTemporary(p, "");
}

Status RewriteBatch::Add(const fs::path& path, std::span<const std::byte> data) {
  auto t = writeTemporary(path, data);
  if (!t) return t.status();
  // The write-out starts now, so the syncs at Commit mostly find it done and
  // share one commit of the file system's journal.
  (void)::sync_file_range(t->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  pending_.push_back(std::move(*t));
  return Status::Ok();
}

bool RewriteBatch::Holds(const fs::path& path) const {
  return std::any_of(pending_.begin(), pending_.end(), [&](const Temporary& p) { return p.path == path; });
}

std::vector<Status> RewriteBatch::Commit() {
  std::vector<Status> result;
  result.reserve(pending_.size());
  // Every sync before the first rename: a rename is a change of its folder
  // that the next file's sync would otherwise have to commit again.
  for (Temporary& p : pending_) result.push_back(syncTemporary(p));
  std::vector<fs::path> folders;
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    Temporary& p = pending_[i];
    if (result[i]) result[i] = renameTemporary(p);
    const fs::path dir = folderOf(p.path);
    if (result.back() && std::find(folders.begin(), folders.end(), dir) == folders.end()) folders.push_back(dir);
  }
  for (const fs::path& dir : folders) {
    const Status synced = SyncFolder(dir);
    if (synced) continue;
    for (std::size_t i = 0; i < pending_.size(); ++i)
      if (result[i] && folderOf(pending_[i].path) == dir) result[i] = synced;
  }
  pending_.clear();
  return result;
}

Status RewriteFileKeepingTail(const fs::path& path, std::span<const std::byte> head) {
  return RewriteFileKeepingTail(path, head, kWholeFileCap);
}

Status RewriteFileKeepingTail(const fs::path& path, std::span<const std::byte> head, const FileCap& cap) {
  const std::int64_t oldLength =
      std::min(FileLength(path), static_cast<std::int64_t>(std::max(cap.Bytes, head.size())));
  if (oldLength <= static_cast<std::int64_t>(head.size())) return RewriteFile(path, head);
  auto old = RecordFile::Open(path, 1, OpenMode::ReadOnly);
  if (!old) return old.status();
  std::vector<std::byte> all(static_cast<std::size_t>(oldLength));
  std::copy(head.begin(), head.end(), all.begin());
  if (Status s = old->ReadAt(static_cast<std::int64_t>(head.size()) + 1, std::span(all).subspan(head.size())); !s)
    return s;
  return RewriteFile(path, all);
}

void SetRewriteFailAfterForTest(std::int64_t bytes) { g_rewriteFailAfter = bytes; }

void SetFileFaultHookForTest(FileFaultHook hook, void* context) {
  g_faultHook = hook;
  g_faultContext = context;
}

std::int64_t FileLength(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

bool FileExists(const fs::path& path) { return FileLength(path) >= 0; }

Status CutFile(const fs::path& path, std::int64_t length) {
  if (length < 0 || FileLength(path) <= length) return Status::Ok();
  if (faultAt(FilePoint::Write, path)) return Status::Error(why("cannot cut", path));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Status::Error(why("cannot open", path));
  const bool cut = ::ftruncate(fd, static_cast<off_t>(length)) == 0 && ::fdatasync(fd) == 0;
  const int e = errno;
  ::close(fd);
  errno = e;
  return cut ? Status::Ok() : Status::Error(why("cannot cut", path));
}

Status DeleteFile(const fs::path& path) {
  if (faultAt(FilePoint::Delete, path)) return Status::Error(why("cannot delete", path));
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return Status::Ok();
  return Status::Error(why("cannot delete", path));
}

Status RenameFile(const fs::path& from, const fs::path& to) {
  if (faultAt(FilePoint::Rename, to) || ::rename(from.c_str(), to.c_str()) != 0)
    return Status::Error(why("cannot move", from));
  return Status::Ok();
}

Result<std::vector<std::string>> ReadTextLines(const fs::path& path, const FileCap& cap, std::size_t maxLines,
                                               CapRead* met) {
  auto data = ReadWholeFile(path, cap, met);
  if (!data) return data.status();
  // One conversion of the whole text: no GBK trail byte is a CR or LF, so the
  // line ends stand where they stood, and each bad byte becomes its '?' as it
  // would line by line.
  const std::string text = GbkToUtf8Lossy(
      std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size() && lines.size() < maxLines; ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') continue;
    lines.emplace_back(text, from, i - from);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    from = i + 1;
  }
  if (from < text.size() && lines.size() < maxLines) lines.emplace_back(text, from);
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
