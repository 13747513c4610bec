/*
 * Locates, reads, decodes and writes the day and 5-minute bar files. A market code gives the
 * folder, the folder and code give the path, and the bytes read there are split into 29-byte
 * records. Whole-file reads come in two forms, one returning a fresh buffer and one refilling
 * buffers the caller keeps; both share the same size cap. Writing either replaces the whole file
 * or touches a single record of an open one.
 */
#include "store/day_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <system_error>

#include "platform/file_caps.h"
#include "platform/rounding.h"

namespace velmo::store {

// Codes between the ranges, such as 21 to 32, give an empty view, which callers take as having no
// bar file. The views point to literals, so they stay valid.
std::string_view BarFolder(std::uint8_t marketCode) {
  if (marketCode == 16) return "index";
  if (marketCode >= 17 && marketCode <= 20) return "sh";
  if (marketCode >= 33 && marketCode <= 37) return "sz";
  return {};
}

std::optional<std::string> BarFilePath(BarFileKind kind, std::uint8_t marketCode,
                                       std::string_view code6) {
  const std::string_view folder = BarFolder(marketCode);
  if (folder.empty()) return std::nullopt;
  std::string p = kind == BarFileKind::Day ? "\\day\\" : "\\mnt\\";
  p.append(folder).append("\\").append(code6);
  p.append(kind == BarFileKind::Day ? ".day" : ".MNT");
  return p;
}

// For 44 bytes this gives one whole record, 15 skipped bytes and a count of 2, since 44 / 29 is
// about 1.52; for 43 bytes the count stays 1. Size buffers and loops by WholeRecords, because
// CountedRecords may include a record that is not fully there.
BarFileScan ScanBarFile(std::size_t length) {
  BarFileScan s;
  const auto len = static_cast<std::int64_t>(length);
  s.WholeRecords = len / static_cast<std::int64_t>(kBarRecSize);
  s.CountedRecords = RecordCountFromLength(len, static_cast<std::int64_t>(kBarRecSize));
  s.SkippedBytes = len - s.WholeRecords * static_cast<std::int64_t>(kBarRecSize);
  return s;
}

std::int64_t DecodeBarRecords(std::span<const std::byte> data, std::span<BarRec> out) {
  const std::int64_t whole = ScanBarFile(data.size()).WholeRecords;
  // The smaller of the two bounds keeps both the input read and the output write in range; a short
  // `out` drops the latest bars, as the file ascends by date.
  const std::int64_t n = std::min<std::int64_t>(whole, static_cast<std::int64_t>(out.size()));
  // The row holds the record's first 28 bytes in file order, so each record
  // is one copy and one byte where the machine and the layout allow.
  constexpr bool kSameLayout = std::endian::native == std::endian::little && std::is_standard_layout_v<BarRec> &&
                               std::is_trivially_copyable_v<BarRec> && offsetof(BarRec, Date) == 0 &&
                               offsetof(BarRec, Open) == 4 && offsetof(BarRec, High) == 8 &&
                               offsetof(BarRec, Low) == 12 && offsetof(BarRec, Close) == 16 &&
                               offsetof(BarRec, Average) == 20 && offsetof(BarRec, Volume) == 24 &&
                               offsetof(BarRec, Reserved) == 28;
  if constexpr (kSameLayout) {
    const std::byte* in = data.data();
    // The input advances by the packed 29 bytes of the file, whatever the size of BarRec in
    // memory.
    for (std::int64_t i = 0; i < n; ++i, in += kBarRecSize) {
      BarRec& b = out[static_cast<std::size_t>(i)];
      std::memcpy(static_cast<void*>(&b), in, 28);
      b.Reserved = std::to_integer<std::uint8_t>(in[28]);
    }
  } else {
    for (std::int64_t i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = DecodeBarRecordAt(data, i);
  }
  return n;
}

Result<std::vector<std::byte>> ReadBarFileBytes(const fs::path& path, bool createWhenMissing) {
  auto data = ReadWholeFile(path, caps::kBarFile);
  // The existence test keeps creation to files that are really missing: one that exists but failed
  // to read returns its original error and is left alone.
  if (data || !createWhenMissing || FileExists(path)) return data;
  std::error_code ec;
  // With `ec` the check does not throw; a folder that cannot be examined counts as absent.
  if (!fs::is_directory(path.parent_path(), ec))
    return Result<std::vector<std::byte>>::Error("no folder for " + path.string());
  auto created = RecordFile::Open(path, kBarRecSize, OpenMode::ReadWriteCreate);
  if (!created) return created.status();
  return std::vector<std::byte>{};
}

Result<BarFileData> ReadBarFile(const fs::path& path, bool createWhenMissing) {
  auto bytes = ReadBarFileBytes(path, createWhenMissing);
  if (!bytes) return bytes.status();
  BarFileData d;
  d.Scan = ScanBarFile(bytes->size());
  // Sized by whole records, so the decode below fills the vector exactly and a partial tail adds
  // no blank bar.
  d.Records.resize(static_cast<std::size_t>(d.Scan.WholeRecords));
  DecodeBarRecords(*bytes, d.Records);
  return d;
}

Result<std::vector<std::byte>> ReadSecurityBarFile(const DataRoot& root, BarFileKind kind,
                                                   std::uint8_t marketCode, std::string_view code6,
                                                   bool createWhenMissing) {
  const auto sys = BarFilePath(kind, marketCode, code6);
  if (!sys) return Result<std::vector<std::byte>>::Error("no bar folder for this market");
  return ReadBarFileBytes(root.Resolve(*sys), createWhenMissing);
}

bool ReadSecurityBarFileInto(const DataRoot& root, BarFileKind kind, std::uint8_t marketCode, std::string_view code6,
                             std::string& path, FileBytes& into, bool createWhenMissing) {
  const std::string_view folder = BarFolder(marketCode);
  if (folder.empty()) {
    // Cleared so that the previous security's bytes cannot pass for this one's.
    into.clear();
    return false;
  }
  // A code of letters and digits is one path component, so the path as
  // Resolve spells it before any lookup is the root and three components.
  const bool plain = !code6.empty() && std::all_of(code6.begin(), code6.end(), [](char c) {
    // Separators, dots and blanks fail this test, and such a code goes straight to the Resolve
    // lookup below.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
  if (plain) {
    // Assigning into the kept string reuses its capacity from one security to the next.
    path.assign(root.root().native());
    const auto component = [&](std::string_view c) {
      // Adds a separator only where none stands, so a root of "/" does not yield "//day".
      if (!path.empty() && path.back() != '/') path.push_back('/');
      path.append(c);
    };
    component(kind == BarFileKind::Day ? "day" : "mnt");
    component(folder);
    component(code6);
    path.append(kind == BarFileKind::Day ? ".day" : ".MNT");
    if (ReadWholeFileInto(path.c_str(), into, caps::kBarFile)) return true;
  }
  // The dereference relies on the folder check at the top: BarFilePath returns nothing only for an
  // empty folder.
  const fs::path resolved = root.Resolve(*BarFilePath(kind, marketCode, code6));
  if (ReadWholeFileInto(resolved, into, caps::kBarFile)) return true;
  // The result is dropped and the function still returns false after creating the file, whereas
  // ReadBarFileBytes reports that case as an empty, successful read.
  if (createWhenMissing) (void)ReadBarFileBytes(resolved, true);
  return false;
}

Status WriteBarFile(const fs::path& path, std::span<const BarRec> bars) {
  // An empty `bars` gives an empty image, so the file is rewritten with no records.
  std::vector<std::byte> data(bars.size() * kBarRecSize);
  for (std::size_t i = 0; i < bars.size(); ++i)
    encodeBarRec(bars[i], std::span(data).subspan(i * kBarRecSize).first<kBarRecSize>());
  return RewriteFile(path, data);
}

Result<BarRec> ReadBarRecord(const RecordFile& file, std::int64_t n) {
  // The buffer below holds exactly 29 bytes, so a file opened with another record size is refused
  // before any access.
  if (file.recordSize() != kBarRecSize) return Result<BarRec>::Error("not a bar file");
  std::array<std::byte, kBarRecSize> buf{};
  if (Status s = file.ReadRecord(n, buf); !s) return s;
  return decodeBarRec(buf);
}

Status WriteBarRecord(RecordFile& file, std::int64_t n, const BarRec& bar) {
  // Checked before encoding, so a file of another record size is never written to.
  if (file.recordSize() != kBarRecSize) return Status::Error("not a bar file");
  std::array<std::byte, kBarRecSize> buf{};
  encodeBarRec(bar, buf);
  return file.WriteRecord(n, buf);
}

}  // namespace velmo::store
