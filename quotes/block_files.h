#pragma once
// The investor's stock groups under DataRoot + "\blk": the five own-stock
// lists, the named blocks with their index, the copy of the last block shown
// and the last selection result.  This file owns their record layouts, the
// loaders that turn them into the quote table's display list, the member edits
// of the list on screen and the block management of the block editor.
//
// Files (all plain sequences of fixed-length records, record n at byte
// (n - 1) * size):
//   "\blk\block.idx"               BlockIdxRec (12 B), record k = block k - 1
//   "\blk\blkNNN.158"              BlockEntry (15 B), members of block NNN
//                                  (NNN formatted "000": blk007, blk123, blk1000)
//   "\blk\blk000.158"              own-stock list 1, also block 0
//   "\blk\blkSlt1..4.158"          own-stock lists 2..5
//   "\blk\blktemp.158"             header record, then entries: last block shown
//   "\blk\blksele.158"             header record, then entries: last selection
//
// An entry names a security by Code and MarketCode together; it stands for the
// first QuoteTable row 1..QuoteCount with both.  Record counts come from the
// file length by floor: a trailing part record is never read.  Every rewrite
// of a whole file goes through RewriteFile (temporary file + rename), so a
// failure leaves the old file.  A failed step is reported, skipped, and leaves
// memory as it was; nothing here shows a message.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "quotes/quote_hooks.h"
#include "quotes/shown_source.h"
#include "quotes/view_state.h"
#include "store/market.h"

namespace velmo::quotes {

// ---------------------------------------------------------------- layouts

inline constexpr std::size_t kBlockIdxRecSize = 12;
inline constexpr std::size_t kBlockIdxNameSize = 10;
inline constexpr std::size_t kBlockEntrySize = 15;
inline constexpr std::size_t kBlockEntryNameSize = 8;
inline constexpr std::int32_t kListHeaderMarker = 88888;
inline constexpr int kOwnListCount = 5;          // OwnListNo 0..4
inline constexpr int kFixedBlockCount = 44;      // blocks 0..43 cannot be deleted

inline constexpr std::string_view kBlockIndexPath = "\\blk\\block.idx";
inline constexpr std::string_view kLastBlockPath = "\\blk\\blktemp.158";
inline constexpr std::string_view kLastSelectionPath = "\\blk\\blksele.158";

// BlockIdxRec, 12 bytes:  0 i16 block number;  2 GBK[10] name, blank-filled.
struct BlockIdxRec {
  std::int16_t Number = 0;
  std::array<char, kBlockIdxNameSize> Name{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};  // raw GBK

  bool operator==(const BlockIdxRec&) const = default;
};
void EncodeBlockIdxRec(const BlockIdxRec& r, std::span<std::byte, kBlockIdxRecSize> out);
BlockIdxRec DecodeBlockIdxRec(std::span<const std::byte, kBlockIdxRecSize> in);
// Name as UTF-8 without the trailing blanks / NUL; set from UTF-8, cut to 10
// bytes at a whole character and blank-filled.
std::string BlockName(const BlockIdxRec& r);
void SetBlockName(BlockIdxRec& r, std::string_view utf8);
// The name as a block list or the block menu shows a record read from the
// index: the 10 bytes up to a NUL, blanks kept.
std::string BlockNameLine(const BlockIdxRec& r);

// BlockEntry, 15 bytes:  0 i16 block field;  2 i32 code;  6 GBK[8] name;
// 14 u8 MarketCode.  The header record of blktemp/blksele uses the same
// layout: block field = entry count n, code = 88888, name and market not read.
struct BlockEntry {
  std::int16_t Field = 0;
  std::int32_t Code = 0;
  std::array<char, kBlockEntryNameSize> Name{};  // raw GBK, as QuoteRec::Name
  std::uint8_t MarketCode = 0;

  bool operator==(const BlockEntry&) const = default;
};
void EncodeBlockEntry(const BlockEntry& e, std::span<std::byte, kBlockEntrySize> out);
BlockEntry DecodeBlockEntry(std::span<const std::byte, kBlockEntrySize> in);
// The entry's 8-byte name as UTF-8: trimmed / as a list shows it (up to a
// NUL, blanks kept).
std::string EntryName(const BlockEntry& e);
std::string EntryNameLine(const BlockEntry& e);
// {field, code, the record's 8-byte name, MarketCode} of a QuoteTable record.
BlockEntry EntryOfQuote(const store::QuoteRec& q, std::int16_t field);
// The header record {n, 88888, zero name, 0}.
BlockEntry ListHeader(int count);
// The header's count when its code field holds 88888 (negative counts give 0);
// nullopt otherwise.
std::optional<int> HeaderCount(const BlockEntry& header);

// ------------------------------------------------------------------ paths

// "\blk\blk" + blockNo formatted "000" + ".158" (a negative number gives
// "\blk\blk-01.158" as the format would; callers keep numbers >= 0).
std::string BlockMemberPath(int blockNo);
// Own-stock list ownListNo (0..4): 0 -> block blockNo's member file (0 gives
// "\blk\blk000.158"); 1..4 -> "\blk\blkSlt1..4.158".  Out of range -> "".
std::string OwnListPath(int ownListNo, int blockNo = 0);

// ------------------------------------------------------------ whole files

// Entries of a plain member file, records 1..floor(len / 15).  A missing or
// unreadable file gives an empty list.
std::vector<BlockEntry> DecodeBlockEntries(std::span<const std::byte> bytes);
std::vector<BlockEntry> ReadBlockEntries(const DataRoot& root, std::string_view systemPath);
// Entries of a header file: records 2..n + 1 of those present.  A header
// without 88888, a missing or short file gives none.
std::vector<BlockEntry> DecodeHeaderList(std::span<const std::byte> bytes);
std::vector<BlockEntry> ReadHeaderList(const DataRoot& root, std::string_view systemPath);
// The bytes of a whole file: entries only / header {n, 88888} then entries.
std::vector<std::byte> EncodeBlockEntries(const std::vector<BlockEntry>& entries);
std::vector<std::byte> EncodeHeaderList(const std::vector<BlockEntry>& entries,
                                        const BlockEntry& header);
Status WriteBlockEntries(const DataRoot& root, std::string_view systemPath,
                         const std::vector<BlockEntry>& entries);

// The block index, records 1..floor(len / 12) in file order.
std::vector<BlockIdxRec> DecodeBlockIndex(std::span<const std::byte> bytes);
std::vector<BlockIdxRec> ReadBlockIndex(const DataRoot& root);
Status WriteBlockIndex(const DataRoot& root, const std::vector<BlockIdxRec>& recs);

// ------------------------------------------------------------------ loaders
//
// Every loader re-creates ShownList, places the matching rows, ends with the
// scroll ranges (SetListScrollRanges with m.Settings) and records ShownSource.
// None changes ListKind, CaptionKind or the columns; none redraws except dspSel.

// Own-stock list OwnListNo; for list 0 the member file of block blockNo.
// VSc1's value becomes 0.
void chgSellx(ViewState& v, const store::Market& m, const DataRoot& root, int blockNo);
// Block blockNo; when ListKind is 131 "\blk\blktemp.158" is rewritten as
// {n, 88888} + all n entries (matched or not).  VSc1's value becomes 0.
void chgBlkSellx(ViewState& v, const store::Market& m, const DataRoot& root, int blockNo);
// which 1: "\blk\blktemp.158"; any other value: "\blk\blksele.158".
// VSc1's value is kept.
void chgtmpSellx(ViewState& v, const store::Market& m, const DataRoot& root, int which);
// The same by the file's system path (the shape of QuoteViewHooks::chgtmpSellx):
// blktemp/blksele paths as above; anything else is read as a header file too
// but recorded as no source.
void chgtmpSellxPath(ViewState& v, const store::Market& m, const DataRoot& root,
                     std::string_view systemPath);

// The selection engine's result flags: mask[row] for QuoteTable row 1..; index
// 0 unused; a row at or past mask.size() is not selected.
using SelResultMask = std::vector<bool>;
// Rows 1..QuoteCount whose flag is set, in table order; "\blk\blksele.158"
// rewritten as the header {n, 88888, last name, last MarketCode} and the
// entries {1, code, name, MarketCode}; redraws with hooks.hqdisp.  VSc1's value
// is kept.
void dspSel(ViewState& v, const store::Market& m, const DataRoot& root, const SelResultMask& mask,
            const QuoteViewHooks& hooks);

// Fills hooks.chgSellx and hooks.chgtmpSellx with the loaders above (the
// references must outlive the hooks).
void ConnectBlockListHooks(QuoteViewHooks& hooks, ViewState& v, const store::Market& m,
                           const DataRoot& root);

// --------------------------------------------------------- the shown source

// The list on screen then has no file behind it.  RecreateShownList, the first
// step of every list build (section tabs, all securities, reports, name
// searches), calls it; a builder that reuses the list's room calls it itself.
void ForgetShownSource(ViewState& v);
// The source of the list on screen, or nullptr when there is none or the list
// is no longer the one built from it (its rows differ).
const ShownSource* CurrentShownSource(const ViewState& v);
// Reloads the list on screen from its own file (the block editor's closing
// step, the row menu after a remove).  Without a source nothing happens and
// false is returned.  Does not redraw.
bool ReloadShownList(ViewState& v, const store::Market& m, const DataRoot& root);

// ----------------------------------------------------------- member edits

enum class AddResult { Added, AlreadyPresent, TargetShown, Failed };
// Adds `row`'s security to own-stock list k (0..4) as {0, code, name,
// MarketCode}, appended.  Refused when list k already holds that code and
// MarketCode, or when the list on screen is list k itself.  The table is not
// redrawn.  k out of range or row outside 1..QuoteCount -> Failed.
AddResult MhqAddSel(const ViewState& v, const store::Market& m, const DataRoot& root, int k, int row);

// Removes every entry of `row`'s security (code and MarketCode) from the file
// the list on screen came from, keeping the other entries in order, then
// reloads the list from that file and redraws with hooks.hqdisp.  Without a
// source, or for a row outside 1..QuoteCount, nothing happens (ok, false).
// Returns whether the file was rewritten.
Result<bool> MhqDelBlk(ViewState& v, const store::Market& m, const DataRoot& root, int row,
                       const QuoteViewHooks& hooks);

// After a reorder of ShownList (Shift+Up/Down): rewrites the source file with
// the shown entries in display order {0, code, name, MarketCode}, then the
// entries not shown in their file order, exactly that long (header files keep
// their header with the new count).  Only own-stock lists, blocks and the last
// block shown are saved; a selection result and lists without a source are
// reordered on screen only (ok, false).  Returns whether the file was written.
Result<bool> SaveShownList(const ViewState& v, const store::Market& m, const DataRoot& root);

// ------------------------------------------------------ block management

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
// Deletes the block at position pos (>= 44 and in the index): the index loses
// the record and is renumbered by position; the member files behind it move
// down one number with it; the last one's old file is removed.
Status DeleteBlock(const DataRoot& root, int pos);
// Keeps the window's block numbers in step after DeleteBlock(pos): a source or
// ShownBlockNo above pos moves down one; one equal to pos is forgotten (0).
void NoteBlockDeleted(ViewState& v, int pos);

// Writes the member file of the block at position pos from the editor's list:
// each member {pos, code, the live record's name, MarketCode} when rows
// 1..SortedCount hold a non-index record with that code and market; others are
// left out.  An empty list writes an empty file.
Status WriteBlockMembers(const DataRoot& root, const store::Market& m, int pos,
                         std::span<const BlockMember> members);

// A selection result saved as a new block (the selection dialog's "保存结果"):
// CreateBlock(name cut to 10 bytes), its member file from `result` as
// WriteBlockMembers writes it but with the new number in every block field,
// and "\blk\blksele.158" as {n, 88888} + the same entries.  The result
// carries code and market, so no security is looked up by name.  Returns the
// new block's number.
Result<int> SaveResultAsBlock(const DataRoot& root, const store::Market& m, std::string_view name,
                              std::span<const BlockMember> result);

}  // namespace velmo::quotes
