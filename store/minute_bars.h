#pragma once
// N-minute bars (5, 10, 15, 30, 45, 60, 120 minutes) of the current security,
// in two passes and a last touch:
//   stored   the 5-minute file grouped N / 5 records per bar within each
//            trading day; a day counts from its 0935 record (records before
//            it, and a day without one, are skipped); at most the last
//            200 * N records are read (about 1000 bars)
//   today    while the day is not closed and the security has traded today,
//            today's 5-minute bars by the rule the close of day writes them
//            with (store/intraday_bars.h: on the grid, dated by its place,
//            from nothing for the first bar, the last ending at the row's day
//            volume, the live figures in the series' last minute), grouped
//            N / 5 to a bar as the stored pass groups the records the close
//            will write, so today shows the bars the day will show closed
//   live     without today's bars, the quote lies over the last bar (close,
//            high/low widened, the average blended with the live one)
// Bar dates are MMDD * 10000 + hhmm of the end of the bar's last 5-minute
// bar; volumes are shares.  A bar's average is the volume-weighted mean of
// its 5-minute bars' averages (their plain mean without volume), a 5-minute
// bar's the day's running average at its end.  A quote without a trade today
// lends its previous close to the live touch.
// The loader itself, LoadMinuteKline, is declared in store/bar_loader.h.
#include "store/bar_loader.h"
