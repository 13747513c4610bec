#pragma once
// The demo market's past: a few years of day bars per security ending with
// the quote's own day, with a few ex-rights gaps in the shares (bonus issues
// that cut the price by a third to a half overnight), as the day files hold
// them.  Day-file units: prices in yuan; volume in shares (an index: its
// amount / 100, the average its close).
#include <cstdint>
#include <span>
#include <vector>

#include "store/bar_rec.h"
#include "store/quote_rec.h"
#include "tools/demo_data/demo_intraday.h"
#include "tools/demo_data/demo_rng.h"

namespace velmo::demo {

// The price step of a security's class, thousandths (as the demo market's
// quotes use): 1 for indices, funds and Shanghai B shares, else 10.
std::int32_t DemoPriceTick(const store::QuoteRec& q);
// True for A shares, B shares and the growth board (not funds, bonds or
// indices): only these have ex-rights gaps.
bool DemoIsShare(const store::QuoteRec& q);

// The trading days: every weekday after the same date `years` years before
// `dataDate`, oldest first, ending with dataDate itself (whatever its
// weekday).  `years` below 1 gives dataDate alone.
std::vector<std::int32_t> DemoTradingDays(std::int32_t dataDate, int years);

// The figures of the quote's own day.
DemoDayFigures DemoTodayFigures(const store::QuoteRec& q, std::int32_t date);

struct DemoHistory {
  // The day file, oldest first.  The last bar is the quote's day as the close
  // of day writes it (store::LiveDayBar); the one before closes at the
  // quote's previous close.
  std::vector<store::BarRec> Days;
  std::vector<DemoDayFigures> Figures;  // the same days, position by position
  int Gaps = 0;  // positions where the store's ex-rights rule finds a gap
};

// A price walk backwards from the quote over `days` (from DemoTradingDays),
// pulled towards a slowly drifting level so it stays plausible, daily moves
// within the price limit; some shares start later (listed during the
// period).  Volumes vary around the quote's, rise with the size of the move
// and, before a bonus issue, are smaller by its factor; a security's last
// five days before the quote's day have the quote's AvgVolume5 as their mean
// and the last of them its YestVolume, as the open of day reads them from
// the day file.
DemoHistory MakeDemoHistory(const store::QuoteRec& q, std::span<const std::int32_t> days, DemoRng& rng);

// The trades a day of these figures gets: an index one a minute, a security
// as many as its quote's tick count says (3..240), a past day by its volume.
int DemoTradeCount(const store::QuoteRec& q);
int DemoTradeCount(const DemoDayFigures& f, bool index);

}  // namespace velmo::demo
