#pragma once
// The hexagram table \vmyjfb.cfg: 64 records of a six-line pattern with the
// hexagram's name and a short saying, read once at start-up and only read
// afterwards (the hexagram panel, the selection's hexagram test and its
// dialogs).
//
// HexagramRec on file, 74 bytes, no separators:
//   offset size  field     content
//   0      6     pattern   six characters "1" (yang) or "0" (yin), the first
//                          for the oldest of six bars, the last the newest
//   6      8     name      GBK, padded with NUL
//   14     50    text      GBK, padded with NUL
//   64     10    reserved  kept as read, never interpreted
//
// A yang bar is one whose close is not below its open.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/data_root.h"
#include "store/bar_rec.h"

namespace velmo::analysis {

inline constexpr std::size_t kHexagramRecSize = 74;
inline constexpr std::size_t kHexagramPatternSize = 6;
inline constexpr std::size_t kHexagramNameSize = 8;
inline constexpr std::size_t kHexagramTextSize = 50;
inline constexpr std::size_t kHexagramReservedSize = 10;
inline constexpr int kHexagramEntries = 64;
inline constexpr std::string_view kHexagramFilePath = "\\vmyjfb.cfg";

// One entry, its fields decoded to UTF-8.  A double-byte character that a
// field cuts in half is left out; a byte that is no GBK character shows as '?'.
struct HexagramRec {
  std::string Pattern;  // up to the first NUL; only six '0'/'1' ever match
  std::string Name;     // up to the first NUL
  // Every NUL of the field read as a blank, trailing blanks dropped (what is
  // printed looks the same).
  std::string Text;
  std::array<std::byte, kHexagramReservedSize> Reserved{};
  bool operator==(const HexagramRec&) const = default;
};

HexagramRec decodeHexagramRec(std::span<const std::byte, kHexagramRecSize> in);
// Texts are cut at a whole character to their field and padded with NUL.
void encodeHexagramRec(const HexagramRec& r, std::span<std::byte, kHexagramRecSize> out);

// Entries 1..64; entry 0 exists and is never filled.  An entry the file did
// not reach is empty and matches no pattern.
struct HexagramTable {
  std::array<HexagramRec, kHexagramEntries + 1> Entries{};
  int Count = 0;  // entries read, 0..64
};

// Reads `DataRoot`\vmyjfb.cfg into a fresh table: the file's length / 74
// records rounded half to even, at most 64.  The missing bytes of a last
// record the file holds only in part read as 0.  A missing or unreadable file
// leaves the table empty.  Returns the entries read.  A file past its cap
// (caps::kHexagramTable, the 64 records) is read to the cap; `beyondCap`
// gets the bytes it left (0 when it fitted).
int LoadHexagramTable(const DataRoot& root, HexagramTable& t, std::size_t* beyondCap = nullptr);
// The same from the file's bytes.
int LoadHexagramTable(std::span<const std::byte> file, HexagramTable& t);

// The pattern of bars p-5..p, oldest first: '1' for a yang bar, '0' for a yin
// one; a position before bar 1 or past the array counts as yang (the zero
// bar).  `bars[i]` is bar i.
std::array<char, kHexagramPatternSize> HexagramPattern(std::span<const store::BarRec> bars, int p);
// Whether bar `i` of `bars` is yang (see HexagramPattern).
bool HexagramYang(std::span<const store::BarRec> bars, int i);

// The entry (1..64) of the first whose pattern equals `pattern` exactly; 0
// when none does.
int FindHexagram(const HexagramTable& t, std::string_view pattern);

}  // namespace velmo::analysis
