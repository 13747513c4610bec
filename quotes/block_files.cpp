/*
 * Turns block files into the quote window's shown list and writes edits of that list back to the
 * file it came from. A loader starts the list, places the rows its entries match, and ends by
 * recording the source; the edits later ask CurrentShownSource for that record to learn which file
 * to change. Plain files and files with a header record both pass through ReadSource and
 * WriteSource, so the edits need not tell them apart. Rows sit in ShownList from position 1 on,
 * and position 0 is left unused.
 */
#include "quotes/block_files.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/record_file.h"
#include "platform/record_image.h"
#include "store/quote_code_index.h"

namespace velmo::quotes {

namespace {

bool SameSecurity(const BlockEntry& e, std::int32_t code, std::uint8_t market) {
  return e.Code == code && e.MarketCode == market;
}

// Packs both values into one map key, the code above and the market in the low 8 bits: code 1 in
// market 33 gives 1 * 256 + 33 = 289. The step through uint32_t keeps a negative code from
// spreading its sign over the upper half.
std::uint64_t KeyOf(std::int32_t code, std::uint8_t market) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(code)) << 8) | market;
}

// The first row 1..QuoteCount holding the entry's code and market, 0 none.
int RowOfEntry(const store::Market& m, const BlockEntry& e) {
  const int row = store::QuoteRowOf(m, e.Code, e.MarketCode);
  // The looked-up row is checked against the table itself, so a row out of range, or one that
  // holds another security, counts as no match.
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
  // Position 0 is not filled, so a list of n elements takes n - 1 rows; rows beyond that are
  // dropped silently, and a caller notices only by ShownCount standing still.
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

// Ending a list: scroll ranges, then the source the list came from.
void EndList(ViewState& v, const store::Market& m, ShownSourceKind kind, int number, std::string path) {
  // Runs after the rows are placed, since the scroll ranges follow from how many there are.
  SetListScrollRanges(v, m.Settings);
  RecordShownSource(v, kind, number, std::move(path));
}

bool IsHeaderKind(ShownSourceKind k) {
  return k == ShownSourceKind::LastBlock || k == ShownSourceKind::LastSelection;
}

// A source file's entries and, for header files, its header.
struct SourceContent {
  std::vector<BlockEntry> Entries;
  BlockEntry Header;
};
SourceContent ReadSource(const DataRoot& root, const ShownSource& src) {
  const auto bytes = store::ReadBlockFile(root, src.Path);
  SourceContent c;
  if (IsHeaderKind(src.Kind)) {
    c.Entries = DecodeHeaderList(bytes);
    c.Header = store::HeaderRecord(bytes);
  } else {
    c.Entries = DecodeBlockEntries(bytes);
  }
  return c;
}

Status WriteSource(const DataRoot& root, const ShownSource& src, const SourceContent& c) {
  if (IsHeaderKind(src.Kind)) {
    // The marker is set afresh: a header read from a file that lacked it would otherwise go back
    // unchanged, and a header file without the marker reads as empty.
    BlockEntry header = c.Header;
    header.Code = kListHeaderMarker;
    return RewriteSystemFile(root, src.Path, EncodeHeaderList(c.Entries, header));
  }
  return WriteBlockEntries(root, src.Path, c.Entries);
}

}  // namespace

// ------------------------------------------------------------------ loaders

void chgSellx(ViewState& v, const store::Market& m, const DataRoot& root, int blockNo) {
  StartList(v, m);
  std::string path;
  ShownSourceKind kind = ShownSourceKind::None;
  int number = 0;
  // A list number from 1 to 4 wins over blockNo, which counts only while OwnListNo is 0. OwnListNo
  // 2 with block 5 shows list 2; OwnListNo 0 with block 5 shows block 5.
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
  // A negative number gives an empty path, hence an empty list recorded without a source.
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
  // Compares without regard to the case of A to Z, so "\BLK\BLKTEMP.158" is still taken for the
  // last-block copy. Other bytes must match exactly, which keeps the result independent of the
  // locale.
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
    // PlaceRow reports nothing, so an unchanged count is the sign of a full list. The row that
    // found no room is left out of the file too, which keeps file and screen alike.
    const int before = v.ShownCount;
    PlaceRow(v, row);
    if (v.ShownCount == before) break;  // the list is full
    entries.push_back(EntryOfQuote(m.QuoteTable[row], 1));
  }
  BlockEntry header = ListHeader(static_cast<int>(entries.size()));
  // An empty result keeps the plain header, as back() must not be called on an empty vector.
  if (!entries.empty()) {
    header.Name = entries.back().Name;
    header.MarketCode = entries.back().MarketCode;
  }
  (void)RewriteSystemFile(root, kLastSelectionPath, EncodeHeaderList(entries, header));
  EndList(v, m, ShownSourceKind::LastSelection, 0, std::string(kLastSelectionPath));
  // Called last, so the redraw finds rows, scroll ranges and source already in place.
  hooks.hqdisp();
}

void ConnectBlockListHooks(QuoteViewHooks& hooks, ViewState& v, const store::Market& m, const DataRoot& root) {
  // The view is captured by reference: OwnListNo is read when the hook fires, not when it is
  // connected.
  hooks.chgSellx = [&v, &m, &root](int blockNo) { chgSellx(v, m, root, blockNo); };
  hooks.chgtmpSellx = [&v, &m, &root](std::string_view path) { chgtmpSellxPath(v, m, root, path); };
}

// --------------------------------------------------------- the shown source

bool ReloadShownList(ViewState& v, const store::Market& m, const DataRoot& root) {
  const ShownSource* src = CurrentShownSource(v);
  if (!src) return false;
  // Copied out first, because the loaders below record a new source in the view while these values
  // are still needed.
  const ShownSource s = *src;
  switch (s.Kind) {
    case ShownSourceKind::OwnList: {
      // chgSellx picks its file by v.OwnListNo, which may have changed since the list was loaded.
      // The recorded number is put in for the call and the current one restored after it. Block 0
      // is passed so that number 0 leads back to list 0's own file and not to a block.
      const int keep = v.OwnListNo;
      v.OwnListNo = s.Number;
      chgSellx(v, m, root, 0);
      v.OwnListNo = keep;
      return true;
    }
    // A block comes back through chgBlkSellx even when chgSellx loaded it, so in the block tab the
    // last-block copy is renewed as well.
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
  // Refused before the file is touched: the append changes only the file, and the table on screen
  // would no longer match it.
  if (const ShownSource* src = CurrentShownSource(v); src && src->Path == path) return AddResult::TargetShown;
  return AppendToOwnList(m, root, k, row);
}

AddResult AppendToOwnList(const store::Market& m, const DataRoot& root, int k, int row) {
  if (k < 0 || k >= kOwnListCount || row < 1 || row > LastListableRow(m)) return AddResult::Failed;
  const std::string path = OwnListPath(k);
  const store::QuoteRec& q = m.QuoteTable[row];
  // A missing list reads as empty here, which lets the first add create it.
  const auto bytes = store::ReadBlockFileForEdit(root, path);
  if (!bytes) return AddResult::Failed;  // an unreadable list is not written blind
  const auto entries = DecodeBlockEntries(*bytes);
  for (const BlockEntry& e : entries)
    if (SameSecurity(e, q.Code, q.MarketCode)) return AddResult::AlreadyPresent;
  // Appended as record n + 1 in place (n the whole records: a part record at
  // the end is written over): the entries before it are not touched.
  auto file = root.ResolveForWrite(path);
  if (!file) return AddResult::Failed;
  auto rf = RecordFile::Open(*file, kBlockEntrySize, OpenMode::ReadWriteCreate);
  if (!rf) return AddResult::Failed;
  std::array<std::byte, kBlockEntrySize> rec{};
  EncodeBlockEntry(EntryOfQuote(q, 0), rec);
  // With three whole 15-byte records and 7 stray bytes, entries.size() is 3, and the new entry
  // becomes record 4 at offset 45, over the stray bytes.
  if (!rf->WriteRecord(static_cast<std::int64_t>(entries.size()) + 1, rec)) return AddResult::Failed;
  // Flushed before answering Added, so that a failure to write out buffered data is reported too.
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
  // A security not in the file causes no write, but the list is still reloaded and redrawn.
  if (c.Entries.size() != before) {
    // A failed write returns before the reload, leaving the list on screen as it was.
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
  // Counts the entries of each security already matched. If the file holds A at 0 and 2, the first
  // A shown takes 0, the second takes 2, and a third finds none left and is skipped, so the file
  // cannot grow.
  std::map<std::uint64_t, std::size_t> taken;
  std::vector<bool> used(c.Entries.size(), false);
  std::vector<BlockEntry> out;
  out.reserve(c.Entries.size());
  // Position 0 holds no row, hence size - 1; the smaller bound also keeps a too large ShownCount
  // from reading past the end.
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
  // Entries that no shown row took keep their bytes, Field included, while taken ones were rebuilt
  // from the table with Field 0. A file A, B, X, C shown as B, A, C becomes B, A, C, X.
  for (std::size_t i = 0; i < c.Entries.size(); ++i)
    if (!used[i]) out.push_back(c.Entries[i]);
  c.Entries = std::move(out);
  if (Status st = WriteSource(root, *src, c); !st) return st;
  return true;
}

// ------------------------------------------------------ block management

void NoteBlockDeleted(ViewState& v, int pos) {
  // Blocks behind the deleted one move down by one, so after deleting 45 a source of 47 becomes 46
  // and its path must follow. Call this only once the delete has succeeded, or the numbers point
  // at the wrong files.
  if (v.Source.Kind == ShownSourceKind::Block) {
    if (v.Source.Number == pos) {
      ForgetShownSource(v);
    } else if (v.Source.Number > pos) {
      --v.Source.Number;
      v.Source.Path = BlockMemberPath(v.Source.Number);
    }
  }
  // Adjusted on its own, since it may name another block than the source does.
  if (v.ShownBlockNo == pos) v.ShownBlockNo = 0;
  else if (v.ShownBlockNo > pos) --v.ShownBlockNo;
}

}  // namespace velmo::quotes
