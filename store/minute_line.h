#pragma once
// Gap-free minute series of one security, built from the minute store, its
// flags and the security's live quote record: one position per minute index
// from 0 (09:30) up to the current market minute n = TimeToMinuteIndex(
// LastMinuteTime).  Readers find a minute by its position; the MinuteIndex of
// a repeated entry keeps the minute it was copied from.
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
// slot) into MinuteLine 0..CurMinute: minute 0 at the open (the previous close
// before the first trade); unrecorded minutes and recorded ones whose price is
// out of range repeat the minute before; the last minute takes the live price,
// volume and amount; a falling cumulative volume is repaired (a spike of more
// than 100 times the minute before it is removed, otherwise the falling minute
// repeats its predecessor); every run of unrecorded minutes then climbs in
// equal steps to the minute that ends it, at that minute's price.  Ends with
// LoadTradeDetail(1) for the side panel.  Sets CurMinute.
void LoadMinuteLine(Market& m, int slot, const DataRoot& root);

// Pane `pane` (0..9) of the multi-stock view, for QuoteTable(PaneQuoteIdx) and
// PaneSlot: PaneMinuteLine made anew (all zero) and filled 0..PaneLength(pane)
// from the previous close, without the volume repair; a run of unrecorded
// minutes still open at the last minute is left repeating; the live values go
// into the last minute after the spreading.  Sets PaneLength, PaneHigh, PaneLow
// (the quote's high and low) and PaneMaxVolume (largest one-minute rise, at
// least 1).  A pane number outside 0..9 does nothing.
void LoadPaneMinuteLine(Market& m, int pane);

// The raw series of the current security for building minute bars: as
// LoadPaneMinuteLine, into MinuteLine 0..CurMinute, without scale values.
// Sets CurMinute.
void LoadMinuteSeries(Market& m, int slot);

// That raw series for any security (its row `r` and slot) up to minute n
// (0..245) into line[0..n], touching nothing else; `line` holds at least
// n + 1 entries.
void RawMinuteSeries(std::span<MinuteRec> line, const MinuteStore& s, int slot, int n, const QuoteRec& r);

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
