#pragma once
// The panes of the multi-stock view as the store sees them: which security
// each pane shows (set by the view before it loads a pane), and what the pane
// loaders leave for the view to draw.  Panes are numbered 0..9.
//
// The state is one member of store::Market (Market::Panes).
#include <array>
#include <cstdint>

#include "store/bars.h"
#include "store/minute_store.h"

namespace velmo::store {

struct PaneState {
  int PaneCount = 0;  // 2, 4, 6 or 9 panes shown (16-bit in the original)

  // Set by the multi-stock view for each pane before it loads the pane.
  std::array<std::int32_t, kPaneSlots> PaneCode{};     // numeric code
  std::array<std::uint8_t, kPaneSlots> PaneMarket{};   // MarketCode
  std::array<int, kPaneSlots> PaneQuoteIdx{};          // QuoteTable row (16-bit)
  std::array<int, kPaneSlots> PaneSlot{};              // Slot (16-bit)

  // Written by the pane loaders: the last minute index of the pane's minute
  // series, or the number of bars loaded into PaneBars.
  std::array<int, kPaneSlots> PaneLength{};
  // Scale of the pane's minute chart: the security's high and low in
  // thousandths, and the largest one-minute volume of its series.
  std::array<float, kPaneSlots> PaneHigh{};
  std::array<float, kPaneSlots> PaneLow{};
  std::array<float, kPaneSlots> PaneMaxVolume{};

  // The minute series of the pane loaded last, positions 0..kChartMinutes;
  // made anew (all zero) by every LoadPaneMinuteLine.
  std::array<MinuteRec, kChartMinutes + 1> PaneMinuteLine{};
};

}  // namespace velmo::store
