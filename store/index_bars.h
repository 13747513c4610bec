#pragma once
// The two companions of the chart's bars: the market index's bars
// (Market::Kline.IndexBars / IndexBarCount / IndexBarsKey) and the bars of one
// multi-stock pane (Market::Kline.PaneBars, count in Market::Panes.PaneLength).
// Both serve the day, week, month, 2-day and 3-day periods only; both read the
// day files and group them by the calendar rules (calendar_bars.h), adding a
// live bar for DataDate from the quote table.
//
// How they differ from the current security's loaders:
//   index: the composite index of the current security's exchange (000001 for
//          CurMarket < 32, 399001 otherwise); its live prices are taken as
//          they are, also when 0; its live volume is always Amount / 100 and
//          its average the close; a stored bar dated DataDate or later stands
//          and no live bar is added (day period).  Callers reuse the bars
//          while IndexBarsKey matches (UseIndexKline).
//   pane:  the pane's PaneCode / PaneMarket / PaneQuoteIdx; prices below 1 are
//          the previous close; the day period's live bar replaces a last bar
//          dated DataDate or later.  CurCode is the pane's code during the
//          load only.
// Neither writes LiveBase, BarCount or any other state of the current
// security; day files are never created here.
#include <cstdint>

#include "platform/data_root.h"
#include "store/bar_loader.h"

namespace velmo::store {

struct Market;

// IndexBarCount := 0, then the index loader of `curPeriod` (0 day, 1 week,
// 2 month, 10 2-day, 11 3-day).  Any other period reads nothing and leaves
// IndexBars and IndexBarsKey as they were.  Always reloads.
void LoadIndexKline(Market& m, const DataRoot& root, std::int16_t curPeriod);
void LoadIndexDayKline(Market& m, const DataRoot& root, std::int16_t curPeriod);
void LoadIndexWeekKline(Market& m, const DataRoot& root, std::int16_t curPeriod);
void LoadIndexMonthKline(Market& m, const DataRoot& root, std::int16_t curPeriod);
void LoadIndexMultiDayKline(Market& m, const DataRoot& root, std::int16_t curPeriod, std::int16_t days);

// The index bars with an explicit target, for a reader of bars other than the
// chart (the multi-stock view, the selection engine): `index` is the index
// (its row, nullptr without one, and its code; the folder is the index
// folder), `fallback` the row whose quote makes the day period's live bar
// when the index has none (the chart takes row 1).  out.IndexBarCount := 0,
// then out.IndexBars / IndexBarCount as the index loaders above make them;
// nothing else but out.DayKey is written (not IndexBarsKey).  Returns false,
// loading nothing, for a period not served.
bool LoadIndexBars(BarSet& out, BarLoadContext& ctx, const BarSecurity& index, const QuoteRec* fallback,
                   std::int16_t period, const BarDay& day, const DataRoot& root);

// The consumers' way to the index bars: none for an index itself (CurMarket
// 16); otherwise the key CurPeriod * 100 + 1 (Shanghai side) or + 2 (Shenzhen
// side) is stored and LoadIndexKline called only when it differs from
// IndexBarsKey.  True when IndexBars holds bars (IndexBarCount not 0).
bool UseIndexKline(Market& m, const DataRoot& root, std::int16_t curPeriod);

// Loads pane `pane` (0..9; another value does nothing) for `curPeriod` into
// PaneBars and PaneLength(pane); a period not served leaves both unchanged.
// CurCode is exactly as before afterwards.
void LoadPaneKline(Market& m, const DataRoot& root, std::int16_t curPeriod, std::int16_t pane);
void LoadPaneDayKline(Market& m, const DataRoot& root, std::int16_t pane);
void LoadPaneWeekKline(Market& m, const DataRoot& root, std::int16_t pane);
void LoadPaneMonthKline(Market& m, const DataRoot& root, std::int16_t pane);
void LoadPaneMultiDayKline(Market& m, const DataRoot& root, std::int16_t days, std::int16_t pane);

}  // namespace velmo::store
