#pragma once
// N-minute bars (5, 10, 15, 30, 45, 60, 120 minutes) of the current security,
// in two passes and a last touch:
//   stored   the 5-minute file grouped N / 5 records per bar within each
//            trading day; a day counts from its 0935 record (records before
//            it, and a day without one, are skipped); at most the last
//            200 * N records are read (about 1000 bars)
//   today    while the day is not closed, today's minute series (minutes
//            1..CurMinute) grouped N minutes per bar
//   live     the quote lies over the last bar (close, high/low widened, the
//            average blended with the live one)
// Bar dates are MMDD * 10000 + hhmm of the bar's last record or minute;
// volumes are shares.  A bar's volume counts from the cumulative volume at the
// end of the bar before it (for the first bar of today, at 09:30), so every
// minute's trades fall into exactly one bar; a completed bar whose cumulative
// volume fell back gets 0, an open one keeps the difference.  A stored bar's
// average is the volume-weighted mean of its records' averages (their plain
// mean without volume); today's bars take the day's running average at their
// last minute.  A quote without a trade today lends its previous close to the
// live touch.
// The loader itself, LoadMinuteKline, is declared in store/bar_loader.h.
#include "store/bar_loader.h"
