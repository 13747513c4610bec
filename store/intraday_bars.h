#pragma once
// Today's intraday bars from today's minutes: one rule for the close of day's
// 5-minute bars, the chart's N-minute bars of the day while it is open and
// the live merge that keeps them current, so that the chart shows today the
// bars the close writes, merged live or reloaded alike.
//
//   series  a security's day runs from minute 0 (09:30) to its last minute
//           (TodaySeriesLast), the row's live figures in that minute: what the
//           row took in after it has no minute of its own (the quotes before
//           an exit, or after the session) until the next minute is recorded.
//           Its last minute is the last the minute store recorded for it;
//           without one (a run within one market minute, a day opened after
//           the session, a security added during the day) that of its newest
//           trade made in a session; without a trade either, the day's.  A
//           clock that ran on without a minute recorded (an exit, a start
//           after the session, a close marking the day at 15:00) adds none.
//   bars    5 minutes a bar on the trading day's grid: the first takes
//           minutes 0..5 (the opening auction's minute in it), each further
//           one the 5 minutes up to its end; a bar is dated by its place, the
//           end of its minutes (MMDD * 10000 + hhmm; 09:35 .. 11:30, 13:05 ..
//           15:00), never by the minute index an entry carries (a repeated
//           entry keeps the one it was copied from), and a series that ends
//           inside a bar ends with that bar, dated there too.
//   volume  the difference of whole cumulative volumes (half to even) at the
//           bar's last entry and at the bar before's, the first bar's from
//           nothing, 0 when it falls; the last bar ends at the row's exact day
//           volume where given, so the bars add up to the day bar.
//   prices  open: the bar's first entry, or the first non-zero price after
//           it; high and low over its entries; close: its last entry; average:
//           the day's running average at its last entry (CumAmount /
//           CumVolume), the close without volume.  Yuan: thousandths / 1000.
//   N       N-minute bars (N a multiple of 5) are those 5-minute bars grouped
//           N / 5 to a bar as the stored 5-minute records are (BarAccumulator:
//           the first's open, the highest high, the lowest low, the last's
//           close and date, the volumes summed, the volume-weighted average),
//           so a bar of today is the one the same period shows of the day once
//           its close has written its 5-minute bars.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/data_root.h"
#include "store/bar_rec.h"
#include "store/minute_store.h"
#include "store/quote_rec.h"

namespace velmo::store {

struct Market;
struct TradeChain;

// The bar of the day (1-based) that minute `minute` (0..240) falls in, N
// minutes a bar (N 5..240, taken down to a multiple of 5).
int IntradayBarOf(int minute, int minutesPerBar);
// The first and last minute of bar `bar` (the first bar's first is 0; the
// last bar of a day ends at 240), and its end time (hhmm) on the grid.
int IntradayBarFirstMinute(int bar, int minutesPerBar);
int IntradayBarLastMinute(int bar, int minutesPerBar);
std::int32_t IntradayBarEndTime(int bar, int minutesPerBar);

// The minute (0..240) of the newest trade of `slot` made in a session, or,
// where it made none there, of its newest trade; -1 when it has none.  Each
// trade carries the market time it was taken in at, which no later start,
// exit or close moves.  Out of the sessions (before the open, over the lunch
// break, and from the afternoon close on, when the market clock stands at
// 15:00 whatever the hour) a trade is a quote the market made earlier, taken
// in late: like a quote taken in after the last recorded minute, it has no
// minute of its own, and its volume goes to the series' last minute.
int LastTradedMinute(const TradeChain& c, std::int32_t slot, const SessionTimeArray& sessions, const DataRoot& root);

// The last minute (0..240) of today's series of slot `slot`: the last minute
// the store `s` recorded for it; for a slot without one, its last traded
// minute (LastTradedMinute); for one without a trade either, the day's: the
// store's last recorded minute of any slot, else the latest last traded
// minute of any row that traded today, else `clockMinute` (the minute of
// LastMinuteTime).  All of these stand once the day's quotes are taken in, so
// every close of the day, every load and every live merge finds the same
// minute; the market clock, which exits, starts and closes move, counts only
// where nothing else is known.  The trades are those of `trades` (its trade
// chain, sessions and rows) with the trade file of `root`; either nullptr:
// no trade is known.  `dayLast` caches the day's minute over several slots:
// -2 before it is looked up.
int TodaySeriesLast(const MinuteStore& s, int slot, int clockMinute, const Market* trades, const DataRoot* root,
                    int& dayLast);

// A security's day has minutes of its own when it traded today (a last price
// and a day volume): the close writes bars only for such a security.
bool TradedToday(const QuoteRec& r);

// The day volume a security's last bar ends at: the row's own (shares), or
// none for an index, whose series carries its amount (see RawMinuteSeries).
std::optional<std::int64_t> IntradayDayVolume(const QuoteRec& r);

// One 5-minute bar from its entries (in time order, at least one): its
// volume counts from `base` (the whole cumulative volume before the bar, 0 for
// the day's first) to `end` (the whole cumulative volume at its last entry),
// dated (dataDate mod 10000) * 10000 + endTime.
BarRec IntradayBar(std::span<const MinuteRec> entries, std::int64_t base, std::int64_t end, std::int32_t dataDate,
                   std::int32_t endTime);

// Where the last bar of a series starts: its first minute and the whole
// cumulative volume its volume counts from.
struct IntradayTail {
  int FirstMinute = 0;
  std::int64_t Base = 0;
};

// The bars of the series line[0..M] (M = line.size() - 1, at most 240), N
// minutes a bar, into bars[at], bars[at + 1], ... (the array grows as
// needed).  Returns the position after the last bar; `tail`, when given,
// says where the last one starts.  `lastVolume`: the row's exact day volume
// the last bar ends at (none: the last entry's own, as for an index, whose
// series carries its amount).  An empty series writes nothing.
std::int64_t WriteIntradayBars(std::span<const MinuteRec> line, std::int32_t dataDate, int minutesPerBar,
                               std::optional<std::int64_t> lastVolume, std::vector<BarRec>& bars, std::int64_t at,
                               IntradayTail* tail = nullptr);

// The last bar of the series line[0..M] alone, as WriteIntradayBars makes it.
BarRec LastIntradayBar(std::span<const MinuteRec> line, std::int32_t dataDate, int minutesPerBar,
                       std::optional<std::int64_t> lastVolume);

}  // namespace velmo::store
