#pragma once
// The marks of the signal rules on the day chart: the bottom-signal glyphs
// (an up-arrow with the day of the month in the volume pane and a glyph of
// the kind under the bar's low in the price pane) and the risk-warning marks.
// Only the day period of a security shows them; an index, or any other
// period, shows none whatever the signal arrays hold.  The marks are printed
// over the chart and not tracked: the next full redraw takes them away.
//
// The signal arrays (one byte per bar of Bars) come from the signal rules of
// the classic analyses (analysis/signals), and the risk-warning glyph from
// the buy/sell marks of the indicator engine; unconnected, the hooks give
// empty arrays and draw nothing.
#include <cstdint>
#include <functional>
#include <span>

namespace velmo::chart {

struct KlineWindow;

struct KlineSignalHooks {
  // BottomSignals: 0 none, else the kind (the rules write 1 and 2; the
  // painters also know a kind 3).  RiskWarnings: 1 a warning.
  std::function<std::span<const std::uint8_t>()> BottomSignals = [] { return std::span<const std::uint8_t>(); };
  std::function<std::span<const std::uint8_t>()> RiskWarnings = [] { return std::span<const std::uint8_t>(); };
  // The warning glyph above the bar at visible position `position`
  // (1 = FirstBar) on the price pane.
  std::function<void(std::int16_t position)> DrawArrowMark = [](std::int16_t) {};
};

// Whether the chart shows the marks at all: the day period of a security.
bool ShowsSignalMarks(int curMarket, std::int16_t curPeriod);

// One bar's marks of kind 1 ("W"), 2 ("↑") or 3 ("◇") at the bar's x.
void DrawBottomGlyph1(KlineWindow& w, float x, std::int16_t bar);
void DrawBottomGlyph2(KlineWindow& w, float x, std::int16_t bar);
void DrawBottomGlyph3(KlineWindow& w, float x, std::int16_t bar);
// The painter of `kind`; any other kind draws nothing.
void DrawBottomGlyph(KlineWindow& w, float x, std::int16_t bar, int kind);

// The marks of bars first..last (first below last), while flag is 1 and the
// switch is on.
void DrawBottomSignals(KlineWindow& w, std::int16_t first, std::int16_t last, std::int16_t flag);
void DrawRiskWarnings(KlineWindow& w, const KlineSignalHooks& hooks, std::int16_t first, std::int16_t last,
                      std::int16_t flag);

}  // namespace velmo::chart
