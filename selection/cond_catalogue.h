#pragma once
// BuildCondCatalog: the condition catalogue of the selection dialog, rebuilt
// from built-in data at every opening.  144 items: the 80 condition types 0..59
// and 124..143 in eight categories with their default parameters, and one item
// per hexagram (types 60..123) in a ninth, named from the hexagram table.
//
// Three numbers of an item differ: its catalogue index (its place in the
// table, which follows the tree from top to bottom), its condition type (the
// test and the description) and its place under its category node.  The tree
// carries the index of each item node, so two items that show the same text
// (hexagrams with blank or repeated names) never map to one entry.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/cond_catalog.h"

namespace velmo::selection {

// One entry of the hexagram table as the catalogue and the descriptions read
// it: the 8-character name field and the 50-character text field, UTF-8, as
// stored (blank padded or not).  Entry n of a list is hexagram n + 1; a list
// shorter than 64 leaves the later hexagrams with empty fields.
struct HexagramItem {
  std::string Name;
  std::string Text;
};

inline constexpr int kCatalogueItems = 144;      // entries 0..143
inline constexpr int kCatalogueSlots = 145;      // 0..144; 144 stays empty
inline constexpr int kCatalogueLast = 143;       // CondCatalogLast after a build
inline constexpr int kHexagramCount = 64;
inline constexpr int kFirstHexagramIndex = 80;   // entry 79 + n is hexagram n
inline constexpr int kFirstHexagramType = 60;    // type 59 + n is hexagram n
inline constexpr int kLastHexagramType = 123;

inline bool IsHexagramType(int type) { return type >= kFirstHexagramType && type <= kLastHexagramType; }

// One root node of the tree: its text and the catalogue indexes of its item
// nodes, in order.
struct CatalogueCategory {
  std::string_view Text;
  std::vector<int> Items;
};
using CatalogueTree = std::vector<CatalogueCategory>;

// The nine category texts, in tree order.
std::span<const std::string_view> CatalogueCategoryTexts();

// The text an item node shows: the entry's text without blanks at either end.
std::string CatalogueNodeText(const store::CondRec& item);

// The first four characters of a hexagram's name field, blank padded to four
// when the field is shorter (an empty or missing entry gives four blanks).
std::string HexagramShortName(std::span<const HexagramItem> table, int hexagram);

// Re-creates `c` with slots 0..144 (the settings file's copy and every earlier
// edit are dropped), fills entries 0..143 with their names, types and default
// parameters, sets CondCatalogLast to 143 and all three option bytes of every
// entry to 1 (period and join stay 0), and returns the tree: nine categories,
// 144 item nodes.
CatalogueTree BuildCondCatalog(store::CondCatalog& c, std::span<const HexagramItem> hexagrams);

}  // namespace velmo::selection
