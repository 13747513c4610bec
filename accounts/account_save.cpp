#include "accounts/account_save.h"

#include <algorithm>
#include <optional>

#include "platform/bytes.h"
#include "platform/record_file.h"

namespace velmo::accounts {

namespace {

// The commit record:
//   0 "VAS1"; 4 u32 n; then n entries: u16 name length, the name (a file of
//   the data root's folder), u64 length, u64 checksum of the new content;
//   then u64 checksum of everything before.
constexpr std::string_view kMagic = "VAS1";

struct Entry {
  std::string Name;
  std::uint64_t Length = 0;
  std::uint64_t Sum = 0;
};

std::vector<std::byte> encodeRecord(const std::vector<Entry>& entries) {
  std::vector<std::byte> b(8);
  for (std::size_t i = 0; i < 4; ++i) b[i] = static_cast<std::byte>(kMagic[i]);
  storeU32(b, 4, static_cast<std::uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    const std::size_t at = b.size();
    b.resize(at + 2 + e.Name.size() + 16);
    storeU16(b, at, static_cast<std::uint16_t>(e.Name.size()));
    for (std::size_t i = 0; i < e.Name.size(); ++i) b[at + 2 + i] = static_cast<std::byte>(e.Name[i]);
    storeF64(b, at + 2 + e.Name.size(), std::bit_cast<double>(e.Length));
    storeF64(b, at + 10 + e.Name.size(), std::bit_cast<double>(e.Sum));
  }
  const std::uint64_t sum = Checksum64(b);
  const std::size_t at = b.size();
  b.resize(at + 8);
  storeF64(b, at, std::bit_cast<double>(sum));
  return b;
}

std::optional<std::vector<Entry>> decodeRecord(std::span<const std::byte> b) {
  if (b.size() < 16) return std::nullopt;
  for (std::size_t i = 0; i < 4; ++i)
    if (b[i] != static_cast<std::byte>(kMagic[i])) return std::nullopt;
  if (std::bit_cast<std::uint64_t>(loadF64(b, b.size() - 8)) != Checksum64(b.first(b.size() - 8))) return std::nullopt;
  const std::uint32_t n = loadU32(b, 4);
  std::vector<Entry> out;
  std::size_t at = 8;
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
  auto bytes = ReadWholeFile(p);
  return bytes && bytes->size() == e.Length && Checksum64(*bytes) == e.Sum;
}

// Writes `bytes` as the whole content of `p` (made anew) and syncs it.
Status writeSynced(const fs::path& p, std::span<const std::byte> bytes) {
  if (Status st = DeleteFile(p); !st) return st;
  auto f = RecordFile::Open(p, 1, OpenMode::ReadWriteCreate);
  if (!f) return f.status();
  if (!bytes.empty())
    if (Status st = f->WriteAt(1, bytes); !st) return st;
  return f->Flush();
}

// Steps 3 of a committed save: the images still there renamed, the folder
// synced, the record removed.
Status carryOut(const DataRoot& root, const std::vector<Entry>& entries) {
  const fs::path dir = root.root();
  for (const Entry& e : entries) {
    const fs::path file = dir / e.Name;
    const fs::path image = newImagePath(file);
    if (FileExists(image) && holds(image, e)) {
      if (Status st = RenameFile(image, file); !st) return st;
    } else if (!holds(file, e)) {
      return Status::Error("the account files do not match the unfinished save: " + e.Name);
    }
  }
  if (Status st = SyncFolder(dir); !st) return st;
  return DeleteFile(root.Resolve(kCommitRecordPath));
}

}  // namespace

std::uint64_t Checksum64(std::span<const std::byte> bytes, std::uint64_t seed) {
  std::uint64_t h = seed;
  for (std::byte b : bytes) {
    h ^= std::to_integer<std::uint8_t>(b);
    h *= 1099511628211ull;
  }
  return h;
}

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
  rep.Found = true;
  auto bytes = ReadWholeFile(record);
  if (!bytes) {
    rep.Problem = bytes.status();
    return rep;
  }
  const auto entries = decodeRecord(*bytes);
  if (!entries) {
    // Written whole or not at all, so a damaged one was never the commit
    // point of anything: the save it began did not happen.
    rep.Problem = Status::Error("a damaged record of an unfinished account save was removed");
    (void)DeleteFile(record);
    return rep;
  }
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
  if (earlier.Found && !earlier.Finished && FileExists(root.Resolve(kCommitRecordPath))) {
    out.Problem = earlier.Problem;
    return out;
  }
  if (set.empty()) {
    out.Saved = true;
    return out;
  }
  const fs::path dir = root.root();
  std::vector<Entry> entries;
  std::vector<fs::path> images;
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
    const fs::path image = newImagePath(file);
    images.push_back(image);
    if (Status st = writeSynced(image, f.Bytes); !st) {
      out.Problem = st;
      dropImages();
      return out;
    }
    entries.push_back(Entry{file.filename().string(), f.Bytes.size(), Checksum64(f.Bytes)});
  }
  const fs::path record = root.Resolve(kCommitRecordPath);
  if (Status st = RewriteFile(record, encodeRecord(entries)); !st) {
    // Only a failed folder sync leaves the record in place: the renames
    // are done and the save stands, less sure to outlive a power cut.
    if (!FileExists(record)) {
      out.Problem = st;
      dropImages();
      return out;
    }
  }
  out.Saved = true;
  out.Problem = carryOut(root, entries);
  return out;
}

}  // namespace velmo::accounts
