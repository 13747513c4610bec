#pragma once
// The live last bar of the K-line view: a received quote of the shown
// security merged into the last bar of Bars by the rule of the period
// (MergeLiveBar), and the partial redraw that follows it (RefreshKline).
//
// The merge itself is a pure function of the quote, the last bar, what the
// loaders left in LiveBarState and (intraday) today's series; the
// Market-level MergeLiveBar applies it.  It never allocates, and a quote it
// cannot use (no bars, a zero, negative or non-finite price where one is
// needed, a negative volume or one below the bar's base) changes nothing: the
// bar keeps its last good values.
//
// Units as the loaders leave them: prices in yuan (the quote's thousandths /
// 1000, times RightsFactor while RightsMode is not 0, in every period); day
// volumes in shares (an index: its Amount / 100); intraday volumes in shares
// (an index: its amount, as its 5-minute file holds it); week, month, 2-day
// and 3-day volumes in shares / 100 (index: Amount / 10,000); year volumes in
// shares / 10,000 (index: Amount / 1,000,000).
//
// Intraday bars are today's bars of the one rule the close of day writes its
// 5-minute bars with (store/intraday_bars.h), N-minute ones grouped from
// them: a quote goes into the last minute of today's series, the last minute
// the store recorded for the security, and the bar of that minute is made
// again from the series with the quote's figures in that minute.  Once the
// store has recorded another minute (the receive tick's, or the first after a
// start or a gap), today's bars are built again from the store, so merging a
// day's quotes gives the bars a reload of the same minutes gives, and the
// bars the day shows once its close has written them.
#include <cstdint>
#include <span>

#include "chart/kline_state.h"
#include "platform/data_root.h"
#include "store/bars.h"
#include "store/market.h"

namespace velmo::chart {

struct KlineWindow;
struct KlineCursorMarks;
struct KlineCursorHooks;

// Minutes per bar of an intraday period (3..9); 0 for any other period.
std::int16_t BarMinutesOf(std::int16_t period);

struct LiveMergeInput {
  const store::QuoteRec& Quote;  // the received row, QuoteTable(CurIdx)
  std::int16_t Period = 0;       // CurPeriod
  bool Index = false;            // IsIndexMarket(CurMarket)
  std::uint8_t RightsMode = 0;
  float RightsFactor = 1.0f;
  std::int32_t DataDate = 0;         // yyyymmdd
  store::BarRec LastBar;             // Bars(BarCount), the zero bar without bars
  std::int32_t BarCount = 0;
  std::int64_t HighestPosition = 0;  // the last position Bars holds
  store::LiveBarState Live;
  // Intraday periods: today's series 0..L that today's bars were built from
  // (Bars(BarCount) is the bar of minute L); empty when there are no bars of
  // today's minutes (the day closed, no trade yet), and the quote then only
  // lies over the last bar.
  std::span<const store::MinuteRec> Today = {};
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
// In an intraday period of the open day, a minute the store recorded since
// today's bars were built (or a trade that moved the end of today's series,
// or the first trade since) builds them again (RebuildTodayMinuteBars,
// prices times RightsFactor while rightsMode is not 0); the result is Begun
// when that changed a bar before the last or their count.  `root`: the
// folder of the trade file the end of a series without a recorded minute is
// read from (nullptr: no trade is known).  A CurIdx outside the table, or bars held by the day editor
// (BarSet::LiveMergeHeld), change nothing but CurQuote.
LiveMergeResult MergeLiveBar(store::Market& m, VisibleRange& range, std::uint8_t rightsMode, const DataRoot* root);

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
// bar with the keys' one before the last bar is painted again.  `root`: as
// for MergeLiveBar.
void RefreshKline(KlineWindow& w, store::Market& m, KlineCursorMarks& marks, const KlineCursorHooks* hooks = nullptr,
                  const DataRoot* root = nullptr);

}  // namespace velmo::chart
