/*
 * Builds what the hexagram panel shows for bar p and paints it. HexagramPanelOf reads six bars
 * ending at p, looks their pattern up in the table and fills a view; PaintHexagramPanel then draws
 * from that view alone, without touching bars or table. The ClassicBars accessors at the top give
 * the charts a bounded bar range.
 */
#include <algorithm>
#include <string>

#include "analysis/classic/classic_panels.h"
#include "platform/palette.h"
#include "platform/utf8.h"

namespace velmo::analysis {

namespace {
const store::BarRec kZeroBar{};
}  // namespace

std::int32_t ClassicBars::First() const { return std::max<std::int32_t>(FirstBar, 1); }

// Index 0 is not a visible bar, so five records give at most 4. With no bars this is at most 0,
// below First(), and loops from First() to Last() do nothing.
std::int32_t ClassicBars::Last() const {
  const std::int64_t room = Bars.empty() ? 0 : static_cast<std::int64_t>(Bars.size()) - 1;
  return static_cast<std::int32_t>(std::min<std::int64_t>({LastBar, BarCount, room}));
}

const store::BarRec& ClassicBars::Bar(std::int32_t i) const {
  return i >= 0 && static_cast<std::size_t>(i) < Bars.size() ? Bars[static_cast<std::size_t>(i)] : kZeroBar;
}

HexagramPanelView HexagramPanelOf(const HexagramTable& t, std::span<const store::BarRec> bars, int p) {
  HexagramPanelView v;
  if (p >= 0 && static_cast<std::size_t>(p) < bars.size()) v.Date = bars[static_cast<std::size_t>(p)].Date;
  // Yang[0] is bar p itself, the newest, while the pattern string runs oldest first.
  for (int k = 0; k < 6; ++k) v.Yang[static_cast<std::size_t>(k)] = HexagramYang(bars, p - k);
  const std::array<char, kHexagramPatternSize> pattern = HexagramPattern(bars, p);
  v.Entry = FindHexagram(t, std::string_view(pattern.data(), pattern.size()));
  if (v.Entry == 0) return v;
  const HexagramRec& e = t.Entries[static_cast<std::size_t>(v.Entry)];
  v.Name = e.Name;
  const std::string_view first = Utf8Prefix(e.Text, 12);
  v.Line1 = first;
  // first.size() counts bytes, not characters, so the second line starts exactly where the first
  // was cut.
  v.Line2 = Utf8Prefix(std::string_view(e.Text).substr(first.size()), 12);
  return v;
}

std::string HexagramDateCaption(const HexagramPanelView& v) { return "日期：" + std::to_string(v.Date); }

void PaintHexagramPanel(Canvas& c, const HexagramPanelView& v) {
  c.Cls();
  c.SetFontSize(11);
  const VbColor yellow = QBColor(14);
  for (int k = 0; k < 6; ++k) {
    // The newest bar is on top at y = 20 and the oldest of the six at y = 70.
    const double y = 20 + 10 * k;
    if (v.Yang[static_cast<std::size_t>(k)]) {
      c.Line(10, y, 100, y + 4, yellow, LineKind::FilledBox);
    } else {
      c.Line(10, y, 50, y + 4, yellow, LineKind::FilledBox);
      c.Line(60, y, 100, y + 4, yellow, LineKind::FilledBox);
    }
  }
  if (v.Entry == 0) return;
  const std::pair<double, const std::string*> texts[] = {{20, &v.Name}, {40, &v.Line1}, {60, &v.Line2}};
  for (const auto& [y, text] : texts) {
    c.SetCurrentX(120);
    c.SetCurrentY(y);
    c.Print(*text);
  }
}

}  // namespace velmo::analysis
