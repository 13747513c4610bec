#include "accounts/account_save.h"

#include <algorithm>
#include <optional>

#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/record_file.h"

namespace velmo::accounts {

namespace {

// The commit record, written in place (its file stays once made):
//   0 "VAS1"; 4 u32 the record's length L; 8 u32 n; then n entries: u16
//   name length, the name (a file of the data root's folder), u64 length,
//   u64 checksum of the new content; at L-8 u64 checksum of everything
//   before.  Bytes past L are left from a longer record before.  A record of
//   no entries stands for no save under way.
constexpr std::string_view kMagic = "VAS1";

struct Entry {
  std::string Name;
  std::uint64_t Length = 0;
  std::uint64_t Sum = 0;
};

std::vector<std::byte> encodeRecord(const std::vector<Entry>& entries) {
  std::vector<std::byte> b(12);
  for (std::size_t i = 0; i < 4; ++i) b[i] = static_cast<std::byte>(kMagic[i]);
  storeU32(b, 8, static_cast<std::uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    const std::size_t at = b.size();
    b.resize(at + 2 + e.Name.size() + 16);
    storeU16(b, at, static_cast<std::uint16_t>(e.Name.size()));
    for (std::size_t i = 0; i < e.Name.size(); ++i) b[at + 2 + i] = static_cast<std::byte>(e.Name[i]);
    storeF64(b, at + 2 + e.Name.size(), std::bit_cast<double>(e.Length));
    storeF64(b, at + 10 + e.Name.size(), std::bit_cast<double>(e.Sum));
  }
  storeU32(b, 4, static_cast<std::uint32_t>(b.size() + 8));
  const std::uint64_t sum = Checksum64(b);
  const std::size_t at = b.size();
  b.resize(at + 8);
  storeF64(b, at, std::bit_cast<double>(sum));
  return b;
}

std::optional<std::vector<Entry>> decodeRecord(std::span<const std::byte> all) {
  if (all.size() < 20) return std::nullopt;
  for (std::size_t i = 0; i < 4; ++i)
    if (all[i] != static_cast<std::byte>(kMagic[i])) return std::nullopt;
  const std::uint32_t length = loadU32(all, 4);
  if (length < 20 || length > all.size()) return std::nullopt;
  const std::span<const std::byte> b = all.first(length);
  if (std::bit_cast<std::uint64_t>(loadF64(b, b.size() - 8)) != Checksum64(b.first(b.size() - 8))) return std::nullopt;
  const std::uint32_t n = loadU32(b, 8);
  std::vector<Entry> out;
  std::size_t at = 12;
  for (std::uint32_t k = 0; k < n; ++k) {
    if (at + 2 > b.size() - 8) return std::nullopt;
    const std::size_t len = loadU16(b, at);
    if (len == 0 || at + 2 + len + 16 > b.size() - 8) return std::nullopt;
    Entry e;
    e.Name.assign(reinterpret_cast<const char*>(b.data() + at + 2), len);
    if (e.Name.find('/') != std::string::npos || e.Name == "." || e.Name == "..") return std::nullopt;
    e.Length = std::bit_cast<std::uint64_t>(loadF64(b, at + 2 + len));
    e.Sum = std::bit_cast<std::uint64_t>(loadF64(b, at + 10 + len));
    out.push_back(std::move(e));
    at += 2 + len + 16;
  }
  if (at != b.size() - 8) return std::nullopt;
  return out;
}

fs::path newImagePath(const fs::path& file) { return fs::path(file).concat(".new"); }

// Whether the file holds exactly the content the entry names.
bool holds(const fs::path& p, const Entry& e) {
  if (FileLength(p) != static_cast<std::int64_t>(e.Length)) return false;
  auto bytes = ReadWholeFile(p, caps::kAccountFile);
  return bytes && bytes->size() == e.Length && Checksum64(*bytes) == e.Sum;
}

// Writes `bytes` as the whole content of `p`, made anew; the caller syncs it.
Result<RecordFile> writeImage(const fs::path& p, std::span<const std::byte> bytes) {
  if (Status st = DeleteFile(p); !st) return st;
  auto f = RecordFile::Open(p, 1, OpenMode::ReadWriteCreate);
  if (!f) return f.status();
  if (!bytes.empty())
    if (Status st = f->WriteAt(1, bytes); !st) return st;
  return f;
}

// The commit record written over the old one in place and synced; a record
// file made now has its name synced into the folder too.
Status writeRecord(const fs::path& p, std::span<const std::byte> bytes) {
  const bool existed = FileExists(p);
  auto f = RecordFile::Open(p, 1, OpenMode::ReadWriteCreate);
  if (!f) return f.status();
  if (Status st = f->WriteAt(1, bytes); !st) return st;
  if (Status st = f->Flush(); !st) return st;
  return existed ? Status::Ok() : SyncFolder(p.parent_path());
}

// Whether `p` holds `bytes` already.
bool alreadyHolds(const fs::path& p, std::span<const std::byte> bytes) {
  if (FileLength(p) != static_cast<std::int64_t>(bytes.size())) return false;
  auto now = ReadWholeFile(p, caps::kAccountFile);
  return now && std::equal(now->begin(), now->end(), bytes.begin(), bytes.end());
}

// Step 3 of a committed save: the images still there renamed, the folder
// synced, the record marked done.  `verify`: the images are checked against
// the record first (an opening; the save that just wrote them knows them).
Status carryOut(const DataRoot& root, const std::vector<Entry>& entries, bool verify = true) {
  const fs::path dir = root.root();
  for (const Entry& e : entries) {
    const fs::path file = dir / e.Name;
    const fs::path image = newImagePath(file);
    if (FileExists(image) && (!verify || holds(image, e))) {
      if (Status st = RenameFile(image, file); !st) return st;
    } else if (!holds(file, e)) {
      return Status::Error("the account files do not match the unfinished save: " + e.Name);
    }
  }
  // The renames are on the disk before the record can be written over.
  if (Status st = SyncFolder(dir); !st) return st;
  auto f = RecordFile::Open(root.Resolve(kCommitRecordPath), 1, OpenMode::ReadWrite);
  if (!f) return f.status();
  return f->WriteAt(1, encodeRecord({}));
}

}  // namespace

void SaveSet::Put(std::string_view systemPath, std::vector<std::byte> bytes) {
  for (File& f : files_)
    if (f.Path == systemPath) {
      f.Bytes = std::move(bytes);
      return;
    }
  files_.push_back(File{std::string(systemPath), std::move(bytes)});
}

SaveRecovery FinishAccountSave(const DataRoot& root) {
  SaveRecovery rep;
  const fs::path record = root.Resolve(kCommitRecordPath);
  if (!FileExists(record)) return rep;
  auto bytes = ReadWholeFile(record, caps::kIntentFile);
  if (!bytes) {
    rep.Found = true;
    rep.Problem = bytes.status();
    return rep;
  }
  const auto entries = decodeRecord(*bytes);
  // A record cut short or torn was never synced whole, so the save it
  // began was never reported done: it did not happen.
  if (!entries || entries->empty()) return rep;
  rep.Found = true;
  rep.Problem = carryOut(root, *entries);
  rep.Finished = rep.Problem.ok();
  return rep;
}

SaveOutcome CommitSaveSet(const DataRoot& root, const SaveSet& set) {
  SaveOutcome out;
  if (Status st = root.Ensure(); !st) {
    out.Problem = st;
    return out;
  }
  const SaveRecovery earlier = FinishAccountSave(root);
  if (earlier.Found && !earlier.Finished) {
    out.Problem = earlier.Problem;
    return out;
  }
  const fs::path dir = root.root();
  std::vector<Entry> entries;
  std::vector<fs::path> images;
  std::vector<RecordFile> opened;  // written, not yet synced
  const auto dropImages = [&] {
    for (const fs::path& p : images) (void)DeleteFile(p);
  };
  for (const SaveSet::File& f : set.Files()) {
    const fs::path file = root.Resolve(f.Path);
    if (file.parent_path() != dir) {
      out.Problem = Status::Error("not a file of the data folder: " + f.Path);
      dropImages();
      return out;
    }
    if (alreadyHolds(file, f.Bytes)) continue;  // nothing to write, nothing to sync
    const fs::path image = newImagePath(file);
    images.push_back(image);
    auto written = writeImage(image, f.Bytes);
    if (!written) {
      out.Problem = written.status();
      dropImages();
      return out;
    }
    opened.push_back(std::move(*written));
    entries.push_back(Entry{file.filename().string(), f.Bytes.size(), Checksum64(f.Bytes)});
  }
  // Every image written before the first sync, so that one commit of the
  // file system's journal mostly takes them all.
  for (RecordFile& f : opened) {
    if (Status st = f.Flush(); !st) {
      out.Problem = st;
      opened.clear();
      dropImages();
      return out;
    }
  }
  opened.clear();
  if (entries.empty()) {
    out.Saved = true;
    return out;
  }
  if (Status st = writeRecord(root.Resolve(kCommitRecordPath), encodeRecord(entries)); !st) {
    // Only a failed folder sync of a record file made now leaves a whole
    // record behind it: the save then stands, less sure to outlive a power cut.
    auto now = ReadWholeFile(root.Resolve(kCommitRecordPath), caps::kIntentFile);
    const auto found = now ? decodeRecord(*now) : std::nullopt;
    if (!found || found->empty()) {
      out.Problem = st;
      dropImages();
      return out;
    }
  }
  out.Saved = true;
  out.Problem = carryOut(root, entries, false);
  return out;
}

}  // namespace velmo::accounts
