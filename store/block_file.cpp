/*
 * Turns the bytes of the block files into records and back, and reads or rewrites those files
 * whole. A read resolves the path, takes the bytes up to the cap, counts whole records by floor
 * and decodes them one by one; a write encodes the full image first and then replaces the file.
 * Plain reads turn a failure into an empty list, while ReadBlockFileForEdit passes it on for
 * callers that will write back. Names stay raw GBK inside the records and become UTF-8 only in the
 * name functions. Nothing is kept between calls.
 */
#include "store/block_file.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <system_error>

#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "platform/record_file.h"
#include "platform/record_image.h"
#include "platform/rounding.h"

namespace velmo::store {

namespace {

// Record counts are taken by floor: a trailing part record is never an entry
// (RecordCountFromLength rounds, so it would count one past the end).
std::size_t WholeRecords(std::size_t length, std::size_t recordSize) { return length / recordSize; }

constexpr int kMaxI16 = 32767;

// No bounds are checked: the caller must know that record i is whole. Record 2, for example, is
// bytes 30 to 44.
std::span<const std::byte, kBlockEntrySize> EntryAt(std::span<const std::byte> bytes, std::size_t i) {
  return std::span<const std::byte, kBlockEntrySize>(bytes.data() + i * kBlockEntrySize, kBlockEntrySize);
}

// A fixed name field as a list box shows it: the text up to a NUL (which a
// list cannot show), blanks kept.
std::string FieldLine(std::span<const char> raw) {
  return GbkToUtf8Lossy(CutAtNul(std::string_view(raw.data(), raw.size())));
}

}  // namespace

std::vector<std::byte> ReadBlockFile(const DataRoot& root, std::string_view systemPath, std::size_t* beyondCap) {
  if (beyondCap) *beyondCap = 0;
  // OwnListPath gives an empty path for a list number out of range; it reads as no entries instead
  // of being resolved against the root.
  if (systemPath.empty()) return {};
  CapRead met;
  auto r = ReadWholeFile(root.Resolve(systemPath), caps::kBlockFile, &met);
  if (beyondCap) *beyondCap = met.Beyond;
  if (!r) return {};
  return std::move(r).value();
}

namespace {
// The names of the block files (block.idx, blk<nnn>.158, blkSlt<n>.158,
// blktemp.158, blksele.158), whatever their case.
bool isBlockFileName(std::string name) {
  // The cast matters for names with bytes above 127: tolower is undefined for a negative char.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "block.idx" || name == "blktemp.158" || name == "blksele.158") return true;
  // The exact length is tested first, which keeps the later positions inside the name.
  // "blk007.158" passes as 3 + 3 + 4 characters with digits at 3 to 5.
  const auto digitsBetween = [&name](std::string_view head, std::size_t from, std::size_t to) {
    if (name.size() != head.size() + (to - from) + 4 || name.compare(0, head.size(), head) != 0) return false;
    if (name.compare(name.size() - 4, 4, ".158") != 0) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(from), name.begin() + static_cast<std::ptrdiff_t>(to),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  return digitsBetween("blk", 3, 6) || digitsBetween("blkslt", 6, 7);
}
}  // namespace

std::vector<std::pair<std::string, std::size_t>> BlockFilesPastCap(const DataRoot& root) {
  std::vector<std::pair<std::string, std::size_t>> out;
  std::error_code ec;
  // With an error code, a missing folder gives an empty list and no exception.
  fs::directory_iterator it(root.Resolve("\\blk"), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!isBlockFileName(name) || !it->is_regular_file(ec)) continue;
    // A length that cannot be read skips this file only, since a successful increment clears the
    // error before the loop tests it.
    const std::uintmax_t length = it->file_size(ec);
    if (!ec && length > caps::kBlockFile.Bytes) out.emplace_back("\\blk\\" + name, length - caps::kBlockFile.Bytes);
  }
  std::sort(out.begin(), out.end());
  return out;
}

Result<std::vector<std::byte>> ReadBlockFileForEdit(const DataRoot& root, std::string_view systemPath) {
  const auto path = root.Resolve(systemPath);
  if (!FileExists(path)) return std::vector<std::byte>{};
  return ReadWholeFile(path, caps::kBlockFile);
}

// The code field is not checked here; HeaderCount does that. Name and market bytes are returned as
// stored, so they survive when the record is passed to EncodeHeaderList.
BlockEntry HeaderRecord(std::span<const std::byte> bytes) {
  if (bytes.size() < kBlockEntrySize) return ListHeader(0);
  return DecodeBlockEntry(EntryAt(bytes, 0));
}

// ---------------------------------------------------------------- layouts

void EncodeBlockIdxRec(const BlockIdxRec& r, std::span<std::byte, kBlockIdxRecSize> out) {
  storeI16(out, 0, r.Number);
  std::memcpy(out.data() + 2, r.Name.data(), kBlockIdxNameSize);
}

BlockIdxRec DecodeBlockIdxRec(std::span<const std::byte, kBlockIdxRecSize> in) {
  BlockIdxRec r;
  r.Number = loadI16(in, 0);
  std::memcpy(r.Name.data(), in.data() + 2, kBlockIdxNameSize);
  return r;
}

std::string BlockName(const BlockIdxRec& r) {
  return LoadGbkField(std::as_bytes(std::span<const char>(r.Name)));
}

// A GBK Chinese character takes two bytes, so "自选股" fills six of the ten and four blanks follow.
void SetBlockName(BlockIdxRec& r, std::string_view utf8) {
  StoreGbkField(std::as_writable_bytes(std::span<char>(r.Name)), utf8, ' ');
}

std::string BlockNameLine(const BlockIdxRec& r) { return FieldLine(r.Name); }

std::string EntryName(const BlockEntry& e) { return LoadGbkField(std::as_bytes(std::span<const char>(e.Name))); }

std::string EntryNameLine(const BlockEntry& e) { return FieldLine(e.Name); }

// Fields are stored one by one because the file layout has no padding: the code sits at offset 2,
// where the struct in memory would normally align it to 4.
void EncodeBlockEntry(const BlockEntry& e, std::span<std::byte, kBlockEntrySize> out) {
  storeI16(out, 0, e.Field);
  storeI32(out, 2, e.Code);
  std::memcpy(out.data() + 6, e.Name.data(), kBlockEntryNameSize);
  storeU8(out, 14, e.MarketCode);
}

BlockEntry DecodeBlockEntry(std::span<const std::byte, kBlockEntrySize> in) {
  BlockEntry e;
  e.Field = loadI16(in, 0);
  e.Code = loadI32(in, 2);
  std::memcpy(e.Name.data(), in.data() + 6, kBlockEntryNameSize);
  e.MarketCode = loadU8(in, 14);
  return e;
}

BlockEntry EntryOfQuote(const QuoteRec& q, std::int16_t field) {
  BlockEntry e;
  e.Field = field;
  e.Code = q.Code;
  // The copy below takes eight bytes from the quote's name, so both fields must keep the same
  // size.
  static_assert(kQuoteNameSize == kBlockEntryNameSize);
  std::memcpy(e.Name.data(), q.Name.data(), kBlockEntryNameSize);
  e.MarketCode = q.MarketCode;
  return e;
}

BlockEntry ListHeader(int count) {
  BlockEntry h;
  h.Field = ClampToI16(count);
  h.Code = kListHeaderMarker;
  return h;
}

std::optional<int> HeaderCount(const BlockEntry& header) {
  if (header.Code != kListHeaderMarker) return std::nullopt;
  // A negative count must become 0 here: cast to an unsigned size in DecodeHeaderList, -1 would be
  // huge and let every record present through.
  return std::max<int>(header.Field, 0);
}

// ------------------------------------------------------------------ paths

std::string BlockMemberPath(int blockNo) {
  // Three digits is a minimum width, not a limit; the buffer has room for any int with its sign.
  char buf[24];
  std::snprintf(buf, sizeof buf, "%03d", blockNo);
  return std::string("\\blk\\blk") + buf + ".158";
}

std::string OwnListPath(int ownListNo, int blockNo) {
  if (ownListNo == 0) return BlockMemberPath(blockNo);
  if (ownListNo >= 1 && ownListNo < kOwnListCount)
    return "\\blk\\blkSlt" + std::to_string(ownListNo) + ".158";
  return {};
}

// ------------------------------------------------------------ whole files

std::vector<BlockEntry> DecodeBlockEntries(std::span<const std::byte> bytes) {
  // A file of 47 bytes gives 3 entries and its last 2 bytes are ignored. The 88888 marker is not
  // looked for, so a header file read this way would yield its header as an entry.
  const std::size_t n = WholeRecords(bytes.size(), kBlockEntrySize);
  std::vector<BlockEntry> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(DecodeBlockEntry(EntryAt(bytes, i)));
  return out;
}

std::vector<BlockEntry> ReadBlockEntries(const DataRoot& root, std::string_view systemPath, std::size_t* beyondCap) {
  return DecodeBlockEntries(ReadBlockFile(root, systemPath, beyondCap));
}

std::vector<BlockEntry> DecodeHeaderList(std::span<const std::byte> bytes) {
  const std::size_t records = WholeRecords(bytes.size(), kBlockEntrySize);
  // Must come before the count is limited: records - 1 would wrap round for an empty file.
  if (records == 0) return {};
  const auto count = HeaderCount(DecodeBlockEntry(EntryAt(bytes, 0)));
  if (!count) return {};
  // The shorter of promise and file wins: a header count of 5 in a file of 60 bytes, 4 records,
  // gives 3 entries.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(*count), records - 1);
  std::vector<BlockEntry> out;
  out.reserve(n);
  for (std::size_t i = 1; i <= n; ++i) out.push_back(DecodeBlockEntry(EntryAt(bytes, i)));
  return out;
}

std::vector<BlockEntry> ReadHeaderList(const DataRoot& root, std::string_view systemPath, std::size_t* beyondCap) {
  return DecodeHeaderList(ReadBlockFile(root, systemPath, beyondCap));
}

std::vector<std::byte> EncodeBlockEntries(const std::vector<BlockEntry>& entries) {
  return EncodeRecordImage<BlockEntry, kBlockEntrySize>(entries, EncodeBlockEntry);
}

std::vector<std::byte> EncodeHeaderList(const std::vector<BlockEntry>& entries, const BlockEntry& header) {
  // The count is a 16-bit field: no more entries than it can name are written.
  const auto n = std::min<std::size_t>(entries.size(), kMaxI16);
  std::vector<BlockEntry> recs;
  recs.reserve(n + 1);
  recs.push_back(header);
  // The caller's count is replaced by the number really written, so 40000 entries give a header of
  // 32767 and as many records.
  recs.front().Field = static_cast<std::int16_t>(n);
  recs.insert(recs.end(), entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(n));
  return EncodeBlockEntries(recs);
}

Status WriteBlockEntries(const DataRoot& root, std::string_view systemPath,
                         const std::vector<BlockEntry>& entries) {
  if (systemPath.empty()) return Status::Error("no list file");
  return RewriteSystemFile(root, systemPath, EncodeBlockEntries(entries));
}

// Numbers are returned as stored, even where they differ from the record's position.
std::vector<BlockIdxRec> DecodeBlockIndex(std::span<const std::byte> bytes) {
  const std::size_t n = WholeRecords(bytes.size(), kBlockIdxRecSize);
  std::vector<BlockIdxRec> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    out.push_back(DecodeBlockIdxRec(
        std::span<const std::byte, kBlockIdxRecSize>(bytes.data() + i * kBlockIdxRecSize, kBlockIdxRecSize)));
  return out;
}

// An unreadable index looks like one without blocks here. Before an edit, ReadBlockFileForEdit
// with DecodeBlockIndex tells the two apart.
std::vector<BlockIdxRec> ReadBlockIndex(const DataRoot& root, std::size_t* beyondCap) {
  return DecodeBlockIndex(ReadBlockFile(root, kBlockIndexPath, beyondCap));
}

// Records are written in the order given with their numbers unchanged; renumbering is up to the
// caller.
Status WriteBlockIndex(const DataRoot& root, const std::vector<BlockIdxRec>& recs) {
  return RewriteSystemFile(root, kBlockIndexPath,
                           EncodeRecordImage<BlockIdxRec, kBlockIdxRecSize>(recs, EncodeBlockIdxRec));
}

}  // namespace velmo::store
