#pragma once
// The block editor's and the selection engine's edits of the block files
// (store/block_file.h): the index rewritten, a block created, renamed or
// deleted with its member file, the members of a block written, a selection
// result saved as a new block.  A failed step is reported, skipped, and
// leaves the files as they were; nothing here shows a message.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/block_file.h"
#include "store/market.h"

namespace velmo::store {

inline constexpr int kFixedBlockCount = 44;  // blocks 0..43 cannot be deleted

// A member as the block editor holds it: the line carries code and market.
struct BlockMember {
  std::int32_t Code = 0;
  std::uint8_t MarketCode = 0;
  bool operator==(const BlockMember&) const = default;
};

// Members of the block at position pos (its member file), in file order.
std::vector<BlockEntry> ReadBlockMembers(const DataRoot& root, int pos);

// Rewrites the index from the editor's block list: record i+1 = {i, names[i]}.
Status blksave(const DataRoot& root, const std::vector<std::string>& names);
// Appends a block named `name` (trimmed; empty -> error): number = the old
// record count.  Its member file starts empty (a stale file is replaced).
// Returns the new block's number.
Result<int> CreateBlock(const DataRoot& root, std::string_view name);
// Renames the block at position pos (number set to pos).  Out of range -> error.
Status RenameBlock(const DataRoot& root, int pos, std::string_view name);
// The intent file of a block delete in progress (our own file, not read by
// anything else): written before the delete changes anything, removed after.
inline constexpr std::string_view kBlockDeleteIntentPath = "\\blk\\blkdel.pnd";

// Deletes the block at position pos (>= 44 and in the index): the index loses
// the record and is renumbered by position; the member files behind it move
// down one number with it; the last one's old file is removed.  It is done
// whole or not at all: a failed rename undoes the moves made; a delete cut
// short by a kill or a power cut is finished by FinishBlockDelete at the next
// start.  Refused while an earlier delete is unfinished.
Status DeleteBlock(const DataRoot& root, int pos);

// What the start-up's look for an unfinished block delete found.
struct BlockDeleteRecovery {
  bool Found = false;  // an intent file was there
  int Pos = -1;        // the block position being deleted
  Status Result;       // Ok: the delete was finished
};
// Finishes a block delete cut short: from the intent file, whatever the index
// and the member files show of its progress, its remaining steps are done.
// An intent that is damaged is removed; files that match no point of the
// delete are left alone (reported, the intent kept).
BlockDeleteRecovery FinishBlockDelete(const DataRoot& root);
// Writes the member file of the block at position pos from the editor's list:
// each member {pos, code, the live record's name, MarketCode} when rows
// 1..SortedCount hold a non-index record with that code and market; others are
// left out.  An empty list writes an empty file.
Status WriteBlockMembers(const DataRoot& root, const Market& m, int pos,
                         std::span<const BlockMember> members);

// The name of index record 1, block 0 (own-stock list 1).
inline constexpr std::string_view kFirstOwnListName = "自选股";

// A selection result saved as a new block (the selection dialog's "保存结果"):
// number n = the index's record count, its member file from `result` as
// WriteBlockMembers writes it but with n in every block field, then the index
// with record n + 1 {n, name cut to 10 bytes}, then "\blk\blksele.158" as
// {count, 88888} + the same entries.  An index without records first gets
// record 1 {0, "自选股"}, so the save never takes block 0 (whose file is
// own-stock list 1) and never writes "\blk\blk000.158".  The member file is
// written before the index, so no block is listed whose file was not written
// whole.  A failed step ends the save with an error naming the file.  An
// empty (or blank) name is refused.  The result carries code and market, so
// no security is looked up by name.  Returns the new block's number.
Result<int> SaveResultAsBlock(const DataRoot& root, const Market& m, std::string_view name,
                              std::span<const BlockMember> result);

}  // namespace velmo::store
