#pragma once
// What the two pop-ups of the K-line chart show of the current security
// (Market::CurIdx, CurMarket, Kline): the day information of one bar and the
// statistics of a right drag's range, from the texts of day_rows.h.
#include <array>
#include <optional>
#include <string>

#include "analysis/day_info/day_rows.h"
#include "store/market.h"

namespace velmo::analysis {

// The current security's name as stored (UTF-8, trailing blanks kept); empty
// without a quote row.
std::string CurrentSecurityName(const store::Market& m);

// The value texts for bar `bar` of the chart's bars (1-based): nothing for a
// position that is not a counted bar (store::BarAt); rows 7 to 10 left alone
// without a quote row; the index form for an index market.
InqRowTexts DayInfoRowsOf(const store::Market& m, int bar, bool cdp);

// FrmQy's rows for a right drag from bar `a` to bar `b` over the visible
// range firstVisible..lastVisible, with the current security's float shares
// (0 without a quote row); nothing when the drag spans no range (RegionBars).
std::optional<std::array<std::string, kQyRows>> RegionStatsOf(const store::Market& m, int a, int b,
                                                               int firstVisible, int lastVisible);

}  // namespace velmo::analysis
