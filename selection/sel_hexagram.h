#pragma once
// The hexagram reading of bars for the selection: six consecutive bars, oldest
// first, give the six lines of a hexagram from the bottom up, a bar whose
// close is at or above its open a yang line ("1"), any other a yin line
// ("0").  SelTestHexagram is the condition test of the 64 hexagram items
// (condition types 60..123); the hexagram window's run reads the same.
//
// The patterns come from the hexagram table read at start-up, copied into a
// SelHexagramTable the engine holds (the selection does not link the table's
// owner).  An entry whose pattern is not six characters "0"/"1" (an entry the
// file did not reach) is no hexagram and matches no bars.
#include <array>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "selection/sel_context.h"

namespace velmo::selection {

inline constexpr int kSelHexagramCount = 64;
inline constexpr int kSelHexagramLines = 6;

// Entries 1..64 by hexagram number; entry 0 is never used.
struct SelHexagramTable {
  std::array<std::string, kSelHexagramCount + 1> Patterns{};
};

// Whether `pattern` begins with six characters each "0" or "1".
bool ValidHexagramPattern(std::string_view pattern);

// Whether bars d - 5 .. d follow `pattern` (character k for bar d - 6 + k).
// A pattern that is not valid matches nothing; bars outside 1..BarCount read
// as the zero bar (yang).
bool HexagramBarsMatch(const SelBars& v, int d, std::string_view pattern);

// SelTestHexagram(P4, P2): d = LastBar - P2; false when d is not above 6, when
// P4 is outside 1..64 or names an entry that is no hexagram, or when `table`
// is null; else whether the six bars ending at d follow hexagram P4.
bool SelTestHexagram(const SelBars& v, const SelHexagramTable* table, int p4, int p2);

// A line of the hexagram window's List1: the first four characters of the
// name, " =====> ", then the text.
std::string YjListLine(std::string_view name, std::string_view text);

// The hexagram window's Pic1 (pixels): cleared, then line k of `pattern` as a
// bar 5 pixels high at y = 95 - 10k (line 6 at the top), a yang line one
// filled bar from x 5 to 85, a yin line two, 5..40 and 50..85, in palette
// colour 14.  A pattern that is not valid leaves the picture clear.
void DrawHexagramFigure(Canvas& c, std::string_view pattern);

}  // namespace velmo::selection
