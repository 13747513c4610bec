#include "quotes/block_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/bytes.h"
#include "platform/gbk.h"
#include "platform/record_file.h"
#include "platform/record_image.h"
#include "platform/rounding.h"
#include "quotes/display_list.h"
#include "store/quote_code_index.h"
#include "store/quote_rec.h"

namespace velmo::quotes {

namespace {

// Record counts are taken by floor: a trailing part record is never an entry
// (RecordCountFromLength rounds, so it would count one past the end).
std::size_t WholeRecords(std::size_t length, std::size_t recordSize) { return length / recordSize; }

constexpr int kMaxI16 = 32767;

std::span<const std::byte, kBlockEntrySize> EntryAt(std::span<const std::byte> bytes, std::size_t i) {
  return std::span<const std::byte, kBlockEntrySize>(bytes.data() + i * kBlockEntrySize, kBlockEntrySize);
}

// The whole file, or nothing when it is missing or cannot be read.
std::vector<std::byte> ReadOrEmpty(const DataRoot& root, std::string_view systemPath) {
  if (systemPath.empty()) return {};
  auto r = ReadWholeFile(root.Resolve(systemPath));
  if (!r) return {};
  return std::move(r).value();
}

// A file about to be edited: a missing one is empty, one that exists but
// cannot be read fails (so an edit never rewrites a file it did not see).
Result<std::vector<std::byte>> ReadForEdit(const DataRoot& root, std::string_view systemPath) {
  const auto path = root.Resolve(systemPath);
  if (!FileExists(path)) return std::vector<std::byte>{};
  return ReadWholeFile(path);
}

Result<std::vector<BlockIdxRec>> ReadBlockIndexForEdit(const DataRoot& root) {
  auto bytes = ReadForEdit(root, kBlockIndexPath);
  if (!bytes) return bytes.status();
  return DecodeBlockIndex(*bytes);
}

bool SameSecurity(const BlockEntry& e, std::int32_t code, std::uint8_t market) {
  return e.Code == code && e.MarketCode == market;
}

std::uint64_t KeyOf(std::int32_t code, std::uint8_t market) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(code)) << 8) | market;
}

// The first row 1..QuoteCount holding the entry's code and market, 0 none.
int RowOfEntry(const store::Market& m, const BlockEntry& e) {
  const int row = store::QuoteRowOf(m, e.Code, e.MarketCode);
  if (row < 1 || row > LastListableRow(m)) return 0;
  const store::QuoteRec& q = m.QuoteTable[row];
  return (q.Code == e.Code && q.MarketCode == e.MarketCode) ? row : 0;
}

// Starting a list: room for QuoteCount + 10 positions.
void StartList(ViewState& v, const store::Market& m) {
  RecreateShownList(v, m.QuoteCount);
  v.ShownCount = 0;
}

// Places one row at the next position when there is room.
void PlaceRow(ViewState& v, int row) {
  const auto next = static_cast<std::size_t>(v.ShownCount) + 1;
  if (next >= v.ShownList.size()) return;
  v.ShownList[next] = static_cast<std::int16_t>(row);
  v.ShownCount = static_cast<int>(next);
}

void PlaceEntries(ViewState& v, const store::Market& m, std::span<const BlockEntry> entries) {
  for (const BlockEntry& e : entries) {
    if (const int row = RowOfEntry(m, e); row > 0) PlaceRow(v, row);
  }
}

std::vector<std::int16_t> SortedShownRows(const ViewState& v) {
  const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(v.ShownCount, 0)),
                                       v.ShownList.size() > 0 ? v.ShownList.size() - 1 : 0);
  std::vector<std::int16_t> rows(v.ShownList.begin() + 1, v.ShownList.begin() + 1 + static_cast<std::ptrdiff_t>(n));
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Ending a list: scroll ranges, then the source the list came from.
void EndList(ViewState& v, const store::Market& m, ShownSourceKind kind, int number, std::string path) {
  SetListScrollRanges(v, m.Settings);
  v.Source.Kind = kind;
  v.Source.Number = number;
  v.Source.Path = kind == ShownSourceKind::None ? std::string() : std::move(path);
  v.Source.Rows = kind == ShownSourceKind::None ? std::vector<std::int16_t>() : SortedShownRows(v);
}

bool IsHeaderKind(ShownSourceKind k) {
  return k == ShownSourceKind::LastBlock || k == ShownSourceKind::LastSelection;
}

// The header record of a header file as it stands (a missing one is made).
BlockEntry HeaderOf(std::span<const std::byte> bytes) {
  if (bytes.size() < kBlockEntrySize) return ListHeader(0);
  return DecodeBlockEntry(EntryAt(bytes, 0));
}

// A source file's entries and, for header files, its header.
struct SourceContent {
  std::vector<BlockEntry> Entries;
  BlockEntry Header;
};
SourceContent ReadSource(const DataRoot& root, const ShownSource& src) {
  const auto bytes = ReadOrEmpty(root, src.Path);
  SourceContent c;
  if (IsHeaderKind(src.Kind)) {
    c.Entries = DecodeHeaderList(bytes);
    c.Header = HeaderOf(bytes);
  } else {
    c.Entries = DecodeBlockEntries(bytes);
  }
  return c;
}

Status WriteSource(const DataRoot& root, const ShownSource& src, const SourceContent& c) {
  if (IsHeaderKind(src.Kind)) {
    BlockEntry header = c.Header;
    header.Code = kListHeaderMarker;
    return RewriteSystemFile(root, src.Path, EncodeHeaderList(c.Entries, header));
  }
  return WriteBlockEntries(root, src.Path, c.Entries);
}

std::string TrimmedName(std::string_view name) { return std::string(Trim(name)); }

// A fixed name field as a list box shows it: the text up to a NUL (which a
// list cannot show), blanks kept.
std::string FieldLine(std::span<const char> raw) {
  return GbkToUtf8Lossy(CutAtNul(std::string_view(raw.data(), raw.size())));
}

// The entries of a block's member file as WriteBlockMembers writes them.
std::vector<BlockEntry> MemberEntries(const store::Market& m, int pos, std::span<const BlockMember> members) {
  const int lastSorted = std::min(m.SortedCount, LastListableRow(m));
  std::vector<BlockEntry> out;
  out.reserve(members.size());
  for (const BlockMember& b : members) {
    if (b.MarketCode == store::MarketCode::kIndex) continue;
    const int row = store::QuoteRowOf(m, b.Code, b.MarketCode);
    if (row < 1 || row > lastSorted) continue;
    const store::QuoteRec& q = m.QuoteTable[row];
    if (q.Code != b.Code || q.MarketCode != b.MarketCode) continue;
    out.push_back(EntryOfQuote(q, static_cast<std::int16_t>(pos)));
  }
  return out;
}

}  // namespace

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

void SetBlockName(BlockIdxRec& r, std::string_view utf8) {
  StoreGbkField(std::as_writable_bytes(std::span<char>(r.Name)), utf8, ' ');
}

std::string BlockNameLine(const BlockIdxRec& r) { return FieldLine(r.Name); }

std::string EntryName(const BlockEntry& e) { return LoadGbkField(std::as_bytes(std::span<const char>(e.Name))); }

std::string EntryNameLine(const BlockEntry& e) { return FieldLine(e.Name); }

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

BlockEntry EntryOfQuote(const store::QuoteRec& q, std::int16_t field) {
  BlockEntry e;
  e.Field = field;
  e.Code = q.Code;
  static_assert(store::kQuoteNameSize == kBlockEntryNameSize);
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
  return std::max<int>(header.Field, 0);
}

// ------------------------------------------------------------------ paths

std::string BlockMemberPath(int blockNo) {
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
  const std::size_t n = WholeRecords(bytes.size(), kBlockEntrySize);
  std::vector<BlockEntry> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(DecodeBlockEntry(EntryAt(bytes, i)));
  return out;
}

std::vector<BlockEntry> ReadBlockEntries(const DataRoot& root, std::string_view systemPath) {
  return DecodeBlockEntries(ReadOrEmpty(root, systemPath));
}

std::vector<BlockEntry> DecodeHeaderList(std::span<const std::byte> bytes) {
  const std::size_t records = WholeRecords(bytes.size(), kBlockEntrySize);
  if (records == 0) return {};
  const auto count = HeaderCount(DecodeBlockEntry(EntryAt(bytes, 0)));
  if (!count) return {};
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(*count), records - 1);
  std::vector<BlockEntry> out;
  out.reserve(n);
  for (std::size_t i = 1; i <= n; ++i) out.push_back(DecodeBlockEntry(EntryAt(bytes, i)));
  return out;
}

std::vector<BlockEntry> ReadHeaderList(const DataRoot& root, std::string_view systemPath) {
  return DecodeHeaderList(ReadOrEmpty(root, systemPath));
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
  recs.front().Field = static_cast<std::int16_t>(n);
  recs.insert(recs.end(), entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(n));
  return EncodeBlockEntries(recs);
}

Status WriteBlockEntries(const DataRoot& root, std::string_view systemPath,
                         const std::vector<BlockEntry>& entries) {
  if (systemPath.empty()) return Status::Error("no list file");
  return RewriteSystemFile(root, systemPath, EncodeBlockEntries(entries));
}

std::vector<BlockIdxRec> DecodeBlockIndex(std::span<const std::byte> bytes) {
  const std::size_t n = WholeRecords(bytes.size(), kBlockIdxRecSize);
  std::vector<BlockIdxRec> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    out.push_back(DecodeBlockIdxRec(
        std::span<const std::byte, kBlockIdxRecSize>(bytes.data() + i * kBlockIdxRecSize, kBlockIdxRecSize)));
  return out;
}

std::vector<BlockIdxRec> ReadBlockIndex(const DataRoot& root) {
  return DecodeBlockIndex(ReadOrEmpty(root, kBlockIndexPath));
}

Status WriteBlockIndex(const DataRoot& root, const std::vector<BlockIdxRec>& recs) {
  return RewriteSystemFile(root, kBlockIndexPath,
                           EncodeRecordImage<BlockIdxRec, kBlockIdxRecSize>(recs, EncodeBlockIdxRec));
}

// ------------------------------------------------------------------ loaders

void chgSellx(ViewState& v, const store::Market& m, const DataRoot& root, int blockNo) {
  StartList(v, m);
  std::string path;
  ShownSourceKind kind = ShownSourceKind::None;
  int number = 0;
  if (v.OwnListNo >= 1 && v.OwnListNo < kOwnListCount) {
    path = OwnListPath(v.OwnListNo);
    kind = ShownSourceKind::OwnList;
    number = v.OwnListNo;
  } else if (v.OwnListNo == 0 && blockNo == 0) {
    path = OwnListPath(0, 0);
    kind = ShownSourceKind::OwnList;
  } else if (v.OwnListNo == 0 && blockNo > 0) {
    path = BlockMemberPath(blockNo);
    kind = ShownSourceKind::Block;
    number = blockNo;
  }
  // Any other list number or a negative block number names no file: empty list.
  PlaceEntries(v, m, ReadBlockEntries(root, path));
  EndList(v, m, kind, number, path);
  v.VSc1.Value = 0;
}

void chgBlkSellx(ViewState& v, const store::Market& m, const DataRoot& root, int blockNo) {
  StartList(v, m);
  const std::string path = blockNo >= 0 ? BlockMemberPath(blockNo) : std::string();
  const auto entries = ReadBlockEntries(root, path);
  if (v.ListKind == ListKind::kBlock) {
    // The copy goes whether or not its entries match; a failed write still
    // shows the list.
    (void)RewriteSystemFile(root, kLastBlockPath, EncodeHeaderList(entries, ListHeader(0)));
  }
  PlaceEntries(v, m, entries);
  EndList(v, m, blockNo >= 0 ? ShownSourceKind::Block : ShownSourceKind::None, blockNo, path);
  v.VSc1.Value = 0;
}

void chgtmpSellx(ViewState& v, const store::Market& m, const DataRoot& root, int which) {
  const bool lastBlock = which == 1;
  const std::string_view path = lastBlock ? kLastBlockPath : kLastSelectionPath;
  StartList(v, m);
  PlaceEntries(v, m, ReadHeaderList(root, path));
  EndList(v, m, lastBlock ? ShownSourceKind::LastBlock : ShownSourceKind::LastSelection, 0, std::string(path));
}

void chgtmpSellxPath(ViewState& v, const store::Market& m, const DataRoot& root, std::string_view systemPath) {
  auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
             return low(x) == low(y);
           });
  };
  if (same(systemPath, kLastBlockPath)) return chgtmpSellx(v, m, root, 1);
  if (same(systemPath, kLastSelectionPath)) return chgtmpSellx(v, m, root, 2);
  StartList(v, m);
  PlaceEntries(v, m, ReadHeaderList(root, systemPath));
  EndList(v, m, ShownSourceKind::None, 0, {});
}

void dspSel(ViewState& v, const store::Market& m, const DataRoot& root, const SelResultMask& mask,
            const QuoteViewHooks& hooks) {
  StartList(v, m);
  std::vector<BlockEntry> entries;
  const int last = LastListableRow(m);
  for (int row = 1; row <= last; ++row) {
    if (static_cast<std::size_t>(row) >= mask.size() || !mask[static_cast<std::size_t>(row)]) continue;
    const int before = v.ShownCount;
    PlaceRow(v, row);
    if (v.ShownCount == before) break;  // the list is full
    entries.push_back(EntryOfQuote(m.QuoteTable[row], 1));
  }
  BlockEntry header = ListHeader(static_cast<int>(entries.size()));
  if (!entries.empty()) {
    header.Name = entries.back().Name;
    header.MarketCode = entries.back().MarketCode;
  }
  (void)RewriteSystemFile(root, kLastSelectionPath, EncodeHeaderList(entries, header));
  EndList(v, m, ShownSourceKind::LastSelection, 0, std::string(kLastSelectionPath));
  hooks.hqdisp();
}

void ConnectBlockListHooks(QuoteViewHooks& hooks, ViewState& v, const store::Market& m, const DataRoot& root) {
  hooks.chgSellx = [&v, &m, &root](int blockNo) { chgSellx(v, m, root, blockNo); };
  hooks.chgtmpSellx = [&v, &m, &root](std::string_view path) { chgtmpSellxPath(v, m, root, path); };
}

// --------------------------------------------------------- the shown source

void ForgetShownSource(ViewState& v) { v.Source = ShownSource{}; }

const ShownSource* CurrentShownSource(const ViewState& v) {
  if (v.Source.Kind == ShownSourceKind::None || v.Source.Path.empty()) return nullptr;
  if (static_cast<std::size_t>(std::max(v.ShownCount, 0)) != v.Source.Rows.size()) return nullptr;
  if (SortedShownRows(v) != v.Source.Rows) return nullptr;
  return &v.Source;
}

bool ReloadShownList(ViewState& v, const store::Market& m, const DataRoot& root) {
  const ShownSource* src = CurrentShownSource(v);
  if (!src) return false;
  const ShownSource s = *src;
  switch (s.Kind) {
    case ShownSourceKind::OwnList: {
      const int keep = v.OwnListNo;
      v.OwnListNo = s.Number;
      chgSellx(v, m, root, 0);
      v.OwnListNo = keep;
      return true;
    }
    case ShownSourceKind::Block: chgBlkSellx(v, m, root, s.Number); return true;
    case ShownSourceKind::LastBlock: chgtmpSellx(v, m, root, 1); return true;
    case ShownSourceKind::LastSelection: chgtmpSellx(v, m, root, 2); return true;
    case ShownSourceKind::None: break;
  }
  return false;
}

// ----------------------------------------------------------- member edits

AddResult MhqAddSel(const ViewState& v, const store::Market& m, const DataRoot& root, int k, int row) {
  if (k < 0 || k >= kOwnListCount || row < 1 || row > LastListableRow(m)) return AddResult::Failed;
  const std::string path = OwnListPath(k);
  if (const ShownSource* src = CurrentShownSource(v); src && src->Path == path) return AddResult::TargetShown;
  const store::QuoteRec& q = m.QuoteTable[row];
  const auto bytes = ReadForEdit(root, path);
  if (!bytes) return AddResult::Failed;  // an unreadable list is not written blind
  const auto entries = DecodeBlockEntries(*bytes);
  for (const BlockEntry& e : entries)
    if (SameSecurity(e, q.Code, q.MarketCode)) return AddResult::AlreadyPresent;
  // Appended as record n + 1 in place: the entries before it are not touched.
  auto file = root.ResolveForWrite(path);
  if (!file) return AddResult::Failed;
  auto rf = RecordFile::Open(*file, kBlockEntrySize, OpenMode::ReadWriteCreate);
  if (!rf) return AddResult::Failed;
  std::array<std::byte, kBlockEntrySize> rec{};
  EncodeBlockEntry(EntryOfQuote(q, 0), rec);
  if (!rf->WriteRecord(static_cast<std::int64_t>(entries.size()) + 1, rec)) return AddResult::Failed;
  if (!rf->Flush()) return AddResult::Failed;
  return AddResult::Added;
}

Result<bool> MhqDelBlk(ViewState& v, const store::Market& m, const DataRoot& root, int row,
                       const QuoteViewHooks& hooks) {
  const ShownSource* src = CurrentShownSource(v);
  if (!src || row < 1 || row > LastListableRow(m)) return false;
  const ShownSource s = *src;
  const store::QuoteRec& q = m.QuoteTable[row];
  SourceContent c = ReadSource(root, s);
  const auto before = c.Entries.size();
  std::erase_if(c.Entries, [&](const BlockEntry& e) { return SameSecurity(e, q.Code, q.MarketCode); });
  bool written = false;
  if (c.Entries.size() != before) {
    if (Status st = WriteSource(root, s, c); !st) return st;
    written = true;
  }
  ReloadShownList(v, m, root);
  hooks.hqdisp();
  return written;
}

Result<bool> SaveShownList(const ViewState& v, const store::Market& m, const DataRoot& root) {
  const ShownSource* src = CurrentShownSource(v);
  if (!src || src->Kind == ShownSourceKind::LastSelection) return false;
  SourceContent c = ReadSource(root, *src);
  // File entries by security, in file order; each shown row takes the first
  // entry of its security not yet taken.
  std::map<std::uint64_t, std::vector<std::size_t>> byKey;
  for (std::size_t i = 0; i < c.Entries.size(); ++i)
    byKey[KeyOf(c.Entries[i].Code, c.Entries[i].MarketCode)].push_back(i);
  std::map<std::uint64_t, std::size_t> taken;
  std::vector<bool> used(c.Entries.size(), false);
  std::vector<BlockEntry> out;
  out.reserve(c.Entries.size());
  const int shown = std::min<int>(v.ShownCount, static_cast<int>(v.ShownList.size()) - 1);
  for (int p = 1; p <= shown; ++p) {
    const store::QuoteRec* q = m.QuoteTable.Row(v.ShownList[static_cast<std::size_t>(p)]);
    if (!q) continue;
    const std::uint64_t key = KeyOf(q->Code, q->MarketCode);
    auto it = byKey.find(key);
    if (it == byKey.end()) continue;  // no longer in the file: not written back
    std::size_t& t = taken[key];
    if (t >= it->second.size()) continue;
    used[it->second[t++]] = true;
    out.push_back(EntryOfQuote(*q, 0));
  }
  for (std::size_t i = 0; i < c.Entries.size(); ++i)
    if (!used[i]) out.push_back(c.Entries[i]);
  c.Entries = std::move(out);
  if (Status st = WriteSource(root, *src, c); !st) return st;
  return true;
}

// ------------------------------------------------------ block management

std::vector<BlockEntry> ReadBlockMembers(const DataRoot& root, int pos) {
  if (pos < 0) return {};
  return ReadBlockEntries(root, BlockMemberPath(pos));
}

Status blksave(const DataRoot& root, const std::vector<std::string>& names) {
  if (names.size() > static_cast<std::size_t>(kMaxI16) + 1) return Status::Error("too many blocks");
  auto old = ReadBlockIndexForEdit(root);
  if (!old) return old.status();
  // Blocks past the old index are new: they start empty, whatever file an
  // earlier block of that number left behind.  Block 0's file is own-stock
  // list 1, which the user may have filled before any block existed: kept.
  for (std::size_t i = std::max<std::size_t>(old->size(), 1); i < names.size(); ++i)
    if (Status st = WriteBlockEntries(root, BlockMemberPath(static_cast<int>(i)), {}); !st) return st;
  std::vector<BlockIdxRec> recs(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    recs[i].Number = static_cast<std::int16_t>(i);
    SetBlockName(recs[i], names[i]);
  }
  return WriteBlockIndex(root, recs);
}

Result<int> CreateBlock(const DataRoot& root, std::string_view name) {
  const std::string trimmed = TrimmedName(name);
  if (trimmed.empty()) return Result<int>::Error("empty block name");
  auto recs = ReadBlockIndexForEdit(root);
  if (!recs) return recs.status();
  if (recs->size() > static_cast<std::size_t>(kMaxI16)) return Result<int>::Error("too many blocks");
  const int number = static_cast<int>(recs->size());
  // A new block starts empty, except block 0: its file is own-stock list 1.
  if (number > 0)
    if (Status st = WriteBlockEntries(root, BlockMemberPath(number), {}); !st) return st;
  BlockIdxRec r;
  r.Number = static_cast<std::int16_t>(number);
  SetBlockName(r, trimmed);
  recs->push_back(r);
  if (Status st = WriteBlockIndex(root, *recs); !st) return st;
  return number;
}

Status RenameBlock(const DataRoot& root, int pos, std::string_view name) {
  const std::string trimmed = TrimmedName(name);
  if (trimmed.empty()) return Status::Error("empty block name");
  auto recs = ReadBlockIndexForEdit(root);
  if (!recs) return recs.status();
  if (pos < 0 || static_cast<std::size_t>(pos) >= recs->size()) return Status::Error("no such block");
  BlockIdxRec& r = (*recs)[static_cast<std::size_t>(pos)];
  r.Number = static_cast<std::int16_t>(pos);
  SetBlockName(r, trimmed);
  return WriteBlockIndex(root, *recs);
}

Status DeleteBlock(const DataRoot& root, int pos) {
  auto recs = ReadBlockIndexForEdit(root);
  if (!recs) return recs.status();
  const int count = static_cast<int>(recs->size());
  if (pos < kFixedBlockCount || pos >= count) return Status::Error("block cannot be deleted");
  const std::vector<BlockIdxRec> before = *recs;
  recs->erase(recs->begin() + pos);
  for (std::size_t i = 0; i < recs->size(); ++i) (*recs)[i].Number = static_cast<std::int16_t>(i);
  // The index first: when it cannot be written nothing has changed.  Then each
  // later member file moves down one number.  The deleted block's file waits
  // aside until every move is done, so a move that fails is undone and the old
  // index written back: a delete either happens whole or not at all.
  if (Status st = WriteBlockIndex(root, *recs); !st) return st;
  const fs::path removed = root.Resolve(BlockMemberPath(pos));
  const fs::path aside = fs::path(removed).concat(".del");
  const bool hadFile = FileExists(removed);
  std::vector<int> moved;  // block numbers whose file now carries the number below
  auto undo = [&](Status failure) {
    std::error_code ec;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
      fs::rename(root.Resolve(BlockMemberPath(*it - 1)), root.Resolve(BlockMemberPath(*it)), ec);
    if (hadFile) fs::rename(aside, removed, ec);
    (void)WriteBlockIndex(root, before);
    return failure;
  };
  std::error_code ec;
  if (hadFile) {
    fs::rename(removed, aside, ec);
    if (ec) return undo(Status::Error("cannot move " + removed.string() + ": " + ec.message()));
  }
  for (int i = pos + 1; i < count; ++i) {
    const fs::path from = root.Resolve(BlockMemberPath(i));
    if (!FileExists(from)) continue;  // an empty block; the number below is free already
    const fs::path to = root.Resolve(BlockMemberPath(i - 1));
    fs::rename(from, to, ec);
    if (ec) return undo(Status::Error("cannot move " + from.string() + ": " + ec.message()));
    moved.push_back(i);
  }
  if (hadFile) (void)DeleteFile(aside);  // a leftover aside file is never read
  return Status::Ok();
}

void NoteBlockDeleted(ViewState& v, int pos) {
  if (v.Source.Kind == ShownSourceKind::Block) {
    if (v.Source.Number == pos) {
      ForgetShownSource(v);
    } else if (v.Source.Number > pos) {
      --v.Source.Number;
      v.Source.Path = BlockMemberPath(v.Source.Number);
    }
  }
  if (v.ShownBlockNo == pos) v.ShownBlockNo = 0;
  else if (v.ShownBlockNo > pos) --v.ShownBlockNo;
}

Status WriteBlockMembers(const DataRoot& root, const store::Market& m, int pos,
                         std::span<const BlockMember> members) {
  if (pos < 0 || pos > kMaxI16) return Status::Error("no such block");
  return WriteBlockEntries(root, BlockMemberPath(pos), MemberEntries(m, pos, members));
}

Result<int> SaveResultAsBlock(const DataRoot& root, const store::Market& m, std::string_view name,
                              std::span<const BlockMember> result) {
  auto number = CreateBlock(root, name);
  if (!number) return number;
  // The same entries go into the block's file and into the last selection.
  const auto entries = MemberEntries(m, *number, result);
  if (Status st = WriteBlockEntries(root, BlockMemberPath(*number), entries); !st) return st;
  if (Status st = RewriteSystemFile(root, kLastSelectionPath, EncodeHeaderList(entries, ListHeader(0))); !st)
    return st;
  return number;
}

}  // namespace velmo::quotes
