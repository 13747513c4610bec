/*
 * Builds a day's N-minute bars from one security's minute records. TodaySeriesLast finds the
 * minute at which the series ends; WriteIntradayBars and LastIntradayBar both run
 * groupFiveMinuteBars, which makes each 5-minute bar with IntradayBar and merges them through a
 * BarAccumulator. Because they share that loop and its grid functions, the last bar built alone
 * equals the last one of a full write with the same arguments. No state is kept here between
 * calls: the day's cached minute, dayLast, is held by the caller.
 */
#include "store/intraday_bars.h"

#include <algorithm>
#include <climits>

#include "platform/rounding.h"
#include "store/bar_accumulator.h"
#include "store/market.h"
#include "store/trade_file.h"

namespace velmo::store {

namespace {

float yuan(const MinuteRec& e) { return static_cast<float>(static_cast<double>(e.Price) / 1000.0); }

// 5-minute bars to an N-minute bar (N 5..240, taken down to a multiple of 5).
int fivesPerBar(int minutesPerBar) { return std::max(std::clamp(minutesPerBar, 5, kChartMinutes) / 5, 1); }

// The grid functions size their bars through this, so they agree on odd input: 17 gives 3 fives,
// 15 minutes, and 3 gives 5.
int barMinutes(int minutesPerBar) { return 5 * fivesPerBar(minutesPerBar); }

std::int64_t wholeVolume(const MinuteRec& e) { return RoundHalfEven(static_cast<double>(e.CumVolume)); }

// The 5-minute bars first5..last5 of line[0..last] (the last ending at minute
// `last`, the others on the grid), the first counting from `base`, grouped
// `per` to a bar as the stored 5-minute records are (BarAccumulator); each
// bar is handed to put(bar, its first minute, the volume it counts from).
template <typename Put>
void groupFiveMinuteBars(std::span<const MinuteRec> line, int last, std::int32_t dataDate, int per,
                         std::optional<std::int64_t> lastVolume, int first5, int last5, std::int64_t base,
                         Put put) {
  BarAccumulator acc;
  BarRec bar;
  int barFirst = 0;
  std::int64_t barBase = 0;
  for (int b5 = first5; b5 <= last5; ++b5) {
    const int first = IntradayBarFirstMinute(b5, 5);
    // The series may stop inside its last bar: with last = 7, bar 2 takes minutes 6..7 yet keeps
    // the end time of minute 10.
    const int end = b5 == last5 ? last : IntradayBarLastMinute(b5, 5);
    const std::int64_t cum = end == last && lastVolume ? *lastVolume : wholeVolume(line[static_cast<std::size_t>(end)]);
    const BarRec five =
        IntradayBar(line.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first + 1)), base,
                    cum, dataDate, IntradayBarEndTime(b5, 5));
    // With per = 3, groups open at bars 1, 4, 7; the second test opens one when the range starts
    // elsewhere.
    const bool opens = (b5 - 1) % per == 0 || b5 == first5;
    if (opens) {
      barFirst = first;
      barBase = base;
      acc.Open(bar, five);
    } else {
      acc.Join(bar, five);
    }
    if (b5 % per == 0 || b5 == last5) {
      if (per > 1) bar.Average = acc.Average();  // one record keeps its own
      put(bar, barFirst, barBase);
    }
    // Each bar counts from where the one before ended, even after a fall in cumulative volume, so
    // no shares are counted twice or dropped between neighbours.
    base = cum;
  }
}

}  // namespace

int IntradayBarOf(int minute, int minutesPerBar) {
  const int n = barMinutes(minutesPerBar);
  minute = std::clamp(minute, 0, kChartMinutes);
  // Minute 0 needs the first case, as rounding up would give bar 0; with n = 5, minute 6 gives (6
  // + 4) / 5 = 2.
  return minute <= n ? 1 : (minute + n - 1) / n;
}

int IntradayBarFirstMinute(int bar, int minutesPerBar) {
  return bar <= 1 ? 0 : (bar - 1) * barMinutes(minutesPerBar) + 1;
}

int IntradayBarLastMinute(int bar, int minutesPerBar) {
  // The cap matters when N does not divide the day: at N = 50, bar 5 would end at 250 and ends at
  // 240.
  return std::min(std::max(bar, 1) * barMinutes(minutesPerBar), kChartMinutes);
}

std::int32_t IntradayBarEndTime(int bar, int minutesPerBar) {
  return MinIdxToTime(IntradayBarLastMinute(bar, minutesPerBar));
}

int LastTradedMinute(const TradeChain& c, std::int32_t slot, const SessionTimeArray& sessions, const DataRoot& root) {
  int newest = -1, inSession = -1;
  WalkTradesBack(c, slot, root, [&](const TradeRec& t) {
    const int minute = TimeToMinuteIndex(t.Time, sessions);
    if (newest < 0) newest = minute;
    // Returning true walks on to the next older trade; the first one inside a session ends the
    // walk.
    if (SessionFlag(t.Time, sessions) == 0 || t.Time >= sessions[3]) return true;
    inSession = minute;
    return false;
  });
  return inSession >= 0 ? inSession : newest;
}

int TodaySeriesLast(const MinuteStore& s, int slot, int clockMinute, const Market* trades, const DataRoot* root,
                    int& dayLast) {
  const int own = LastRecordedMinute(s, slot);
  if (own >= 0) return own;
  // From here a non-null root means both pointers are usable.
  if (trades == nullptr) root = nullptr;
  if (root != nullptr) {
    const int traded = LastTradedMinute(trades->Trades, slot, trades->SessionTimes, *root);
    if (traded >= 0) return traded;
  }
  // The row scan may walk many trade chains, so it runs once per cache. The result is never
  // negative, and a caller starting afresh must set -2 again.
  if (dayLast == -2) {
    dayLast = DayLastRecordedMinute(s);
    if (dayLast < 0 && root != nullptr) {
      const Market& m = *trades;
      const int rows = std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0));
      for (int i = 1; i <= rows; ++i) {
        const QuoteRec& r = m.QuoteTable[i];
        if (TradedToday(r)) dayLast = std::max(dayLast, LastTradedMinute(m.Trades, r.Slot, m.SessionTimes, *root));
      }
    }
    if (dayLast < 0) dayLast = std::clamp(clockMinute, 0, kChartMinutes);
  }
  return dayLast;
}

bool TradedToday(const QuoteRec& r) { return r.Last != 0 && r.Volume != 0; }

std::optional<std::int64_t> IntradayDayVolume(const QuoteRec& r) {
  if (r.MarketCode == MarketCode::kIndex) return std::nullopt;
  return r.Volume;
}

BarRec IntradayBar(std::span<const MinuteRec> entries, std::int64_t base, std::int64_t end, std::int32_t dataDate,
                   std::int32_t endTime) {
  BarRec b;
  if (entries.empty()) return b;
  b.Open = b.High = b.Low = yuan(entries.front());
  for (std::size_t k = 1; k < entries.size(); ++k) {
    const float p = yuan(entries[k]);
    // Leading zero prices are passed over: 0, 10.2, 10.1 gives open 10.2 and low 10.1.
    if (b.Open == 0) b.Open = p;
    if (b.Low == 0) b.Low = p;
    if (p > b.High) b.High = p;
    if (p < b.Low) b.Low = p;
  }
  const MinuteRec& e = entries.back();
  // A dataDate ending in 0315 with end time 935 gives 3150935.
  b.Date = (dataDate % 10000) * 10000 + endTime;
  b.Close = yuan(e);
  // The difference is taken and limited in 64 bits before narrowing, so a falling volume gives 0
  // and a huge one INT32_MAX.
  b.Volume = static_cast<std::int32_t>(std::clamp<std::int64_t>(end - base, 0, INT32_MAX));
  b.Average = e.CumVolume > 0 ? e.CumAmount / e.CumVolume : b.Close;
  b.Reserved = 0;
  return b;
}

std::int64_t WriteIntradayBars(std::span<const MinuteRec> line, std::int32_t dataDate, int minutesPerBar,
                               std::optional<std::int64_t> lastVolume, std::vector<BarRec>& bars, std::int64_t at,
                               IntradayTail* tail) {
  if (line.empty()) return at;
  const int last = std::min(static_cast<int>(line.size()) - 1, kChartMinutes);
  const int count = IntradayBarOf(last, minutesPerBar);
  // The array only grows; older bars past the returned position stay, so the caller must go by
  // that position.
  if (static_cast<std::int64_t>(bars.size()) < at + count) bars.resize(static_cast<std::size_t>(at + count));
  // Nothing was traded before the day's first bar.
  groupFiveMinuteBars(line, last, dataDate, fivesPerBar(minutesPerBar), lastVolume, 1, IntradayBarOf(last, 5), 0,
                      [&](const BarRec& bar, int first, std::int64_t base) {
                        // Overwritten at each bar, so the last bar's start is what remains.
                        if (tail) *tail = {first, base};
                        bars[static_cast<std::size_t>(at++)] = bar;
                      });
  return at;
}

BarRec LastIntradayBar(std::span<const MinuteRec> line, std::int32_t dataDate, int minutesPerBar,
                       std::optional<std::int64_t> lastVolume) {
  BarRec out;
  if (line.empty()) return out;
  const int per = fivesPerBar(minutesPerBar);
  const int last = std::min(static_cast<int>(line.size()) - 1, kChartMinutes);
  const int last5 = IntradayBarOf(last, 5);
  // First 5-minute bar of the last group: with per = 3 and last = 27, last5 is 6 and first5 is 5 /
  // 3 * 3 + 1 = 4, counting from the volume at minute 15.
  const int first5 = (last5 - 1) / per * per + 1;
  const std::int64_t base = first5 == 1 ? 0 : wholeVolume(line[static_cast<std::size_t>(IntradayBarLastMinute(first5 - 1, 5))]);
  groupFiveMinuteBars(line, last, dataDate, per, lastVolume, first5, last5, base,
                      [&](const BarRec& bar, int, std::int64_t) { out = bar; });
  return out;
}

}  // namespace velmo::store
