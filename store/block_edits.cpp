#include "store/block_edits.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/file_error_text.h"
#include "platform/gbk.h"
#include "platform/record_file.h"
#include "platform/record_image.h"
#include "store/quote_code_index.h"

namespace velmo::store {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxI16 = 32767;
constexpr std::string_view kEmptyName = "板块名称为空";
constexpr std::string_view kTooManyBlocks = "板块已满，不能再增加";
constexpr std::string_view kNoSuchBlock = "没有该板块";

Result<std::vector<BlockIdxRec>> ReadBlockIndexForEdit(const DataRoot& root) {
  auto bytes = ReadBlockFileForEdit(root, kBlockIndexPath);
  if (!bytes) return bytes.status();
  return DecodeBlockIndex(*bytes);
}

std::string TrimmedName(std::string_view name) { return std::string(Trim(name)); }

// The entries of a block's member file as WriteBlockMembers writes them.
std::vector<BlockEntry> MemberEntries(const Market& m, int pos, std::span<const BlockMember> members) {
  // The sorted rows a list may name (16-bit row numbers).
  const int lastSorted = std::min({m.SortedCount, m.QuoteCount, m.QuoteTable.HighestRow(), kMaxI16});
  std::vector<BlockEntry> out;
  out.reserve(members.size());
  for (const BlockMember& b : members) {
    if (b.MarketCode == MarketCode::kIndex) continue;
    const int row = QuoteRowOf(m, b.Code, b.MarketCode);
    if (row < 1 || row > lastSorted) continue;
    const QuoteRec& q = m.QuoteTable[row];
    if (q.Code != b.Code || q.MarketCode != b.MarketCode) continue;
    out.push_back(EntryOfQuote(q, static_cast<std::int16_t>(pos)));
  }
  return out;
}

}  // namespace

std::vector<BlockEntry> ReadBlockMembers(const DataRoot& root, int pos) {
  if (pos < 0) return {};
  return ReadBlockEntries(root, BlockMemberPath(pos));
}

Status blksave(const DataRoot& root, const std::vector<std::string>& names) {
  if (names.size() > static_cast<std::size_t>(kMaxI16) + 1) return Status::Error(std::string(kTooManyBlocks));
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
  if (trimmed.empty()) return Result<int>::Error(std::string(kEmptyName));
  auto recs = ReadBlockIndexForEdit(root);
  if (!recs) return recs.status();
  if (recs->size() > static_cast<std::size_t>(kMaxI16)) return Result<int>::Error(std::string(kTooManyBlocks));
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
  if (trimmed.empty()) return Status::Error(std::string(kEmptyName));
  auto recs = ReadBlockIndexForEdit(root);
  if (!recs) return recs.status();
  if (pos < 0 || static_cast<std::size_t>(pos) >= recs->size()) return Status::Error(std::string(kNoSuchBlock));
  BlockIdxRec& r = (*recs)[static_cast<std::size_t>(pos)];
  r.Number = static_cast<std::int16_t>(pos);
  SetBlockName(r, trimmed);
  return WriteBlockIndex(root, *recs);
}

namespace {

// The intent of one block delete, written before its first change and
// removed after its last, so that a delete cut short (a kill, a power cut)
// is finished at the next start:
//   0 "VBD1"; 4 i32 position deleted; 8 i32 blocks before the delete;
//   12 u8 1 when the deleted block had a member file; 13 i32 n; 17 n x i32
//   the numbers behind it that had a member file, ascending (the moves).
struct DeleteIntent {
  int Pos = 0;
  int Count = 0;
  bool HadFile = false;
  std::vector<int> Moves;
};
constexpr std::string_view kIntentMagic = "VBD1";

std::vector<std::byte> EncodeIntent(const DeleteIntent& d) {
  std::vector<std::byte> b(17 + 4 * d.Moves.size());
  for (std::size_t i = 0; i < kIntentMagic.size(); ++i) b[i] = static_cast<std::byte>(kIntentMagic[i]);
  storeI32(b, 4, d.Pos);
  storeI32(b, 8, d.Count);
  storeU8(b, 12, d.HadFile ? 1 : 0);
  storeI32(b, 13, static_cast<std::int32_t>(d.Moves.size()));
  for (std::size_t i = 0; i < d.Moves.size(); ++i) storeI32(b, 17 + 4 * i, d.Moves[i]);
  return b;
}

std::optional<DeleteIntent> DecodeIntent(std::span<const std::byte> b) {
  if (b.size() < 17) return std::nullopt;
  for (std::size_t i = 0; i < kIntentMagic.size(); ++i)
    if (b[i] != static_cast<std::byte>(kIntentMagic[i])) return std::nullopt;
  DeleteIntent d;
  d.Pos = loadI32(b, 4);
  d.Count = loadI32(b, 8);
  d.HadFile = loadU8(b, 12) == 1;
  const std::int32_t n = loadI32(b, 13);
  if (d.Pos < kFixedBlockCount || d.Count <= d.Pos || d.Count > kMaxI16 + 1 || n < 0 ||
      b.size() != 17 + 4 * static_cast<std::size_t>(n))
    return std::nullopt;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t e = loadI32(b, 17 + 4 * static_cast<std::size_t>(i));
    if (e <= d.Pos || e >= d.Count || (!d.Moves.empty() && e <= d.Moves.back())) return std::nullopt;
    d.Moves.push_back(e);
  }
  return d;
}

fs::path asidePath(const DataRoot& root, int pos) { return fs::path(root.Resolve(BlockMemberPath(pos))).concat(".del"); }

// Member files present among numbers pos..count - 1.
std::vector<int> presentFiles(const DataRoot& root, const DeleteIntent& d) {
  std::vector<int> out;
  for (int i = d.Pos; i < d.Count; ++i)
    if (FileExists(root.Resolve(BlockMemberPath(i)))) out.push_back(i);
  return out;
}

// After k of the moves, the files present are those the first k moves made
// (each one number down) and those the others have not moved yet.  The sum of
// the numbers falls by one with each move, so no two k look alike.
std::optional<std::size_t> movesDone(const DeleteIntent& d, const std::vector<int>& present) {
  for (std::size_t k = 0; k <= d.Moves.size(); ++k) {
    std::vector<int> want;
    for (std::size_t j = 0; j < d.Moves.size(); ++j) want.push_back(j < k ? d.Moves[j] - 1 : d.Moves[j]);
    std::sort(want.begin(), want.end());
    if (want == present) return k;
  }
  return std::nullopt;
}

// How far the delete's renames got: the moves done, or nullopt when the
// files match no point of the delete.  Before the first move the deleted
// block's file may still be in its place, not yet set aside.
std::optional<std::size_t> renamesDone(const DataRoot& root, const DeleteIntent& d) {
  std::vector<int> present = presentFiles(root, d);
  if (auto done = movesDone(d, present)) return done;
  if (d.HadFile && !FileExists(asidePath(root, d.Pos)) && !present.empty() && present.front() == d.Pos) {
    present.erase(present.begin());
    if (movesDone(d, present) == std::optional<std::size_t>(0)) return 0;
  }
  return std::nullopt;
}

// The index without the record at pos, renumbered by position.
std::vector<BlockIdxRec> withoutBlock(std::vector<BlockIdxRec> recs, int pos) {
  recs.erase(recs.begin() + pos);
  for (std::size_t i = 0; i < recs.size(); ++i) recs[i].Number = static_cast<std::int16_t>(i);
  return recs;
}

// The delete's steps from wherever they stand: the new index, the deleted
// block's file set aside, the moves not yet done, the aside file removed, the
// folder synced, the intent removed.
Status carryOutDelete(const DataRoot& root, const DeleteIntent& d, std::size_t done) {
  if (d.HadFile && done == 0 && !FileExists(asidePath(root, d.Pos)) && FileExists(root.Resolve(BlockMemberPath(d.Pos))))
    if (Status st = RenameFile(root.Resolve(BlockMemberPath(d.Pos)), asidePath(root, d.Pos)); !st) return st;
  for (std::size_t j = done; j < d.Moves.size(); ++j) {
    const int i = d.Moves[j];
    if (Status st = RenameFile(root.Resolve(BlockMemberPath(i)), root.Resolve(BlockMemberPath(i - 1))); !st)
      return st;
  }
  if (Status st = DeleteFile(asidePath(root, d.Pos)); !st) return st;
  const fs::path intent = root.Resolve(kBlockDeleteIntentPath);
  if (Status st = SyncFolder(intent.parent_path()); !st) return st;
  return DeleteFile(intent);
}

}  // namespace

Status DeleteBlock(const DataRoot& root, int pos) {
  auto recs = ReadBlockIndexForEdit(root);
  if (!recs) return recs.status();
  const int count = static_cast<int>(recs->size());
  if (pos < kFixedBlockCount || pos >= count) return Status::Error("block cannot be deleted");
  if (FileExists(root.Resolve(kBlockDeleteIntentPath))) return Status::Error("an earlier block delete is unfinished");
  DeleteIntent d{pos, count, FileExists(root.Resolve(BlockMemberPath(pos))), {}};
  for (int i = pos + 1; i < count; ++i)
    if (FileExists(root.Resolve(BlockMemberPath(i)))) d.Moves.push_back(i);
  // The intent first, then the index: when either cannot be written nothing
  // has changed.  Then the deleted block's file goes aside and each later
  // member file moves down one number.  A move that fails is undone and the
  // old index written back; a delete cut short is finished at the next start
  // (FinishBlockDelete), so it happens whole or not at all.
  if (Status st = RewriteSystemFile(root, kBlockDeleteIntentPath, EncodeIntent(d)); !st) return st;
  if (Status st = WriteBlockIndex(root, withoutBlock(*recs, pos)); !st) {
    (void)DeleteFile(root.Resolve(kBlockDeleteIntentPath));
    return st;
  }
  const Status st = carryOutDelete(root, d, 0);
  if (st.ok() || !FileExists(root.Resolve(kBlockDeleteIntentPath))) return Status::Ok();
  // Undo the moves made, newest first, then the old index, then the intent.
  // Should any of it fail, the intent stays and the next start finishes the
  // delete instead.
  const std::optional<std::size_t> done = renamesDone(root, d);
  if (!done) return st;
  for (std::size_t j = *done; j-- > 0;)
    if (!RenameFile(root.Resolve(BlockMemberPath(d.Moves[j] - 1)), root.Resolve(BlockMemberPath(d.Moves[j]))))
      return st;
  if (d.HadFile && FileExists(asidePath(root, pos)) &&
      !RenameFile(asidePath(root, pos), root.Resolve(BlockMemberPath(pos))))
    return st;
  if (WriteBlockIndex(root, *recs).ok()) (void)DeleteFile(root.Resolve(kBlockDeleteIntentPath));
  return st;
}

BlockDeleteRecovery FinishBlockDelete(const DataRoot& root) {
  BlockDeleteRecovery rep;
  const fs::path intentPath = root.Resolve(kBlockDeleteIntentPath);
  if (!FileExists(intentPath)) return rep;
  rep.Found = true;
  auto bytes = ReadWholeFile(intentPath, caps::kIntentFile);
  if (!bytes) {
    rep.Result = bytes.status();
    return rep;
  }
  const std::optional<DeleteIntent> d = DecodeIntent(*bytes);
  auto recs = ReadBlockIndexForEdit(root);
  if (!d || !recs) {
    rep.Result = Status::Error(!d ? "the block delete's intent file is damaged" : recs.status().message());
    if (!d) (void)DeleteFile(intentPath);
    return rep;
  }
  rep.Pos = d->Pos;
  // The index: the old one still (the delete stopped before writing it) or
  // the new one.
  const int n = static_cast<int>(recs->size());
  if (n == d->Count) {
    if (Status st = WriteBlockIndex(root, withoutBlock(*recs, d->Pos)); !st) {
      rep.Result = st;
      return rep;
    }
  } else if (n != d->Count - 1) {
    rep.Result = Status::Error("the block index does not match the block delete's intent file");
    return rep;
  }
  const std::optional<std::size_t> done = renamesDone(root, *d);
  if (!done) {
    rep.Result = Status::Error("the block member files do not match the block delete's intent file");
    return rep;
  }
  rep.Result = carryOutDelete(root, *d, *done);
  return rep;
}

Status WriteBlockMembers(const DataRoot& root, const Market& m, int pos,
                         std::span<const BlockMember> members) {
  if (pos < 0 || pos > kMaxI16) return Status::Error(std::string(kNoSuchBlock));
  return WriteBlockEntries(root, BlockMemberPath(pos), MemberEntries(m, pos, members));
}

namespace {

// A failed step of a save as the user reads it: the file, then the cause.
Status FileFailed(const DataRoot& root, std::string_view systemPath, bool reading, const Status& cause) {
  return Status::Error("文件" + std::string(systemPath) + (reading ? "读取失败：" : "写入失败：") +
                       UserFileErrorText(cause.message(), root.root()));
}

}  // namespace

Result<int> SaveResultAsBlock(const DataRoot& root, const Market& m, std::string_view name,
                              std::span<const BlockMember> result) {
  const std::string trimmed = TrimmedName(name);
  if (trimmed.empty()) return Result<int>::Error(std::string(kEmptyName));
  auto recs = ReadBlockIndexForEdit(root);
  if (!recs) return FileFailed(root, kBlockIndexPath, true, recs.status());
  // Block 0's file is own-stock list 1: an index without records first gets
  // its record 1, so a result never takes number 0.
  if (recs->empty()) {
    BlockIdxRec own;
    own.Number = 0;
    SetBlockName(own, kFirstOwnListName);
    recs->push_back(own);
  }
  if (recs->size() > static_cast<std::size_t>(kMaxI16)) return Result<int>::Error(std::string(kTooManyBlocks));
  const int number = static_cast<int>(recs->size());
  // The members first: the index lists the block only once its file is
  // whole.  The same entries go into the last selection.
  const auto entries = MemberEntries(m, number, result);
  const std::string members = BlockMemberPath(number);
  if (Status st = WriteBlockEntries(root, members, entries); !st) return FileFailed(root, members, false, st);
  BlockIdxRec r;
  r.Number = static_cast<std::int16_t>(number);
  SetBlockName(r, trimmed);
  recs->push_back(r);
  if (Status st = WriteBlockIndex(root, *recs); !st) return FileFailed(root, kBlockIndexPath, false, st);
  if (Status st = RewriteSystemFile(root, kLastSelectionPath, EncodeHeaderList(entries, ListHeader(0))); !st)
    return FileFailed(root, kLastSelectionPath, false, st);
  return number;
}

}  // namespace velmo::store
