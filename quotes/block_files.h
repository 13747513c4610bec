#pragma once
// The investor's stock groups under DataRoot + "\blk" in the quote window:
// the loaders that turn the five own-stock lists, the named blocks, the copy
// of the last block shown and the last selection result into the quote
// table's display list, and the member edits of the list on screen.  The
// files themselves are store/block_file.h; the block editor's edits of them
// store/block_edits.h.
//
// An entry stands for the first QuoteTable row 1..QuoteCount with its code and
// market.  A failed step is reported, skipped, and leaves memory as it was;
// nothing here shows a message.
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
#include "quotes/display_list.h"
#include "quotes/view_state.h"
#include "store/block_edits.h"
#include "store/block_file.h"
#include "store/market.h"

namespace velmo::quotes {

// The block-file records and whole files, and the block edits, as the quote
// window uses them (store/block_file.h, store/block_edits.h).
using store::BlockEntry;
using store::BlockIdxRec;
using store::BlockMember;
using store::kBlockEntryNameSize;
using store::kBlockEntrySize;
using store::kBlockIdxNameSize;
using store::kBlockIdxRecSize;
using store::kBlockIndexPath;
using store::kFixedBlockCount;
using store::kLastBlockPath;
using store::kLastSelectionPath;
using store::kListHeaderMarker;
using store::kOwnListCount;
using store::BlockMemberPath;
using store::BlockName;
using store::BlockNameLine;
using store::blksave;
using store::CreateBlock;
using store::DecodeBlockEntries;
using store::DecodeBlockEntry;
using store::DecodeBlockIdxRec;
using store::DecodeBlockIndex;
using store::DecodeHeaderList;
using store::DeleteBlock;
using store::EncodeBlockEntries;
using store::EncodeBlockEntry;
using store::EncodeBlockIdxRec;
using store::EncodeHeaderList;
using store::EntryName;
using store::EntryNameLine;
using store::EntryOfQuote;
using store::HeaderCount;
using store::ListHeader;
using store::OwnListPath;
using store::ReadBlockEntries;
using store::ReadBlockIndex;
using store::ReadBlockMembers;
using store::ReadHeaderList;
using store::RenameBlock;
using store::SaveResultAsBlock;
using store::SetBlockName;
using store::WriteBlockEntries;
using store::WriteBlockIndex;
using store::WriteBlockMembers;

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
// The append itself, whatever list is on screen: `row`'s security as record
// n + 1 of own-stock list k, n its whole records, unless the list already
// holds that code and MarketCode.  The file is created when missing.
AddResult AppendToOwnList(const store::Market& m, const DataRoot& root, int k, int row);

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

// Keeps the window's block numbers in step after DeleteBlock(pos): a source or
// ShownBlockNo above pos moves down one; one equal to pos is forgotten (0).
void NoteBlockDeleted(ViewState& v, int pos);

}  // namespace velmo::quotes
