#pragma once
// Gap-free minute series of one security, built from the minute store, its
// flags and the security's live quote record, one position per minute index
// from 0 (09:30) up to the current market minute n = TimeToMinuteIndex(
// LastMinuteTime), the live figures at n.  Readers find a minute by its
// position; the MinuteIndex of a repeated entry keeps the minute it was
// copied from.
//
// The chart series (LoadMinuteLine, LoadPaneMinuteLine) hold at position k
// what the security did in clock minute k, the opening auction with 09:30's
// trades at 0: the store's entry of minute k + 1, recorded by the minute tick
// that ends minute k, taken with MinuteIndex k.  So the live update, which
// writes the quotes of minute n into position n, and a reload of the same
// minutes show every trade in the same minute.  The bar series
// (LoadMinuteSeries, RawMinuteSeries) take the store's minute k at position k,
// as the intraday bars count them (store/intraday_bars.h).
//
// A price is in range when the quote's Low <= price <= High (a security that
// has not traded today has no positive price in range).  Index series
// (MarketCode 16) carry the amount in CumVolume as well.  Store positions that
// do not exist (a slot beyond the sized store) count as not recorded.
#include <array>
#include <cstdint>
#include <span>

#include "platform/data_root.h"
#include "store/minute_store.h"
#include "store/quote_rec.h"

namespace velmo::store {

struct Market;

// The minute chart of the current security (QuoteTable(CurIdx), the given
// slot) into MinuteLine 0..CurMinute: minute 0 from the store's minute 1 (the
// open without volume while that is not recorded); unrecorded minutes and
// recorded ones whose price is out of range repeat the minute before; the
// last minute takes the live price, volume and amount; a falling cumulative
// volume is repaired (a spike of more than 100 times the minute before it is
// removed, otherwise the falling minute repeats its predecessor); every run of
// unrecorded minutes from minute 1 on then climbs in equal steps to the minute
// that ends it, at that minute's price.  Ends with LoadTradeDetail(1) for the
// side panel.  Sets CurMinute.
void LoadMinuteLine(Market& m, int slot, const DataRoot& root);

// Pane `pane` (0..9) of the multi-stock view, for QuoteTable(PaneQuoteIdx) and
// PaneSlot: PaneMinuteLine made anew (all zero) and filled 0..PaneLength(pane)
// from the previous close, without the volume repair; a run of unrecorded
// minutes still open at the last minute is left repeating; the live values go
// into the last minute after the spreading.  Sets PaneLength, PaneHigh, PaneLow
// (the quote's high and low) and PaneMaxVolume (the largest one-minute volume
// before the live minute, minute 0's own among them, at least 1).  A pane
// number outside 0..9 does nothing.
void LoadPaneMinuteLine(Market& m, int pane);

// The raw series of the current security for building minute bars: as
// LoadPaneMinuteLine, into MinuteLine 0..CurMinute, without scale values.
// Sets CurMinute.
void LoadMinuteSeries(Market& m, int slot);

// That raw series for any security (its row `r` and slot) up to minute n
// (0..245) into line[0..n], touching nothing else; `line` holds at least
// n + 1 entries.
void RawMinuteSeries(std::span<MinuteRec> line, const MinuteStore& s, int slot, int n, const QuoteRec& r);

// The store's record a chart series shows at position `position` (0..239,
// what the security did in clock minute `position`): the entry of minute
// position + 1, which the minute tick that ends that minute records; none
// where the store holds none (its MinuteIndex is the store's).
const MinuteRec* ChartMinuteRecord(const MinuteStore& s, int slot, int position);

// The live figures of row `r` into the last minute of its series: its last
// price, amount and day volume (an index: the amount as its volume); the
// entry's MinuteIndex stays.
void TakeLiveFigures(MinuteRec& e, const QuoteRec& r);

// Recorded flags of minutes 0..245 (true: the store holds the minute).
using MinuteFlagSet = std::array<bool, kMinutesPerSlot + 1>;

// The gap step every series builder shares: each run of unrecorded minutes
// g..i-1 closed by a recorded minute i (from <= g, i <= n) climbs in equal
// steps of (line[i] - line[g]) / (i - g + 1) in volume and amount, with
// MinuteIndex one above the minute before, at line[i]'s price; a run starting
// at minute 0 starts from one step.  A run still open at n is left as it is.
// `line` holds at least n + 1 entries.
void SpreadMinuteGaps(std::span<MinuteRec> line, const MinuteFlagSet& flags, int from, int n);

}  // namespace velmo::store
