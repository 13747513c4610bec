#pragma once
// The two bar files of every security, one reader and writer for both:
//
//   day file       \day\sh|sz|index\<code>.day   one BarRec per trading day
//   5-minute file  \mnt\sh|sz|index\<code>.MNT   one BarRec per five minutes
//
// Both are a plain sequence of 29-byte BarRec records (layout in bar_rec.h) in
// ascending date order, with no header: record n (1-based) starts at byte
// (n - 1) * 29.  The folder comes from the security's MarketCode: 17..20
// Shanghai "sh", 33..37 Shenzhen "sz", 16 index "index"; any other code has no
// file.  Day-file volumes are shares (an index: its amount / 100); 5-minute
// volumes are the shares traded in the interval and the average is the day's
// running average price at the interval's end.
//
// The system counts a file's records by its length / 29 rounded half to even,
// so a trailing part of 15..28 bytes counts as one more record.  That part is
// not a whole record: the reader never decodes it (it never reads past the
// file's bytes) and reports it as skipped.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/record_file.h"
#include "platform/status.h"
#include "store/bar_rec.h"

namespace velmo::store {

enum class BarFileKind { Day, FiveMinute };

// "sh", "sz" or "index" for a MarketCode; empty for a code without bar files.
std::string_view BarFolder(std::uint8_t marketCode);

// The system path of a security's bar file ("\day\sh\600000.day",
// "\mnt\sz\000001.MNT"); nothing for a MarketCode without a folder.  `code6`
// is the six-digit code text.
std::optional<std::string> BarFilePath(BarFileKind kind, std::uint8_t marketCode,
                                       std::string_view code6);

// What the reader found in a file image.
struct BarFileScan {
  std::int64_t WholeRecords = 0;   // complete 29-byte records
  std::int64_t CountedRecords = 0; // length / 29 rounded half to even (the system's count)
  std::int64_t SkippedBytes = 0;   // bytes after the last whole record, not decoded
};
BarFileScan ScanBarFile(std::size_t length);

// Decodes whole record `index` (0-based) of a file image; the caller keeps
// index < ScanBarFile(data.size()).WholeRecords.
inline BarRec DecodeBarRecordAt(std::span<const std::byte> data, std::int64_t index) {
  return decodeBarRec(
      data.subspan(static_cast<std::size_t>(index) * kBarRecSize).first<kBarRecSize>());
}

// Decodes the image's whole records into out[0..], at most out.size() of them;
// returns how many were decoded.
std::int64_t DecodeBarRecords(std::span<const std::byte> data, std::span<BarRec> out);

struct BarFileData {
  std::vector<BarRec> Records;  // file order, 0-based
  BarFileScan Scan;
};

// Reads a whole bar file in one read.  A missing file is an error, unless
// `createWhenMissing` is set: then an empty file is created when its folder
// exists, and the result is an empty, successful read (a missing folder stays
// an error, and no folder is made).
Result<std::vector<std::byte>> ReadBarFileBytes(const fs::path& path, bool createWhenMissing = false);
Result<BarFileData> ReadBarFile(const fs::path& path, bool createWhenMissing = false);

// The image of a security's bar file under the data root, in one read; an
// error for a MarketCode without a folder or a file that cannot be read.
// `createWhenMissing` as above.
Result<std::vector<std::byte>> ReadSecurityBarFile(const DataRoot& root, BarFileKind kind,
                                                   std::uint8_t marketCode, std::string_view code6,
                                                   bool createWhenMissing = false);

// The same into a kept buffer, with the path built in a kept string, so that
// a loader reading one security after another allocates nothing: the path
// spelt as given is read first; a file not found so is looked up without
// regard to case (DataRoot::Resolve).  On failure `into` is empty.  With
// `createWhenMissing` a missing file is then created empty as above.
// Returns whether the file was read.
bool ReadSecurityBarFileInto(const DataRoot& root, BarFileKind kind, std::uint8_t marketCode, std::string_view code6,
                             std::string& path, FileBytes& into, bool createWhenMissing = false);

// Writes `bars` as the file's whole new content, atomically (temporary file
// renamed over the old one); a failure leaves the old file as it was.
// Missing folders are not created here (DataRoot::ResolveForWrite does that).
Status WriteBarFile(const fs::path& path, std::span<const BarRec> bars);

// In-place access to one record (1-based) of an open bar file, for merges that
// write a few records; the file is never shortened.
Result<BarRec> ReadBarRecord(const RecordFile& file, std::int64_t n);
Status WriteBarRecord(RecordFile& file, std::int64_t n, const BarRec& bar);

}  // namespace velmo::store
