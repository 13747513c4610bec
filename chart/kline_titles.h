#pragma once
// The title lines of the K-line view for one bar: the price average lines'
// days and values on the price pane, the volume average lines' on the volume
// pane, and the indicator lines' values beside each indicator window's legend.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "chart/kline_state.h"
#include "platform/canvas.h"
#include "store/settings_file.h"

namespace velmo::chart {

inline constexpr int kIndicatorPanes = 4;  // picA(0..3)

struct KlineTitlePanes {
  Canvas* picK = nullptr;
  Canvas* picN = nullptr;
  std::array<Canvas*, kIndicatorPanes> picA{};
};

struct KlineTitleInputs {
  const KlineBuffers& Buffers;
  // The average lines of period slot DrawPeriod; nullptr prints none.
  const store::PriceAvgLines* PriceLines = nullptr;
  const store::VolAvgLines* VolLines = nullptr;
  chart::VisibleRange VisibleRange;
  std::int16_t IndicatorWindows = -1;  // windows minus one
  // Indicator line 1..4 at a visible position of pane 1..4 (the indicator
  // engine's values); empty or 0 prints nothing, unless PaneLineValued says
  // the 0 is a value (a user formula's line).
  std::function<float(int line, int position, int pane)> PaneLineValue;
  // The security is quoted to the thousandth (a fund, a B share): the values
  // get a third decimal, as the quote table prints its prices.
  bool Thousandths = false;
  std::function<bool(int line, int position, int pane)> PaneLineValued;
};

// Whether a security's prices are quoted to the thousandth of a yuan (or
// dollar): the funds of both exchanges (codes 500000 to 599999 in Shanghai,
// 150000 to 189999 in Shenzhen) and the Shanghai B shares.  The quote table
// prints their third decimal; shares move in hundredths.
bool QuotedInThousandths(int marketCode, std::string_view code);



// A position below 0 or beyond the visible bars is the last visible position
// (LastBar - FirstBar + 1); 0 and the positions on screen stay.
std::int16_t CorrectTitlePosition(std::int16_t position, const chart::VisibleRange& range);

// Prints the titles for `position` (1 = FirstBar), corrected first and the
// corrected value written back.  A line or position outside the value tables
// prints its label alone.
void DrawChartTitles(const KlineTitleInputs& in, const KlineTitlePanes& panes, std::int16_t& position);

}  // namespace velmo::chart
