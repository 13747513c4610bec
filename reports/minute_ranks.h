#pragma once
// The minute ranks: every security of one class in the quote table's current
// list, in table order, keyed by how much it moved over the last N trading
// minutes, as a fraction of where it stood at the window's start (0.05 is
// 5 %).  RankMinuteVolume compares the live day volume with the cumulative
// volume of the start minute, RankMinuteChange the live last price with the
// start minute's price.  Neither sorts, sets a caption or a layout, or draws:
// the report engine (reports/report_engine.h) does that.
//
// The window ends at the minute of the trading day of a clock time (09:30 and
// before 0, the lunch break 120, 15:00 and after 240) and starts N - 1 minutes
// earlier, never before minute 0; minutes run through the day without the
// break.  RankMinuteVolume reads LastMinuteTime (the last minute the minute
// tick handled), RankMinuteChange ClockTime (the PC clock).
//
// ElapsedMinutes is not touched: it is the minute tick's, and the big-trade
// test and every volume ratio divide by it, so a report opened before the
// open or from a clock of its own must not move it.
#include <cstdint>

#include "quotes/view_state.h"
#include "store/market.h"
#include "store/minute_store.h"

namespace velmo::reports {

// The minutes of the trading day a report compares: End from the clock time,
// Start = End - N + 1 taken up to 0.
struct MinuteWindow {
  int End = 0;
  int Start = 0;
  bool operator==(const MinuteWindow&) const = default;
};
MinuteWindow MinuteWindowAt(std::int32_t hhmm, const store::SessionTimeArray& sessions, int minutes);

// The entry a security's window starts from: minute `start` when recorded,
// else the nearest recorded minute below it down to minute 1; minute 0 only
// when the window starts there.  A position outside the store is not
// recorded.  nullptr when there is none.
const store::MinuteRec* WindowStartEntry(const store::MinuteStore& s, int slot, int start);

// Both fill ShownList with the rows 1..QuoteCount whose MarketCode is
// `market`, in table order, and RowKeys with their keys: (end - start) /
// start in Single, 0 when the start value is not above 0 or no start entry
// was found; RankMinuteChange also gives 0 to a security with no trade today
// (last price below 1), which has not moved at all.  ShownCount, ShownTop 0
// and the vertical scroll bar follow the new list.  ListKind, CaptionKind and
// the columns are left alone.
void RankMinuteVolume(quotes::ViewState& v, const store::Market& m, int minutes, int market);
void RankMinuteChange(quotes::ViewState& v, const store::Market& m, int minutes, int market);

}  // namespace velmo::reports
