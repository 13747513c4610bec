#pragma once
// The chart window's key-down handler: one ordered table of keys, each row a
// key code with the shift state it needs, the condition it acts under and its
// command.  The handler sees every key of the window before its controls (the
// menu shortcuts reach their menu items instead) and tests the rows in order;
// Esc acts in two stages, the first before every other row, the second after.
//
// Selected bars: CursorBar 0 or below is "no bar selected" for every row.
#include <cstdint>

#include "chart/chart_commands.h"
#include "chart/kline_state.h"

namespace velmo::chart {

// Runs the row of `keyCode` with shift mask `shift` (1 Shift, 2 Ctrl, 4 Alt).
// True when a row of the table matched the key and its shift state (whether
// or not its condition let it act), false for a key the table does not know.
bool ChartKeyDown(const ChartCommandEnv& k, int keyCode, int shift);

// --- The steps of the rows, for the rows and their tests ------------------

// The zoom steps: "-" shows fewer bars (at least 16), "+" more.  Fewer:
// 256 above 512, 128 from 257, 64 from 129, 32 from 65, 16 from 33, else 8.
// More: 256 from 512, 128 from 256, 64 from 128, 32 from 64, 16 from 32,
// else 8; a result above both barCount and 256 becomes barCount.  The two
// undo each other: 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, ...
std::int16_t FewerBars(std::int16_t visibleBars);
std::int16_t MoreBars(std::int16_t visibleBars, int barCount);

// Paging keeps visibleBars bars and one bar shared with the page before.
// Left only when FirstBar > 1, right only when LastBar < barCount; otherwise
// the range comes back unchanged.
VisibleRange PageLeft(VisibleRange r, std::int16_t visibleBars, int barCount);
VisibleRange PageRight(VisibleRange r, std::int16_t visibleBars, int barCount);

// The indicator id one on (forward) or one back from `id` among the built-in
// ids 0..last, wrapping: below 0 gives last, above last gives 0.
std::int16_t CycledIndicator(std::int16_t id, bool forward, std::int16_t last);

// StepStock: the previous (1) or next (2) entry of the current list with
// wrap-around; ShownPos moves even when the list is empty, and nothing else
// happens then.  The entry becomes the current security and the view shows
// it.
void StepStock(const ChartCommandEnv& k, int direction);
// StepStockInTable: the previous (1) or next (2) record of the quote table
// among its sorted records 1..SortedCount, without wrap-around; nothing when
// the current security is not among them or is the first (last) of them.
// ShownPos stays.
void StepStockInTable(const ChartCommandEnv& k, int direction);

// Makes QuoteTable row `row` the current security (market, six-digit code,
// row, slot); false and nothing changed for a row outside 1..QuoteCount.
bool MakeCurrent(store::Market& m, int row);

// The current view shows the current security afresh: the minute line, the
// kept drawings while they are kept, and the chart in the minute view; in the K-line view the bars, the day-information
// pop-up and the day's big-trade list closed, and the full redraw.
void ShowCurrentSecurity(const ChartCommandEnv& k);

}  // namespace velmo::chart
