#pragma once
// Files of fixed-length records and whole files.
//
// Record numbers and byte positions are 1-based, as the system's files count
// them.  Reads past the end, short reads and failed writes are reported and leave
// the caller's buffer and the file as they were where that is possible (a short
// read fills nothing).  Files are written in place and never shortened; a whole
// rewrite goes through a temporary file in the same folder that is renamed over
// the old one, so a failure never leaves a missing or half-written file.  A file
// made anew (a rewrite, an open that creates) makes the folders leading to it
// that are missing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace velmo {

namespace fs = std::filesystem;

enum class OpenMode {
  ReadOnly,      // fails when the file is missing
  ReadWrite,     // fails when the file is missing
  ReadWriteCreate,  // creates an empty file when missing
};

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  ~RecordFile();

  static Result<RecordFile> Open(const fs::path& path, std::size_t recordSize,
                                 OpenMode mode = OpenMode::ReadWriteCreate);

  bool isOpen() const { return fd_ >= 0; }
  std::size_t recordSize() const { return recordSize_; }
  const fs::path& path() const { return path_; }

  std::int64_t Length() const;  // bytes; -1 when unknown
  // Records by file length, rounded half to even.
  std::int64_t RecordCount() const;

  // Whole record n (1-based).  Fails without touching `out` when the record
  // is not wholly in the file.
  Status ReadRecord(std::int64_t n, std::span<std::byte> out) const;
  Status WriteRecord(std::int64_t n, std::span<const std::byte> rec);
  // Byte-positioned access (1-based position), any size.
  Status ReadAt(std::int64_t pos, std::span<std::byte> out) const;
  Status WriteAt(std::int64_t pos, std::span<const std::byte> data);
  // Appends after the last whole record by length.
  Status Append(std::span<const std::byte> rec);
  Status Flush();
  void Close();

 private:
  int fd_ = -1;
  std::size_t recordSize_ = 1;
  fs::path path_;
};

// A byte buffer whose growth leaves the new bytes unset: a read overwrites
// them at once, so clearing them first would be wasted work.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;  // default-initialised: left as it is
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using FileBytes = std::vector<std::byte, UninitializedAllocator<std::byte>>;

// The most a whole-file read takes: no file the system keeps comes near it
// (each reader has a smaller cap of its own, platform/file_caps.h), so a file
// past it is damaged or not the system's, and its read fails ("file too
// large") before any room is taken for it.
inline constexpr std::size_t kMaxWholeFileBytes = std::size_t{512} << 20;

// How much of a file its reader takes (platform/file_caps.h holds every
// reader's): the largest file of its kind the system itself writes, so that
// a longer one is damaged or not the system's.  A reader either refuses such
// a file ("file too large", nothing taken) or reads its first Bytes and tells
// the user what it left (the length found beyond them).
enum class BeyondCap { Refuse, Truncate };
struct FileCap {
  std::size_t Bytes = 0;
  BeyondCap Beyond = BeyondCap::Refuse;
};
// What a whole-file read met: the file's length and how many of its bytes lay
// past the cap (0 when it fitted; for a refused file, the read failed).
struct CapRead {
  std::size_t Length = 0;
  std::size_t Beyond = 0;
};
inline constexpr FileCap kWholeFileCap{kMaxWholeFileBytes, BeyondCap::Refuse};

// Whole-file helpers.  Both take one open, one fstat and one read straight
// into the result.  Without a cap they take up to kMaxWholeFileBytes (the
// system's own files in tests and tools); a reader of outside bytes passes its
// own cap.  ReadWholeFileInto reuses the caller's buffer (its
// capacity kept from file to file), so a loader that keeps one buffer neither
// allocates nor clears memory per file; on failure `into` is emptied.
Result<std::vector<std::byte>> ReadWholeFile(const fs::path& path);
Status ReadWholeFileInto(const fs::path& path, FileBytes& into);
Status ReadWholeFileInto(const char* path, FileBytes& into);
Result<std::vector<std::byte>> ReadWholeFile(const fs::path& path, const FileCap& cap, CapRead* met = nullptr);
Status ReadWholeFileInto(const fs::path& path, FileBytes& into, const FileCap& cap, CapRead* met = nullptr);
Status ReadWholeFileInto(const char* path, FileBytes& into, const FileCap& cap, CapRead* met = nullptr);
// The same read into memory the caller places once the length is known: open,
// fstat, `place(length)` gives the room, one read of up to its size straight
// into it, close.  For a loader that reads a file into its own table with no
// buffer between.  Returns the bytes read (fewer than the room when the file
// is shorter or shrank meanwhile); `length` gets the length found.
Result<std::size_t> ReadFileIntoPlace(const fs::path& path,
                                      const std::function<std::span<std::byte>(std::size_t length)>& place,
                                      std::size_t* length = nullptr, const FileCap& cap = kWholeFileCap);
// Writes `data` as the file's whole new content atomically: a temporary file
// in the same folder (a fresh name, retried on a collision) is written,
// synced and closed (each checked), given the old file's permission bits
// (0644 less the umask for a new file) and renamed over the old one; then the
// folder is synced, so the new name survives a power cut.  On any failure the
// temporary is removed, the old file stays as it was and the message names the
// file and the system's reason.
Status RewriteFile(const fs::path& path, std::span<const std::byte> data);
// Many whole-file rewrites that share their syncs: each file is replaced as
// RewriteFile replaces it (its new content synced before the rename, so a
// power cut leaves the old file or the new one, never a part), but every
// temporary is written first, and at Commit they are all synced (their
// write-out long started, so the file system commits them together), then
// all renamed, and each folder synced once.  Until Commit the old files
// stay as they are; a batch destroyed uncommitted removes its temporaries.  A
// file is added at most once a batch (Holds tells; commit before adding it
// again).  Each pending file holds a descriptor: commit every few dozen.
struct RewriteTemporary {
  fs::path path;  // the file it replaces
  fs::path tmp;
  int fd = -1;    // open until it is synced
};

class RewriteBatch {
 public:
  RewriteBatch();
  ~RewriteBatch();
  RewriteBatch(const RewriteBatch&) = delete;
  RewriteBatch& operator=(const RewriteBatch&) = delete;

  // Writes the new content beside `path`; on failure nothing is pending for
  // it and the message says why, as RewriteFile's.
  Status Add(const fs::path& path, std::span<const std::byte> data);
  std::size_t size() const { return pending_.size(); }
  bool Holds(const fs::path& path) const;
  // Replaces the files added since the last Commit; the outcome of each, in
  // the order added (a failed folder sync fails the files of that folder,
  // though they are replaced, as RewriteFile reports it).
  std::vector<Status> Commit();

 private:
  std::vector<RewriteTemporary> pending_;
};
inline constexpr std::size_t kRewriteBatchFiles = 64;

// RewriteFile with `head` as the new start of the file and whatever the old
// file held beyond head.size() kept behind it: the effect of writing `head`
// in place into a file that is never shortened, made atomic.
Status RewriteFileKeepingTail(const fs::path& path, std::span<const std::byte> head);
// The same keeping nothing of the old file past `cap`.Bytes: bytes beyond the
// largest file the system writes are not its own, and a save does not write
// them back.
Status RewriteFileKeepingTail(const fs::path& path, std::span<const std::byte> head, const FileCap& cap);
// Syncs a folder's entries (after a rename or a file created in it).
Status SyncFolder(const fs::path& dir);
// Whether `name` is that of a temporary file of RewriteFile (".<name>.tmp<digits>").
bool IsRewriteTemporaryName(std::string_view name);
// Removes the temporaries a killed rewrite left anywhere under `dir`, which
// no running program may be writing (the data root's lock is held).  Returns
// the number removed.
int RemoveLeftoverTemporaries(const fs::path& dir);
// Cuts a file to `length` bytes (a longer file only; a shorter one stays as it
// is) and syncs it.  For the one file whose bytes past its count are no
// record of the system's (today's trades): every other file is never shortened.
Status CutFile(const fs::path& path, std::int64_t length);
std::int64_t FileLength(const fs::path& path);  // -1 when missing
bool FileExists(const fs::path& path);
Status DeleteFile(const fs::path& path);  // a missing file is not an error
// Renames a file (replacing `to`); the message says why it failed.  The
// folder is not synced (a caller renaming many does that once).
Status RenameFile(const fs::path& from, const fs::path& to);

// Text files in GBK: lines without their CR/LF, converted to UTF-8 (lossy),
// the whole text with one converter.  At most `maxLines` lines are kept (the
// lines a reader uses); a file past the cap is refused or read to it as the
// cap says, and `met` tells what lay beyond.
Result<std::vector<std::string>> ReadTextLines(const fs::path& path, const FileCap& cap = kWholeFileCap,
                                               std::size_t maxLines = SIZE_MAX, CapRead* met = nullptr);
// Writes UTF-8 lines as GBK with CR LF endings, atomically.
Status WriteTextLines(const fs::path& path, const std::vector<std::string>& lines);

// Test seam: when set, RewriteFile fails after writing this many bytes of the
// temporary file (simulating a full disk).  -1 turns it off.
void SetRewriteFailAfterForTest(std::int64_t bytes);

// Test seam for the save paths: every write, sync, rename and delete of these
// helpers first asks the hook.  It may end the process there (a kill at that
// point) or fail the step: `error` is the errno the step then fails with, and
// for a write, `partialBytes` >= 0 writes that many bytes first (a torn write).
enum class FilePoint { Write, Sync, Rename, SyncFolder, Delete };
struct FileFault {
  int error = 0;  // 0: go on
  std::int64_t partialBytes = -1;
};
using FileFaultHook = FileFault (*)(FilePoint point, const fs::path& path, void* context);
// Null turns it off.
void SetFileFaultHookForTest(FileFaultHook hook, void* context = nullptr);

}  // namespace velmo
