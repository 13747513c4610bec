#pragma once
// The live last bar of the K-line view: a received quote of the shown
// security merged into the last bar of Bars by the rule of the period
// (MergeLiveBar), and the partial redraw that follows it (RefreshKline).
//
// The merge itself is a pure function of the quote, the last bar and what the
// loaders left in LiveBarState; the Market-level MergeLiveBar applies it.  It
// never allocates, and a quote it cannot use (no bars, a zero, negative or
// non-finite price where one is needed, a negative volume or one below the
// bar's start) changes nothing: the bar keeps its last good values.
//
// Units as the loaders leave them: prices in yuan (the quote's thousandths /
// 1000, times RightsFactor while RightsMode is not 0, in every period); day
// and intraday volumes in shares (an index: its Amount / 100); week, month,
// 2-day and 3-day volumes in shares / 100 (index: Amount / 10,000); year
// volumes in shares / 10,000 (index: Amount / 1,000,000).
//
// Intraday bars follow the loader's grid: the trading day's minutes 1..240
// grouped BarMinutes at a time, a bar dated by its latest minute
// (MMDD * 10000 + hhmm).  A quote received while LastMinuteTime is hh:mm
// trades in the minute that the next minute tick stores (hh:mm + 1), so it
// belongs to that minute's bar; a bar's volume counts from the cumulative
// volume before the first quote of the bar, as the loader counts from the
// cumulative volume at the end of the bar before.  Merging a day's quotes
// therefore gives the bars a reload of the same minutes gives.
#include <cstdint>

#include "chart/kline_state.h"
#include "store/bars.h"
#include "store/market.h"

namespace velmo::chart {

struct KlineWindow;
struct KlineCursorMarks;
struct KlineCursorHooks;

// Minutes per bar of an intraday period (3..9); 0 for any other period.
std::int16_t BarMinutesOf(std::int16_t period);

struct LiveMergeInput {
  const store::QuoteRec& Quote;   // the received row, QuoteTable(CurIdx)
  const store::QuoteRec& Before;  // CurQuote before this merge
  std::int16_t Period = 0;        // CurPeriod
  bool Index = false;             // IsIndexMarket(CurMarket)
  std::uint8_t RightsMode = 0;
  float RightsFactor = 1.0f;
  std::int32_t DataDate = 0;        // yyyymmdd
  std::int32_t LastMinuteTime = 0;  // hhmm
  store::BarRec LastBar;            // Bars(BarCount), the zero bar without bars
  std::int32_t BarCount = 0;
  std::int64_t HighestPosition = 0;  // the last position Bars holds
  store::LiveBarState Live;
};

struct LiveMergeResult {
  bool Merged = false;  // false: nothing changes (the quote was not usable)
  bool Begun = false;   // a new bar was begun after the last one
  store::BarRec Bar;    // the new Bars(BarCount)
  std::int32_t BarCount = 0;
  store::LiveBarState Live;
};

LiveMergeResult MergeLiveBar(const LiveMergeInput& in);

// CurQuote := QuoteTable(CurIdx), the merge written into Bars, BarCount and
// LiveBarState, and LastBar of `range` kept on BarCount when it was there.
// A CurIdx outside the table, or bars held by the day editor
// (BarSet::LiveMergeHeld), change nothing but CurQuote.
LiveMergeResult MergeLiveBar(store::Market& m, VisibleRange& range, std::uint8_t rightsMode);

// The live refresh of the K-line view after a received quote of the shown
// security: the merge, the quote panel (unless a chip distribution holds its
// place), then, while the newest bar is on screen, the last bar in place, the
// last segment of every average line and every indicator window; the side
// panel; the titles of the selected bar (the last visible one without).
// A bar begun, a one-bar view, or a last bar beyond the scale of the view
// runs the full redraw instead of the in-place steps.  The selected bar is
// kept, with its line in every pane.
// `m` is the market whose current security `w` shows (its bars are w.Bars).
// `hooks`, when given, takes away the line the pointer drew for the selected
// bar with the keys' one before the last bar is painted again.
void RefreshKline(KlineWindow& w, store::Market& m, KlineCursorMarks& marks, const KlineCursorHooks* hooks = nullptr);

}  // namespace velmo::chart
