/*
 * Compares six consecutive bars with a stored pattern of yin and yang lines, and draws such a
 * pattern. SelTestHexagram finds the judged bar and the pattern, then leaves the comparison to
 * HexagramBarsMatch. Matching and drawing both call ValidHexagramPattern before they index into
 * the text.
 */
#include "selection/sel_hexagram.h"

#include "platform/palette.h"
#include "platform/utf8.h"

namespace velmo::selection {

bool ValidHexagramPattern(std::string_view pattern) {
  // Must come before the loop, which reads six characters; longer text passes and its tail is
  // ignored.
  if (pattern.size() < static_cast<std::size_t>(kSelHexagramLines)) return false;
  for (int k = 0; k < kSelHexagramLines; ++k)
    if (pattern[static_cast<std::size_t>(k)] != '0' && pattern[static_cast<std::size_t>(k)] != '1') return false;
  return true;
}

bool HexagramBarsMatch(const SelBars& v, int d, std::string_view pattern) {
  if (!ValidHexagramPattern(pattern)) return false;
  for (int k = 1; k <= kSelHexagramLines; ++k) {
    // For d = 20, k = 1 reads bar 15 and k = 6 reads bar 20.
    const store::BarRec& b = v.Bar(d - kSelHexagramLines + k);
    const bool yang = !(b.Close < b.Open);
    if (yang != (pattern[static_cast<std::size_t>(k - 1)] == '1')) return false;
  }
  return true;
}

bool SelTestHexagram(const SelBars& v, const SelHexagramTable* table, int p4, int p2) {
  const int d = v.LastBar - p2;
  // With LastBar = 10, P2 = 3 gives d = 7 and reads bars 2 to 7, while P2 = 4 gives d = 6 and
  // fails.
  if (d <= kSelHexagramLines) return false;
  if (!table || p4 < 1 || p4 > kSelHexagramCount) return false;
  return HexagramBarsMatch(v, d, table->Patterns[static_cast<std::size_t>(p4)]);
}

std::string YjListLine(std::string_view name, std::string_view text) {
  return std::string(Utf8Prefix(name, 4)) + " =====> " + std::string(text);
}

void DrawHexagramFigure(Canvas& c, std::string_view pattern) {
  c.Cls();
  if (!ValidHexagramPattern(pattern)) return;
  constexpr int kYellow = 14;
  const VbColor colour = QBColor(kYellow);
  for (int k = kSelHexagramLines; k >= 1; --k) {
    const double y = 95 - 10 * k;
    if (pattern[static_cast<std::size_t>(k - 1)] == '1') {
      c.Line(5, y, 85, y + 4, colour, LineKind::FilledBox);
    } else {
      c.Line(5, y, 40, y + 4, colour, LineKind::FilledBox);
      c.Line(50, y, 85, y + 4, colour, LineKind::FilledBox);
    }
  }
}

}  // namespace velmo::selection
