#pragma once
// The bar arrays of the chart: the current security's bars for the current
// chart period, the market index's bars and one multi-stock pane's bars, with
// what the loaders leave behind for the chart's live refresh.
//
// Every bar array is 1-based: the bars stand at positions 1..count, oldest
// first; position 0 exists and stays all zero.  A load makes the array anew,
// zero-filled, with room after the last bar (the live refresh of the chart and
// the day editor write into it).  The arrays are sized from the data, never
// from an estimate that could drop bars.
//
// The state is one member of store::Market (Market::Kline).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/record_file.h"
#include "store/bar_rec.h"
#include "store/quote_rec.h"

namespace velmo::store {

// ChartPeriod: the chart period code.
namespace ChartPeriod {
inline constexpr std::int16_t kDay = 0;
inline constexpr std::int16_t kWeek = 1;
inline constexpr std::int16_t kMonth = 2;
inline constexpr std::int16_t kMin5 = 3;
inline constexpr std::int16_t kMin10 = 4;
inline constexpr std::int16_t kMin15 = 5;
inline constexpr std::int16_t kMin30 = 6;
inline constexpr std::int16_t kMin45 = 7;
inline constexpr std::int16_t kMin60 = 8;
inline constexpr std::int16_t kMin120 = 9;
inline constexpr std::int16_t kDay2 = 10;
inline constexpr std::int16_t kDay3 = 11;
inline constexpr std::int16_t kYear = 12;
}  // namespace ChartPeriod

// Where the bar loaders left the last bar, for the chart's live refresh.
struct LiveBarState {
  // Minutes per bar of the intraday period last loaded (5..120); kept while
  // other periods are shown.
  std::int16_t BarMinutes = 0;
  // Minutes since midnight (hh * 60 + mm) of the first minute of today's
  // last bar (09:30 for the day's first).
  std::int32_t BarStartMinute = 0;
  // The security's cumulative day volume (whole shares) at which today's
  // last bar's volume starts counting: at the end of the bar before it, 0 for
  // the day's first.
  std::int32_t BarStartVolume = 0;
  // Week, month, year, 2-day and 3-day bars: the current security's Volume
  // (an index: its Amount) at the moment today's quote joined the last bar.
  float LiveBase = 0.0f;
};

inline constexpr int kPaneSlots = 10;  // multi-stock panes 0..9

struct BarSet {
  // The current security's bars for the chart's current period.
  std::vector<BarRec> Bars = std::vector<BarRec>(1);
  std::int32_t BarCount = 0;

  // The composite index of the current security's exchange (000001 or
  // 399001), day, week, month, 2-day and 3-day periods only.
  std::vector<BarRec> IndexBars = std::vector<BarRec>(1);
  std::int32_t IndexBarCount = 0;  // 16-bit in the original
  // CurPeriod * 100 + 1 (Shanghai) or + 2 (Shenzhen) of what IndexBars holds;
  // 0 matches nothing.  The consumers compare and store it (UseIndexKline).
  std::int16_t IndexBarsKey = 0;

  // The bars of the multi-stock pane loaded last; its count goes to the pane's
  // PaneLength.
  std::vector<BarRec> PaneBars = std::vector<BarRec>(1);

  LiveBarState Live;

  // The key of the date last given to DateWeekday (see calendar_bars.h).
  std::int16_t DayKey = 0;

  // Product of the ex-rights factors applied to Bars since they were loaded.
  float RightsFactor = 1.0f;
  // Set by RangeExtremes.
  float RangeHigh = 0.0f;
  float RangeLow = 0.0f;
  std::int32_t RangeMaxVolume = 0;

  // The day editor's count of simulated days appended to Bars since the day
  // bars were loaded; the day loader resets it.
  int SimulatedDays = 0;
  // Counts the chart's loads of Bars (LoadKline), so an editor of Bars can
  // tell whether the bars it changed are still the ones shown.
  std::uint64_t LoadGeneration = 0;
  // Set while edits of Bars are pending (the day editor): the live merge then
  // leaves Bars alone.  LoadKline clears it with the bars it replaces.
  bool LiveMergeHeld = false;

  // Intraday periods while the day is open: the position of today's first
  // bar (0: no intraday load), and the last minute of the series today's bars
  // were built from (-1: none were, the security has not traded today).  The
  // live merge builds them again from there once the store has recorded
  // another minute.
  std::int64_t TodayFirstBar = 0;
  std::int32_t TodayLastMinute = -1;
};

// Makes `bars` anew: positions 0..highest, all zero (at least position 0).
void MakeBarArray(std::vector<BarRec>& bars, std::int64_t highest);
// Makes sure position `pos` exists, growing the array with zero bars.
void EnsureBarPosition(std::vector<BarRec>& bars, std::int64_t pos);

// Today's bar of a security from its quote row, dated `dataDate`, Reserved 0.
// Prices are the quote's thousandths in yuan; with `prevCloseForMissing` a
// price below 1 (no trade yet) is the previous close instead.  `indexForm`:
// volume = Amount / 100 to a whole number and average = close (an index);
// otherwise volume = Volume (shares) and average = Amount / Volume, 0 without
// volume.
BarRec LiveDayBar(const QuoteRec& r, std::int32_t dataDate, bool indexForm,
                  bool prevCloseForMissing);

}  // namespace velmo::store
