#pragma once
// The investor's stock groups under DataRoot + "\blk", as files: the record
// layouts of the block index, of the member entries and of the list headers,
// and whole-file reads and writes.  The quote window's lists, the block
// editor and the selection engine's result lists all go through these.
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
// An entry names a security by Code and MarketCode together.  Record counts
// come from the file length by floor: a trailing part record is never read.
// Every rewrite of a whole file goes through a temporary file and a rename,
// so a failure leaves the old file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/quote_rec.h"

namespace velmo::store {

// ---------------------------------------------------------------- layouts

inline constexpr std::size_t kBlockIdxRecSize = 12;
inline constexpr std::size_t kBlockIdxNameSize = 10;
inline constexpr std::size_t kBlockEntrySize = 15;
inline constexpr std::size_t kBlockEntryNameSize = 8;
inline constexpr std::int32_t kListHeaderMarker = 88888;
inline constexpr int kOwnListCount = 5;          // OwnListNo 0..4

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
BlockEntry EntryOfQuote(const QuoteRec& q, std::int16_t field);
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
std::vector<BlockEntry> ReadBlockEntries(const DataRoot& root, std::string_view systemPath,
                                         std::size_t* beyondCap = nullptr);
// Entries of a header file: records 2..n + 1 of those present.  A header
// without 88888, a missing or short file gives none.
std::vector<BlockEntry> DecodeHeaderList(std::span<const std::byte> bytes);
std::vector<BlockEntry> ReadHeaderList(const DataRoot& root, std::string_view systemPath,
                                       std::size_t* beyondCap = nullptr);
// The bytes of a whole file: entries only / header {n, 88888} then entries.
std::vector<std::byte> EncodeBlockEntries(const std::vector<BlockEntry>& entries);
std::vector<std::byte> EncodeHeaderList(const std::vector<BlockEntry>& entries,
                                        const BlockEntry& header);
Status WriteBlockEntries(const DataRoot& root, std::string_view systemPath,
                         const std::vector<BlockEntry>& entries);

// The block index, records 1..floor(len / 12) in file order.
std::vector<BlockIdxRec> DecodeBlockIndex(std::span<const std::byte> bytes);
std::vector<BlockIdxRec> ReadBlockIndex(const DataRoot& root, std::size_t* beyondCap = nullptr);
Status WriteBlockIndex(const DataRoot& root, const std::vector<BlockIdxRec>& recs);

// The whole file, or nothing when it is missing or cannot be read.  Every
// block file is read to its cap (caps::kBlockFile: an entry a row behind a
// header entry); `beyondCap` gets the bytes a reader left (0 when it fitted).
std::vector<std::byte> ReadBlockFile(const DataRoot& root, std::string_view systemPath,
                                     std::size_t* beyondCap = nullptr);
// The block files of the folder (the index, the member files and own-stock
// lists, the last block and selection shown) longer than their cap, with the
// bytes their readers leave, by system path: what the start-up tells, since
// the lists that read them later have no place to.
std::vector<std::pair<std::string, std::size_t>> BlockFilesPastCap(const DataRoot& root);
// A file about to be edited: a missing one is empty, one that exists but
// cannot be read fails (so an edit never rewrites a file it did not see).
Result<std::vector<std::byte>> ReadBlockFileForEdit(const DataRoot& root, std::string_view systemPath);
// The header record of a header file as it stands ({0, 88888} when the file
// is shorter than one record).
BlockEntry HeaderRecord(std::span<const std::byte> bytes);

}  // namespace velmo::store
