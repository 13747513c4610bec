#include "store/block_edits.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/gbk.h"
#include "platform/record_file.h"
#include "platform/record_image.h"
#include "store/quote_code_index.h"

namespace velmo::store {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxI16 = 32767;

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

Status WriteBlockMembers(const DataRoot& root, const Market& m, int pos,
                         std::span<const BlockMember> members) {
  if (pos < 0 || pos > kMaxI16) return Status::Error("no such block");
  return WriteBlockEntries(root, BlockMemberPath(pos), MemberEntries(m, pos, members));
}

Result<int> SaveResultAsBlock(const DataRoot& root, const Market& m, std::string_view name,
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

}  // namespace velmo::store
