#pragma once
// Where the list on screen came from.  Every builder of a list from a block
// file (own-stock lists, blocks, the last block shown, the last selection
// result) records its file here; every edit of list members (add, remove,
// reorder) and every reload acts on that file and on no other.  Every list
// build starts by forgetting it (RecreateShownList, quotes/display_list.h);
// the block-file loaders record their file at the end.
//
// As a second guard the rows placed are kept: a list whose rows are no longer
// the same multiset (another builder that did not forget the source) counts
// as having no source.  A reorder keeps the multiset, so it keeps the source.
#include <cstdint>
#include <string>
#include <vector>

namespace velmo::quotes {

enum class ShownSourceKind : std::uint8_t {
  None = 0,       // not a block-file list
  OwnList = 1,    // own-stock list Number (0..4); list 0 is block 0's file
  Block = 2,      // the member file of block Number
  LastBlock = 3,  // "\blk\blktemp.158", header record first
  LastSelection = 4,  // "\blk\blksele.158", header record first
};

struct ShownSource {
  ShownSourceKind Kind = ShownSourceKind::None;
  int Number = 0;          // OwnList: 0..4; Block: block number; else 0
  std::string Path;        // the file's system path ("\blk\blk005.158")
  std::vector<std::int16_t> Rows;  // QuoteTable rows placed, sorted ascending
  // The list is a name search's result.  Its ListKind and the rest still name
  // the list shown before it, so that list's tab and menu item must not count
  // as shown (ListKindShown).
  bool NameSearch = false;

  bool operator==(const ShownSource&) const = default;
};

}  // namespace velmo::quotes
