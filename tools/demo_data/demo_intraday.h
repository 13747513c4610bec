#pragma once
// One trading day of a demo security, minute by minute: the minute entries
// the minute store would hold after the close (what MinuteTick records at
// every market minute), the trades that make them up, and the day's 5-minute
// bars as the close of day writes them from that series.
//
// Units as the quote record's: prices in thousandths of a yuan; a share's
// volume in shares (its trades in lots of 100) and its amount in yuan; an
// index's volume in lots and its amount in hundreds of yuan.
#include <array>
#include <cstdint>
#include <vector>

#include "store/bar_rec.h"
#include "store/minute_store.h"
#include "tools/demo_data/demo_rng.h"

namespace velmo::demo {

// The figures a day's path has to meet.
struct DemoDayFigures {
  std::int32_t Date = 0;       // yyyymmdd
  std::int32_t Reference = 0;  // the close the day's moves count from (the previous close;
                               // after an ex-rights gap, the adjusted one), thousandths
  std::int32_t Open = 0, High = 0, Low = 0, Close = 0;  // thousandths
  double Volume = 0;  // shares, a whole number of lots; an index: lots
  double Amount = 0;  // yuan; an index: hundreds of yuan
};

// One trade: the market minute whose volume it belongs to (0: the opening
// call auction), its price, lots and side (store::kSideBuy / kSideSell).
struct DemoTick {
  std::int16_t Minute = 0;
  std::int32_t Price = 0;
  std::int32_t Lots = 0;  // an index: lots of its day volume
  std::uint8_t Side = 0;
};

struct DemoDay {
  // Minutes 0..240 as MinuteTick records them: price of the last trade, day
  // volume and amount so far.  Minute 0 holds the opening auction; minute 240
  // holds the figures' Close, Volume and Amount exactly.
  std::array<store::MinuteRec, store::kChartMinutes + 1> Minutes{};
  std::vector<DemoTick> Ticks;  // in time order; their lots add up to the day volume
};

// A plausible day for the figures: the opening auction at Open, then
// `trades` trades (clamped to 3..240, and to one lot each at least) at
// distinct minutes, prices on the `tick` grid within Low..High that reach
// High and Low and end at Close, volume heavier at the open and the close.
// A minute without a trade repeats the minute before.  A day of fewer than
// four lots has too few trades to meet every figure (it may miss High or
// Low; with one lot its prices stay at Open).  `index`: volumes count in
// lots of 1.
DemoDay MakeDemoDay(const DemoDayFigures& f, std::int32_t tick, int trades, bool index, DemoRng& rng);

// The hhmm a trade of minute `minute` carries: 0925 for the opening auction,
// else the minute before the market minute that records it (0930 for minute
// 1, 1129 for 120, 1300 for 121, 1459 for 240).
std::int16_t DemoTradeTime(int minute);

// The day's 48 five-minute bars (ending 0935 .. 1130 and 1305 .. 1500), dated
// MMDD * 10000 + hhmm, built from the minute series by the close of day's
// rules: the first bar opens at minute 0's price and holds every trade up to
// 09:35, the opening auction's included, every later bar counts from the
// end of the bar before (so a day's bars sum to its day bar); the average is the day's running average price at
// the bar's end.  An index bar's volume is the rise of its amount (the
// series of an index carries its amount as its volume) and its average is
// its close, as in its day bars.
std::vector<store::BarRec> DemoFiveMinuteBars(const DemoDay& day, std::int32_t date, bool index);

}  // namespace velmo::demo
